// Argon2id, keyed BLAKE2b and XChaCha20-Poly1305 through libsodium.
#include "platform/secure_codec.h"

#include <sodium.h>

#include <cstdint>

namespace plat {

namespace {

// Changing any of these makes every stored encrypted value unreadable.
constexpr unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr std::size_t kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;
// The KDF reads exactly crypto_kdf_CONTEXTBYTES characters and needs no terminator; the extra
// element only makes room for the literal's null.
constexpr char kKdfContext[crypto_kdf_CONTEXTBYTES + 1] = "PrLpPref";
// The two ids must differ: under one master key and context, equal ids would give the same key for
// values and for names.
constexpr std::uint64_t kValueKeyId = 1;
constexpr std::uint64_t kNameKeyId = 2;

// decode() picks the type by this first byte, so both tags are part of the stored format and must
// stay distinct.
constexpr unsigned char kIntTag = 'i';
constexpr unsigned char kTextTag = 't';

// sodium_init() is idempotent and thread-safe; every entry point that can come first calls it.
bool sodiumReady() { return sodium_init() >= 0; }

}  // namespace

// One slow password hash gives a master key, and two cheap derivations from it fill the value key
// and the name key. Nothing random enters, so values stored in an earlier run open again.
std::unique_ptr<SecureCodec> SecureCodec::derive(const std::string& password, const std::string& salt) {
    if (!sodiumReady()) return nullptr;
    // The salt setting has any length; Argon2id wants exactly SALTBYTES, so it is
    // hashed down (deterministically: the same salt always gives the same keys).
    unsigned char salt16[crypto_pwhash_SALTBYTES];
    // crypto_generichash rejects an output shorter than BYTES_MIN, so the size is settled at
    // compile time.
    static_assert(crypto_pwhash_SALTBYTES >= crypto_generichash_BYTES_MIN);
    crypto_generichash(salt16, sizeof salt16, reinterpret_cast<const unsigned char*>(salt.data()), salt.size(), nullptr,
                       0);
    unsigned char master[crypto_kdf_KEYBYTES];
    if (crypto_pwhash(master, sizeof master, password.data(), password.size(), salt16, kOpsLimit, kMemLimit,
                      crypto_pwhash_ALG_ARGON2ID13) != 0)
        return nullptr;
    // The constructor is private, which std::make_unique could not call.
    std::unique_ptr<SecureCodec> codec(new SecureCodec());
    crypto_kdf_derive_from_key(codec->valueKey_.data(), codec->valueKey_.size(), kValueKeyId, kKdfContext, master);
    crypto_kdf_derive_from_key(codec->nameKey_.data(), codec->nameKey_.size(), kNameKeyId, kKdfContext, master);
    // Both stored keys can be computed from the master key, so it must not linger on the stack.
    sodium_memzero(master, sizeof master);
    return codec;
}

SecureCodec::~SecureCodec() {
    // A plain fill of memory that is about to be freed may be optimised away; sodium_memzero is
    // not.
    sodium_memzero(valueKey_.data(), valueKey_.size());
    sodium_memzero(nameKey_.data(), nameKey_.size());
}

// Costs far less than derive(), so a caller can compare digests to learn whether the keys must be
// derived again. Empty when libsodium cannot start.
Bytes SecureCodec::fingerprint(const std::string& password, const std::string& salt) {
    // The password's length goes first so that ("ab", "c") and ("a", "bc") differ.
    if (!sodiumReady()) return {};
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES);
    // For ("ab", "c") the hash sees 2 and then "abc"; for ("a", "bc") it sees 1 and then "abc".
    std::uint64_t length = password.size();
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(&length), sizeof length);
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(password.data()), password.size());
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(salt.data()), salt.size());
    Bytes out(crypto_generichash_BYTES);
    crypto_generichash_final(&state, out.data(), out.size());
    return out;
}

std::size_t SecureCodec::nonceSize() { return crypto_aead_xchacha20poly1305_ietf_NPUBBYTES; }

// The hash is keyed with nameKey_, so the id depends on password and salt as well as on the name.
// It has no random part: the same name must give the same id for its row to be found again.
Bytes SecureCodec::keyId(const std::string& key) const {
    Bytes id(crypto_generichash_BYTES);
    crypto_generichash(id.data(), id.size(), reinterpret_cast<const unsigned char*>(key.data()), key.size(),
                       nameKey_.data(), nameKey_.size());
    return id;
}

SecureCodec::Sealed SecureCodec::seal(const Bytes& plain, const Bytes& ad) const {
    Sealed out;
    out.nonce.resize(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
    // At 24 bytes, random nonces practically never repeat under one key, so no counter has to be
    // stored.
    randombytes_buf(out.nonce.data(), out.nonce.size());
    // The tag adds 16 bytes: an encoded int of 5 bytes becomes a box of 21.
    out.box.resize(plain.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES);
    unsigned long long boxLen = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(out.box.data(), &boxLen, plain.data(), plain.size(), ad.data(),
                                               ad.size(), nullptr, out.nonce.data(), valueKey_.data());
    out.box.resize(boxLen);
    return out;
}

std::optional<Bytes> SecureCodec::open(const Bytes& nonce, const Bytes& box, const Bytes& ad) const {
    // Checked first because libsodium reads a whole nonce whatever the vector holds, and the
    // subtraction below would wrap for a box shorter than the tag. A box of just the tag is valid
    // and holds an empty plaintext.
    if (nonce.size() != crypto_aead_xchacha20poly1305_ietf_NPUBBYTES ||
        box.size() < crypto_aead_xchacha20poly1305_ietf_ABYTES)
        return std::nullopt;
    Bytes plain(box.size() - crypto_aead_xchacha20poly1305_ietf_ABYTES);
    unsigned long long plainLen = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(plain.data(), &plainLen, nullptr, box.data(), box.size(), ad.data(),
                                                   ad.size(), nonce.data(), valueKey_.data()) != 0)
        return std::nullopt;
    plain.resize(plainLen);
    return plain;
}

// As an example, -2 becomes 'i' ff ff ff fe and "ab" becomes 't' 'a' 'b'; an empty text is the tag
// alone.
Bytes SecureCodec::encode(const eng::StoredValue& value) {
    Bytes out;
    if (const int* i = std::get_if<int>(&value)) {
        // Four bytes, most significant first, of the two's complement form.
        auto u = static_cast<std::uint32_t>(*i);
        out = {kIntTag, static_cast<unsigned char>(u >> 24), static_cast<unsigned char>(u >> 16),
               static_cast<unsigned char>(u >> 8), static_cast<unsigned char>(u)};
    } else {
        const auto& text = std::get<std::string>(value);
        out.reserve(text.size() + 1);
        out.push_back(kTextTag);
        out.insert(out.end(), text.begin(), text.end());
    }
    return out;
}

// Reverses encode(). Empty input, an unknown tag or an int that is not exactly five bytes long
// gives nullopt.
std::optional<eng::StoredValue> SecureCodec::decode(const Bytes& bytes) {
    std::optional<eng::StoredValue> out;
    if (bytes.size() == 5 && bytes[0] == kIntTag) {
        // Each byte is widened to unsigned 32 bits before shifting; promoted to int, a top byte of
        // 0x80 or more would run into the sign bit.
        std::uint32_t u = (std::uint32_t{bytes[1]} << 24) | (std::uint32_t{bytes[2]} << 16) |
                          (std::uint32_t{bytes[3]} << 8) | std::uint32_t{bytes[4]};
        out.emplace(std::in_place_type<int>, static_cast<int>(u));
    } else if (!bytes.empty() && bytes[0] == kTextTag) {
        // The length comes from the vector and not from a terminator, so a text with null bytes
        // survives.
        out.emplace(std::in_place_type<std::string>, bytes.begin() + 1, bytes.end());
    }
    return out;
}

}  // namespace plat
