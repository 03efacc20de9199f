// Sets of cells as 36-bit masks (bit n is the cell of index n = 6 * column + row), with
// the neighbourhoods the flood and the blast reach. For the search, which needs speed.
#pragma once

#include <bit>
#include <cstdint>

#include "rules/board.h"
#include "rules/cell.h"

namespace rules {

using CellSet = std::uint64_t;

inline constexpr CellSet AllCells = (CellSet{1} << CellCount) - 1;

namespace detail {
constexpr CellSet rowMask(int row) noexcept {
    CellSet mask = 0;
    for (int column = 0; column < Column; ++column) mask |= CellSet{1} << (column * Row + row);
    return mask;
}
}  // namespace detail

inline constexpr CellSet BottomRow = detail::rowMask(0);
inline constexpr CellSet TopRow = detail::rowMask(Row - 1);

[[nodiscard]] constexpr CellSet cellBit(CellIndex cell) noexcept { return CellSet{1} << cell; }

// The cells one row below or above: index - 1 and index + 1 within the same column.
[[nodiscard]] constexpr CellSet verticalSides(CellSet set) noexcept {
    return ((set >> 1) & ~TopRow) | ((set << 1) & ~BottomRow & AllCells);
}
// The side neighbours of the set's cells (the set itself not included unless adjacent).
[[nodiscard]] constexpr CellSet sides(CellSet set) noexcept {
    return (verticalSides(set) | (set >> Row) | (set << Row)) & AllCells;
}
// The set with its eight surrounding cells: the cells a blast from any of them reaches.
[[nodiscard]] constexpr CellSet around(CellSet set) noexcept {
    const CellSet column = set | verticalSides(set);
    return (column | (column >> Row) | (column << Row)) & AllCells;
}

// The side-connected part of `within` that holds `start` (which must be in `within`).
[[nodiscard]] constexpr CellSet regionOf(CellSet within, CellIndex start) noexcept {
    CellSet region = cellBit(start);
    for (;;) {
        const CellSet grown = (region | sides(region)) & within;
        if (grown == region) return region;
        region = grown;
    }
}

[[nodiscard]] constexpr CellIndex firstCell(CellSet set) noexcept {
    return static_cast<CellIndex>(std::countr_zero(set));
}

// One mask per cell kind present on a board.
struct KindMasks {
    CellSet plain[5] = {};  // indexed by colour number - 1
    CellSet crunch[5] = {};  // crunch cells by the colour they break into, same index
    CellSet special = 0;     // every cell that is not a plain colour
    CellSet explosive = 0;
    CellSet twister = 0;

    KindMasks() noexcept = default;
    explicit KindMasks(const Board& board) noexcept;

    // All 36 cells show one plain colour (the win test).
    [[nodiscard]] bool won() const noexcept {
        return plain[0] == AllCells || plain[1] == AllCells || plain[2] == AllCells || plain[3] == AllCells ||
               plain[4] == AllCells;
    }
};

}  // namespace rules
