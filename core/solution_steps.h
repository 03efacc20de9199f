// The level's stored solution as the hint reads it, and the bought steps' token list.
#pragma once

#include "rules/cell.h"
#include "rules/result.h"

#include <string>
#include <string_view>

namespace game {

// One step of a stored solution: the cell to tap and the colour (1 to 5) to select.
struct SolutionStep {
    rules::Cell cell;
    int colour = 0;
};

// The key of a step: the chapter letter, the level number and the step number (from 0)
// written together, as "D" 12 3 gives "D123".
[[nodiscard]] std::string stepKey(std::string_view chapter, int level, int step);

// Whether the stored "SolPlayer" text holds the key as one whole comma-separated token.
// Steps are single digits (budgets go to 6), so "A12" is not bought when only "A123" is.
[[nodiscard]] bool stepBought(std::string_view stored, std::string_view key);

// The stored text with the key added in the stored format: "," and the key at the end.
[[nodiscard]] std::string withStep(std::string_view stored, std::string_view key);

// Step `step` (from 0) of level `level` (from 1) of a solution document, {"solutions":
// [level 1's steps, ...]}, each step ["column.row", colour] with the colour a decimal
// number or text. An error names what is missing or wrong.
[[nodiscard]] rules::Result<SolutionStep, std::string> readStep(const std::string& document, int level, int step);

}  // namespace game
