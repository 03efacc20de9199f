// Grid geometry: 6 columns by 6 rows, column 0 on the left, row 0 at the bottom.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rules {

inline constexpr int Column = 6;
inline constexpr int Row = 6;
inline constexpr int CellCount = Column * Row;

// A cell's place in the column-by-column order of the level format: 6 * column + row.
using CellIndex = std::uint8_t;

struct Cell {
    int column = 0;
    int row = 0;

    [[nodiscard]] constexpr bool inGrid() const noexcept {
        return column >= 0 && column < Column && row >= 0 && row < Row;
    }
    [[nodiscard]] constexpr CellIndex index() const noexcept {
        return static_cast<CellIndex>(column * Row + row);
    }
    friend constexpr bool operator==(Cell, Cell) = default;
};

[[nodiscard]] constexpr Cell cellAt(CellIndex index) noexcept {
    return Cell{index / Row, index % Row};
}

// The scene name of a cell: column, ".", row ("3.4").
[[nodiscard]] std::string cellName(Cell cell);
// Reads a name written by cellName back; anything else, or a cell off the grid, is nullopt.
[[nodiscard]] std::optional<Cell> parseCellName(std::string_view name);

}  // namespace rules
