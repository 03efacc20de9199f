// The moves a player can make on a board: a tap on a plain cell with a usable colour
// other than the cell's own.
#pragma once

#include <vector>

#include "rules/board.h"
#include "rules/move.h"

namespace rules {

enum class Taps : std::uint8_t {
    // One tap per region (its first cell in column-by-column order): every cell of a
    // region leads to the same board, so this is all a solver needs.
    OnePerRegion,
    // Every plain cell, for the grid and for the moves' animation orders.
    EveryCell,
};

// Sorted by the tapped cell's index, then by colour number.
[[nodiscard]] std::vector<Move> legalMoves(const Board& board, Taps taps = Taps::OnePerRegion);

}  // namespace rules
