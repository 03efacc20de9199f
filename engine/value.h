// A loosely typed value: what inspector fields and process-wide values read and write.
#pragma once

#include <optional>
#include <string>
#include <variant>

namespace eng {

using Value = std::variant<std::monostate, bool, long long, double, std::string>;

// Parses a text into a value of the same kind as `like` ("true"/"false"/"1"/"0" for
// booleans, decimal for numbers, the text itself for texts); nullopt if it does not fit.
[[nodiscard]] std::optional<Value> parseValueLike(const Value& like, const std::string& text);

}  // namespace eng
