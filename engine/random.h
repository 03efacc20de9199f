// The engine's random generator is the rules' pure one: the game, the tools and the
// server draw from the same implementation.
#pragma once

#include "rules/random.h"

namespace eng {

using Random = rules::Random;

}  // namespace eng
