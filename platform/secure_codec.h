// The encrypted store's cryptography: Argon2id keys, keyed hashes of names, XChaCha20-Poly1305 values.
#pragma once

#include "engine/services.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat {

using Bytes = std::vector<unsigned char>;

// Holds the two keys derived from a password and salt; wipes them on destruction.
class SecureCodec {
public:
    struct Sealed {
        Bytes nonce;
        Bytes box;  // ciphertext followed by its authentication tag
    };

    // Derives the keys; nullptr when the system cannot (Argon2id needs 64 MiB).
    [[nodiscard]] static std::unique_ptr<SecureCodec> derive(const std::string& password, const std::string& salt);
    ~SecureCodec();
    SecureCodec(const SecureCodec&) = delete;
    SecureCodec& operator=(const SecureCodec&) = delete;

    // A digest telling one (password, salt) pair from another without keeping either.
    [[nodiscard]] static Bytes fingerprint(const std::string& password, const std::string& salt);
    [[nodiscard]] static std::size_t nonceSize();

    // The stored identity of a key name: a 32-byte keyed hash, so the file does not
    // reveal which keys exist.
    [[nodiscard]] Bytes keyId(const std::string& key) const;

    // A fresh random nonce per call; `ad` is authenticated but not stored in the box.
    [[nodiscard]] Sealed seal(const Bytes& plain, const Bytes& ad) const;
    // nullopt when the box was altered, belongs to another `ad`, or to other keys.
    [[nodiscard]] std::optional<Bytes> open(const Bytes& nonce, const Bytes& box, const Bytes& ad) const;

    // A stored value as the bytes that get sealed: one type byte, then the payload.
    [[nodiscard]] static Bytes encode(const eng::StoredValue& value);
    [[nodiscard]] static std::optional<eng::StoredValue> decode(const Bytes& bytes);

private:
    SecureCodec() = default;
    std::array<unsigned char, 32> valueKey_{};
    std::array<unsigned char, 32> nameKey_{};
};

}  // namespace plat
