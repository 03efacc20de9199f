// The engine's loosely typed values as JSON, in the one encoding every reader outside
// the game sees them in (the simulator's answers, the page's queries).
#pragma once

#include "value.h"

#include <nlohmann/json_fwd.hpp>

namespace eng {

// Numbers are rounded to four decimals so that answers compare exactly across builds.
[[nodiscard]] double roundedForJson(double v);
// null, a boolean, an integer, a rounded number or a text.
[[nodiscard]] nlohmann::json valueJson(const Value& v);
// Every process-wide value by its name, as one object.
[[nodiscard]] nlohmann::json sharedValuesJson();

}  // namespace eng
