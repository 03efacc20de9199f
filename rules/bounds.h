// Lower bounds on the number of moves that win from a board. Each is admissible (never
// above the true distance) for the rules as they are, specials included; the reasons
// are given with each. The search prunes with their maximum.
#pragma once

#include <cstdint>

#include "rules/board.h"
#include "rules/cell_set.h"
#include "rules/colour_set.h"

namespace rules {

// Returned for a board that no sequence of moves can win.
inline constexpr int Unreachable = 1000;

// 0 on a won board, 1 otherwise. Holds for every board.
[[nodiscard]] int notWonBound(const Board& board) noexcept;

// The colours that only the flood can take away, counted. Let Z be the cells within the
// 3x3 square around an explosive; no blast ever reaches outside Z, and Z only shrinks
// (nothing creates an explosive). Let G be the colours of the plain cells outside Z and
// of the crunch cells outside Z (a crunch cell always breaks into its own colour).
// Outside Z a move changes only the flood colour's cells (the region, and with a
// twister every cell of that colour), crunch cells into their own colour, and pumpkins,
// ice and twisters into the selected colour: of G, at most the flood colour goes. The
// winning colour is the last move's selected colour, usable now since the palette only
// loses colours; every other colour of G must go. So: |G| minus one when G holds a
// usable colour, at least 1 on a board not won; Unreachable when no colour is usable.
// On a board without specials this is "colours left - 1".
[[nodiscard]] int colourBound(const Board& board, ColourSet offered) noexcept;

// Boards without special cells only (0 on any other): half the diameter of the region
// graph, rounded up. A move merges the tapped region with its neighbours of the selected
// colour, a set within one step of the region, so a path through the merged region
// shortens by at most two steps: no distance, and so not the diameter, drops by more
// than 2 per move, and a won board is a single region. Nothing creates a special, so once
// a board is plain it stays so. The diameter is taken from below, as the largest
// eccentricity met by a few sweeps (each from the region the last found farthest): any
// eccentricity is at most the diameter, so the bound stays admissible.
[[nodiscard]] int diameterBound(const Board& board) noexcept;
[[nodiscard]] int diameterBound(const KindMasks& masks) noexcept;

// Boards with special cells but no twister (0 on any other; a plain board has the
// diameter bound, which says as much there): a quarter of the largest
// distance between two cells, rounded up, in a metric that no move can shrink by more
// than 4. A step between side neighbours costs 0 between plain cells of one colour or
// when both cells lie within Z (the 3x3 squares around the explosives), 2 between plain
// cells of different colours outside Z, and 1 otherwise (a special cell or Z on at least
// one side).
// Without a twister every cell a move changes, and every neighbour of one, lies within
// 2 of the tapped region R: the region itself (0); the specials beside it (1), which
// break, burst or freeze into a colour and so join the regions beside them (2); the
// explosives beside R and every blast they chain to (0, since R's cells beside an
// explosive lie in Z and Z is joined within itself at 0); and the regions of the
// selected colour beside any of those (2). Z only shrinks, and a cell only leaves it
// once blasted. So every step whose cost a move lowers lies in the ball of radius 2
// around R, and any shortest path after the move, cut where it first and last meets
// that ball, gives a path before it at most 4 longer. A won board is one region, at
// distance 0 throughout. Twisters are left out: one recolours its whole colour class,
// and nothing bounds how far that reaches. As with the diameter, the largest distance
// is taken from below, from a few sweeps.
[[nodiscard]] int cellDistanceBound(const Board& board) noexcept;
[[nodiscard]] int cellDistanceBound(const KindMasks& masks) noexcept;

// The diameter and cell-distance bounds with their sweeps stopped as soon as they tell
// whether the bound passes `enough`: above `enough` exactly when the bound is, and never
// above the bound. A largest distance is at most twice any eccentricity, so a sweep
// that finds one at most half of what would pass `enough` settles it too. With `enough`
// Unreachable, the bound itself.
[[nodiscard]] int diameterBound(const KindMasks& masks, int enough) noexcept;
[[nodiscard]] int cellDistanceBound(const KindMasks& masks, int enough) noexcept;

// Which moves can lower the colour bound, for a search that needs it lowered: no move
// lowers it by more than one, and only a move that takes its flood colour C out of G
// (the colours counted) lowers it at all. Outside Z only the tapped region and, when
// the move reaches a twister, the rest of C's class change from C; a crunch cell of C
// outside Z breaks into C again. A twister is reached only through a side of the
// region: a twister there, or an explosive whose blasts may chain to one. So a region
// that leaves a plain cell of C outside Z untouched (and reaches no twister), or any
// region while a crunch cell of C lies outside Z, keeps C in G; every colour of G then
// stays, the palette only loses colours, and the bound does not drop (a board whose
// region took another colour cannot be won in C). For a last move more holds: the
// board after is all one colour, the selected one, and the colours of G other than C
// stay as they are, so at most one of them may be there and it must be selected.
class ColourDrop {
public:
    ColourDrop(const Board& board, const KindMasks& masks, ColourSet offered) noexcept;

    // The colour bound of the board.
    [[nodiscard]] int bound() const noexcept { return bound_; }
    // False only for a region of colour `own` whose move leaves the bound where it is.
    [[nodiscard]] bool mayLower(CellSet region, Colour own) const noexcept {
        const int i = number(own) - 1;
        if ((masks_.crunch[i] & outside_) != 0) return false;
        return (masks_.plain[i] & outside_ & ~region) == 0 || (region & reach_) != 0;
    }
    // Whether any region of the board may lower the bound. When none can, every move
    // leaves a board whose bound is at least this one's: the board is at least one move
    // further than the bound says (and no move wins at once).
    [[nodiscard]] bool anyMayLower() const noexcept;
    // False only for a move that cannot win at once: after a move from the region of
    // colour `own` with `selected`, some colour of G other than `own` and `selected` stays.
    [[nodiscard]] bool mayWinAtOnce(Colour own, Colour selected) const noexcept {
        const unsigned others = counted_ & ~(1u << number(own)) & ~(1u << number(selected));
        return others == 0;
    }

private:
    const KindMasks& masks_;
    CellSet outside_ = AllCells;  // the cells outside Z
    CellSet reach_ = 0;           // cells whose side may lead to a twister
    unsigned counted_ = 0;        // G, bit n for the colour numbered n
    int bound_ = 0;
};

enum class Bounds : std::uint8_t {
    NotWon = 1,
    Colours = 2,
    Diameter = 4,
    CellDistance = 8,
    All = 15,
};
[[nodiscard]] constexpr Bounds operator&(Bounds a, Bounds b) noexcept {
    return static_cast<Bounds>(static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b));
}
[[nodiscard]] constexpr Bounds operator|(Bounds a, Bounds b) noexcept {
    return static_cast<Bounds>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
[[nodiscard]] constexpr Bounds operator~(Bounds a) noexcept {
    return static_cast<Bounds>(~static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(Bounds::All));
}
[[nodiscard]] constexpr bool has(Bounds set, Bounds bound) noexcept {
    return (static_cast<std::uint8_t>(set) & static_cast<std::uint8_t>(bound)) != 0;
}

// The largest of the chosen bounds (0 when none is chosen). With Bounds::Colours, the
// colour bound counts one more on a board not won where ColourDrop finds no region that
// may lower it.
[[nodiscard]] int lowerBound(const Board& board, ColourSet offered, Bounds which = Bounds::All) noexcept;
// The same from the board's masks, for the search; the costly diameter and cell distance
// are only looked at while the cheaper bounds are at most `enough`, and their sweeps stop
// once they tell whether they pass it (see below); the regions are only asked whether
// one may lower the colour bound when that bound is `enough` itself: the result passes
// `enough` exactly when the bound does, and is never above it.
[[nodiscard]] int lowerBound(const Board& board, const KindMasks& masks, ColourSet offered, Bounds which,
                             int enough) noexcept;

}  // namespace rules
