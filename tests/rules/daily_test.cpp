// The daily level: dates read and written, the week's plan, and the dealer's answers
// pinned for a few days so that every platform deals the same level.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "rules/calendar.h"
#include "rules/daily_level.h"
#include "rules/solver.h"

namespace rules {
namespace {

// Each row is checked both ways. An accepted text must parse to its day number, and that number
// must print back as the very same text. Since 1970-01-01 is day 0, -1 is free to mark the texts
// that must be refused.
TEST(Calendar, ReadsRealDaysOnly) {
    struct Case {
        const char* text;
        int day;  // -1: refused
    } cases[] = {
        {"1970-01-01", 0},  {"1970-01-02", 1},   {"2000-02-29", 11016}, {"2027-01-03", 20821},
        {"9999-12-31", LastDay},
        {"2027-02-29", -1}, {"1900-02-28", -1},  {"2027-13-01", -1},    {"2027-00-10", -1},
        {"2027-04-31", -1}, {"2027-01-00", -1},  {"2027-1-03", -1},     {"2027-01-03 ", -1},
        {"27-01-03", -1},   {"2027/01/03", -1},  {"", -1},              {"+027-01-03", -1},
        {"1969-12-31", -1}, {"2100-02-29", -1},
    };
    for (const Case& c : cases) {
        const Result<int, std::string> r = parseDate(c.text);
        if (c.day < 0) {
            EXPECT_FALSE(r.ok()) << c.text;
            // EXPECT_FALSE does not end the test, so this guard keeps error() from being read when
            // a bad text was accepted after all.
            if (!r) {
                EXPECT_FALSE(r.error().empty());
            }
        } else {
            ASSERT_TRUE(r.ok()) << c.text << ": " << r.error();
            EXPECT_EQ(r.value(), c.day) << c.text;
            EXPECT_EQ(dateText(c.day), c.text);
        }
    }
    // One step outside either end of 0 to LastDay gives an empty text.
    EXPECT_EQ(dateText(-1), "");
    EXPECT_EQ(dateText(LastDay + 1), "");
}

TEST(Calendar, DaysRoundTripAndWeekdaysFollow) {
    // 97 is 13 * 7 + 6, so each sample falls one weekday earlier than the last. Any seven in a row
    // therefore meet every weekday, including the wrap from 6 back to 0.
    for (int day = 0; day <= LastDay; day += 97) {
        const Result<int, std::string> back = parseDate(dateText(day));
        ASSERT_TRUE(back.ok()) << day;
        EXPECT_EQ(back.value(), day);
        EXPECT_EQ(weekday(day + 1), (weekday(day) + 1) % 7);
    }
    // Weekdays count from Monday as 0, which makes Thursday 3.
    EXPECT_EQ(weekday(0), 3);                                 // a Thursday
    EXPECT_EQ(weekday(parseDate("2027-01-04").value()), 0);  // a Monday
    EXPECT_EQ(dayOfSeconds(0), 0);
    EXPECT_EQ(dayOfSeconds(86399), 0);
    EXPECT_EQ(dayOfSeconds(86400), 1);
    // The second before the epoch belongs to day -1. Plain integer division would round -1 / 86400
    // to 0.
    EXPECT_EQ(dayOfSeconds(-1), -1);
}

// Monday is the shortest and plainest day, Sunday the longest with every special; no
// day is easier than the one before it, and the specials come in the story's order.
TEST(DailyLevel, TheWeeksDifficultyRises) {
    // CrunchRed stands here for the crunch cells of every colour; the check below maps each crunch
    // kind to it before searching.
    const std::vector<Kind> taught{Kind::Explosive, Kind::Pumpkin, Kind::CrunchRed, Kind::Ice, Kind::Twister};
    std::size_t knownBefore = 0;
    for (int d = 0; d < 7; ++d) {
        const DailyPlan plan = dailyPlan(d);
        std::set<Kind> kinds(plan.specials.begin(), plan.specials.end());
        // The kinds met by this day are a leading run of the story's order.
        std::size_t known = 0;
        while (known < taught.size() && kinds.count(taught[known])) ++known;
        for (Kind k : kinds) EXPECT_TRUE(std::find(taught.begin(), taught.begin() + known, isCrunch(k) ? Kind::CrunchRed : k) !=
                                         taught.begin() + known) << "day " << d;
        EXPECT_GE(known, knownBefore) << "day " << d;
        knownBefore = known;
        if (d > 0) {
            const DailyPlan before = dailyPlan(d - 1);
            // Neighbouring days may be equal; the strict rise is only asked between Monday and
            // Sunday, after the loop.
            EXPECT_GE(plan.moves, before.moves) << "day " << d;
            EXPECT_GE(plan.mostSpecials, before.mostSpecials) << "day " << d;
        }
    }
    EXPECT_TRUE(dailyPlan(0).specials.empty());
    EXPECT_TRUE(dailyPlan(1).specials.empty());
    EXPECT_LT(dailyPlan(0).moves, dailyPlan(6).moves);
    // After the loop this holds Sunday's count, so Sunday must have all five.
    EXPECT_EQ(knownBefore, taught.size());

    // The dealt levels keep to their day's plan over eight weeks.
    const int monday = parseDate("2027-01-04").value();
    // One solver serves all 56 deals, and each weekday comes up eight times.
    Solver solver(ColourSet::all(), Bounds::All, 16);
    for (int day = monday; day < monday + 56; ++day) {
        const Result<DailyLevel, std::string> daily = dealDaily(day, solver);
        ASSERT_TRUE(daily.ok()) << dateText(day) << ": " << daily.error();
        const DailyPlan plan = dailyPlan(weekday(day));
        EXPECT_EQ(daily->level.budget, plan.moves) << dateText(day);
        int specials = 0;
        for (Kind k : daily->level.board.cells()) {
            if (isPlain(k)) continue;
            ++specials;
            EXPECT_NE(std::find(plan.specials.begin(), plan.specials.end(), k), plan.specials.end()) << dateText(day);
        }
        EXPECT_GE(specials, plan.leastSpecials) << dateText(day);
        EXPECT_LE(specials, plan.mostSpecials) << dateText(day);
    }
}

TEST(DailyLevel, OnlyTheDayDecides) {
    const int day = parseDate("2027-03-14").value();
    // This solver has already worked through the thirty days before, so anything it kept from them
    // would show as a difference from the deal made without it.
    Solver used(ColourSet::all(), Bounds::All, 12);
    for (int other = day - 30; other < day; ++other) ASSERT_TRUE(dealDaily(other, used).ok());
    const Result<DailyLevel, std::string> fresh = dealDaily(day), afterOthers = dealDaily(day, used);
    ASSERT_TRUE(fresh.ok() && afterOthers.ok());
    EXPECT_EQ(fresh.value().level, afterOthers.value().level);
    // A week later has the same weekday and so the same plan, yet the level must still differ.
    EXPECT_NE(dealDaily(day + 7).value().level, fresh.value().level);

    EXPECT_FALSE(dealDaily(-1).ok());
    EXPECT_FALSE(dealDaily(LastDay + 1).ok());
    // Red is missing from this solver's colours, and the deal must fail although the day itself is
    // valid.
    Solver fewColours(ColourSet{Colour::Blue, Colour::Yellow, Colour::Green, Colour::White});
    EXPECT_FALSE(dealDaily(day, fewColours).ok());
}

TEST(DailyLevel, PinnedDaysDealTheirRecords) {
    std::ifstream in(PRISMA_DAILY_PINS);
    ASSERT_TRUE(in) << PRISMA_DAILY_PINS;
    std::string line;
    int pinned = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string date, record;
        int budget = 0;
        fields >> date >> record >> budget;
        const Result<int, std::string> day = parseDate(date);
        ASSERT_TRUE(day.ok()) << line;
        // No solver is passed in, so no pin depends on the ones read before it.
        const Result<DailyLevel, std::string> daily = dealDaily(day.value());
        ASSERT_TRUE(daily.ok()) << date;
        EXPECT_EQ(dailyRecord(daily.value()), record) << date;
        EXPECT_EQ(daily->level.budget, budget) << date;
        ++pinned;
    }
    // Without this count, a file holding only comments or blank lines would pass with nothing
    // compared.
    EXPECT_GE(pinned, 7);
}

}  // namespace
}  // namespace rules
