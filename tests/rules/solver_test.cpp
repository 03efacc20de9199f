// The solver, its successor boards and its bounds, against exhaustive search over the
// move resolution itself on small random boards with special cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "rules/bounds.h"
#include "rules/legal_moves.h"
#include "rules/resolve.h"
#include "rules/solver.h"
#include "rules/successors.h"
#include "rules/win.h"
#include "text_fixtures.h"

namespace rules {
namespace {

using test::board;

// Random boards: a few colours painted in rectangles over a base colour, then special
// cells dropped at random. Raw engine output only, so every library draws the same.
class BoardMaker {
public:
    explicit BoardMaker(std::uint64_t seed) : rng_(seed) {}

    int below(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }

    Board make(int colours, int strokes, int specials, bool twisters = true) {
        const Kind palette[] = {Kind::Yellow, Kind::Blue, Kind::Red, Kind::Green, Kind::White};
        const int offset = below(5);
        const auto colour = [&](int i) { return palette[(offset + i) % 5]; };
        Board b;
        for (CellIndex cell = 0; cell < CellCount; ++cell) b.set(cell, colour(0));
        for (int s = 0; s < strokes; ++s) {
            const Kind kind = colour(below(colours));
            const int c0 = below(Column), r0 = below(Row), w = 1 + below(4), h = 1 + below(4);
            for (int c = c0; c < std::min(Column, c0 + w); ++c)
                for (int r = r0; r < std::min(Row, r0 + h); ++r) b.set(Cell{c, r}, kind);
        }
        const Kind specialKinds[] = {Kind::Explosive,   Kind::Pumpkin,    Kind::CrunchYellow,
                                     Kind::CrunchBlue,  Kind::CrunchRed,  Kind::CrunchGreen,
                                     Kind::CrunchWhite, Kind::Ice,        Kind::Twister};
        for (int s = 0; s < specials; ++s)
            b.set(static_cast<CellIndex>(below(CellCount)), specialKinds[below(twisters ? 9 : 8)]);
        return b;
    }

    ColourSet offered(int size) {
        ColourSet set;
        while (set.size() < size) set.insert(Colours[below(5)]);
        return set;
    }

private:
    std::mt19937_64 rng_;
};

// The legal moves of the rules model, kept to the offered colours.
std::vector<Move> offeredMoves(const Board& b, ColourSet offered, Taps taps = Taps::OnePerRegion) {
    std::vector<Move> moves = legalMoves(b, taps);
    std::erase_if(moves, [&](Move m) { return !offered.contains(m.colour); });
    return moves;
}

bool settled(const GridMemory& m) {
    return m.selectedCubes.empty() && m.orderAnim.empty() && m.selectedCubesTwister.empty() &&
           m.selectedCubesToExplode.empty() && !m.canAnim && !m.hitTwister;
}

// Every board reachable within `depth` moves, by breadth-first search over legalMoves and
// resolveTap, then each one's distance to a win by backward relaxation over that graph.
// A distance d found for a board first met at depth i is exact when d <= depth - i: every
// line that short stays inside the explored graph.
struct Explored {
    struct Node {
        Board board;
        int depth;
        std::vector<std::size_t> children;
        int distance = Unreachable;
    };
    std::vector<Node> nodes;
    bool memorySettled = true;

    [[nodiscard]] bool exact(const Node& n, int depth) const { return n.distance <= depth - n.depth; }
};

Explored explore(const Board& root, ColourSet offered, int depth, Grid grid) {
    Explored e;
    std::unordered_map<Board, std::size_t> index;
    e.nodes.push_back({root, 0, {}});
    index.emplace(root, 0);
    for (std::size_t i = 0; i < e.nodes.size(); ++i) {
        if (e.nodes[i].depth == depth || isWon(e.nodes[i].board)) continue;
        const Board b = e.nodes[i].board;
        const int d = e.nodes[i].depth;
        for (Move m : offeredMoves(b, offered)) {
            const MoveResult r = resolveTap(b, m, {}, grid).value();
            e.memorySettled = e.memorySettled && settled(r.memory) && r.endOfMoveTest;
            auto [it, fresh] = index.emplace(r.after, e.nodes.size());
            if (fresh) e.nodes.push_back({r.after, d + 1, {}});
            e.nodes[i].children.push_back(it->second);
        }
    }
    for (Explored::Node& n : e.nodes)
        if (isWon(n.board)) n.distance = 0;
    for (bool changed = true; changed;) {
        changed = false;
        for (Explored::Node& n : e.nodes)
            for (std::size_t child : n.children)
                if (e.nodes[child].distance + 1 < n.distance) {
                    n.distance = e.nodes[child].distance + 1;
                    changed = true;
                }
    }
    return e;
}

// The number of winning sequences of exactly `moves` region taps that pass no won board.
std::uint64_t countLines(const Board& b, ColourSet offered, int moves, Grid grid) {
    if (isWon(b)) return moves == 0 ? 1 : 0;
    if (moves == 0) return 0;
    std::uint64_t total = 0;
    for (Move m : offeredMoves(b, offered))
        total += countLines(resolveTap(b, m, {}, grid)->after, offered, moves - 1, grid);
    return total;
}

// Replays moves from the start with the memory carried, as the grid plays them.
bool replayWins(const Board& start, const std::vector<Move>& moves, Grid grid = Grid::Story) {
    Board b = start;
    GridMemory memory;
    for (Move m : moves) {
        Result<MoveResult, Refusal> r = resolveTap(b, m, memory, grid);
        if (!r) return false;
        b = r->after;
        memory = r->memory;
    }
    return isWon(b);
}

struct Family {
    const char* name;
    int colours, strokes, specials, offered, depth, boards;
    bool twisters = true;
    bool oneTwister = false;  // then exactly one twister, placed after the other specials
};

// Small boards of each shape of interest; the depth keeps the exhaustive search short.
constexpr Family families[] = {
    {"plain, three colours", 3, 6, 0, 5, 4, 12},
    {"plain, two offered", 4, 8, 0, 2, 5, 12},
    {"few specials", 3, 6, 2, 5, 4, 20},
    {"many specials", 3, 5, 6, 5, 4, 14},
    {"specials, three offered", 4, 6, 4, 3, 5, 20},
    {"specials, one offered", 2, 4, 4, 1, 5, 20},
    {"specials but no twister", 3, 6, 4, 5, 4, 20, false},
    {"explosives, ice and crunch, no twister", 4, 8, 3, 4, 4, 20, false},
    {"one twister, plain otherwise", 3, 8, 0, 5, 4, 24, false, true},
    {"one twister among other specials", 3, 6, 3, 4, 4, 24, false, true},
};

TEST(Successors, AreTheMoveResolutionsBoards) {
    for (Grid grid : {Grid::Story, Grid::TryIt}) {
    BoardMaker maker(7);
    for (int t = 0; t < 300; ++t) {
        const Board b = maker.make(2 + maker.below(4), maker.below(12), maker.below(10));
        const ColourSet offered = maker.offered(1 + maker.below(5));
        SuccessorList list;
        successors(b, offered, list, grid);
        const std::vector<Move> expected = offeredMoves(b, offered);
        ASSERT_EQ(list.size(), expected.size()) << b.text();
        for (std::size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].move, expected[i]);
            EXPECT_EQ(list[i].after, resolveTap(b, expected[i], {}, grid)->after) << b.text() << moveText(expected[i]);
        }
        // Any cell of a region plays the same board as its first cell.
        for (Move m : offeredMoves(b, offered, Taps::EveryCell)) {
            const Board after = resolveTap(b, m, {}, grid)->after;
            const bool listed = std::any_of(list.begin(), list.end(), [&](const Successor& s) {
                return s.move.colour == m.colour && s.after == after;
            });
            EXPECT_TRUE(listed) << b.text() << moveText(m);
        }
    }
    }
}

// Every field of two resolutions, as the grids read them.
void expectSameResult(const MoveResult& a, const MoveResult& b) {
    EXPECT_EQ(a.floodKind, b.floodKind);
    EXPECT_EQ(a.colour, b.colour);
    EXPECT_EQ(a.changesColour, b.changesColour);
    EXPECT_EQ(a.canChange, b.canChange);
    EXPECT_EQ(a.selectedCubes, b.selectedCubes);
    EXPECT_EQ(a.orderAnim, b.orderAnim);
    EXPECT_EQ(a.selectedCubesToExplode, b.selectedCubesToExplode);
    EXPECT_EQ(a.selectedCubesTwister, b.selectedCubesTwister);
    EXPECT_EQ(a.canAnim, b.canAnim);
    EXPECT_EQ(a.hitTwister, b.hitTwister);
    EXPECT_EQ(a.toNight, b.toNight);
    EXPECT_EQ(a.sequence, b.sequence);
    EXPECT_EQ(a.lockColor, b.lockColor);
    EXPECT_EQ(a.frozen, b.frozen);
    EXPECT_EQ(a.night, b.night);
    EXPECT_EQ(a.floodRecoloured, b.floodRecoloured);
    EXPECT_EQ(a.counted, b.counted);
    EXPECT_EQ(a.endOfMoveTest, b.endOfMoveTest);
    EXPECT_EQ(a.after, b.after);
    EXPECT_EQ(a.memory, b.memory);
}

TEST(Resolve, ATapResolvedAgainWithAnotherColourIsResolvedAfresh) {
    // The marking taken from the last resolution of the same tap, whatever its colour (or
    // its refusal), gives the very result a fresh resolution gives: lists, sequence, board.
    for (Grid grid : {Grid::Story, Grid::TryIt}) {
        BoardMaker maker(41);
        for (int t = 0; t < 150; ++t) {
            Board b = maker.make(2 + maker.below(4), maker.below(12), maker.below(14));
            if (maker.below(3) == 0) b.freeze(Colours[maker.below(5)]);
            // A memory as a move leaves it: the night may have fallen.
            GridMemory memory;
            if (const std::vector<Move> first = legalMoves(b); !first.empty())
                memory = resolveTap(b, first.front(), {}, grid)->memory;
            for (Move m : legalMoves(b)) {
                if (m.colour != Colours[0] && m.colour != Colours[1]) continue;
                MoveResult into;
                (void)resolveTapInto(b, m, memory, grid, into);
                const Colour order[] = {Colour::None, Colour::White, Colour::Blue, Colour::Green,
                                        Colour::Red,  Colour::Yellow, Colour::None};
                for (Colour colour : order) {
                    const Move again{m.cell, colour};
                    const Result<MoveResult, Refusal> fresh = resolveTap(b, again, memory, grid);
                    const std::optional<Refusal> refused = resolveTapAgainInto(b, again, memory, grid, into);
                    ASSERT_EQ(refused.has_value(), !fresh.ok()) << b.text() << moveText(again);
                    if (refused) {
                        EXPECT_EQ(*refused, fresh.error());
                        // A refusal leaves `into` unspecified: start the chain again.
                        (void)resolveTapInto(b, m, memory, grid, into);
                        continue;
                    }
                    SCOPED_TRACE(b.text() + moveText(again));
                    expectSameResult(into, *fresh);
                }
            }
        }
    }
}

TEST(Successors, ALastMoveListsExactlyTheWinningOnes) {
    // Boards of two colours and a few specials, often won in one move.
    int wins = 0;
    for (Grid grid : {Grid::Story, Grid::TryIt}) {
        BoardMaker maker(23);
        for (int t = 0; t < 600; ++t) {
            const Board b = maker.make(2, maker.below(3), maker.below(4));
            const ColourSet offered = maker.offered(1 + maker.below(5));
            const KindMasks masks(b);
            SuccessorList all, last;
            successors(b, masks, offered, all, grid);
            successors(b, masks, offered, last, grid, nullptr, true);
            std::vector<Move> expected, listed;
            for (const Successor& s : all)
                if (isWon(s.after)) expected.push_back(s.move);
            for (const Successor& s : last) listed.push_back(s.move);
            EXPECT_EQ(listed, expected) << b.text();
            wins += static_cast<int>(expected.size());
        }
    }
    EXPECT_GT(wins, 600);
}

TEST(Solver, AStopFlagEndsTheSearchAndLeavesTheTableSound) {
    const Board hard = board("RBYGWR/YGWRBY/WRBYGW/BYGWRB/GWRBYG/RBYGWR");
    Solver fresh(ColourSet::all(), Bounds::All, 16);
    const std::optional<int> truth = fresh.distance(hard, 6);
    const int provedByFresh = fresh.provedLowerBound();
    ASSERT_GT(provedByFresh, 1);

    std::atomic<bool> stop{true};
    Solver solver(ColourSet::all(), Bounds::All, 16);
    solver.setStop(&stop);
    EXPECT_EQ(solver.distance(hard, 6), std::nullopt);
    EXPECT_TRUE(solver.stopped());
    EXPECT_LE(solver.provedLowerBound(), provedByFresh);
    EXPECT_EQ(solver.countOptimal(hard, 6), 0u);
    EXPECT_TRUE(solver.optimalFirstMoves(hard, 6).empty());

    // Stopped part way, at points spread over the whole search: whatever was reached
    // before the stop is true, nothing beyond it is claimed, and the same solver then
    // finds what a fresh one does.
    const std::uint64_t whole = fresh.stats().nodes;
    ASSERT_GT(whole, 64u);
    int cutShort = 0;
    for (std::uint64_t cut = 1; cut < whole; cut = cut * 3 + 1) {
        SCOPED_TRACE("stopped after " + std::to_string(cut) + " boards");
        Solver partway(ColourSet::all(), Bounds::All, 16);
        partway.setNodeLimit(cut);
        const std::optional<int> partial = partway.distance(hard, 6);
        EXPECT_TRUE(partway.stopped());
        EXPECT_EQ(partial, std::nullopt);
        EXPECT_LE(partway.provedLowerBound(), provedByFresh);
        cutShort += partway.provedLowerBound() < provedByFresh;
        partway.setNodeLimit(std::nullopt);
        EXPECT_FALSE(partway.stopped());
        EXPECT_EQ(partway.distance(hard, 6), truth);
        EXPECT_EQ(partway.provedLowerBound(), provedByFresh);
        EXPECT_EQ(partway.firstOptimalLine(hard, 6), fresh.firstOptimalLine(hard, 6));
    }
    EXPECT_GT(cutShort, 0);
    // The flag and the limit are one stop: lowering the flag leaves a solver free again.
    stop = false;
    solver.setStop(&stop);
    EXPECT_FALSE(solver.stopped());
    EXPECT_EQ(solver.distance(hard, 6), truth);
    EXPECT_EQ(solver.provedLowerBound(), provedByFresh);
}

TEST(Successors, EveryStoryTapLeavesOnlyTheNightAndTheTapBehind) {
    // The search keeps the board alone as its state: the carried memory must never hold
    // a list or a flag that would change a later move.
    BoardMaker maker(11);
    for (int walk = 0; walk < 200; ++walk) {
        Board b = maker.make(3 + maker.below(3), 6 + maker.below(8), maker.below(12));
        GridMemory memory;
        for (int step = 0; step < 8 && !isWon(b); ++step) {
            const std::vector<Move> moves = legalMoves(b, Taps::EveryCell);
            if (moves.empty()) break;
            const Move m = moves[static_cast<std::size_t>(maker.below(static_cast<int>(moves.size())))];
            const MoveResult carried = resolveTap(b, m, memory).value();
            EXPECT_TRUE(settled(carried.memory)) << b.text() << moveText(m);
            EXPECT_EQ(carried.after, resolveTap(b, m)->after) << b.text() << moveText(m);
            b = carried.after;
            memory = carried.memory;
        }
    }
}

TEST(Solver, MatchesExhaustiveSearchAndTheBoundsNeverOvershoot) {
    for (Grid grid : {Grid::Story, Grid::TryIt}) {
    SCOPED_TRACE(grid == Grid::Story ? "story rules" : "try-it rules");
    BoardMaker maker(2024);
    // stuckBites: boards where no region may lower the colour bound, which then counts one more.
    int exactStates = 0, solvedRoots = 0, cellDistanceBites = 0, stuckBites = 0;
    for (const Family& f : families) {
        SCOPED_TRACE(f.name);
        for (int t = 0; t < f.boards; ++t) {
            Board root = maker.make(f.colours, f.strokes, f.specials, f.twisters);
            if (f.oneTwister) root.set(static_cast<CellIndex>(maker.below(CellCount)), Kind::Twister);
            const ColourSet offered = maker.offered(f.offered);
            const Explored e = explore(root, offered, f.depth, grid);
            EXPECT_TRUE(e.memorySettled);
            Solver solver(offered, Bounds::All, 16, grid);
            for (const Explored::Node& n : e.nodes) {
                const int left = f.depth - n.depth;
                const std::optional<int> d = solver.distance(n.board, left);
                if (!e.exact(n, f.depth)) {
                    EXPECT_EQ(d, std::nullopt) << n.board.text();
                    continue;
                }
                ++exactStates;
                EXPECT_EQ(d, n.distance) << n.board.text();
                EXPECT_LE(notWonBound(n.board), n.distance) << n.board.text();
                EXPECT_LE(colourBound(n.board, offered), n.distance) << n.board.text();
                EXPECT_LE(diameterBound(n.board), n.distance) << n.board.text();
                EXPECT_LE(cellDistanceBound(n.board), n.distance) << n.board.text();
                const int colours = lowerBound(n.board, offered, Bounds::NotWon | Bounds::Colours);
                EXPECT_LE(colours, n.distance) << n.board.text();
                if (colours > std::max(notWonBound(n.board), colourBound(n.board, offered))) ++stuckBites;
                if (cellDistanceBound(n.board) > std::max(notWonBound(n.board), colourBound(n.board, offered)))
                    ++cellDistanceBites;
            }
            const Explored::Node& top = e.nodes.front();
            if (!e.exact(top, f.depth)) continue;
            ++solvedRoots;
            const std::optional<std::vector<Move>> line = solver.solve(root, f.depth);
            ASSERT_TRUE(line.has_value());
            EXPECT_EQ(static_cast<int>(line->size()), top.distance);
            EXPECT_TRUE(replayWins(root, *line, grid)) << root.text();
            EXPECT_EQ(solver.countOptimal(root, f.depth), countLines(root, offered, top.distance, grid)) << root.text();
            // Each optimal first move leads to a board one move closer, and no other does.
            std::vector<Move> closer;
            for (Move m : offeredMoves(root, offered)) {
                const Board after = resolveTap(root, m, {}, grid)->after;
                const auto it = std::find_if(e.nodes.begin(), e.nodes.end(),
                                             [&](const Explored::Node& n) { return n.board == after; });
                if (it != e.nodes.end() && it->distance == top.distance - 1) closer.push_back(m);
            }
            EXPECT_EQ(solver.optimalFirstMoves(root, f.depth), closer) << root.text();
        }
    }
    // The families must reach real work: many exact distances, a good share of solved roots.
    EXPECT_GT(exactStates, 10000);
    EXPECT_GT(solvedRoots, 60);
    // ... and boards with specials where the cell distance says more than the colours.
    EXPECT_GT(cellDistanceBites, 10);
    EXPECT_GT(stuckBites, 100);
    }
}

TEST(Bounds, AMoveTheColourDropPassesOverNeitherLowersTheColourBoundNorWins) {
    // Over every kind of special, both rule sets: a region the filter refuses leaves the
    // child's colour bound at least the board's, and a refused last move does not win.
    int refusedRegions = 0, refusedLastMoves = 0, lowered = 0, stuckBoards = 0;
    for (Grid grid : {Grid::Story, Grid::TryIt}) {
        BoardMaker maker(31);
        for (int t = 0; t < 1500; ++t) {
            const Board b = maker.make(2 + maker.below(4), maker.below(12), maker.below(14), maker.below(3) != 0);
            const ColourSet offered = maker.offered(1 + maker.below(5));
            const KindMasks masks(b);
            const ColourDrop drop(b, masks, offered);
            EXPECT_EQ(drop.bound(), colourBound(b, offered)) << b.text();
            // Some region may lower the bound exactly when anyMayLower says so.
            bool mayLower = false;
            for (CellSet rest = AllCells & ~masks.special; rest != 0;) {
                const CellIndex first = firstCell(rest);
                const Colour own = *colourOf(b.at(first));
                const CellSet region = regionOf(masks.plain[number(own) - 1], first);
                rest &= ~region;
                mayLower = mayLower || drop.mayLower(region, own);
            }
            EXPECT_EQ(drop.anyMayLower(), mayLower) << b.text();
            if (!mayLower) ++stuckBoards;
            for (Move m : offeredMoves(b, offered)) {
                const Colour own = *colourOf(b.at(m.cell));
                const CellSet region = regionOf(masks.plain[number(own) - 1], m.cell.index());
                const Board after = resolveTap(b, m, {}, grid)->after;
                const int childBound = colourBound(after, offered);
                if (!drop.mayLower(region, own)) {
                    ++refusedRegions;
                    EXPECT_GE(childBound, drop.bound()) << b.text() << moveText(m);
                } else if (childBound < drop.bound()) {
                    ++lowered;
                }
                if (!drop.mayWinAtOnce(own, m.colour)) {
                    ++refusedLastMoves;
                    EXPECT_FALSE(isWon(after)) << b.text() << moveText(m);
                }
            }
        }
    }
    EXPECT_GT(refusedRegions, 1000);
    EXPECT_GT(stuckBoards, 100);
    EXPECT_GT(refusedLastMoves, 1000);
    EXPECT_GT(lowered, 100);
}

TEST(Solver, EveryBoundAloneFindsTheSameOptimum) {
    BoardMaker maker(99);
    const Bounds choices[] = {Bounds::NotWon, Bounds::Colours, Bounds::Diameter, Bounds::CellDistance,
                              Bounds::All};
    for (int t = 0; t < 40; ++t) {
        const Board b = maker.make(3 + maker.below(2), 4 + maker.below(6), maker.below(6));
        std::optional<int> first;
        for (Bounds bounds : choices) {
            Solver solver(ColourSet::all(), bounds, 16);
            const std::optional<int> d = solver.distance(b, 3);
            if (bounds == Bounds::NotWon) first = d;
            EXPECT_EQ(d, first) << b.text();
        }
    }
}

TEST(Solver, HandMadeBoards) {
    const struct {
        const char* name;
        const char* board;
        ColourSet offered;
        std::optional<int> moves;
    } cases[] = {
        {"already won", "BBBBBB/BBBBBB/BBBBBB/BBBBBB/BBBBBB/BBBBBB", ColourSet::all(), 0},
        {"one red cell", "BBBBBB/BBBBBB/BBBBBB/BBBBBB/BBBBBB/BBBBBR", ColourSet::all(), 1},
        {"three stripes of three colours", "RRBBYY/RRBBYY/RRBBYY/RRBBYY/RRBBYY/RRBBYY", ColourSet::all(), 2},
        {"six stripes of two colours", "RBRBRB/RBRBRB/RBRBRB/RBRBRB/RBRBRB/RBRBRB", ColourSet::all(), 3},
        {"tutorial board", "BBBBBY/BRRRYB/BRGGRB/BRGGRB/BYRRRB/YBBBBB", ColourSet::all(), 3},
        {"tutorial board, blue red yellow", "BBBBBY/BRRRYB/BRGGRB/BRGGRB/BYRRRB/YBBBBB",
         ColourSet{Colour::Blue, Colour::Red, Colour::Yellow}, 3},
        {"tutorial board, red alone", "BBBBBY/BRRRYB/BRGGRB/BRGGRB/BYRRRB/YBBBBB", ColourSet{Colour::Red},
         std::nullopt},
        {"one blast takes four colours", "GGGGGG/GGGGGG/GGGGGG/GGGGGG/BYGGGG/XRGGGG", ColourSet::all(), 1},
        {"a twister takes a whole checkerboard colour", "RGRGRG/GRGRGR/RGRGRG/GRGRGR/RGRGRG/TRGRGR",
         ColourSet::all(), 1},
        {"a red crunch cell gives the winning colour", "BBBBBB/BBBBBB/BBBBBB/BBBBBB/BBBBBB/rBBBBB",
         ColourSet::all(), 1},
        {"a pumpkin takes the selected colour", "BBBBBB/BBBBBB/BBPBBB/BBBBBB/BBBBBB/BBBBBB", ColourSet::all(), 1},
        {"ice freezes blue, so red finishes", "BBBBBB/BBBBBB/BBBBBB/BBBBBB/RBBBBB/IRBBBB",
         ColourSet{Colour::Red, Colour::Blue}, 2},
        {"ice freezes the only colour offered", "BBBBBB/BBBBBB/BBBBBB/BBBBBB/RBBBBB/IRBBBB",
         ColourSet{Colour::Blue}, std::nullopt},
        {"nothing to tap", "XXXXXX/XXXXXX/XXXXXX/XXXXXX/XXXXXX/XXXXXX", ColourSet::all(), std::nullopt},
        {"the last colour is frozen", "BBBBBB/BBBBBB/BBBBBB/BBBBBB/BBBBBB/BBBBBR/frozen:BYGW",
         ColourSet::all(), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Board b = board(c.board);
        Solver solver(c.offered, Bounds::All, 16);
        EXPECT_EQ(solver.distance(b, 6), c.moves);
        // Found: the distance itself; not found: proved beyond the limit.
        if (c.moves) {
            EXPECT_EQ(solver.provedLowerBound(), *c.moves);
        } else {
            EXPECT_GT(solver.provedLowerBound(), 6);
        }
        const std::optional<std::vector<Move>> line = solver.solve(b, 6);
        ASSERT_EQ(line.has_value(), c.moves.has_value());
        if (!line) continue;
        EXPECT_EQ(static_cast<int>(line->size()), *c.moves);
        EXPECT_TRUE(replayWins(b, *line));
        for (Move m : *line) EXPECT_TRUE(c.offered.contains(m.colour));
        EXPECT_LE(lowerBound(b, c.offered), *c.moves);
        // Whatever the bounds and the table, the same first line in move order.
        const std::optional<std::vector<Move>> canonical = solver.firstOptimalLine(b, 6);
        ASSERT_TRUE(canonical);
        EXPECT_EQ(static_cast<int>(canonical->size()), *c.moves);
        EXPECT_TRUE(replayWins(b, *canonical));
        Solver plain(c.offered, Bounds::NotWon, 4);
        EXPECT_EQ(plain.firstOptimalLine(b, 6), canonical);
    }
}

TEST(Solver, CountsAndFirstMovesOfThreeStripes) {
    // R | B | Y: two moves. Merge two stripes (tap an end stripe with its neighbour's
    // colour, or the middle with an end's: four moves leaving two stripes, two finishes
    // each), or make the ends match (R to Y, Y to R: one finish each): 4 * 2 + 2 = 10.
    const Board b = board("RRBBYY/RRBBYY/RRBBYY/RRBBYY/RRBBYY/RRBBYY");
    Solver solver;
    EXPECT_EQ(solver.countOptimal(b, 6), 10u);
    std::vector<std::string> first;
    for (Move m : solver.optimalFirstMoves(b, 6)) first.push_back(moveText(m));
    EXPECT_EQ(first, (std::vector<std::string>{"0.0:B", "0.0:Y", "2.0:R", "2.0:Y", "4.0:B", "4.0:R"}));
    // The first optimal line takes the first optimal move at each step.
    const std::optional<std::vector<Move>> found = solver.firstOptimalLine(b, 6);
    ASSERT_TRUE(found);
    std::vector<std::string> line;
    for (Move m : *found) line.push_back(moveText(m));
    EXPECT_EQ(line, (std::vector<std::string>{"0.0:B", "0.0:Y"}));
    EXPECT_EQ(solver.firstOptimalLine(b, 1), std::nullopt);
    EXPECT_EQ(solver.countOptimal(b, 1), 0u);
    EXPECT_TRUE(solver.optimalFirstMoves(b, 1).empty());
}

TEST(Bounds, ExplosivesAndCrunchAreCountedAsTheyMustBe) {
    const struct {
        const char* name;
        const char* board;
        ColourSet offered;
        int colours, diameter;
    } cases[] = {
        {"plain: colours left - 1", "RRBBYY/RRBBYY/RRBBYY/RRBBYY/RRBBYY/RRBBYY", ColourSet::all(), 2, 1},
        {"a colour no move may pick counts fully", "RRBBYY/RRBBYY/RRBBYY/RRBBYY/RRBBYY/RRBBYY",
         ColourSet{Colour::Green}, 3, 1},
        {"colours within a blast's reach are not counted", "GGGGGG/GGGGGG/GGGGGG/GGGGGG/BYGGGG/XRGGGG",
         ColourSet::all(), 1, 0},
        {"crunch colours count", "BBBBBB/BBBBBB/BBBBBB/BBBBBB/BBBBBB/rBBBBy", ColourSet::all(), 2, 0},
        {"no usable colour", "BBBBBB/BBBBBB/BBBBBB/BBBBBB/BBBBBB/BBBBBR/frozen:BRYGW", ColourSet::all(),
         Unreachable, 1},
        {"won", "WWWWWW/WWWWWW/WWWWWW/WWWWWW/WWWWWW/WWWWWW/frozen:W", ColourSet{Colour::Red}, 0, 0},
        {"checkerboard: diameter 10", "RGRGRG/GRGRGR/RGRGRG/GRGRGR/RGRGRG/GRGRGR", ColourSet::all(), 1, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(colourBound(board(c.board), c.offered), c.colours);
        EXPECT_EQ(diameterBound(board(c.board)), c.diameter);
    }
}

}  // namespace
}  // namespace rules
