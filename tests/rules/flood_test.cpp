// The tap checks and the flood marking: its depth-first order and its region.
#include <gtest/gtest.h>

#include "rules/resolve.h"
#include "text_fixtures.h"

namespace rules {
namespace {

using test::board;
using test::names;
using test::normal;
using test::tap;

// In the square block, 2.2 goes down to 2.1, whose lower neighbour is blue, so it turns left to
// 1.1. From there the way leads up to 1.3, across to 3.3 and down to 3.1, all within that first
// branch. When the walk returns to 2.2 its other neighbours are already marked. A breadth-first
// walk would have taken 1.2 right after 2.1.
TEST(Flood, MarksDepthFirstLowerRowThenLowerColumnThenHigherColumnThenHigherRow) {
    const struct {
        std::string_view name, before, move;
        std::vector<std::string> order;
        std::string_view after;
    } cases[] = {
        {"plus around the tap",
         "BBBBBB/BBBBBB/BBRBBB/BRRRBB/BBRBBB/BBBBBB", "2.2:Y",
         {"2.2", "2.1", "1.2", "3.2", "2.3"},
         "BBBBBB/BBBBBB/BBYBBB/BYYYBB/BBYBBB/BBBBBB"},
        {"square block: each branch runs to its end before the next",
         "BBBBBB/BBBBBB/BRRRBB/BRRRBB/BRRRBB/BBBBBB", "2.2:G",
         {"2.2", "2.1", "1.1", "1.2", "1.3", "2.3", "3.3", "3.2", "3.1"},
         "BBBBBB/BBBBBB/BGGGBB/BGGGBB/BGGGBB/BBBBBB"},
        {"regions touching at a corner stay separate",
         "GGGGGG/GGGGGG/GGGGGG/GGGGGG/GRGGGG/RGGGGG", "0.0:B",
         {"0.0"},
         "GGGGGG/GGGGGG/GGGGGG/GGGGGG/GRGGGG/BGGGGG"},
        {"a column tapped in the middle goes down first",
         "GGRGGG/GGRGGG/GGRGGG/GGRGGG/GGRGGG/GGRGGG", "2.3:W",
         {"2.3", "2.2", "2.1", "2.0", "2.4", "2.5"},
         "GGWGGG/GGWGGG/GGWGGG/GGWGGG/GGWGGG/GGWGGG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MoveResult r = tap(board(c.before), c.move);
        // Compared as a sequence, not a set: the same region marked in another order fails.
        EXPECT_EQ(names(r.selectedCubes), c.order);
        EXPECT_EQ(r.after.text(), normal(c.after));
        EXPECT_TRUE(r.canChange);
        EXPECT_TRUE(r.counted);
        EXPECT_EQ(r.floodRecoloured, c.order.size());
        EXPECT_TRUE(r.endOfMoveTest);
        // The boards hold no specials, so the recolouring is all that happens and nothing is
        // queued to play after it.
        EXPECT_TRUE(r.sequence.empty());
        // The kind is read from the board before the move, since afterwards the tapped cell
        // already has the new colour.
        EXPECT_EQ(r.memory.hitObject, board(c.before).at(test::move(c.move).cell));
    }
}

// 36 is the whole board, so a cell marked twice would push the count past it. The tapped cell
// still comes first, although it lies in the middle of a row.
TEST(Flood, AOneColourBoardIsOneRegion) {
    const MoveResult r = tap(board("RRRRRR/RRRRRR/RRRRRR/RRRRRR/RRRRRR/RRRRRR"), "4.1:B");
    EXPECT_EQ(r.selectedCubes.size(), 36u);
    EXPECT_EQ(r.selectedCubes[0], (Cell{4, 1}).index());
    EXPECT_EQ(r.after.text(), normal("BBBBBB/BBBBBB/BBBBBB/BBBBBB/BBBBBB/BBBBBB"));
}

// Some rows show which refusal wins: a tap on the explosive with no colour is refused for the
// cell, though the same tap on a plain cell goes through. Cells off the board and the colour 7 are
// put together from their parts, not from move text.
TEST(Tap, RefusalsAreValues) {
    const Board b = board("XBBBBB/BBBBBB/BBBBBB/BBBBBB/BBBBBB/RBBBBB/frozen:G");
    const struct {
        Move move;
        Grid grid;
        Refusal refusal;
    } cases[] = {
        {test::move("0.5:R"), Grid::Story, Refusal::SpecialCell},
        {test::move("0.5:-"), Grid::Story, Refusal::SpecialCell},
        {test::move("0.5:R"), Grid::TryIt, Refusal::SpecialCell},
        {test::move("1.1:B"), Grid::Story, Refusal::SameColour},
        {test::move("0.0:G"), Grid::Story, Refusal::FrozenColour},
        {Move{Cell{6, 0}, Colour::Blue}, Grid::Story, Refusal::NoSuchCell},
        {Move{Cell{0, -1}, Colour::Blue}, Grid::Story, Refusal::NoSuchCell},
        {Move{Cell{0, 0}, static_cast<Colour>(7)}, Grid::Story, Refusal::NoSuchColour},
    };
    for (const auto& c : cases) {
        // Calls resolveTap directly because the tap helper hands back a finished MoveResult and so
        // can't show a refusal.
        const Result<MoveResult, Refusal> r = resolveTap(b, c.move, {}, c.grid);
        ASSERT_FALSE(r) << moveText(c.move);
        EXPECT_EQ(r.error(), c.refusal) << moveText(c.move) << ": " << describe(r.error());
    }
}

// The explosive directly above the tapped cell checks that nothing is queued either. What does
// remain is the tapped cell's kind in the memory, which is passed on to the next move.
TEST(Tap, WithNoColourSelectedNothingHappensButTheTapIsRecorded) {
    const Board b = board("BBBBBB/BBBBBB/BBBBBB/BBBBBB/XBBBBB/RBBBBB");
    const MoveResult r = tap(b, "0.0:-");
    EXPECT_FALSE(r.canChange);
    EXPECT_FALSE(r.counted);
    EXPECT_FALSE(r.endOfMoveTest);
    EXPECT_TRUE(r.selectedCubes.empty());
    EXPECT_TRUE(r.selectedCubesToExplode.empty());
    EXPECT_EQ(r.after, b);
    EXPECT_EQ(r.memory.hitObject, Kind::Red);
}

}  // namespace
}  // namespace rules
