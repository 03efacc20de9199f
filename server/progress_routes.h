// The progress server's scripts and the test purchase pages.
#pragma once

#include "server/context.h"

namespace srv {
void addProgressRoutes(Routes& server, Context& ctx);
}
