// Successor boards for the search, recoloured directly when no special cell is reached.
#include "rules/successors.h"

#include "rules/cell_set.h"
#include "rules/resolve.h"

namespace rules {

void successors(const Board& board, ColourSet offered, SuccessorList& out, Grid grid) {
    successors(board, KindMasks(board), offered, out, grid);
}

void successors(const Board& board, const KindMasks& masks, ColourSet offered, SuccessorList& out, Grid grid,
                const ColourDrop* needed, bool lastMove) {
    MoveResult scratch;
    forEachSuccessor(board, masks, offered, grid, needed, lastMove, scratch, [&out](const Successor& s) {
        out.push(s);
        return false;
    });
}

}  // namespace rules
