// Moves that do not change colour: their specials do not act, and what the grid's lists
// still hold is carried into the next move. A hint takes the hinted cell as HitObject and
// the try-it grid's tap on the selected colour marks nothing, so neither carries anything.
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

TEST(Carried, TryItTapOnTheSelectedColourMarksNothingAndIsNotCounted) {
    const struct {
        std::string_view name, before;
    } cases[] = {
        {"plain region", "GGGGGG/GGGGGG/GGGGGG/GGGGGG/GGGGGG/BBGGGG"},
        {"beside an explosive: it is not queued", "GGGGGG/GGGGGG/GGGGGG/GGGGGG/GGGGGG/BBXGGG"},
        {"beside a pumpkin: no night is on its way", "GGGGGG/GGGGGG/GGGGGG/GGGGGG/PGGGGG/BBGGGG"},
        {"beside ice: the selection stays", "GGGGGG/GGGGGG/GGGGGG/GGGGGG/IGGGGG/BBGGGG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Board before = board(c.before);
        EXPECT_EQ(resolveTap(before, test::move("0.0:B")).error(), Refusal::SameColour);
        const MoveResult r = test::tap(before, "0.0:B", {}, Grid::TryIt);
        EXPECT_FALSE(r.canChange);
        EXPECT_FALSE(r.counted);
        EXPECT_TRUE(r.endOfMoveTest) << "the end test follows";
        EXPECT_FALSE(r.lockColor);
        EXPECT_TRUE(r.sequence.empty());
        EXPECT_EQ(r.after, before);
        GridMemory expected;
        expected.hitObject = Kind::Blue;
        EXPECT_EQ(r.memory, expected) << "nothing is queued for a later move";
    }
}

TEST(Carried, ATryItTapOnTheSelectedColourLeavesNoBlastForTheNextMove) {
    const Board start = board("GGGGGW/GGGGGG/GGGGGG/GGGGGG/GGGGGG/BBXGGG");
    const MoveResult still = test::tap(start, "0.0:B", {}, Grid::TryIt);
    const MoveResult next = test::tap(still.after, "5.5:Y", still.memory, Grid::TryIt);
    EXPECT_EQ(countOf(next, Action::Blast), 0);
    EXPECT_EQ(next.after.text(), normal("GGGGGY/GGGGGG/GGGGGG/GGGGGG/GGGGGG/BBXGGG"));
    // The same move after a tap that changed colour plays as it does on the story grid.
    EXPECT_EQ(next.after, test::tap(start, "5.5:Y").after);
}

TEST(Carried, APumpkinThatDidNotBurstKeepsTheNightPastTheNextMove) {
    const Board start = board("BWGGGG/BWGGGG/BWGGGG/BWGGGG/PWGGGG/BWGGGG");
    GridMemory night;
    night.currentNight = true;
    // A tap with no colour makes blue HitObject; the hint's blue marking then reaches the
    // pumpkin, raising ToNight, but the pumpkin only bursts in a move that changes colour.
    const MoveResult first = test::tap(start, "0.0:-", night);
    const Result<MoveResult, Refusal> still = resolveHint(start, test::move("0.0:B"), first.memory);
    ASSERT_TRUE(still);
    EXPECT_EQ(still->night, NightChange::None);
    EXPECT_TRUE(still->memory.toNight);
    EXPECT_EQ(still->after.at(Cell{0, 1}), Kind::Pumpkin);
    // A plain move far from it would bring the day, but ToNight is still up.
    const MoveResult next = test::tap(still->after, "3.3:Y", still->memory);
    EXPECT_EQ(next.night, NightChange::None);
    EXPECT_TRUE(next.memory.currentNight);
    EXPECT_TRUE(next.memory.toNight);
}

TEST(Carried, IceLocksTheSelectionEvenWhenItDoesNotAct) {
    const Board start = board("GGGGGG/GGGGGG/GGGGGG/GGGGGG/IGGGGG/BGGGGG");
    const MoveResult first = test::tap(start, "0.0:-");
    const Result<MoveResult, Refusal> r = resolveHint(start, test::move("0.0:B"), first.memory);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->lockColor);
    EXPECT_EQ(r->frozen, Colour::None);
    EXPECT_TRUE(r->after.usable(Colour::Blue));
    EXPECT_EQ(r->after.at(Cell{0, 1}), Kind::Ice);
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
