// The story's level generator: seeded and deterministic (the same seed gives the same 320
// levels whatever the number of threads), every level proved by the solver.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rules/level.h"
#include "rules/move.h"
#include "rules/result.h"

namespace tools {

struct GeneratedLevel {
    rules::Level level;                 // budget = proven optimum
    std::vector<rules::Move> solution;  // one optimal solution, within the palette offered
    std::uint64_t solutions = 0;        // how many optimal solutions there are
};

struct GenerationStats {
    std::uint64_t candidates = 0;  // boards drawn and solved
    double seconds = 0.0;
};

// The eight chapters, 40 levels each, in order. Chapter themes: A plain colours (its first
// three levels fit the restricted palettes and the guided tutorial), B explosives,
// C pumpkins, D crunch, E ice, F twisters, G and H everything mixed, harder. Budgets never
// fall within a chapter and run from 1 to 6; within a budget, levels go from more optimal
// solutions to fewer.
// Fails, naming the chapter and budget, when the candidates run out before a chapter fills.
[[nodiscard]] rules::Result<std::vector<std::vector<GeneratedLevel>>, std::string> generateStory(
    std::uint64_t seed, int threads, GenerationStats& stats);

}  // namespace tools
