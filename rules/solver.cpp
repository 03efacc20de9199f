// Iterative deepening over the successor boards, pruned by the admissible bounds and the
// table of proven lower bounds.
#include "rules/solver.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <optional>

#include "rules/cell_set.h"
#include "rules/successors.h"

namespace rules {
namespace {

// Successors with their bounds, best first: the search meets a winning line sooner.
// No member initialisers, so that an array of them is left unwritten until filled.
struct Child {
    int bound;
    int merged;    // the cells of the tapped region after the move
    bool settled;  // the table and the costly bounds asked
    std::size_t index;
    std::uint64_t key[3];  // the board's PackedBoard words
};

// Whether a board without special cells is won by one move: the move recolours one
// region only, so every other cell must already show the selected colour. Exactly two
// colours, one of them a single region, the other usable.
bool plainWinInOne(const KindMasks& masks, ColourSet usable) noexcept {
    int present[2], n = 0;
    for (int i = 0; i < 5; ++i)
        if (masks.plain[i] != 0) {
            if (n == 2) return false;
            present[n++] = i;
        }
    if (n != 2) return false;
    for (int j = 0; j < 2; ++j) {
        const CellSet tapped = masks.plain[present[j]];
        const Colour other = static_cast<Colour>(present[1 - j] + 1);
        if (usable.contains(other) && regionOf(tapped, firstCell(tapped)) == tapped) return true;
    }
    return false;
}

std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) noexcept {
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max()
                                                             : a + b;
}

}  // namespace

Solver::Solver(ColourSet offered, Bounds bounds, int log2TableEntries, Grid grid)
    : offered_(offered), bounds_(bounds), grid_(grid), table_(log2TableEntries) {}

MoveResult& Solver::scratch(int remaining) {
    // Boards deeper in the search have fewer moves left, so only the outermost board of a
    // search can grow the list: no reference into it is held then.
    if (static_cast<std::size_t>(remaining) >= scratch_.size()) scratch_.resize(static_cast<std::size_t>(remaining) + 1);
    return scratch_[static_cast<std::size_t>(remaining)];
}

int Solver::bound(const Board& board) const noexcept { return lowerBound(board, offered_, bounds_); }

int Solver::cheapBound(const Board& board, const KindMasks& masks, int limit) const noexcept {
    // With one move left a board without specials has an exact answer, cheaper than any
    // bound: 1 when a move wins, otherwise more than the limit.
    if (limit == 1 && masks.special == 0 && !masks.won())
        return plainWinInOne(masks, usableColours(board, offered_)) ? 1 : 2;
    return lowerBound(board, masks, offered_, bounds_ & (Bounds::NotWon | Bounds::Colours), limit);
}

int Solver::costlyBound(const KindMasks& masks, int limit) const noexcept {
    // With one move left a plain board is settled by the cheap bound. With one or two
    // left a board is cheaper to expand under the colour bound's filter than to sweep for
    // its diameter or cell distance (measured on the shipped levels).
    if (limit <= 2) return 0;
    int bound = 0;
    if (has(bounds_, Bounds::Diameter)) bound = diameterBound(masks, limit);
    if (has(bounds_, Bounds::CellDistance) && bound <= limit) bound = std::max(bound, cellDistanceBound(masks, limit));
    return bound;
}

int Solver::bound(const Board& board, const KindMasks& masks, int limit) const noexcept {
    const int cheap = cheapBound(board, masks, limit);
    return cheap > limit ? cheap : std::max(cheap, costlyBound(masks, limit));
}

void Solver::expand(const Board& board, const KindMasks& masks, int remaining, SuccessorList& out) {
    // A board whose colour bound is the moves left needs a move that lowers it: the
    // others' boards would be cut by the bound, so they are not even resolved.
    if (has(bounds_, Bounds::Colours)) {
        const ColourDrop drop(board, masks, offered_);
        if (drop.bound() >= remaining) {
            successors(board, masks, offered_, out, grid_, &drop, remaining == 1);
            return;
        }
    }
    successors(board, masks, offered_, out, grid_, nullptr, remaining == 1);
}

bool Solver::search(const Board& board, const KindMasks& masks, int remaining, int h, std::vector<Move>* line) {
    return search(board, masks, nullptr, remaining, h, line);
}

bool Solver::search(const Board& board, const KindMasks& masks, const PackedBoard* knownKey, int remaining, int h,
                    std::vector<Move>* line) {
    if (masks.won()) return true;
    // Once stopped, the rest of the tree is left at once: no bound, key or table is asked.
    if (stopped_) return false;
    if (h > remaining || remaining == 0) {
        ++stats_.boundCuts;
        return false;
    }
    const PackedBoard key = knownKey ? *knownKey : PackedBoard(board);
    if (table_.lowerBound(key) > remaining) {
        ++stats_.tableCuts;
        return false;
    }
    if (stopping()) return false;
    ++stats_.nodes;
    // A board whose colour bound is the moves left needs a move that lowers it: the
    // others' boards would be cut by the bound, so they are not even resolved.
    std::optional<ColourDrop> drop;
    if (has(bounds_, Bounds::Colours)) {
        drop.emplace(board, masks, offered_);
        if (drop->bound() < remaining) drop.reset();
    }
    const ColourDrop* needed = drop ? &*drop : nullptr;
    bool found = false;
    if (remaining <= 2) {
        // The last two moves are searched as the successors are resolved, so a winning
        // line ends the work at once. Every child left with one move has bound 1 (none
        // is won, or this board would be won in one, shorter than the line the deepening
        // looks for), so taking them in successor order gives up no order by bound.
        forEachSuccessor(board, masks, offered_, grid_, needed, remaining == 1, scratch(remaining), [&](const Successor& s) {
            if (stopped_) return true;
            if (remaining == 1) {
                found = s.masks.won();
            } else {
                const int childBound = cheapBound(s.after, s.masks, 1);
                if (childBound > 1) {
                    ++stats_.boundCuts;
                    return false;
                }
                found = search(s.after, s.masks, nullptr, 1, childBound, line);
            }
            if (found && line) line->push_back(s.move);
            return found;
        });
    } else {
        SuccessorList next;
        forEachSuccessor(board, masks, offered_, grid_, needed, false, scratch(remaining), [&next](const Successor& s) {
            next.push(s);
            return false;
        });
        Child children[MaxSuccessors];
        std::size_t n = 0;
        const int limit = remaining - 1;
        int lowest = limit;
        for (std::size_t i = 0; i < next.size(); ++i) {
            const Successor& s = next[i];
            const int childBound = cheapBound(s.after, s.masks, limit);
            if (childBound > limit) {
                ++stats_.boundCuts;
                continue;
            }
            const CellIndex tapped = s.move.cell.index();
            const CellSet own = s.masks.plain[number(s.move.colour) - 1];
            const int merged = (own >> tapped) & 1u ? std::popcount(regionOf(own, tapped)) : 0;
            children[n++] = Child{childBound, merged, false, i, {}};
            lowest = std::min(lowest, childBound);
        }
        // Within a bound, the move that leaves the largest tapped region first (then
        // successor order): merging the most cells tends to be on a shortest line, and the
        // line found first ends the search.
        std::sort(children, children + n, [](const Child& a, const Child& b) {
            return a.merged != b.merged ? a.merged > b.merged : a.index < b.index;
        });
        // Lowest bound first, in the order above within a bound: the order of a stable sort
        // by the full bound. The table and the costly bounds are only asked of a child
        // when its cheap bound comes up; one that they raise waits for its own bound's
        // turn, where it then comes in that order too. So a board whose line is found
        // early never pays for the children it did not need.
        for (int b = lowest; b <= limit && !found && !stopped_; ++b) {
            for (std::size_t i = 0; i < n && !stopped_; ++i) {
                Child& c = children[i];
                if (c.bound != b) continue;
                const Successor& s = next[c.index];
                if (!c.settled) {
                    c.settled = true;
                    const PackedBoard childKey(s.after);
                    std::copy(std::begin(childKey.words), std::end(childKey.words), c.key);
                    if (table_.lowerBound(childKey) > limit) {
                        ++stats_.tableCuts;
                        c.bound = Unreachable;
                        continue;
                    }
                    c.bound = std::max(b, costlyBound(s.masks, limit));
                    if (c.bound > limit) ++stats_.boundCuts;
                    if (c.bound != b) continue;
                }
                PackedBoard childKey;
                std::copy(std::begin(c.key), std::end(c.key), childKey.words);
                if (search(s.after, s.masks, &childKey, remaining - 1, b, line)) {
                    if (line) line->push_back(s.move);
                    found = true;
                    break;
                }
            }
        }
    }
    if (found) return true;
    // A search cut short proved nothing.
    if (stopped_) return false;
    table_.raise(key, remaining + 1);
    return false;
}

std::optional<int> Solver::deepen(const Board& board, int maxMoves, std::vector<Move>* line) {
    const KindMasks masks(board);
    const int h = bound(board);
    proved_ = h;
    // Each failed limit leaves its proofs in the table, which cut the next limit's search.
    for (int limit = h; limit <= maxMoves && !stopping(); ++limit) {
        if (search(board, masks, limit, h, line)) return limit;
        // A search cut short refuted nothing.
        if (stopped_) break;
        proved_ = limit + 1;
    }
    return std::nullopt;
}

std::optional<int> Solver::distance(const Board& board, int maxMoves) { return deepen(board, maxMoves, nullptr); }

std::optional<std::vector<Move>> Solver::solve(const Board& board, int maxMoves) {
    std::vector<Move> line;
    if (!deepen(board, maxMoves, &line)) return std::nullopt;
    std::reverse(line.begin(), line.end());
    return line;
}

std::optional<std::vector<Move>> Solver::firstOptimalLine(const Board& board, int maxMoves) {
    const std::optional<int> d = distance(board, maxMoves);
    if (!d) return std::nullopt;
    std::vector<Move> line;
    Board at = board;
    for (int left = *d; left > 0; --left) {
        SuccessorList next;
        successors(at, offered_, next, grid_);
        const Successor* step = nullptr;
        for (const Successor& s : next)
            if (search(s.after, s.masks, left - 1, bound(s.after), nullptr)) {
                step = &s;
                break;
            }
        // Only a stop leaves a board on a shortest line without a move that stays on one.
        if (!step || stopped_) return std::nullopt;
        line.push_back(step->move);
        at = step->after;
    }
    return line;
}

std::uint64_t Solver::count(const Board& board, const KindMasks& masks, int remaining) {
    if (masks.won()) return remaining == 0 ? 1 : 0;
    if (stopped_ || remaining == 0 || bound(board, masks, remaining) > remaining) return 0;
    const PackedBoard key(board);
    if (table_.lowerBound(key) > remaining) return 0;
    if (const auto it = counted_.find(key); it != counted_.end() && it->second.remaining == remaining)
        return it->second.solutions;
    if (stopping()) return 0;
    ++stats_.nodes;
    SuccessorList next;
    expand(board, masks, remaining, next);
    std::uint64_t total = 0;
    for (const Successor& s : next) {
        if (stopped_) break;
        total = saturatingAdd(total, remaining == 1 ? (s.masks.won() ? 1 : 0) : count(s.after, s.masks, remaining - 1));
    }
    if (stopped_) return 0;
    if (total == 0) table_.raise(key, remaining + 1);
    counted_[key] = Counted{remaining, total};
    return total;
}

std::uint64_t Solver::countOptimal(const Board& board, int maxMoves) {
    const std::optional<int> d = distance(board, maxMoves);
    if (!d) return 0;
    counted_.clear();
    const std::uint64_t total = count(board, KindMasks(board), *d);
    counted_.clear();
    return total;
}

std::vector<Move> Solver::optimalFirstMoves(const Board& board, int maxMoves) {
    std::vector<Move> moves;
    const std::optional<int> d = distance(board, maxMoves);
    if (!d || *d == 0) return moves;
    SuccessorList next;
    successors(board, offered_, next, grid_);
    for (const Successor& s : next)
        if (search(s.after, s.masks, *d - 1, bound(s.after), nullptr)) moves.push_back(s.move);
    if (stopped_) moves.clear();
    return moves;
}

}  // namespace rules
