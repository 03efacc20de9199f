// The move's sequence: its events in pass order and its length.
#include <gtest/gtest.h>

#include "rules/resolve.h"
#include "text_fixtures.h"

namespace rules {
namespace {

// Taps one cell of a board and checks the steps the move plays: first their actions and total
// length over many boards, then the cell, kind and seconds of single steps. Waits are steps of
// their own: ice adds one Pause however many cells freeze, and an explosive adds another. With a
// pumpkin and an explosive the length is 0.4 + 0.2 + 0.3 = 0.9.
TEST(Sequence, EventsAndLength) {
    using A = Action;
    const struct {
        // Boards are written top row first, and a move is column.row:colour, so "0.0:B" taps the
        // first letter of the last row.
        std::string_view name, before, move;
        std::vector<Action> actions;
        double seconds;
    } cases[] = {
        {"no special: no sequence", "GGGGGG/GGGGGG/GGGGGG/GGGGGG/GGGGGG/RGGGGG", "0.0:B", {}, 0.0},
        // The ice at 0.1 is reached by the blast before the explosive itself is added.
        {"one explosive and one ice: 0.4 + 0.3 + 0.3", "GGGGGG/GGGGGG/GGGGGG/GGGGGG/IGGGGG/RXGGGG",
         "0.0:B", {A::Blast, A::Freeze, A::Pause, A::Pause}, 1.0},
        {"two crunch cells break with no wait", "GGGGGG/GGGGGG/GGGGGG/GGGGGG/rGGGGG/RyGGGG",
         "0.0:B", {A::Break, A::Break}, 0.0},
        {"three ice cells share one wait", "GGGGGG/GGGGGG/GGGGGG/GGGGGG/IIGGGG/RRIGGG", "0.0:B",
         {A::Freeze, A::Freeze, A::Freeze, A::Pause}, 0.3},
        {"each pumpkin adds 0.2 s", "GGGGGG/GGGGGG/GGGGGG/GGGGGG/PGGGGG/RPGGGG", "0.0:B",
         {A::Burst, A::Burst}, 0.4},
        {"a pumpkin with an explosive adds 0.3 s after it",
         "GGGGGG/GGGGGG/GGGGGG/GGGGGG/PGGGGG/RXGGGG", "0.0:B", {A::Blast, A::Burst, A::Pause}, 0.9},
        {"a twister spins for 0.4 s", "GGGGGG/GGGGGG/GGGGGG/GGGGGG/TGGGGG/RGGGGG", "0.0:B",
         {A::Spin}, 0.4},
        // Pass order, not reaching order: the crunch at 1.0 is reached before the twister.
        {"explosives and twisters play before crunch", "GGGGGG/GGGGGG/GGGGGG/GGGGGG/TGGGGG/RrGGGG",
         "0.0:B", {A::Spin, A::Break}, 0.4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MoveResult r = test::tap(test::board(c.before), c.move);
        std::vector<Action> actions;
        for (const SequenceStep& s : r.sequence) actions.push_back(s.action);
        EXPECT_EQ(actions, c.actions);
        // The lengths are sums of decimal fractions, which doubles do not hold exactly, hence the
        // tolerance.
        EXPECT_NEAR(sequenceSeconds(r), c.seconds, 1e-9);
    }
}

TEST(Sequence, StepsNameTheCellAndWhatItBecomes) {
    const MoveResult r =
        test::tap(test::board("GGGGGG/GGGGGG/GGGGGG/GGGGGG/IGGGGG/RXGGGG"), "0.0:B");
    // Must stop the test on a wrong size, since the steps are indexed below.
    ASSERT_EQ(r.sequence.size(), 4u);
    EXPECT_EQ(r.sequence[0], (SequenceStep{Action::Blast, Cell{1, 0}.index(), Kind::Explosive, 0.4}));
    // The freeze itself takes no time; its 0.3 s wait is in a later Pause.
    EXPECT_EQ(r.sequence[1], (SequenceStep{Action::Freeze, Cell{0, 1}.index(), Kind::Blue, 0.0}));
    EXPECT_EQ(countOf(r, Action::Blast), 1);
    EXPECT_EQ(countOf(r, Action::Freeze), 1);
    // One for the ice and one for the explosive.
    EXPECT_EQ(countOf(r, Action::Pause), 2);
}

}  // namespace
}  // namespace rules
