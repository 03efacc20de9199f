// The one reader of JSON text that comes from outside the program: resources, the
// settings file, stored records, translation tables, server answers, pasted codes.
// It refuses a text longer than its size limit or nested deeper than its depth limit
// before the parser sees it, so that no later walk over the value (writing it out,
// copying, comparing, all recursive) can run out of stack, and no input can make the
// program allocate without bound. Every outside JSON text goes through safejson::read.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace safejson {

// Deepest nesting of arrays and objects accepted: {"a":[1]} is 2 deep.
inline constexpr std::size_t kMaxDepth = 64;
// Longest text accepted by default, in bytes.
inline constexpr std::size_t kMaxBytes = std::size_t{1} << 20;

struct Limits {
    std::size_t maxDepth = kMaxDepth;
    std::size_t maxBytes = kMaxBytes;
};

enum class Fault { None, TooLong, TooDeep, NotJson };

// The value read, or why there is none. The error never quotes the text, which may
// hold a secret: it names the fault and its byte offset.
struct Read {
    nlohmann::json value;
    std::string error;  // empty when the text was read
    Fault fault = Fault::None;

    [[nodiscard]] bool ok() const noexcept { return error.empty(); }
    explicit operator bool() const noexcept { return ok(); }
};

[[nodiscard]] Read read(std::string_view text, Limits limits = {});

}  // namespace safejson
