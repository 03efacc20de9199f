// The content check: every shipped level re-solved from its file alone and every stored
// solution replayed through the move resolution, with one line per fault.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "rules/board.h"
#include "rules/colour_set.h"
#include "rules/move.h"

namespace tools {

// What the check learnt about one level that could be read.
struct LevelReport {
    int chapter = 0;  // 0 for "A"
    int number = 0;   // 1 to 40
    int budget = 0;
    int optimum = -1;              // -1: no solution within the budget
    std::uint64_t solutions = 0;   // optimal solutions
    std::uint64_t nodes = 0;       // boards the solver expanded
    double seconds = 0.0;          // time to prove the optimum and count the solutions
};

struct CheckReport {
    std::vector<std::string> faults;
    std::vector<LevelReport> levels;  // in chapter and level order
    double seconds = 0.0;
};

// Checks the eight chapter files, their solution files and the editor's grid in `dir`:
// a fault for every file or entry missing or malformed, every level won at start, not
// solvable within its budget (with the colours its palette offers) or whose budget is
// more than one above its optimum, every stored solution that is refused, uses a colour
// the palette does not offer, wins before its last step, or does not win within the
// budget; and for the guided tutorial level, every expected step that does not play as
// the tutor tells it. `threads` solvers work at once (at least one).
[[nodiscard]] CheckReport checkResources(const std::filesystem::path& dir, int threads);

// The faults of a stored solution replayed from the start with the grid's memory carried,
// as a hint plays it; empty when it wins in its last step, within the budget.
[[nodiscard]] std::vector<std::string> replayFaults(const rules::Board& start, const std::vector<rules::Move>& steps,
                                                    int budget, rules::ColourSet offered);

// The faults of the guided tutorial level against its three expected steps.
[[nodiscard]] std::vector<std::string> tutorialFaults(const rules::Board& start);

}  // namespace tools
