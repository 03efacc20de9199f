// Parsing values from text.
#include "value.h"

#include <charconv>
#include <cstdlib>

namespace eng {

// The type held by `like`, not its content, selects the parser; numbers must use up the whole
// text, and an empty `like` gives nullopt.
std::optional<Value> parseValueLike(const Value& like, const std::string& text) {
    if (std::holds_alternative<bool>(like)) {
        if (text == "true" || text == "1" || text == "True") return std::make_optional<Value>(true);
        if (text == "false" || text == "0" || text == "False") return std::make_optional<Value>(false);
        return std::nullopt;
    }
    if (std::holds_alternative<long long>(like)) {
        long long v = 0;
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        // "12x" stops at the x and a number too large for long long sets ec; both are refused.
        if (ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
        return std::make_optional<Value>(v);
    }
    if (std::holds_alternative<double>(like)) {
        // For empty text strtod stops at the start, which is also the end, so the check below
        // would accept it as 0.
        if (text.empty()) return std::nullopt;
        char* end = nullptr;
        double v = std::strtod(text.c_str(), &end);
        if (end != text.c_str() + text.size()) return std::nullopt;
        return std::make_optional<Value>(v);
    }
    if (std::holds_alternative<std::string>(like)) return std::make_optional<Value>(text);
    return std::nullopt;
}

}  // namespace eng
