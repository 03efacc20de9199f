// Request digests: lower-case hexadecimal MD5 of UTF-8 text, and their comparison.
#pragma once

#include <string>
#include <string_view>

namespace proto {

// 32 lower-case hexadecimal digits of the MD5 (RFC 1321) of the bytes of `text`.
[[nodiscard]] std::string md5Hex(std::string_view text);

// The digest of the concatenation of `parts` followed by `key`, with no separators.
[[nodiscard]] std::string signature(std::initializer_list<std::string_view> parts, std::string_view key);

// True when `text` is exactly 32 lower-case hexadecimal digits.
[[nodiscard]] bool isDigestForm(std::string_view text);

// Compares two texts in time that depends only on their lengths, so that a forger
// learns nothing from how fast a wrong digest is refused.
[[nodiscard]] bool sameDigest(std::string_view a, std::string_view b);

}  // namespace proto
