// The win test.
#include "rules/win.h"

namespace rules {

// Takes cell 0 as the reference and compares the others with it, stopping at the first that
// differs.
std::optional<Colour> wholeColour(const Board& board) noexcept {
    const Kind first = board.at(CellIndex{0});
    if (!isPlain(first)) return std::nullopt;
    for (CellIndex cell = 1; cell < CellCount; ++cell)
        if (board.at(cell) != first) return std::nullopt;
    return colourOf(first);
}

}  // namespace rules
