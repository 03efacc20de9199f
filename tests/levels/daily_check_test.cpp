// Every daily level of a year proved at its budget by the content check's own means: a
// fresh solver finds no shorter line, and an optimal line replays to a win within it.
#include <gtest/gtest.h>

#include "app/tools/level_check.h"
#include "rules/calendar.h"
#include "rules/daily_level.h"
#include "rules/record.h"
#include "rules/solver.h"
#include "rules/win.h"

namespace {

TEST(DailyCheck, EveryDayOfAYearIsProvedAtItsBudget) {
    const int first = rules::parseDate("2027-01-01").value();
    rules::Solver checker;
    for (int day = first; day < first + 365; ++day) {
        const rules::Result<rules::DailyLevel, std::string> daily = rules::dealDaily(day);
        ASSERT_TRUE(daily.ok()) << rules::dateText(day) << ": " << daily.error();
        // Read back from its record, as the game and the tool show it.
        const rules::Result<rules::Record, rules::RecordError> record = rules::parseRecord(rules::dailyRecord(daily.value()));
        ASSERT_TRUE(record.ok()) << rules::dateText(day);
        const rules::Level& level = record->level;
        EXPECT_EQ(level, daily->level);
        ASSERT_FALSE(rules::isWon(level.board)) << rules::dateText(day);
        ASSERT_GE(level.budget, 1);
        checker.clearTable();
        EXPECT_FALSE(checker.distance(level.board, level.budget - 1).has_value()) << rules::dateText(day);
        const std::optional<std::vector<rules::Move>> line = checker.solve(level.board, level.budget);
        ASSERT_TRUE(line.has_value()) << rules::dateText(day);
        EXPECT_EQ(static_cast<int>(line->size()), level.budget);
        EXPECT_TRUE(tools::replayFaults(level.board, *line, level.budget, rules::ColourSet::all()).empty())
            << rules::dateText(day);
    }
}

}  // namespace
