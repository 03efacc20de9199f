// Attempt counters by key ("login-name:Ana", "login-from:203.0.113.7"), kept in the
// database so that every server process on it counts the same attempts. A key that
// reaches its limit within a minute is held: a minute the first time, twice as long
// each time in a row after (at most a day, or less where a key says); an hour without a hold forgives the past.
#pragma once

#include "server/database.h"

#include <initializer_list>
#include <string>

namespace srv {

inline constexpr long long kLongestHold = 86400;  // seconds

// Seconds until every key of `keys` may try again (0: now).
[[nodiscard]] long long retryAfter(Connection& c, std::initializer_list<std::string> keys, long long now);

// Counts one attempt of `key`; `limit` attempts within a minute hold it, for at most
// `longestHold` seconds.
void countAttempt(Connection& c, const std::string& key, int limit, long long now, long long longestHold = kLongestHold);

}  // namespace srv
