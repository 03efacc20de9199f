// Move resolution: a pure function of the board, the move and the grid's memory that
// follows the grid's marking, sequence and frame steps exactly.
#pragma once

#include <optional>
#include <string_view>

#include "rules/board.h"
#include "rules/grid_memory.h"
#include "rules/move.h"
#include "rules/move_result.h"
#include "rules/result.h"

namespace rules {

// Which grid's rules apply. The two-player grid plays by the story grid's.
enum class Grid : std::uint8_t {
    Story,
    // The editor's try-it grid: a tap on a cell of the selected colour is accepted but
    // marks nothing and is not counted, though the end test follows; and a twister
    // reached by the flood runs its marking even when a blast has already queued it.
    TryIt,
};

// Why a tap makes no move. Only SameColour has feedback in the grid (the `Interdit`
// sound); a frozen colour cannot even be selected, so the grid never meets it.
enum class Refusal : std::uint8_t { NoSuchCell, NoSuchColour, FrozenColour, SameColour, SpecialCell };

[[nodiscard]] std::string_view describe(Refusal refusal) noexcept;

// A tap on `move.cell` with `move.colour` selected. A special cell, a cell of the selected
// colour (story grid), a frozen colour and anything off the grid are refused. With no
// colour selected the tap is accepted and marks nothing: the result only records
// HitObject (and the grid plays "UseCoup").
[[nodiscard]] Result<MoveResult, Refusal> resolveTap(const Board& board, Move move,
                                                    const GridMemory& memory = {},
                                                    Grid grid = Grid::Story);

// The same resolution written into `into`, every field of which it replaces; nullopt when
// the tap makes a move, the refusal otherwise (`into` then unspecified). The lists keep
// their storage from one call to the next, so a search that resolves many moves into one
// result does so without touching the heap. `board` and `memory` must not be parts of
// `into`.
[[nodiscard]] std::optional<Refusal> resolveTapInto(const Board& board, Move move, const GridMemory& memory,
                                                    Grid grid, MoveResult& into);

// The same as resolveTapInto, for `into` holding the result of resolveTapInto (or of
// this) with the same board, cell, memory and grid and another colour: the marking does
// not depend on the colour selected (any colour marks alike), so it is taken from there
// rather than made again. A caller that plays one region with several colours marks it
// once.
[[nodiscard]] std::optional<Refusal> resolveTapAgainInto(const Board& board, Move move, const GridMemory& memory,
                                                         Grid grid, MoveResult& into);

// A hint's move: the flood marking from the cell with the hint's colour, with no tap
// checks. HitObject becomes the hinted cell's kind, as a tap there makes it; SelectedCubes
// is left as the memory holds it. Only a cell off the grid or a colour number out of
// range is refused. A grid that makes its own tap checks marks its taps this way too,
// with its own `grid` rules.
[[nodiscard]] Result<MoveResult, Refusal> resolveHint(const Board& board, Move move,
                                                     const GridMemory& memory,
                                                     Grid grid = Grid::Story);

}  // namespace rules
