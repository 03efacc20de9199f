// Secrets as the server keeps them: SHA-256 digests in lower-case hexadecimal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace srv {

// `n` bytes as lower-case hexadecimal, two digits a byte.
[[nodiscard]] std::string hexOf(const unsigned char* bytes, std::size_t n);

// The SHA-256 digest of `text` in hexadecimal (64 digits).
[[nodiscard]] std::string sha256Hex(std::string_view text);

}  // namespace srv
