// The marking of a move in the frame of the tap: the flood (MarkCubes), the triggers of
// the special cells it reaches, the blasts (MarkExplodeCube, ExplodeCube) and the twister
// marking (MarkTwister). Used by the move resolution only.
#pragma once

#include <cstdint>

#include "rules/board.h"
#include "rules/grid_memory.h"
#include "rules/resolve.h"

namespace rules {

// Reads the board as it stands before the move (nothing changes a cell while marking)
// and fills the grid's lists and flags in `memory` in place.
class Marking {
public:
    Marking(const Board& board, Colour colour, Kind floodKind, Grid grid, GridMemory& memory);

    // MarkCubes(cube, column, row, ColorToCompare), recursive, depth first.
    void markCubes(CellIndex cell);
    // CanChange: a region cell was marked.
    [[nodiscard]] bool canChange() const noexcept { return canChange_; }

private:
    void trigger(CellIndex cell, Kind kind);
    void markExplodeCube(CellIndex cell);
    void explodeCube(CellIndex cell);
    void markTwister();
    void appendToExplode(CellIndex cell);
    [[nodiscard]] bool toExplodeHolds(CellIndex cell) const noexcept {
        return (toExplodeMask_ >> cell) & 1u;
    }
    [[nodiscard]] bool floodNeighbour(CellIndex cell) const noexcept;

    const Board& board_;
    Colour colour_;
    Kind flood_;
    Grid grid_;
    GridMemory& m_;
    std::uint64_t toExplodeMask_ = 0;  // cells SelectedCubesToExplode holds
    bool canChange_ = false;
};

}  // namespace rules
