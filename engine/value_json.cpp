/*
 * Turns engine values into JSON, with the full listing built from the same conversion as a single
 * value.
 */
#include "value_json.h"

#include "shared_value.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace eng {

// 1.23456 scales to 12345.6, rounds to 12346 and returns as 1.2346.
double roundedForJson(double v) { return std::round(v * 10000.0) / 10000.0; }

nlohmann::json valueJson(const Value& v) {
    return std::visit(
        [](const auto& x) -> nlohmann::json {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>) return nullptr;
            else if constexpr (std::is_same_v<T, double>) return roundedForJson(x);
            else return x;
        },
        v);
}

nlohmann::json sharedValuesJson() {
    // Made an object explicitly: with no shared values the result is {} rather than null.
    nlohmann::json values = nlohmann::json::object();
    for (auto& [name, v] : SharedValues::all()) values[name] = valueJson(v->get());
    return values;
}

}  // namespace eng
