// Password hashing through libsodium.
#include "server/passwords.h"

#include <sodium.h>

#include <fstream>
#include <semaphore>
#include <stdexcept>

namespace srv {
namespace {

void ensureSodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw std::runtime_error("libsodium cannot start");
}

// Concurrent checks in this process; the others wait. Bounds the memory Argon2id takes.
std::counting_semaphore<4>& verifiers() {
    static std::counting_semaphore<4> slots(4);
    return slots;
}

const std::string& decoy() {
    static const std::string hash = hashPassword("no account has this password");
    return hash;
}

}  // namespace

std::string passwordFault(std::string_view password) {
    if (password.size() < kMinPassword) return "a password has at least " + std::to_string(kMinPassword) + " bytes";
    if (password.size() > kMaxPassword) return "a password has at most " + std::to_string(kMaxPassword) + " bytes";
    for (unsigned char c : password)
        if (c < ' ' || c == 0x7f) return "a password holds no control characters";
    return {};
}

std::string hashPassword(std::string_view password) {
    ensureSodium();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("password hashing ran out of memory");
    return out;
}

bool verifyPassword(const std::string& stored, std::string_view password) {
    ensureSodium();
    const std::string& against = stored.empty() || stored.size() >= crypto_pwhash_STRBYTES ? decoy() : stored;
    verifiers().acquire();
    int rc = crypto_pwhash_str_verify(against.c_str(), password.data(), password.size());
    verifiers().release();
    return rc == 0 && &against != &decoy();
}

std::string newPassword() {
    ensureSodium();
    static constexpr char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string out;
    for (int i = 0; i < 20; ++i) out += alphabet[randombytes_uniform(sizeof alphabet - 1)];
    return out;
}

std::optional<std::string> readPasswordFile(const std::string& path, std::string* why) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line)) {
        *why = "cannot read a line from " + path;
        return std::nullopt;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (auto fault = passwordFault(line); !fault.empty()) {
        *why = path + ": " + fault;
        return std::nullopt;
    }
    return line;
}

}  // namespace srv
