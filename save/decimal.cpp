// Decimal integer parsing.
#include "save/decimal.h"

#include <charconv>

namespace game {

std::optional<int> parseDecimal(std::string_view text) {
    // from_chars accepts a leading "-" but no "+" and no spaces, which is the rule.
    if (text.empty()) return std::nullopt;
    int value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value, 10);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

}  // namespace game
