// What the special cells do to the board, and how the marking fills the grid's lists.
#include <gtest/gtest.h>

#include "rules/resolve.h"
#include "text_fixtures.h"

namespace rules {
namespace {

using test::board;
using test::names;
using test::normal;
using test::tap;

// Plays single moves on 6 by 6 boards written as text and checks the board, the night change and
// the cell lists that come back. Board texts run from the top row down, while cells are named
// column.row from the bottom left, so the last group is row 0 and 0.1 is the first letter of the
// group before it. The tap helper starts from an empty GridMemory unless given one, and turns a
// refused move into a test failure with a default MoveResult.
TEST(Specials, Effects) {
    const struct {
        // In the first row the tap on 0.1 floods one red cell, which touches the explosive at 0.0.
        // The blast covers 0.0, 1.0, 0.1 and 1.1, so the two bottom rows both start with BB.
        std::string_view name, before, move, after;
        NightChange night = NightChange::None;
    } cases[] = {
        {"explosive in a corner blasts three cells, diagonal included",
         "GGGGGG/GGGGGG/GGGGGG/GGGGGG/RGGGGG/XRGGGG", "0.1:B",
         "GGGGGG/GGGGGG/GGGGGG/GGGGGG/BBGGGG/BBGGGG"},
        {"explosive turns its eight neighbours, whatever their colour, and itself",
         "GGGGGG/GGGGGG/GWYBGG/GRXYGG/GBRWGG/GGRGGG", "2.0:Y",
         "GGGGGG/GGGGGG/GYYYGG/GYYYGG/GYYYGG/GGYGGG"},
        {"explosives side by side blast in a chain",
         "GGGGGG/GGGGGG/GGGGGG/GGGGGG/GGGGGG/RXXGGG", "0.0:B",
         "GGGGGG/GGGGGG/GGGGGG/GGGGGG/BBBBGG/BBBBGG"},
        {"crunch breaks into its own colour, not the selected one",
         "GGGGGG/GGGGGG/GGGGGG/GGGGGG/rGGGGG/YGGGGG", "0.0:B",
         "GGGGGG/GGGGGG/GGGGGG/GGGGGG/RGGGGG/BGGGGG"},
        {"ice takes the move's colour and freezes it",
         "BBBBBB/BBBBBB/BBBBBB/BBBBBB/IBBBBB/RBBBBB", "0.0:G",
         "BBBBBB/BBBBBB/BBBBBB/BBBBBB/GBBBBB/GBBBBB/frozen:G"},
        {"twister recolours the whole flood colour and triggers specials next to any of it",
         "GGGGIR/GGGGGR/GGGGGb/GGGGGG/TGGGGG/RGGGRG", "0.0:Y",
         "GGGGYY/GGGGGY/GGGGGB/GGGGGG/YGGGGG/YGGGYG/frozen:Y"},
        {"pumpkin reached by the flood bursts and brings the night",
         "GGGGGG/GGGGGG/GGGGGG/GGGGGG/PGGGGG/RGGGGG", "0.0:B",
         "GGGGGG/GGGGGG/GGGGGG/GGGGGG/BGGGGG/BGGGGG", NightChange::Falls},
        {"pumpkin reached by a blast bursts too",
         "GGGGGG/GGGGGG/GGGGGG/GPGGGG/XGGGGG/RGGGGG", "0.0:B",
         "GGGGGG/GGGGGG/GGGGGG/BBGGGG/BBGGGG/BBGGGG", NightChange::Falls},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MoveResult r = tap(board(c.before), c.move);
        // Both sides are in the printed form, because normal parses the expected text and prints
        // it again.
        EXPECT_EQ(r.after.text(), normal(c.after));
        EXPECT_EQ(r.night, c.night);
        EXPECT_EQ(r.toNight, c.night == NightChange::Falls);
        EXPECT_TRUE(r.counted);
        EXPECT_TRUE(r.endOfMoveTest);
        // A move played to its end leaves nothing behind but the night and the tap.
        GridMemory settled;
        // The recorded kind is taken from the result itself, so this comparison checks that the
        // memory agrees with floodKind, not which kind that is.
        settled.hitObject = r.floodKind;
        settled.currentNight = c.night == NightChange::Falls;
        EXPECT_EQ(r.memory, settled);
    }
}

TEST(Specials, IceFreezesThePaletteColourAndClearsTheSelection) {
    const MoveResult r = tap(board("BBBBBB/BBBBBB/BBBBBB/BBBBBB/IBBBBB/RBBBBB"), "0.0:G");
    EXPECT_EQ(r.frozen, Colour::Green);
    EXPECT_TRUE(r.lockColor);
    // The frozen colour is part of the board, so it reaches the next move through r.after without
    // any GridMemory.
    EXPECT_FALSE(r.after.usable(Colour::Green));
    EXPECT_EQ(resolveTap(r.after, test::move("2.2:G")).error(), Refusal::FrozenColour);
    // The same cell is accepted with another colour, which shows that the refusal above depends on
    // the colour and not on the cell.
    EXPECT_TRUE(resolveTap(r.after, test::move("2.2:Y")).ok());
}

TEST(Specials, ExplosionListKeepsRepeatsAndOrderAnimHoldsEachCellOnce) {
    const struct {
        std::string_view name, before, move;
        // The grid matters when a twister was already queued by a blast: on the same board TryIt
        // appends explosive 1.0 once more than Story, giving eight entries instead of seven.
        Grid grid;
        // In the chain row, 1.0 blasts and lists 0.0 and 2.0. The explosive at 2.0 then runs its
        // own blast (3.0, 2.1, 3.1, 1.1) before 1.0 goes on to 0.1. That nesting is why orderAnim
        // holds 2.0 before 1.0.
        std::vector<std::string> toExplode, orderAnim, twister;
    } cases[] = {
        {"explosive next to two region cells is appended and blasts twice",
         "GGGGGG/GGGGGG/GGGGGG/GGGGGG/RXGGGG/RRGGGG", "0.0:B", Grid::Story,
         {"1.1", "1.0", "0.1", "2.1", "1.2", "0.0", "2.2", "2.0", "0.2", "1.1"},
         {"1.1"}, {}},
        {"chain: the inner explosive is added to OrderAnim before the one that set it off",
         "GGGGGG/GGGGGG/GGGGGG/GGGGGG/GGGGGG/RXXGGG", "0.0:B", Grid::Story,
         {"1.0", "0.0", "2.0", "3.0", "2.1", "3.1", "1.1", "0.1"},
         {"2.0", "1.0"}, {}},
        {"twister marking, run once per region cell beside the twister, appends the far "
         "explosive each time",
         "GGGGXR/GGGGGG/GGGGGG/GGGGGG/RTGGGG/RRGGGG", "0.0:B", Grid::Story,
         {"4.5", "4.4", "3.5", "5.5", "3.4", "5.4", "4.5"},
         {"1.1", "4.5"}, {"0.1"}},
        {"a twister a blast queued is not marked again by the flood",
         "GGGGGG/GGGGGG/GGGGGG/GGGGGG/TGGGGG/RXGGGG", "0.0:B", Grid::Story,
         {"1.0", "0.0", "2.0", "1.1", "2.1", "0.1", "1.0"},
         {"1.0", "0.1"}, {}},
        {"the try-it grid marks it again",
         "GGGGGG/GGGGGG/GGGGGG/GGGGGG/TGGGGG/RXGGGG", "0.0:B", Grid::TryIt,
         {"1.0", "0.0", "2.0", "1.1", "2.1", "0.1", "1.0", "1.0"},
         {"1.0", "0.1"}, {}},
        {"ice beside two region cells is added once",
         "GGGGGG/GGGGGG/GGGGGG/GGGGGG/RIGGGG/RRGGGG", "0.0:B", Grid::Story,
         {}, {"1.1"}, {}},
        {"two ice cells in the order the flood reached them (from 1.0)",
         "GGGGGG/GGGGGG/GGGGGG/GGGGGG/IIGGGG/RRGGGG", "1.0:B", Grid::Story,
         {}, {"0.1", "1.1"}, {}},
        {"two ice cells in the order the flood reached them (from 0.0)",
         "GGGGGG/GGGGGG/GGGGGG/GGGGGG/IIGGGG/RRGGGG", "0.0:B", Grid::Story,
         {}, {"1.1", "0.1"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MoveResult r = tap(board(c.before), c.move, {}, c.grid);
        // Order and repeats are both compared, so a change in the neighbour order of the blast
        // breaks these rows even when the final board stays the same.
        EXPECT_EQ(names(r.selectedCubesToExplode), c.toExplode);
        EXPECT_EQ(names(r.orderAnim), c.orderAnim);
        EXPECT_EQ(names(r.selectedCubesTwister), c.twister);
    }
}

TEST(Specials, AGridMakingItsOwnTapChecksMarksByItsOwnRules) {
    // The grids check a tap themselves and then mark it as a hint's move, with the tapped
    // tag already recorded: the marking must follow the grid's rules, as a tap would.
    const Board b = board("GGGGGG/GGGGGG/GGGGGG/GGGGGG/TGGGGG/RXGGGG");
    // Red is the kind of the tapped cell 0.0, which the grid has recorded before it asks for the
    // marking.
    GridMemory tapped;
    tapped.hitObject = Kind::Red;
    for (Grid grid : {Grid::Story, Grid::TryIt}) {
        SCOPED_TRACE(grid == Grid::Story ? "story" : "try-it");
        const auto marked = resolveHint(b, test::move("0.0:B"), tapped, grid);
        ASSERT_TRUE(marked.ok());
        const MoveResult byTap = tap(b, "0.0:B", {}, grid);
        // This board gives different lists in the two grids, so marking by the wrong grid's rules
        // would show up here.
        EXPECT_EQ(names(marked.value().selectedCubesToExplode), names(byTap.selectedCubesToExplode));
        EXPECT_EQ(marked.value().after.text(), byTap.after.text());
    }
}

TEST(Specials, TwisterSetOffByABlastAloneStillTakesTheWholeColour) {
    // The flood never touches the twister at 1.1: the blast spins it, and its marking
    // takes the far red cell at 5.5.
    const MoveResult r = tap(board("GGGGGR/GGGGGG/GGGGGG/GGGGGG/GTGGGG/RXGGGG"), "0.0:B");
    // The flag reports only a twister reached by the flood, so it stays false although the twister
    // spins.
    EXPECT_FALSE(r.hitTwister);
    // The tapped cell 0.0 is red as well but is not listed.
    EXPECT_EQ(names(r.selectedCubesTwister), std::vector<std::string>{"5.5"});
    EXPECT_EQ(r.after.text(), normal("GGGGGB/GGGGGG/GGGGGG/GGGGGG/BBBGGG/BBBGGG"));
}

}  // namespace
}  // namespace rules
