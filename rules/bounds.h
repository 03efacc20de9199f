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

enum class Bounds : std::uint8_t {
    NotWon = 1,
    Colours = 2,
    Diameter = 4,
    All = 7,
};
[[nodiscard]] constexpr bool has(Bounds set, Bounds bound) noexcept {
    return (static_cast<std::uint8_t>(set) & static_cast<std::uint8_t>(bound)) != 0;
}

// The largest of the chosen bounds (0 when none is chosen).
[[nodiscard]] int lowerBound(const Board& board, ColourSet offered, Bounds which = Bounds::All) noexcept;
// The same from the board's masks, for the search; the costly diameter is only looked at
// while the cheaper bounds are at most `enough`.
[[nodiscard]] int lowerBound(const Board& board, const KindMasks& masks, ColourSet offered, Bounds which,
                             int enough) noexcept;

}  // namespace rules
