// Strict decimal integer parsing of stored texts.
#pragma once

#include <optional>
#include <string_view>

namespace game {

// An optional "-" then one or more digits, nothing else, within 32-bit range.
[[nodiscard]] std::optional<int> parseDecimal(std::string_view text);

}  // namespace game
