// Days of the proleptic Gregorian calendar in UTC as day numbers since 1970-01-01, and
// their text form "YYYY-MM-DD": what the daily level is dealt from.
#pragma once

#include <string>
#include <string_view>

#include "rules/result.h"

namespace rules {

// Day 0 is 1970-01-01, a Thursday. Only years 1970 to 9999 have a text form, so every
// day number read from a date is in [0, LastDay].
inline constexpr int LastDay = 2932896;  // 9999-12-31

// Reads exactly "YYYY-MM-DD" (four, two and two digits, a real day of a year from 1970
// to 9999); the error says what is wrong.
[[nodiscard]] Result<int, std::string> parseDate(std::string_view text);
// The text form of a day number in [0, LastDay]; "" outside.
[[nodiscard]] std::string dateText(int day);
// 0 for Monday up to 6 for Sunday.
[[nodiscard]] constexpr int weekday(int day) noexcept { return ((day % 7) + 7 + 3) % 7; }
// The day number of a count of seconds since 1970-01-01 00:00 UTC (negative: before).
[[nodiscard]] constexpr int dayOfSeconds(long long seconds) noexcept {
    return static_cast<int>(seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400));
}

}  // namespace rules
