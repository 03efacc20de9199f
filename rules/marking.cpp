// The flood marking and the triggers, blasts and twister marking it sets off.
#include "rules/marking.h"

namespace rules {
namespace {

// Calls f on each side neighbour inside the grid in the marking's order:
// (c, r - 1), (c - 1, r), (c + 1, r), (c, r + 1).
template <class F>
void forSides(CellIndex index, F&& f) {
    const Cell c = cellAt(index);
    if (c.row > 0) f(static_cast<CellIndex>(index - 1));
    if (c.column > 0) f(static_cast<CellIndex>(index - Row));
    if (c.column < Column - 1) f(static_cast<CellIndex>(index + Row));
    if (c.row < Row - 1) f(static_cast<CellIndex>(index + 1));
}

// The blast's order around (c, r): the sides as above, then (c - 1, r - 1), (c + 1, r + 1),
// (c + 1, r - 1), (c - 1, r + 1); cells off the grid are skipped.
constexpr Cell blastOffsets[] = {{0, -1}, {-1, 0}, {1, 0},  {0, 1},
                                 {-1, -1}, {1, 1}, {1, -1}, {-1, 1}};

}  // namespace

Marking::Marking(const Board& board, Colour colour, Kind floodKind, Grid grid, GridMemory& memory)
    : board_(board), colour_(colour), flood_(floodKind), grid_(grid), m_(memory) {
    for (CellIndex cell : m_.selectedCubesToExplode) toExplodeMask_ |= std::uint64_t{1} << cell;
}

void Marking::markCubes(CellIndex cell) {
    if (colour_ == Colour::None) return;
    const Kind kind = board_.at(cell);
    if (kind == flood_) {
        if (!m_.selectedCubes.add(cell)) return;
        forSides(cell, [this](CellIndex next) {
            // A region cell already marked, or a plain cell of another colour, would mark
            // and trigger nothing: the call is skipped, the order of the others kept.
            const Kind side = board_.at(next);
            if (side == flood_ ? m_.selectedCubes.contains(next) : isPlain(side)) return;
            markCubes(next);
        });
        canChange_ = true;
    }
    trigger(cell, kind);
}

void Marking::trigger(CellIndex cell, Kind kind) {
    if (kind == Kind::Pumpkin) {
        m_.toNight = true;
        m_.orderAnim.add(cell);
    } else if (isCrunch(kind) || kind == Kind::Ice) {
        m_.orderAnim.add(cell);
    } else if (kind == Kind::Explosive) {
        appendToExplode(cell);
        markExplodeCube(cell);
        m_.orderAnim.add(cell);
    } else if (kind == Kind::Twister) {
        m_.hitTwister = true;
        m_.orderAnim.add(cell);
        // The try-it grid ignores whether a blast already queued the twister.
        const bool queued = grid_ == Grid::Story && toExplodeHolds(cell);
        if (!m_.selectedCubes.contains(cell) && !queued) markTwister();
    }
}

void Marking::markExplodeCube(CellIndex cell) {
    const Cell centre = cellAt(cell);
    for (Cell offset : blastOffsets) {
        const Cell target{centre.column + offset.column, centre.row + offset.row};
        if (target.inGrid()) explodeCube(target.index());
    }
}

void Marking::explodeCube(CellIndex cell) {
    // Everything a blast appends is tested here first, so only the flood's and the
    // twister marking's explosives can be appended twice.
    if (toExplodeHolds(cell)) return;
    const Kind kind = board_.at(cell);
    if (kind == Kind::Pumpkin) {
        appendToExplode(cell);
        m_.toNight = true;
        m_.orderAnim.add(cell);
    } else if (kind == Kind::Ice || isCrunch(kind)) {
        m_.orderAnim.add(cell);
    } else if (kind == Kind::Explosive) {
        appendToExplode(cell);
        markExplodeCube(cell);
        m_.orderAnim.add(cell);
    } else if (kind == Kind::Twister) {
        appendToExplode(cell);
        markTwister();
        m_.orderAnim.add(cell);
    } else {
        appendToExplode(cell);
    }
    m_.canAnim = true;
}

bool Marking::floodNeighbour(CellIndex cell) const noexcept {
    bool found = false;
    forSides(cell, [&](CellIndex next) { found = found || board_.at(next) == flood_; });
    return found;
}

void Marking::markTwister() {
    for (CellIndex cell = 0; cell < CellCount; ++cell) {
        const Kind kind = board_.at(cell);
        if (kind == flood_ && !m_.selectedCubes.contains(cell) &&
            !m_.selectedCubesTwister.contains(cell) && !toExplodeHolds(cell))
            m_.selectedCubesTwister.add(cell);
        if (kind == Kind::Explosive) {
            // Once per side neighbour of the flood colour: each one appends and blasts again.
            forSides(cell, [&](CellIndex next) {
                if (board_.at(next) != flood_) return;
                appendToExplode(cell);
                markExplodeCube(cell);
                m_.orderAnim.add(cell);
            });
        } else if ((kind == Kind::Ice || isCrunch(kind) || kind == Kind::Pumpkin) &&
                   floodNeighbour(cell)) {
            if (kind == Kind::Pumpkin) m_.toNight = true;
            m_.orderAnim.add(cell);
        }
    }
    m_.canAnim = true;
}

void Marking::appendToExplode(CellIndex cell) {
    m_.selectedCubesToExplode.push_back(cell);
    toExplodeMask_ |= std::uint64_t{1} << cell;
}

}  // namespace rules
