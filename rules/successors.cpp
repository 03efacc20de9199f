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
    const ColourSet usable = usableColours(board, offered);
    CellSet plainCells = AllCells & ~masks.special;
    while (plainCells != 0) {
        const CellIndex first = firstCell(plainCells);
        const Colour own = *colourOf(board.at(first));
        const CellSet region = regionOf(masks.plain[number(own) - 1], first);
        plainCells &= ~region;
        if (needed && !needed->mayLower(region, own)) continue;
        const bool quiet = (sides(region) & masks.special) == 0;
        for (Colour colour : Colours) {
            if (colour == own || !usable.contains(colour)) continue;
            if (needed && lastMove && !needed->mayWinAtOnce(own, colour)) continue;
            const Move move{cellAt(first), colour};
            if (quiet) {
                Successor s{move, board, masks};
                const Kind kind = *plainKind(colour);
                for (CellSet cells = region; cells != 0; cells &= cells - 1) s.after.set(firstCell(cells), kind);
                s.masks.plain[number(own) - 1] &= ~region;
                s.masks.plain[number(colour) - 1] |= region;
                out.push(s);
            } else if (Result<MoveResult, Refusal> result = resolveTap(board, move, {}, grid)) {
                out.push(Successor{move, result->after, KindMasks(result->after)});
            }
        }
    }
}

}  // namespace rules
