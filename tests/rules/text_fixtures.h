// Test helpers: boards and moves from their text forms, cell lists as cell names.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "rules/board.h"
#include "rules/cell_list.h"
#include "rules/move.h"
#include "rules/resolve.h"

namespace rules::test {

inline Board board(std::string_view text) {
    Result<Board, std::string> parsed = Board::parse(text);
    if (!parsed) {
        ADD_FAILURE() << "bad board in test: " << parsed.error();
        return Board{};
    }
    return parsed.value();
}

// A board text in the printed form, so that expectations compare as text.
inline std::string normal(std::string_view text) { return board(text).text(); }

inline Move move(std::string_view text) {
    Result<Move, std::string> parsed = parseMove(text);
    if (!parsed) {
        ADD_FAILURE() << "bad move in test: " << parsed.error();
        return Move{};
    }
    return parsed.value();
}

template <class Cells>
std::vector<std::string> names(const Cells& cells) {
    std::vector<std::string> out;
    for (CellIndex cell : cells) out.push_back(cellName(cellAt(cell)));
    return out;
}

// Resolves a tap that the test expects to be accepted.
inline MoveResult tap(const Board& b, std::string_view m, const GridMemory& memory = {},
                      Grid grid = Grid::Story) {
    Result<MoveResult, Refusal> result = resolveTap(b, move(m), memory, grid);
    if (!result) {
        ADD_FAILURE() << "tap " << m << " refused: " << describe(result.error());
        return MoveResult{};
    }
    return std::move(result).value();
}

}  // namespace rules::test
