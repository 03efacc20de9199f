// The computer opponent: its choice of move, its turn, and what it may know.
#include "twoplayer_fixture.h"

#include "rules/resolve.h"
#include "twoplayer/computer_player.h"
#include "twoplayer/multi_values.h"

#include <set>

using game::multiplayer::chooseComputerMove;
using test::TwoPlayerFixture;

namespace {

// Rows are written from the top down, so the last row is row 0 and its first letter is cell 0.0.
// Text that does not parse fails the test but does not stop it, and the caller then goes on with a
// default board.
rules::Board boardOf(const char* rows) {
    auto b = rules::Board::parse(rows);
    EXPECT_TRUE(b.ok()) << b.error();
    return b.ok() ? b.value() : rules::Board{};
}

// The board holds 29 blue cells. Turning the six red ones blue makes 35, while turning the lone
// yellow one blue makes 30, so column 5 must win for any seed.
TEST(ComputerMove, TakesTheMoveThatLeavesMostOfItsOwnColour) {
    eng::Random random(1);
    // Column 5 is red (six cells), cell 0.0 yellow: turning the red column blue gains most.
    auto move = chooseComputerMove(boardOf("BBBBBR/BBBBBR/BBBBBR/BBBBBR/BBBBBR/YBBBBR"), rules::Colour::Blue, random);
    ASSERT_TRUE(move);
    EXPECT_EQ(move->colour, rules::Colour::Blue);
    EXPECT_EQ(move->cell.column, 5);
}

// With blue frozen the computer cannot add to its own nine cells, so the best it can do is leave
// them alone. Once every colour is frozen the result is empty, which a caller has to check before
// using the move.
TEST(ComputerMove, NeverPicksAFrozenColourAndHasNoMoveWhenAllAreFrozen) {
    eng::Random random(1);
    rules::Board b = boardOf("BBBRRR/BBBRRR/BBBRRR/GGGYYY/GGGYYY/GGGYYY");
    b.freeze(rules::Colour::Blue);
    auto move = chooseComputerMove(b, rules::Colour::Blue, random);
    ASSERT_TRUE(move);
    EXPECT_NE(move->colour, rules::Colour::Blue);
    EXPECT_NE(b.at(move->cell), rules::Kind::Blue) << "recolouring its own colour away would lose cells";
    for (auto c : rules::Colours) b.freeze(c);
    EXPECT_FALSE(chooseComputerMove(b, rules::Colour::Red, random));
}

// All 36 cells are equally good, so a chooser that kept the first best move would give one cell
// for every seed. Forty seeds must give more than ten different cells.
TEST(ComputerMove, BreaksTiesAtRandomAmongEquallyGoodMoves) {
    // Every white move on a checkerboard gains exactly one cell.
    const rules::Board b = boardOf("BGBGBG/GBGBGB/BGBGBG/GBGBGB/BGBGBG/GBGBGB");
    std::set<int> cells;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        eng::Random random(seed);
        auto move = chooseComputerMove(b, rules::Colour::White, random);
        ASSERT_TRUE(move);
        EXPECT_EQ(move->colour, rules::Colour::White);
        cells.insert(move->cell.index());
    }
    EXPECT_GT(cells.size(), 10u);
}

// Plays whole games against the computer. The seed is set after the restart and before the launch,
// so the grid, the colours and the starting player all follow from it. The second name is left
// empty for the VsComputer button to fill.
struct ComputerGame : TwoPlayerFixture {
    void startVsComputer(std::uint64_t seed) {
        restart();
        engine->random().reseed(seed);
        names("Alice", "");
        run("press VsComputer");
        run("press LaunchGame");
        ASSERT_EQ(engine->activeScene(), "Local_Game");
        run("wait 1.2");
    }
    std::string played() { return fieldOf("Grid", "ComputerPlayer.Played"); }
    // Player 1's scripted move: colour k (cycling) on the first cell not of that colour.
    void humanMove(int& k) {
        auto b = *grid().sceneBoard();
        // The colour number runs 1 to 5 and wraps, as 5 % 5 + 1 is 1. A second try is needed only
        // when the whole grid already has colour k, since no cell then differs from it.
        for (int tries = 0; tries < 5; ++tries, k = k % 5 + 1) {
            for (int i = 0; i < 36; ++i) {
                rules::Cell cell = rules::cellAt(static_cast<rules::CellIndex>(i));
                if (b.at(cell) == rules::plainKind(rules::colourFromNumber(k).value())) continue;
                move(k, cell.column, cell.row);
                k = k % 5 + 1;
                return;
            }
        }
    }
    // Plays until a win or `rounds` moves of player 1; returns the computer's moves.
    std::string playGame(int rounds, bool swapPlayerOneColour) {
        int k = 1;
        // Each pass is one turn of either player, so 6 rounds allow 12 passes.
        for (int n = 0; n < rounds * 2 && !grid().Win; ++n) {
            if (grid().Turn == 0) {
                humanMove(k);
                if (swapPlayerOneColour)
                    multi::Player1_Color = std::string(multi::Player1_Color() == "Rouge" ? "Vert" : "Rouge");
            } else {
                run("wait 1.1");
            }
        }
        return played();
    }
};

TEST_F(ComputerGame, WaitsAMomentThenPlaysItsTurnAndTheGridIgnoresThePlayersMeanwhile) {
    startVsComputer(5);
    run("invoke Grid LocalGrid.Player2_Function");
    const std::string before = board();
    run("press PaletteRouge");
    EXPECT_EQ(multi::ColorSelected(), 0) << "the palette is the computer's on its turn";
    // Set directly, past the palette's refusal, so that the tap below has a colour and only the
    // grid can turn it down.
    multi::ColorSelected = 2;
    run("tapcell 0 0");
    run("wait 0.4");
    EXPECT_EQ(board(), before) << "a press on the grid is not the computer's move";
    EXPECT_EQ(played(), "");
    run("wait 0.3");
    EXPECT_NE(played(), "") << "it plays about 0.6 s into its turn";
    run("wait 0.5");
    EXPECT_NE(board(), before);
    EXPECT_TRUE(grid().Win || grid().Turn == 0);
}

TEST_F(ComputerGame, AlwaysMakesALegalMoveThatPassesTheTurn) {
    for (std::uint64_t seed : {1, 2, 3, 4}) {
        SCOPED_TRACE(seed);
        startVsComputer(seed);
        int k = 1;
        for (int n = 0; n < 20 && !grid().Win; ++n) {
            if (grid().Turn == 0) {
                humanMove(k);
                continue;
            }
            const std::string before = board();
            const std::size_t movesBefore = played().size();
            run("wait 1.1");
            EXPECT_GT(played().size(), movesBefore);
            EXPECT_NE(board(), before) << "its move recoloured something";
            EXPECT_TRUE(grid().Win || grid().Turn == 0);
        }
    }
}

// Both games share a seed and the same scripted player, and differ only in player 1's target. A
// computer that looked at that target would sooner or later choose differently.
TEST_F(ComputerGame, NeverReadsPlayerOnesColour) {
    startVsComputer(11);
    const std::string plainGame = playGame(6, false);
    startVsComputer(11);
    const std::string swapped = playGame(6, true);
    // Compare the moves both games reached before either ended.
    const std::size_t common = std::min(plainGame.size(), swapped.size());
    // The swapped target can end one game earlier, so only the shared length is compared. At least
    // two moves must lie within it, or two empty strings would pass as equal.
    ASSERT_GE(std::count(plainGame.begin(), plainGame.begin() + static_cast<long>(common), ':'), 2)
        << plainGame << " / " << swapped;
    EXPECT_EQ(plainGame.substr(0, common), swapped.substr(0, common));
}

}  // namespace
