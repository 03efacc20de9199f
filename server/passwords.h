// Account passwords: stored only as libsodium's Argon2id strings (interactive limits),
// checked with its verifier; generated ones are long random texts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace srv {

// Bytes a password may have: shorter ones are guessed, longer ones only cost hashing.
inline constexpr std::size_t kMinPassword = 10;
inline constexpr std::size_t kMaxPassword = 128;

// Why `password` cannot be set (too short, too long, control characters), or empty.
[[nodiscard]] std::string passwordFault(std::string_view password);

// The stored form of `password`; throws std::runtime_error when hashing fails (memory).
[[nodiscard]] std::string hashPassword(std::string_view password);

// True when `password` matches `stored`. An empty `stored` (no such account, or one
// without a password) is checked against a hash of its own and answers false, so that
// the time taken does not tell a known name from an unknown one. At most a few checks
// run at once in a process: each takes 64 MiB for a tenth of a second.
[[nodiscard]] bool verifyPassword(const std::string& stored, std::string_view password);

// 20 characters from 56 letters and digits that cannot be mistaken for one another
// (about 116 bits).
[[nodiscard]] std::string newPassword();

// The first line of `path` (without its line end) as a password; nullopt with `why`.
[[nodiscard]] std::optional<std::string> readPasswordFile(const std::string& path, std::string* why);

}  // namespace srv
