// Listing the legal moves of a board.
#include "rules/legal_moves.h"

#include <cstdint>

namespace rules {
namespace {

// The side-connected region of the same kind around a cell, as a bit per cell index.
std::uint64_t regionOf(const Board& board, CellIndex start) {
    const Kind kind = board.at(start);
    std::uint64_t region = std::uint64_t{1} << start;
    CellIndex stack[CellCount];
    int top = 0;
    stack[top++] = start;
    while (top > 0) {
        const CellIndex index = stack[--top];
        const Cell c = cellAt(index);
        const Cell sides[] = {{c.column, c.row - 1}, {c.column - 1, c.row},
                              {c.column + 1, c.row}, {c.column, c.row + 1}};
        for (Cell side : sides) {
            if (!side.inGrid()) continue;
            const CellIndex next = side.index();
            if (board.at(next) != kind || ((region >> next) & 1u)) continue;
            region |= std::uint64_t{1} << next;
            stack[top++] = next;
        }
    }
    return region;
}

}  // namespace

std::vector<Move> legalMoves(const Board& board, Taps taps) {
    std::vector<Move> moves;
    std::uint64_t covered = 0;  // cells of regions already represented
    for (CellIndex index = 0; index < CellCount; ++index) {
        const Kind kind = board.at(index);
        if (!isPlain(kind)) continue;
        if (taps == Taps::OnePerRegion) {
            if ((covered >> index) & 1u) continue;
            covered |= regionOf(board, index);
        }
        const Colour own = *colourOf(kind);
        for (Colour colour : Colours)
            if (colour != own && board.usable(colour)) moves.push_back(Move{cellAt(index), colour});
    }
    return moves;
}

}  // namespace rules
