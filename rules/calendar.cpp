// Civil dates to day numbers and back, by whole eras of 400 years (146097 days).
#include "rules/calendar.h"

#include <cstdio>

namespace rules {
namespace {

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int monthLength(int y, int m) {
    constexpr int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : lengths[m - 1];
}

// Days from 1970-01-01 to y-m-d, counting the year from March so the leap day ends it.
int daysFromCivil(int y, int m, int d) {
    // January and February count as months 10 and 11 of the year before, so 2024-02-29 becomes day
    // 365 of year 2023.
    y -= m <= 2 ? 1 : 0;
    const int era = y / 400;  // years here are never negative
    const int yearOfEra = y - era * 400;
    // With months numbered from March as 0, (153 * month + 2) / 5 gives the days before each: 0,
    // 31, 61, 92.
    const int dayOfYear = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

}  // namespace

Result<int, std::string> parseDate(std::string_view text) {
    const std::string shown(text.substr(0, 40));
    const auto digits = [&](std::size_t at, std::size_t n, int& out) {
        out = 0;
        for (std::size_t i = at; i < at + n; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    int y = 0, m = 0, d = 0;
    // The length test must come first: the fixed indexes after it, and those in digits, rely on
    // ten characters.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !digits(0, 4, y) || !digits(5, 2, m) ||
        !digits(8, 2, d))
        return Failure{"\"" + shown + "\" is not a date of the form YYYY-MM-DD"};
    if (y < 1970) return Failure{"\"" + shown + "\": years before 1970 have no daily level"};
    if (m < 1 || m > 12) return Failure{"\"" + shown + "\": no month " + std::to_string(m)};
    // monthLength indexes its table by m - 1, so the month has to be checked before this.
    if (d < 1 || d > monthLength(y, m))
        return Failure{"\"" + shown + "\": that month has " + std::to_string(monthLength(y, m)) + " days"};
    return daysFromCivil(y, m, d);
}

std::string dateText(int day) {
    if (day < 0 || day > LastDay) return "";
    const int z = day + 719468;
    const int era = z / 146097;
    const int dayOfEra = z - era * 146097;
    // The corrections take out the leap days before dividing by 365: day 1460, a leap day, gives
    // 1459 / 365 = 3, not 4.
    const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Inverts the month formula of daysFromCivil: day 30 gives 152 / 153 = 0, March, and day 31
    // gives 157 / 153 = 1, April.
    const int mp = (5 * dayOfYear + 2) / 153;
    const int d = dayOfYear - (153 * mp + 2) / 5 + 1;
    const int m = mp < 10 ? mp + 3 : mp - 9;
    const int y = yearOfEra + era * 400 + (m <= 2 ? 1 : 0);
    char out[32];
    std::snprintf(out, sizeof out, "%04d-%02d-%02d", y, m, d);
    return out;
}

}  // namespace rules
