// The moves a search expands from a board, each with the board it leads to: one tap per
// plain region (its first cell in column-by-column order, as `legalMoves` lists it) with
// every usable colour other than the region's own.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>

#include "rules/board.h"
#include "rules/bounds.h"
#include "rules/cell_set.h"
#include "rules/colour_set.h"
#include "rules/move.h"
#include "rules/resolve.h"
#include "rules/win.h"

namespace rules {

struct Successor {
    Move move;
    Board after;
    KindMasks masks;  // of `after`
};

// At most 36 regions, each with at most four other colours.
inline constexpr std::size_t MaxSuccessors = CellCount * 4;

// A fixed-capacity list whose storage is left uninitialised until pushed to: the search
// keeps one per level of depth, and most of the capacity goes unused.
class SuccessorList {
public:
    SuccessorList() noexcept {}
    SuccessorList(const SuccessorList&) = delete;
    SuccessorList& operator=(const SuccessorList&) = delete;

    void push(const Successor& s) noexcept { new (&items_[size_++]) Successor(s); }
    [[nodiscard]] std::size_t size() const noexcept { return size_; }
    [[nodiscard]] bool empty() const noexcept { return size_ == 0; }
    [[nodiscard]] Successor& operator[](std::size_t i) noexcept { return items_[i]; }
    [[nodiscard]] const Successor& operator[](std::size_t i) const noexcept { return items_[i]; }
    [[nodiscard]] Successor* begin() noexcept { return items_; }
    [[nodiscard]] Successor* end() noexcept { return items_ + size_; }
    [[nodiscard]] const Successor* begin() const noexcept { return items_; }
    [[nodiscard]] const Successor* end() const noexcept { return items_ + size_; }

private:
    static_assert(std::is_trivially_destructible_v<Successor> && std::is_trivially_copyable_v<Successor>);
    union {
        Successor items_[MaxSuccessors];
    };
    std::size_t size_ = 0;
};

// Fills `out` with the successors of `board` under the offered colours (those the board
// has frozen are left out), in the order of `legalMoves`. Each board after is exactly
// resolveTap(board, move).after: a region whose sides touch no special cell sets nothing
// off, so it is recoloured directly; any other move goes through the move resolution.
// Every story tap played to its end leaves the grid's lists empty (only the night and
// HitObject carry over, and neither changes a later board), so the board alone is the
// state of the search.
// The try-it grid's taps leave the lists empty too (a tap on the selected colour marks
// nothing and changes no board, so it is no successor).
void successors(const Board& board, ColourSet offered, SuccessorList& out, Grid grid = Grid::Story);
// The same with the board's masks already known. With `needed`, only the moves that can
// lower the board's colour bound are listed: the others lead to boards whose bound is no
// lower, which a search that needs it lower would cut anyway, so they are never
// resolved. For a `lastMove`, only the moves that win at once are listed (with `needed`,
// those that cannot are not even resolved).
void successors(const Board& board, const KindMasks& masks, ColourSet offered, SuccessorList& out,
                Grid grid = Grid::Story, const ColourDrop* needed = nullptr, bool lastMove = false);

// The same successors, in the same order, handed one at a time to `visit`, which returns
// true to end the walk (the moves after it are then never resolved); true when it did.
// `scratch` holds each resolution, and the marking of a region is made once for all its
// colours; it keeps its storage between calls. `visit` must not use it (a search that
// walks the successor's own successors gives each depth its own).
template <class Visit>
bool forEachSuccessor(const Board& board, const KindMasks& masks, ColourSet offered, Grid grid,
                      const ColourDrop* needed, bool lastMove, MoveResult& scratch, Visit&& visit) {
    // Every search board is settled: the grid's memory holds nothing a move would read.
    static const GridMemory settled;
    const ColourSet usable = usableColours(board, offered);
    CellSet plainCells = AllCells & ~masks.special;
    while (plainCells != 0) {
        const CellIndex first = firstCell(plainCells);
        const Colour own = *colourOf(board.at(first));
        const CellSet region = regionOf(masks.plain[number(own) - 1], first);
        plainCells &= ~region;
        if (needed && !needed->mayLower(region, own)) continue;
        // With no explosive or twister beside it, a region's move changes only the region
        // and the specials beside it: any other special stays, and the board is not won.
        if (lastMove && (sides(region) & (masks.explosive | masks.twister)) == 0 &&
            (masks.special & ~sides(region)) != 0)
            continue;
        const bool quiet = (sides(region) & masks.special) == 0;
        bool marked = false;  // scratch holds a resolution of this region's tap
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
                if (lastMove && !s.masks.won()) continue;
                if (visit(static_cast<const Successor&>(s))) return true;
            } else if (!(marked ? resolveTapAgainInto(board, move, settled, grid, scratch)
                                : resolveTapInto(board, move, settled, grid, scratch))) {
                marked = true;
                if (lastMove && !isWon(scratch.after)) continue;
                const Successor s{move, scratch.after, KindMasks(scratch.after)};
                if (visit(s)) return true;
            }
        }
    }
    return false;
}

}  // namespace rules
