// The board: 36 cell kinds and the palette's frozen colours, a small value type that
// the grid, the solver and the generator copy, compare and hash.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "rules/cell.h"
#include "rules/cell_kind.h"
#include "rules/result.h"

namespace rules {

class Board {
public:
    // 36 yellow cells (code 0), every colour usable.
    constexpr Board() noexcept : cells_{} {}

    [[nodiscard]] Kind at(CellIndex index) const noexcept { return cells_[index]; }
    [[nodiscard]] Kind at(Cell cell) const noexcept { return cells_[cell.index()]; }
    void set(CellIndex index, Kind kind) noexcept { cells_[index] = kind; }
    void set(Cell cell, Kind kind) noexcept { cells_[cell.index()] = kind; }

    // The palette usable flags `Palette1`..`Palette5`: false once ice froze the colour.
    // Colour::None is never usable.
    [[nodiscard]] bool usable(Colour colour) const noexcept {
        return colour != Colour::None && (frozen_ & bit(colour)) == 0;
    }
    void freeze(Colour colour) noexcept { frozen_ |= bit(colour); }
    // The cells by index and the frozen colours (bit n for the colour numbered n), for
    // packing a board into a key.
    [[nodiscard]] const std::array<Kind, CellCount>& cells() const noexcept { return cells_; }
    [[nodiscard]] std::uint8_t frozenBits() const noexcept { return frozen_; }

    friend bool operator==(const Board&, const Board&) = default;
    [[nodiscard]] std::size_t hash() const noexcept;

    // Six rows of six letters (see `letter`), the top row (row 5) first, each ending with
    // a newline; then, when a colour is frozen, a line "frozen:" with the frozen colours'
    // letters in colour-number order.
    [[nodiscard]] std::string text() const;
    // Reads the text form. Spaces and tabs are ignored, so are empty lines; rows may also
    // be separated by "/". The error names the first fault.
    [[nodiscard]] static Result<Board, std::string> parse(std::string_view text);

private:
    static constexpr std::uint8_t bit(Colour colour) noexcept {
        return static_cast<std::uint8_t>(1u << number(colour));
    }

    std::array<Kind, CellCount> cells_;
    std::uint8_t frozen_ = 0;  // bit n set: colour number n is frozen
};

}  // namespace rules

template <>
struct std::hash<rules::Board> {
    std::size_t operator()(const rules::Board& board) const noexcept { return board.hash(); }
};
