// MD5 through OpenSSL's libcrypto.
#include "protocol/digest.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <stdexcept>

namespace proto {

std::string md5Hex(std::string_view text) {
    unsigned char bytes[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), bytes, &length, EVP_md5(), nullptr) != 1 || length != 16)
        throw std::runtime_error("MD5 is not available from libcrypto");
    static constexpr char hex[] = "0123456789abcdef";
    std::string out(32, '0');
    for (unsigned i = 0; i < 16; ++i) {
        out[2 * i] = hex[bytes[i] >> 4];
        out[2 * i + 1] = hex[bytes[i] & 15];
    }
    return out;
}

std::string signature(std::initializer_list<std::string_view> parts, std::string_view key) {
    std::string text;
    for (auto p : parts) text += p;
    text += key;
    return md5Hex(text);
}

bool isDigestForm(std::string_view text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

bool sameDigest(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace proto
