// Masks of the cell kinds on a board.
#include "rules/cell_set.h"

#include <array>

namespace rules {
namespace {

// By cell code: the plain colour's index (colour number - 1), or 5 + the crunch colour's
// index, or 10 for explosives, 12 for twisters, or 11 for the other specials.
constexpr std::array<std::uint8_t, 15> slotOfCode{
    2, 0, 1, 3, 4,  // yellow, blue, red, green, white
    11,             // code 5 names no kind
    10, 11,         // explosive, pumpkin
    7, 5, 6, 8, 9,  // crunch yellow, blue, red, green, white
    11, 12,         // ice, twister
};

}  // namespace

KindMasks::KindMasks(const Board& board) noexcept {
    CellSet slots[13] = {};
    for (CellIndex cell = 0; cell < CellCount; ++cell)
        slots[slotOfCode[static_cast<std::size_t>(code(board.at(cell)))]] |= cellBit(cell);
    for (int i = 0; i < 5; ++i) {
        plain[i] = slots[i];
        crunch[i] = slots[5 + i];
    }
    explosive = slots[10];
    twister = slots[12];
    special = AllCells & ~(plain[0] | plain[1] | plain[2] | plain[3] | plain[4]);
}

}  // namespace rules
