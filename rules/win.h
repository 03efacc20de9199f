// The win test: all 36 cells show one plain colour.
#pragma once

#include <optional>

#include "rules/board.h"

namespace rules {

// The colour covering the whole board, or nullopt. Crunch cells and other specials show
// no plain colour, so a board holding any of them is not won.
[[nodiscard]] std::optional<Colour> wholeColour(const Board& board) noexcept;
[[nodiscard]] inline bool isWon(const Board& board) noexcept { return wholeColour(board).has_value(); }

}  // namespace rules
