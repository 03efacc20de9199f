// Today's date in UTC for the game and the simulator: the environment variable
// PRISMALOOP_TODAY=YYYY-MM-DD when it is set (tests, scripted runs), else the system clock.
#pragma once

#include <string>

namespace plat {

struct Today {
    int day = 0;        // days since 1970-01-01
    std::string error;  // the variable was set but is not a date: the clock's day was taken
};

[[nodiscard]] Today todayUtc();

}  // namespace plat
