// The daily history, the post queue and the result text as values: streaks, the first
// win kept, days kept, broken stored texts.
#include <gtest/gtest.h>

#include "daily/daily_history.h"
#include "rules/calendar.h"

namespace game {
namespace {

int day(const char* date) { return rules::parseDate(date).value(); }

TEST(DailyHistory, AStreakAcrossAGapResets) {
    History h;
    const int first = day("2027-03-01");
    for (int d = first; d < first + 4; ++d) ASSERT_TRUE(h.recordWin(d, d, 5, "12345"));
    EXPECT_EQ(h.currentStreak(first + 3), 4);
    // The next day, not solved yet: the run still stands until the day is over.
    EXPECT_EQ(h.currentStreak(first + 4), 4);
    // A day missed: the run is over, the best stays.
    EXPECT_EQ(h.currentStreak(first + 5), 0);
    ASSERT_TRUE(h.recordWin(first + 5, first + 5, 3, "123"));
    EXPECT_EQ(h.currentStreak(first + 5), 1);
    EXPECT_EQ(h.bestStreak(), 4);
    // Played but lost is no solved day either.
    EXPECT_TRUE(h.recordPlay(first + 6, first + 6));
    EXPECT_EQ(h.currentStreak(first + 7), 0);
}

TEST(DailyHistory, OnlyTheFirstWinOfTheDayItselfCounts) {
    History h;
    const int today = day("2027-01-03");
    ASSERT_TRUE(h.recordWin(today, today, 6, "123451"));
    const std::string before = h.write();
    EXPECT_FALSE(h.recordWin(today, today, 6, "543215"));  // a second win
    EXPECT_FALSE(h.recordPlay(today, today));
    EXPECT_EQ(h.write(), before);
    // A replay of an earlier day, or a day to come, is not solved late or early.
    EXPECT_FALSE(h.recordWin(today - 1, today, 4, "1234"));
    EXPECT_FALSE(h.recordWin(today + 1, today, 4, "1234"));
    EXPECT_FALSE(h.recordPlay(today - 1, today));
    EXPECT_EQ(h.write(), before);
    // Moves and colours out of range change nothing.
    History other;
    EXPECT_FALSE(other.recordWin(today, today, 0, ""));
    EXPECT_FALSE(other.recordWin(today, today, 7, "1234567"));
    EXPECT_FALSE(other.recordWin(today, today, 3, "106"));
    EXPECT_EQ(other.size(), 0u);
}

TEST(DailyHistory, KeepsTheLastFourHundredDaysAndTheBestRunBeyond) {
    History h;
    const int first = day("2026-01-01");
    for (int d = first; d < first + 500; ++d) ASSERT_TRUE(h.recordWin(d, d, 4, "1212"));
    EXPECT_EQ(h.size(), static_cast<std::size_t>(KeptDays));
    EXPECT_EQ(h.find(first + 99), nullptr);
    ASSERT_NE(h.find(first + 100), nullptr);
    EXPECT_EQ(h.bestStreak(), 500);
    EXPECT_EQ(h.currentStreak(first + 499), 500);  // a run outlives the days kept
    const History back = History::read(h.write());
    EXPECT_EQ(back.write(), h.write());
    EXPECT_EQ(back.bestStreak(), 500);
    EXPECT_EQ(back.currentStreak(first + 500), 500);
    EXPECT_EQ(back.currentStreak(first + 501), 0);
}

TEST(DailyHistory, ABrokenStoredTextReadsAsEmptyAndSaysWhy) {
    const char* broken[] = {
        "not json",
        "[]",
        R"({"days":[]})",
        R"({"days":{"2027-02-30":{"solved":true,"moves":3,"colours":"123"}}})",
        R"({"days":{"2027-01-03":{"solved":true,"moves":9,"colours":"123"}}})",
        R"({"days":{"2027-01-03":{"solved":true,"moves":3,"colours":"1x3"}}})",
        R"({"best":-1,"days":{}})",
        R"({"days":{"2027-01-03":"solved"}})",
    };
    for (const char* text : broken) {
        std::string error;
        const History h = History::read(text, &error);
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ(h.size(), 0u) << text;
    }
    std::string error;
    EXPECT_EQ(History::read("", &error).size(), 0u);
    EXPECT_TRUE(error.empty());
    const History good = History::read(R"({"best":2,"days":{"2027-01-03":{"solved":true,"moves":3,"colours":"123"}}})", &error);
    EXPECT_TRUE(error.empty()) << error;
    ASSERT_NE(good.find(day("2027-01-03")), nullptr);
    EXPECT_EQ(good.find(day("2027-01-03"))->moves, 3);
}

TEST(DailyPosts, OnePostPerDayAndBrokenQueuesSayWhy) {
    PostQueue q;
    EXPECT_TRUE(q.add({day("2027-01-03"), 5, 40}));
    EXPECT_FALSE(q.add({day("2027-01-03"), 4, 10}));
    EXPECT_TRUE(q.add({day("2027-01-04"), 3, 12}));
    const PostQueue back = PostQueue::read(q.write());
    EXPECT_EQ(back.posts(), q.posts());
    // A post the server would no longer take goes.
    PostQueue old = q;
    old.trim(day("2027-01-03") + KeptDays);
    ASSERT_EQ(old.posts().size(), 1u);
    EXPECT_EQ(old.posts()[0].day, day("2027-01-04"));
    EXPECT_TRUE(q.remove(day("2027-01-03")));
    EXPECT_FALSE(q.remove(day("2027-01-03")));
    ASSERT_EQ(q.posts().size(), 1u);
    for (const char* text : {"{", R"({"posts":{}})", R"({"posts":[{"day":"2027-01-03","moves":0,"seconds":1}]})",
                             R"({"posts":[{"day":"yesterday","moves":3,"seconds":1}]})"}) {
        std::string error;
        EXPECT_TRUE(PostQueue::read(text, &error).posts().empty()) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(DailyResult, TheTextOfAFixedDay) {
    EXPECT_EQ(resultText(day("2027-01-10"), 6, 6, "123451"),
              "Prisma Loop 2027-01-10 6/6\n"
              "🟦🟦🟦🟦🟦🟦\n"
              "🟥🟥🟥🟥🟥🟥\n"
              "🟨🟨🟨🟨🟨🟨\n"
              "🟩🟩🟩🟩🟩🟩\n"
              "⬜⬜⬜⬜⬜⬜\n"
              "🟦🟦🟦🟦🟦🟦");
}

}  // namespace
}  // namespace game
