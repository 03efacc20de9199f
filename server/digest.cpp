// Digests and hexadecimal.
#include "server/digest.h"

#include <openssl/evp.h>

namespace srv {

std::string hexOf(const unsigned char* bytes, std::size_t n) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        // High half first, so 0x3A becomes "3a".
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

std::string sha256Hex(std::string_view text) {
    // EVP_MAX_MD_SIZE has room for the longest digest OpenSSL makes; `length` comes back as 32 for
    // SHA-256, which hexOf turns into 64 digits.
    unsigned char bytes[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), bytes, &length, EVP_sha256(), nullptr);
    return hexOf(bytes, length);
}

}  // namespace srv
