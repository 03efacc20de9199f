// The day from the environment or the clock.
#include "platform/today.h"

#include "rules/calendar.h"

#include <chrono>
#include <cstdlib>

namespace plat {

// Takes the clock's day first, then lets a PRISMALOOP_TODAY that parses replace it, so a malformed
// value still leaves a usable day beside the error text.
Today todayUtc() {
    Today t;
    const long long seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    t.day = rules::dayOfSeconds(seconds);
    // A variable set to an empty string counts as unset and gives no error.
    if (const char* told = std::getenv("PRISMALOOP_TODAY"); told && *told) {
        const rules::Result<int, std::string> day = rules::parseDate(told);
        if (day) t.day = day.value();
        else t.error = "PRISMALOOP_TODAY: " + day.error() + "; the clock's day is taken";
    }
    return t;
}

}  // namespace plat
