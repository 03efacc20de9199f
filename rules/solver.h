// The exact solver: shortest winning move sequences by iterative deepening on the
// admissible bounds, with a transposition table; the number of optimal solutions; the
// optimal first moves of any position. The level generator, the content checks and the
// hints all use it.
#pragma once

#include <atomic>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

#include "rules/board.h"
#include "rules/bounds.h"
#include "rules/cell_set.h"
#include "rules/colour_set.h"
#include "rules/move.h"
#include "rules/resolve.h"
#include "rules/successors.h"
#include "rules/transposition_table.h"

namespace rules {

// A move is a tap on a plain region with an offered, unfrozen colour other than the
// region's own; each region is tapped at its first cell in column-by-column order (any
// cell of it plays the same). Solutions count as different when their move sequences
// differ.
struct SearchStats {
    std::uint64_t nodes = 0;       // boards whose successors were generated
    std::uint64_t tableCuts = 0;   // boards cut off by a stored lower bound
    std::uint64_t boundCuts = 0;   // boards cut off by an admissible bound
};

class Solver {
public:
    // `offered`: the colours the level's palette offers (all five but for the first levels);
    // `grid`: whose move rules the moves follow.
    explicit Solver(ColourSet offered = ColourSet::all(), Bounds bounds = Bounds::All,
                    int log2TableEntries = 20, Grid grid = Grid::Story);

    // A flag another thread may raise to end a search early: the search in progress then
    // returns as if nothing were found, `stopped` turns true, and what the table learnt
    // stays sound. Null (the default) for none. The flag must outlive the searches.
    // Setting it again lets a stopped solver search anew.
    void setStop(const std::atomic<bool>* stop) noexcept {
        stop_ = stop;
        stopped_ = false;
    }
    // Ends the searches as a raised flag does once this many more boards have been
    // expanded (nullopt: no limit); a way to stop a search part way at a chosen point.
    void setNodeLimit(std::optional<std::uint64_t> boards) noexcept {
        nodeLimit_ = boards ? stats_.nodes + *boards : std::numeric_limits<std::uint64_t>::max();
        stopped_ = false;
    }
    [[nodiscard]] bool stopped() const noexcept { return stopped_; }
    // What the last distance, solve, count or first-move search proved of the distance
    // from its board, stopped or not: it is at least this. The root's bound to begin
    // with, raised past each move limit fully refuted; the distance itself once found;
    // maxMoves + 1 when no line within maxMoves exists (Unreachable for a board no line
    // wins).
    [[nodiscard]] int provedLowerBound() const noexcept { return proved_; }

    // The fewest moves that win from the board, when that is at most maxMoves (0 for a
    // board already won).
    [[nodiscard]] std::optional<int> distance(const Board& board, int maxMoves);
    // One shortest winning sequence (empty for a won board), or nullopt when none has at
    // most maxMoves moves.
    [[nodiscard]] std::optional<std::vector<Move>> solve(const Board& board, int maxMoves);
    // The shortest winning sequence that comes first in move order (each move the first
    // of `legalMoves` that still lies on a shortest line): the same whichever line the
    // search's ordering happens to meet first, so what is built from it (stored
    // solutions, generated content) does not move when the search is tuned. Nullopt when
    // none has at most maxMoves moves or the search was stopped.
    [[nodiscard]] std::optional<std::vector<Move>> firstOptimalLine(const Board& board, int maxMoves);
    // How many shortest winning sequences there are; 0 when none has at most maxMoves
    // moves. Saturates at the largest uint64.
    [[nodiscard]] std::uint64_t countOptimal(const Board& board, int maxMoves);
    // Every first move of a shortest winning sequence, in the order of `legalMoves`.
    [[nodiscard]] std::vector<Move> optimalFirstMoves(const Board& board, int maxMoves);

    [[nodiscard]] const SearchStats& stats() const noexcept { return stats_; }
    [[nodiscard]] ColourSet offered() const noexcept { return offered_; }
    [[nodiscard]] Grid grid() const noexcept { return grid_; }
    // Forgets what the table learnt (it stays valid as long as the offered colours do).
    void clearTable() noexcept { table_.clear(); }

private:
    // Iterative deepening from the bound up to maxMoves; the winning line, when asked for,
    // is appended backwards.
    std::optional<int> deepen(const Board& board, int maxMoves, std::vector<Move>* line);
    // True when the board is won within `remaining` moves; the moves of a winning line
    // are then appended to `line` backwards.
    bool search(const Board& board, const KindMasks& masks, int remaining, int bound, std::vector<Move>* line);
    // The same with the board's table key already packed (null: not yet).
    bool search(const Board& board, const KindMasks& masks, const PackedBoard* key, int remaining, int bound,
                std::vector<Move>* line);
    std::uint64_t count(const Board& board, const KindMasks& masks, int remaining);
    // The successors a search with `remaining` moves left needs to look at.
    void expand(const Board& board, const KindMasks& masks, int remaining, SuccessorList& out);
    [[nodiscard]] int bound(const Board& board) const noexcept;
    // A lower bound good enough to tell whether the board is won within `limit` moves:
    // exact or admissible up to the limit, and above the limit only when it is proved.
    [[nodiscard]] int bound(const Board& board, const KindMasks& masks, int limit) const noexcept;
    // Its two parts: the colours (or the exact answer for one plain move), and the
    // region-graph and cell-distance sweeps.
    [[nodiscard]] int cheapBound(const Board& board, const KindMasks& masks, int limit) const noexcept;
    [[nodiscard]] int costlyBound(const KindMasks& masks, int limit) const noexcept;

    // Checked once per board expanded; once seen raised, stays so until the next setStop.
    [[nodiscard]] bool stopping() noexcept {
        if (!stopped_ && ((stop_ && stop_->load(std::memory_order_relaxed)) || stats_.nodes >= nodeLimit_))
            stopped_ = true;
        return stopped_;
    }

    ColourSet offered_;
    Bounds bounds_;
    Grid grid_;
    const std::atomic<bool>* stop_ = nullptr;
    bool stopped_ = false;
    std::uint64_t nodeLimit_ = std::numeric_limits<std::uint64_t>::max();
    int proved_ = 0;
    TranspositionTable table_;
    // The move resolutions of the search, one for each number of moves left (a board's
    // successors are walked while its children's are), their storage kept.
    std::vector<MoveResult> scratch_;
    [[nodiscard]] MoveResult& scratch(int remaining);
    struct Counted {
        int remaining;
        std::uint64_t solutions;
    };
    std::unordered_map<PackedBoard, Counted, PackedBoardHash> counted_;
    SearchStats stats_;
};

}  // namespace rules
