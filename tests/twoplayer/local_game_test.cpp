// The two-player game: turns, the end-of-move test, the palette and its preview, the win
// panel and the quit panel.
#include "twoplayer_fixture.h"

#include "twoplayer/multi_values.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

using test::TwoPlayerFixture;

namespace {

// A checkerboard of blue and green: every move recolours one cell, and no move covers
// the grid.
const char* kChecker =
    "BGBGBG\n"
    "GBGBGB\n"
    "BGBGBG\n"
    "GBGBGB\n"
    "BGBGBG\n"
    "GBGBGB\n";

// Maps a colour's tag to the sprite that the palette images show for it. A table is needed because
// the names do not follow from the tags: "Vert" gives "PaletteVerte" and "Blanc" gives
// "PaletteBlanche". A tag outside the five makes `at` throw, which fails the test that asked.
std::string paletteSprite(const std::string& tag) {
    static const std::map<std::string, std::string> sprites{{"Bleu", "PaletteBleu"}, {"Rouge", "PaletteRouge"},
                                                           {"Jaune", "PaletteJaune"}, {"Vert", "PaletteVerte"},
                                                           {"Blanc", "PaletteBlanche"}};
    return sprites.at(tag);
}

// Reads the sprite from the JSON answer of the `object` command. An object with no "sprite" key
// gives "", which the turn test uses to check that no colour is shown as selected.
std::string spriteOf(TwoPlayerFixture& f, const std::string& path) {
    return nlohmann::json::parse(f.run("object " + path)).value("sprite", "");
}

std::string textOf(TwoPlayerFixture& f, const std::string& path) {
    return nlohmann::json::parse(f.run("object " + path)).value("text", "");
}

// A new game's board is random, so the test checks what holds for each one: only the five plain
// colours, and a fixed place for a cell. Cell names are column then row, so "3.4" is column 3, row
// 4.
TEST_F(TwoPlayerFixture, TheGridIsRandomPlainColoursPlacedAndNamedLikeTheStoryGrid) {
    startGame();
    const std::string b = board();
    EXPECT_EQ(b.find_first_not_of("BRYGW\n"), std::string::npos) << b;
    auto cell = nlohmann::json::parse(run("object 3.4"));
    EXPECT_FLOAT_EQ(cell["x"].get<float>(), 0.5f);
    EXPECT_FLOAT_EQ(cell["y"].get<float>(), 2.4f);
    // One entry for each cell of the six by six grid.
    EXPECT_EQ(grid().Fondu.size(), 36u);
}

// Plays four moves in a row and checks the whole display before each. The player who starts is
// drawn at random, so Player1_Function is invoked to begin from a known turn, after both target
// colours have been fixed.
TEST_F(TwoPlayerFixture, TheNameShowsWhoPlaysAndThePreviewTheOtherPlayersColourAndTurnsAlternate) {
    startGame("Alice", "Bob");
    setBoard(kChecker);
    run("value PalettesMultiLocal.Player1_Color Rouge");
    run("value PalettesMultiLocal.Player2_Color Jaune");
    run("invoke Grid LocalGrid.Player1_Function");
    // Each row holds what must be seen before its move, then the cell that move paints. The
    // preview is the opponent's target: on Alice's turn it is Jaune, the colour of player 2. The
    // cells differ and the checkerboard has no white, so each move is a legal one.
    const struct {
        int turn;
        const char* name;
        const char* preview;
        int c, r;
    } turns[] = {
        {0, "Alice", "Jaune", 0, 0}, {1, "Bob", "Rouge", 1, 0}, {0, "Alice", "Jaune", 2, 0}, {1, "Bob", "Rouge", 3, 0},
    };
    for (const auto& t : turns) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(grid().Turn, t.turn);
        EXPECT_EQ(textOf(*this, "Name"), t.name);
        EXPECT_EQ(spriteOf(*this, "PlayerPalette"), paletteSprite(t.preview));
        EXPECT_EQ(spriteOf(*this, "TurnFrame"), t.turn == 0 ? "TurnPlayer1" : "TurnPlayer2");
        EXPECT_EQ(multi::ColorSelected(), 0) << "each turn starts with no colour selected";
        EXPECT_EQ(spriteOf(*this, "CurrentPalette"), "") << "and shows none";
        move(5, t.c, t.r);  // white over one cell
        EXPECT_EQ(grid().sceneBoard()->at(rules::Cell{t.c, t.r}), rules::Kind::White);
    }
    // The fourth move was Bob's, so the turn has come round to player 1 again.
    EXPECT_EQ(grid().Turn, 0);
}

// Covers two taps that must change nothing: one with the colour the cell already has, and one with
// no colour selected. Turn and board are checked after both.
TEST_F(TwoPlayerFixture, ATapThatMakesNoMovePassesNoTurnAndTheGridIsNeverHeard) {
    startGame();
    setBoard(kChecker);
    run("invoke Grid LocalGrid.Player2_Function");
    // Reading the sounds also empties the list, so this call drops what was heard before and the
    // next one reports only the refused move.
    run("sounds");
    move(1, 1, 0);  // blue on a blue cell: refused
    EXPECT_EQ(grid().Turn, 1);
    EXPECT_EQ(board(), kChecker);
    const auto sounds = nlohmann::json::parse(run("sounds"))["sounds"];
    ASSERT_EQ(sounds.size(), 1u) << "the press is heard, the grid's refusal is not: " << sounds.dump();
    EXPECT_EQ(sounds[0]["source"], "Canvas/Palette");
    run("invoke Grid LocalGrid.Player1_Function");  // clears the selection
    run("tapcell 1 0");
    run("wait 0.45");
    EXPECT_EQ(grid().Turn, 0) << "a tap with no colour selected is no move";
    EXPECT_EQ(board(), kChecker);
}

// The winner is the player whose target colour covers the grid, whoever made the move. In the
// third case player 2 covers it with green, the target of player 1, and Alice wins. After a win
// the turn stays with the player who moved; otherwise it passes on.
TEST_F(TwoPlayerFixture, TheEndOfMoveTestNamesTheWinnerOrPassesTheTurn) {
    const struct {
        const char* name;
        const char* one;
        const char* two;
        int turn;
        int colour;  // the move's colour, which covers the grid
        const char* row;
        const char* log;     // "" when nobody wins
        const char* winner;  // the win panel's name
    } cases[] = {
        {"player 1 covers the grid with their own colour", "Rouge", "Jaune", 0, 2, "RRRRRR", "Player 1 Win", "Alice"},
        {"player 1 covers it with player 2's colour", "Rouge", "Jaune", 0, 3, "YYYYYY", "Player 2 Win", "Bob"},
        {"player 2 covers it with player 1's colour", "Vert", "Blanc", 1, 4, "GGGGGG", "Player 1 Win", "Alice"},
        {"one colour that is neither target is no win", "Rouge", "Jaune", 0, 1, "BBBBBB", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh run, so neither a win panel nor a turn left by the case
        // before can decide this one.
        restart();
        startGame("Alice", "Bob");
        run(std::string("value PalettesMultiLocal.Player1_Color ") + c.one);
        run(std::string("value PalettesMultiLocal.Player2_Color ") + c.two);
        run(c.turn == 0 ? "invoke Grid LocalGrid.Player1_Function" : "invoke Grid LocalGrid.Player2_Function");
        std::string rows;
        // Builds a board that is one move from being covered. For "RRRRRR" that is five full rows
        // and then "WRRRRR"; the last line of the text is row 0, so the white cell is 0.0, where
        // the move is made.
        for (int r = 0; r < 5; ++r) rows += std::string(c.row) + "\n";
        rows += "W" + std::string(c.row).substr(1) + "\n";  // cell 0.0 is white, the rest the move's colour
        setBoard(rows);
        run("log");
        move(c.colour, 0, 0);
        const auto log = nlohmann::json::parse(run("log"))["log"];
        // An empty log text marks the case with no winner. Going through std::string compares the
        // characters and not the two pointers.
        const bool won = std::string(c.log) != "";
        EXPECT_EQ(std::count(log.begin(), log.end(), c.log), won ? 1 : 0) << log.dump();
        EXPECT_EQ(active("WinScreen"), won);
        if (won) {
            EXPECT_EQ(textOf(*this, "WinText"), c.winner);
            EXPECT_FALSE(multi::CanPlay()) << "no further move after a win";
            EXPECT_EQ(grid().Turn, c.turn);
        } else {
            EXPECT_TRUE(multi::CanPlay());
            // 1 - turn gives the other player: 0 becomes 1 and 1 becomes 0.
            EXPECT_EQ(grid().Turn, 1 - c.turn);
        }
    }
}

TEST_F(TwoPlayerFixture, AfterAWinNoMovePaletteOrPreviewAnswers) {
    startGame();
    run("value PalettesMultiLocal.Player1_Color Rouge");
    run("value PalettesMultiLocal.Player2_Color Jaune");
    run("invoke Grid LocalGrid.Player1_Function");
    // Rows may be parted by slashes as well as by line ends. The red cell is 0.0, so the yellow
    // move there covers the grid and ends the game, with player 2's target as the winning colour.
    setBoard("YYYYYY/YYYYYY/YYYYYY/YYYYYY/YYYYYY/RYYYYY");
    move(3, 0, 0);
    ASSERT_TRUE(active("WinScreen"));
    const std::string after = board();
    run("invoke Palette PalettesMultiLocal.Bleu");
    // Only blue is ruled out, since the test does not fix which selection a finished game leaves
    // behind.
    EXPECT_NE(multi::ColorSelected(), 1);
    // Sets the selection directly, past the palette that no longer answers. The tap then has a
    // colour that differs from the yellow cell, so it is the end of the game that stops it and not
    // a missing or equal colour.
    multi::ColorSelected = 1;
    run("tapcell 2 2");
    run("wait 0.5");
    EXPECT_EQ(board(), after);
    run("down PeekButton");
    EXPECT_FALSE(active("PlayerPalette"));
}

TEST_F(TwoPlayerFixture, ThePreviewShowsOnlyWhileHeldAndWhilePlayIsOn) {
    startGame();
    setBoard(kChecker);
    EXPECT_FALSE(active("PlayerPalette"));
    run("down PeekButton");
    EXPECT_TRUE(active("PlayerPalette"));
    run("up PeekButton");
    EXPECT_FALSE(active("PlayerPalette"));
    // During a move's sequence play is off: the preview does not open.
    run("invoke Palette PalettesMultiLocal.Blanc");
    run("tapcell 0 0");
    // One frame is enough for the tap to begin its move and turn play off. The assertion after it
    // makes sure that the preview is really tried during the sequence.
    run("frames 1");
    ASSERT_FALSE(multi::CanPlay());
    run("down PeekButton");
    EXPECT_FALSE(active("PlayerPalette"));
}

// Let go during a move, the preview hides all the same: the other player's colour never
// stays on screen into the next turn.
TEST_F(TwoPlayerFixture, ThePreviewHidesWhenLetGoDuringAMove) {
    // The order matters here: the preview is opened while play is on, and let go only once the
    // move has turned play off. Hiding must therefore not depend on CanPlay, although opening
    // does.
    startGame();
    setBoard(kChecker);
    run("down PeekButton");
    ASSERT_TRUE(active("PlayerPalette"));
    run("invoke Palette PalettesMultiLocal.Blanc");
    run("tapcell 0 0");
    run("frames 1");
    ASSERT_FALSE(multi::CanPlay());
    run("up PeekButton");
    EXPECT_FALSE(active("PlayerPalette"));
    // Lets the move's sequence end, so the last check is made in the next turn, with play on
    // again.
    run("wait 0.5");
    ASSERT_TRUE(multi::CanPlay()) << "the next turn";
    EXPECT_FALSE(active("PlayerPalette"));
}

// A tap meant for the grid as the game ends lands on no button of the win panel: none
// of them lies over a cell.
TEST_F(TwoPlayerFixture, TheWinPanelsButtonsLieOverNoCell) {
    startGame();
    run("value PalettesMultiLocal.Player1_Color Rouge");
    run("value PalettesMultiLocal.Player2_Color Jaune");
    run("invoke Grid LocalGrid.Player1_Function");
    setBoard("YYYYYY/YYYYYY/YYYYYY/YYYYYY/YYYYYY/RYYYYY");
    move(3, 0, 0);
    run("wait 1");
    ASSERT_TRUE(active("WinScreen"));
    // Turns the first drawn item of an object into its edges: lowest x, lowest y, highest x,
    // highest y. The drawn position is the centre, so x 100 with width 40 runs from 80 to 120. A
    // lambda that returns a value cannot use ASSERT, so an object that draws nothing records a
    // failure and goes on with an empty box.
    auto box = [&](const std::string& path) {
        auto items = nlohmann::json::parse(run("drawn " + path))["items"];
        EXPECT_FALSE(items.empty()) << path;
        // Both arms give a JSON value, so `d` is bound to a temporary, which the const reference
        // keeps alive to the end of the lambda.
        const auto& d = items.empty() ? nlohmann::json::object({{"x", 0}, {"y", 0}, {"w", 0}, {"h", 0}}) : items[0];
        const double x = d["x"], y = d["y"], w = d["w"], h = d["h"];
        return std::array<double, 4>{x - w / 2, y - h / 2, x + w / 2, y + h / 2};
    };
    for (const char* button : {"WinScreen/Buttons/ReloadLevel", "WinScreen/Buttons/QuitWin"}) {
        const auto b = box(button);
        for (int c = 0; c < 6; ++c)
            for (int r = 0; r < 6; ++r) {
                const auto cell = box(std::to_string(c) + "." + std::to_string(r));
                // Two boxes are apart when one ends before the other begins on at least one axis.
                // Edges that just touch count as apart.
                const bool apart = b[2] <= cell[0] || cell[2] <= b[0] || b[3] <= cell[1] || cell[3] <= b[1];
                EXPECT_TRUE(apart) << button << " lies over cell " << c << "." << r;
            }
    }
}

TEST_F(TwoPlayerFixture, SetPalettePlayerShowsThatPlayersTarget) {
    startGame();
    run("value PalettesMultiLocal.Player1_Color Vert");
    run("value PalettesMultiLocal.Player2_Color Bleu");
    // Only "Player1" selects the first target. The other names tried, an unknown one and an empty
    // one among them, show the target of player 2.
    const struct {
        const char* who;
        const char* sprite;
    } cases[] = {{"Player1", "PaletteVerte"}, {"Player2", "PaletteBleu"}, {"Player3", "PaletteBleu"}, {"", "PaletteBleu"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        run(std::string("invoke Palette PalettesMultiLocal.SetPalettePlayer ") + c.who);
        EXPECT_EQ(spriteOf(*this, "PlayerPalette"), c.sprite);
    }
}

// Compares a press on a usable colour with one on a frozen colour: the first selects and shows the
// colour, the second plays the ice sound and animation and leaves the selection as it was.
TEST_F(TwoPlayerFixture, PalettePressesSoundAndAFrozenColourGivesTheFrostFeedback) {
    startGame();
    run("sounds");
    run("invoke Palette PalettesMultiLocal.Rouge");
    auto sounds = nlohmann::json::parse(run("sounds"))["sounds"];
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]["volume"], 8.0);
    EXPECT_EQ(multi::ColorSelected(), 2);
    EXPECT_EQ(spriteOf(*this, "CurrentPalette"), "PaletteRouge");
    // Palette4 belongs to colour 4, which is Vert; false freezes it.
    run("value PalettesMultiLocal.Palette4 false");
    run("invoke Palette PalettesMultiLocal.Vert");
    sounds = nlohmann::json::parse(run("sounds"))["sounds"];
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]["clip"], "Ice_Sound");
    EXPECT_EQ(sounds[0]["volume"], 10.0);
    EXPECT_EQ(multi::ColorSelected(), 2) << "the selection stays";
    // The search is on the raw answer, so it relies on the JSON being written without spaces.
    EXPECT_NE(run("object PaletteVert/IceAnim2").find(R"("anim":"IceAnime")"), std::string::npos);
}

TEST_F(TwoPlayerFixture, TheRunningScoreCountsWinsUntilTheNamesScreenIsLeft) {
    startGame("Alice", "Bob");
    // Wins a game for either player in one move. The board is all blue, so a single move from cell
    // 0.0 recolours the whole of it. Player 1 makes the move both times: red (2) is their own
    // target, yellow (3) is player 2's and gives player 2 the win.
    auto winFor = [this](int player) {
        run("value PalettesMultiLocal.Player1_Color Rouge");
        run("value PalettesMultiLocal.Player2_Color Jaune");
        run("invoke Grid LocalGrid.Player1_Function");
        setBoard("BBBBBB/BBBBBB/BBBBBB/BBBBBB/BBBBBB/BBBBBB");
        move(player == 1 ? 2 : 3, 0, 0);
    };
    winFor(1);
    EXPECT_EQ(textOf(*this, "Score"), "1 - 0");
    EXPECT_EQ(textOf(*this, "ScoreName1"), "Alice");
    EXPECT_EQ(textOf(*this, "ScoreName2"), "Bob");
    run("press ReloadLevel");
    // The reload leads from Local_Game to Local_Game, so the scene's name alone cannot prove a new
    // game; the closed win panel below does.
    ASSERT_TRUE(runUntilScene("Local_Game", 0.2));
    run("wait 1.2");
    EXPECT_FALSE(active("WinScreen")) << "a new game";
    winFor(2);
    EXPECT_EQ(textOf(*this, "Score"), "1 - 1");
    run("press QuitWin");
    // Leaving for the names screen is what ends the running score. The next win shows "0 - 1" and
    // not "1 - 2".
    ASSERT_TRUE(runUntilScene("MultiLocalMenu", 0.2));
    run("type Player1 Carl");
    run("type Player2 Dana");
    run("press LaunchGame");
    run("wait 1.2");
    winFor(2);
    EXPECT_EQ(textOf(*this, "Score"), "0 - 1");
    EXPECT_EQ(textOf(*this, "ScoreName1"), "Carl");
}

TEST_F(TwoPlayerFixture, TheQuitPanelLeadsBackToTheNamesScreenOrBackToTheGame) {
    startGame();
    run("press ButtonRestart");
    EXPECT_NE(run("object CanvasQuit/Image").find(R"("anim":"QuitScreen")"), std::string::npos);
    EXPECT_FALSE(multi::CanPlay());
    run("wait 0.5");  // the panel slides in
    // The whole answer is compared, so the reason counts too: the press must be stopped by the
    // panel's blocker and not merely refused because play is off.
    EXPECT_EQ(run("press Palette/PaletteRouge"),
              R"({"accepted":false,"pressed":"Palette/PaletteRouge","why":"covered by CanvasQuit/Blocker"})");
    run("press CanvasQuit/Image/Buttons/Cancel");
    EXPECT_NE(run("object CanvasQuit/Image").find(R"("anim":"UnQuitScreen")"), std::string::npos);
    // Play is on again as soon as Cancel is pressed, before the panel has had time to slide out.
    EXPECT_TRUE(multi::CanPlay());
    run("wait 0.4");
    run("press ButtonRestart");
    run("wait 0.5");
    run("press CanvasQuit/Image/Buttons/Confirm");
    EXPECT_TRUE(runUntilScene("MultiLocalMenu", 0.2));
}

// Checks the random draws over many games. Five colours give 5 x 4 = 20 ordered pairs of different
// targets, and with 400 games each pair is expected about 20 times if the draw is even.
TEST_F(TwoPlayerFixture, OverManyGamesTheTargetsDifferEveryPairComesUpAndEitherPlayerStarts) {
    std::set<std::pair<std::string, std::string>> pairs;
    int firstIsTwo = 0;
    const int games = 400;
    // The loop opens the game scene directly and not through the names screen, so the names are
    // put in the store first.
    plain.setString("Player1", "Alice");
    plain.setString("Player2", "Bob");
    for (int g = 0; g < games; ++g) {
        run("scene Local_Game");
        ASSERT_NE(multi::Player1_Color(), multi::Player2_Color());
        pairs.emplace(multi::Player1_Color(), multi::Player2_Color());
        // Turn is 0 or 1 when a game opens, so the sum counts the games that player 2 starts.
        firstIsTwo += grid().Turn;
    }
    EXPECT_EQ(pairs.size(), 20u);
    // The limits are 160 and 240. A fair start gives about 200 with a standard deviation of 10, so
    // a chance failure would have to be four deviations out.
    EXPECT_GT(firstIsTwo, games * 2 / 5);
    EXPECT_LT(firstIsTwo, games * 3 / 5);
}

TEST_F(TwoPlayerFixture, ASeedReplaysTheSameGame) {
    // Returns all that is drawn for a new game as one string: the board, both targets and the
    // starting player. The seed is set after the restart and before the game starts, so that the
    // game's draws follow from it.
    auto gameFor = [this](std::uint64_t seed) {
        restart();
        engine->random().reseed(seed);
        startGame();
        return board() + multi::Player1_Color() + multi::Player2_Color() + std::to_string(grid().Turn);
    };
    const std::string first = gameFor(77);
    EXPECT_EQ(gameFor(77), first);
    EXPECT_NE(gameFor(78), first);
}

}  // namespace

namespace {
struct Shown {
    std::string sprite;
    double x = 0, y = 0;
    bool ring = false;
};
// Sums up what is drawn for a palette entry. The first item that is not the ring gives the sprite
// and its position; later ones are passed over, while a ring is noticed wherever it stands in the
// list. With nothing drawn the defaults remain.
Shown shownOf(TwoPlayerFixture& f, const std::string& path) {
    Shown s;
    const auto drawn = nlohmann::json::parse(f.run("drawn " + path));
    for (const auto& item : drawn["items"]) {
        if (item["name"] == "#ring") s.ring = true;
        else if (s.sprite.empty()) s.sprite = item["name"], s.x = item["x"], s.y = item["y"];
    }
    return s;
}
}  // namespace

TEST_F(TwoPlayerFixture, ThePaletteShowsThePickAndShakesAtATapWithNoColourAsTheStoryPaletteDoes) {
    startGame();
    setBoard(kChecker);
    run("invoke Grid LocalGrid.Player1_Function");
    // The position at rest is kept as the reference for both the raised pick and the shake.
    const Shown rest = shownOf(*this, "PaletteRouge");
    run("press PaletteRouge");
    run("wait 1");
    const Shown picked = shownOf(*this, "PaletteRouge");
    EXPECT_TRUE(picked.ring);
    EXPECT_LT(picked.y, rest.y - 10);
    EXPECT_FALSE(shownOf(*this, "PaletteBleu").ring);

    run("invoke Grid LocalGrid.Player1_Function");  // a new turn clears the selection
    run("wait 0.5");
    EXPECT_FALSE(shownOf(*this, "PaletteRouge").ring);
    run("sounds");
    run("tapcell 1 0");
    // The shake goes to and fro, so a single sample could fall on its middle. The largest distance
    // from rest, to either side, is taken over 30 frames.
    double widest = 0;
    for (int f = 0; f < 30; ++f) {
        widest = std::max(widest, std::abs(shownOf(*this, "PaletteRouge").x - rest.x));
        run("frames 1");
    }
    EXPECT_GT(widest, 5) << "a tap with no colour shakes the palette";
    EXPECT_EQ(run("sounds"), R"({"sounds":[]})") << "and is still never heard";
    EXPECT_EQ(board(), kChecker);
}

TEST_F(TwoPlayerFixture, APressInTheFrameAfterATapWaitsForTheNextMoveSoOneMoveHasOneColour) {
    startGame();
    setBoard(kChecker);
    run("invoke Grid LocalGrid.Player1_Function");
    run("press PaletteRouge");
    run("tapcell 0 0");
    run("press PaletteVert");  // while the red move is marked but not begun
    EXPECT_EQ(multi::ColorSelected(), 2) << "refused";
    run("wait 1");
    // The cell has the colour that was selected at the tap, so the late press on green did not
    // reach the move already marked.
    EXPECT_EQ(grid().CubeArray[0][0]->GO->tag(), "Rouge");
}
