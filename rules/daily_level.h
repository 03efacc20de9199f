// The daily level: one 6x6 level per UTC day, dealt from the day number alone by the
// rules' own random generator and proved by the solver, so every platform and the server
// deal the same level for the same day. Its budget is its proven optimum.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "rules/cell_kind.h"
#include "rules/level.h"
#include "rules/result.h"

namespace rules {

class Solver;

// What a day of the week asks for. The special kinds come in the order the story
// teaches them (explosives, pumpkins, crunch, ice, twisters); the week opens with plain
// colours and short levels and ends with the longest and every special.
struct DailyPlan {
    int moves = 0;                 // the optimum aimed at
    int colours = 0;               // plain colours the board is painted with
    int leastSpecials = 0, mostSpecials = 0;
    std::vector<Kind> specials;    // kinds a special cell may be (crunch in its five colours)
};

[[nodiscard]] DailyPlan dailyPlan(int weekday);

struct DailyLevel {
    int day = 0;
    Level level;  // budget = the proven optimum
};

// Deals the level of a day number (see rules/calendar.h). Candidates are drawn one by one,
// each from its own seed, and the first whose optimum is the plan's is kept; in the
// unlikely case none is within the draws, the longest found. The solver must offer every
// colour; what its table holds changes only the time taken, never the level.
[[nodiscard]] Result<DailyLevel, std::string> dealDaily(int day, Solver& solver);
// The same with a solver of its own.
[[nodiscard]] Result<DailyLevel, std::string> dealDaily(int day);

// The level as the editor's record: 36 cell codes column by column, then the budget.
[[nodiscard]] std::string dailyRecord(const DailyLevel& daily);

}  // namespace rules
