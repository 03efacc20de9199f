// The level server's scripts.
#pragma once

#include "server/context.h"

namespace srv {
void addLevelRoutes(Routes& server, Context& ctx);
}
