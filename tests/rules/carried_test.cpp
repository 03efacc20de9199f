// Moves that do not change colour: their specials do not act, and what the grid's lists
// still hold is carried into the next move (the try-it grid). A hint is not such a move.
#include <gtest/gtest.h>

#include "rules/resolve.h"
#include "text_fixtures.h"

namespace rules {
namespace {

using test::board;
using test::names;
using test::normal;

TEST(Carried, AHintAfterANoColourTapTakesTheHintedCellAsHitObject) {
    const Board start = board("GGGGGB/GGGGGG/GGGGGG/GGGGGG/GGGGGG/RXGGGG");
    // A tap with no colour selected records the blue cell as HitObject.
    const MoveResult first = test::tap(start, "5.5:-");
    ASSERT_EQ(first.memory.hitObject, Kind::Blue);

    // The hint selects blue and floods the red cell. The red cell becomes HitObject, as a
    // tap on it would make it, so the move changes colour: the explosive blasts and the
    // end-of-move test follows.
    const Result<MoveResult, Refusal> hint = resolveHint(start, test::move("0.0:B"), first.memory);
    ASSERT_TRUE(hint);
    EXPECT_TRUE(hint->changesColour);
    EXPECT_TRUE(hint->counted);
    EXPECT_EQ(countOf(*hint, Action::Blast), 1);
    EXPECT_TRUE(hint->endOfMoveTest);
    EXPECT_EQ(hint->after.text(), normal("GGGGGB/GGGGGG/GGGGGG/GGGGGG/BBBGGG/BBBGGG"));
    GridMemory settled;
    settled.hitObject = Kind::Red;
    EXPECT_EQ(hint->memory, settled) << "nothing is carried into the next move";
}

TEST(Carried, TryItTapOnTheSelectedColourIsNotCounted) {
    const struct {
        std::string_view name, before;
        bool endOfMoveTest;
    } cases[] = {
        {"plain region: the end-of-move test still follows",
         "GGGGGG/GGGGGG/GGGGGG/GGGGGG/GGGGGG/BBGGGG", true},
        // The explosive is queued without acting, so the explosion recolour stops.
        {"beside an explosive: no end-of-move test", "GGGGGG/GGGGGG/GGGGGG/GGGGGG/GGGGGG/BBXGGG",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Board before = board(c.before);
        EXPECT_EQ(resolveTap(before, test::move("0.0:B")).error(), Refusal::SameColour);
        const MoveResult r = test::tap(before, "0.0:B", {}, Grid::TryIt);
        EXPECT_TRUE(r.canChange);
        EXPECT_FALSE(r.changesColour);
        EXPECT_EQ(r.floodRecoloured, 0u);
        EXPECT_FALSE(r.counted);
        EXPECT_EQ(r.endOfMoveTest, c.endOfMoveTest);
        EXPECT_TRUE(r.sequence.empty());
        EXPECT_EQ(r.after, before);
        // Nothing empties the region of a move that is not counted.
        EXPECT_EQ(names(r.memory.selectedCubes), (std::vector<std::string>{"0.0", "1.0"}));
    }
}

TEST(Carried, APumpkinThatDidNotBurstKeepsTheNightPastTheNextMove) {
    const Board start = board("BWGGGG/BWGGGG/BWGGGG/BWGGGG/PWGGGG/BWGGGG");
    GridMemory night;
    night.currentNight = true;
    // The marking reaches the pumpkin, raising ToNight, but the pumpkin only bursts in a
    // move that changes colour.
    const MoveResult still = test::tap(start, "0.0:B", night, Grid::TryIt);
    EXPECT_EQ(still.night, NightChange::None);
    EXPECT_TRUE(still.memory.toNight);
    EXPECT_EQ(still.after.at(Cell{0, 1}), Kind::Pumpkin);
    // A plain move far from it would bring the day, but ToNight is still up.
    const MoveResult next = test::tap(still.after, "3.3:Y", still.memory, Grid::TryIt);
    EXPECT_EQ(next.night, NightChange::None);
    EXPECT_TRUE(next.memory.currentNight);
    EXPECT_TRUE(next.memory.toNight);
}

TEST(Carried, IceLocksTheSelectionEvenWhenItDoesNotAct) {
    const MoveResult r = test::tap(board("GGGGGG/GGGGGG/GGGGGG/GGGGGG/IGGGGG/BGGGGG"), "0.0:B", {},
                                   Grid::TryIt);
    EXPECT_TRUE(r.lockColor);
    EXPECT_EQ(r.frozen, Colour::None);
    EXPECT_TRUE(r.after.usable(Colour::Blue));
    EXPECT_EQ(r.after.at(Cell{0, 1}), Kind::Ice);
}

TEST(Carried, AHintWithNoColourMarksNothing) {
    const Board b = board("GGGGGG/GGGGGG/GGGGGG/GGGGGG/GGGGGG/RXGGGG");
    const Result<MoveResult, Refusal> r = resolveHint(b, test::move("0.0:-"), {});
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->canChange);
    EXPECT_EQ(r->after, b);
    EXPECT_EQ(resolveHint(b, Move{Cell{0, 6}, Colour::Red}, {}).error(), Refusal::NoSuchCell);
}

}  // namespace
}  // namespace rules
