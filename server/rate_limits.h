// Attempt counters by key ("login-name:Ana", "login-from:203.0.113.7"), kept in the
// database so that every server process on it counts the same attempts. A key that
// reaches its limit within a minute is held: a minute the first time, twice as long
// each time in a row after (at most a day, or less where a key says); an hour without a hold forgives the past.
#pragma once

#include "server/database.h"

#include <initializer_list>
#include <vector>
#include <string>

namespace srv {

inline constexpr long long kLongestHold = 86400;  // seconds

// Seconds until every key of `keys` may try again (0: now).
[[nodiscard]] long long retryAfter(Connection& c, std::initializer_list<std::string> keys, long long now);

// Counts one attempt of `key`; `limit` attempts within a minute hold it, for at most
// `longestHold` seconds.
void countAttempt(Connection& c, const std::string& key, int limit, long long now, long long longestHold = kLongestHold);

struct Counter {
    std::string key;
    int limit;
    long long longestHold = kLongestHold;
};

// One attempt counted on every counter before it is tried, unless one of them is held:
// then nothing is counted and the seconds to wait are returned (else 0). Counting first
// is what bounds a crowd of attempts sent at once: each sees the ones before it.
[[nodiscard]] long long reserveAttempt(Connection& c, std::initializer_list<Counter> counters, long long now);

// Takes back one attempt of `key` that did not fail.
void forgiveAttempt(Connection& c, const std::string& key);

}  // namespace srv
