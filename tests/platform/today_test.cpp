// Today's date for the game: the environment's PRISMALOOP_TODAY when it is a date, else
// the clock, with the reason an unreadable value was passed over; the desktop platform
// logs that reason once.
#include "engine/log.h"
#include "platform/desktop_platform.h"
#include "platform/today.h"
#include "rules/calendar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace {

// Sets PRISMALOOP_TODAY for one test and puts back what was there.
struct TodayVariable {
    std::string before;
    bool had = false;
    explicit TodayVariable(const char* value) {
        if (const char* v = std::getenv("PRISMALOOP_TODAY")) had = true, before = v;
        if (value) setenv("PRISMALOOP_TODAY", value, 1);
        else unsetenv("PRISMALOOP_TODAY");
    }
    ~TodayVariable() {
        if (had) setenv("PRISMALOOP_TODAY", before.c_str(), 1);
        else unsetenv("PRISMALOOP_TODAY");
    }
};

int clockDay() {
    return rules::dayOfSeconds(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

TEST(Today, TheVariableWhenItIsADateElseTheClock) {
    {
        TodayVariable v("2027-01-10");
        const plat::Today t = plat::todayUtc();
        EXPECT_EQ(t.day, rules::parseDate("2027-01-10").value());
        EXPECT_TRUE(t.error.empty());
    }
    for (const char* bad : {"2027-02-30", "tomorrow", "2027-1-10"}) {
        TodayVariable v(bad);
        const plat::Today t = plat::todayUtc();
        EXPECT_NE(t.error.find("PRISMALOOP_TODAY"), std::string::npos) << bad;
        EXPECT_LE(std::abs(t.day - clockDay()), 1) << bad;
    }
    {
        TodayVariable v(nullptr);
        const plat::Today t = plat::todayUtc();
        EXPECT_TRUE(t.error.empty());
        EXPECT_LE(std::abs(t.day - clockDay()), 1);
    }
}

TEST(Today, TheDesktopPlatformLogsAnUnreadableDayOnce) {
    TodayVariable v("2027-13-01");
    eng::Log log;
    plat::DesktopPlatform platform(std::filesystem::temp_directory_path(), &log, "/nonexistent-machine-id");
    (void)platform.todayUtc();
    (void)platform.todayUtc();
    int lines = 0;
    for (const std::string& l : log.all()) lines += l.find("PRISMALOOP_TODAY") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1);
}

}  // namespace
