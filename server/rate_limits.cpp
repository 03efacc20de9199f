// The attempt counters.
#include "server/rate_limits.h"

#include <algorithm>

namespace srv {
namespace {

constexpr long long kWindow = 60;           // seconds an attempt counts
constexpr long long kForgiven = 3600;       // seconds after a hold ends that it still counts

long long number(const std::optional<std::string>& text) { return text ? std::stoll(*text) : 0; }

}  // namespace

long long retryAfter(Connection& c, std::initializer_list<std::string> keys, long long now) {
    long long wait = 0;
    for (const auto& key : keys) {
        auto rows = c.query("SELECT held_until FROM rate_counters WHERE rate_key = ?", {key});
        if (!rows.empty()) wait = std::max(wait, number(rows.rows[0][0]) - now);
    }
    return wait;
}

void countAttempt(Connection& c, const std::string& key, int limit, long long now, long long longestHold) {
    // Keys long quiet go, so that addresses seen once do not pile up.
    c.query("DELETE FROM rate_counters WHERE window_start < ? AND held_until < ?", {now - kForgiven, now - kForgiven});
    // One upsert, so that two processes counting the same key at once both count.
    c.query("INSERT INTO rate_counters (rate_key, window_start, attempts, held_until, holds) VALUES (?, ?, 1, 0, 0) "
            "ON CONFLICT (rate_key) DO UPDATE SET "
            "attempts = CASE WHEN rate_counters.window_start <= ? THEN 1 ELSE rate_counters.attempts + 1 END, "
            "window_start = CASE WHEN rate_counters.window_start <= ? THEN ? ELSE rate_counters.window_start END",
            {key, now, now - kWindow, now - kWindow, now});
    auto rows = c.query("SELECT attempts, held_until, holds FROM rate_counters WHERE rate_key = ?" +
                            std::string(c.lockRows()),
                        {key});
    if (rows.empty() || number(rows.rows[0][0]) < limit) return;
    long long holds = number(rows.rows[0][1]) + kForgiven < now ? 0 : number(rows.rows[0][2]);
    long long hold = std::min(longestHold, kWindow << std::min<long long>(holds, 11));
    c.query("UPDATE rate_counters SET attempts = 0, window_start = ?, held_until = ?, holds = ? WHERE rate_key = ?",
            {now, now + hold, holds + 1, key});
}

long long reserveAttempt(Connection& c, std::initializer_list<Counter> counters, long long now) {
    long long wait = 0;
    for (const auto& counter : counters) {
        auto rows = c.query("SELECT held_until FROM rate_counters WHERE rate_key = ?" + std::string(c.lockRows()),
                            {counter.key});
        if (!rows.empty()) wait = std::max(wait, number(rows.rows[0][0]) - now);
    }
    if (wait > 0) return wait;
    for (const auto& counter : counters) countAttempt(c, counter.key, counter.limit, now, counter.longestHold);
    return 0;
}

void forgiveAttempt(Connection& c, const std::string& key) {
    c.query("UPDATE rate_counters SET attempts = attempts - 1 WHERE rate_key = ? AND attempts > 0", {key});
}

}  // namespace srv
