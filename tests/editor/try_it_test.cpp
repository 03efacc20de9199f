// The try-it grid: proof only in exactly the declared count, its taps, the result
// panels' timings, the counts that are no digit, and records that cannot be played.
#include "editor_fixture.h"

#include "engine/primitives.h"

namespace test {
namespace {


// Drives the level editor's try-out through the fixture's text commands and reads the outcome back
// from grid fields, animator states, notices, sounds and the log. A test hands a record to start,
// which stores it before opening the scene, then plays it with move, where the colour must be
// picked before the cell is tapped. The waits matter, because a result read too early would miss
// the change of cells or the result panel. Commands that report notices, sounds or log text are
// also run once just to discard old entries, so that the next reading covers a single step.
struct TryIt : EditorTest {
    // Opens the try-it scene on a stored record and waits until play begins.
    void start(const std::string& rec) {
        run("set plain EditorScript text " + rec);
        run("scene EditorGame");
        run("wait 1.2");
    }
    void move(const char* colour, int c, int r) {
        run(std::string("press Canvas/Palette/") + colour);
        run("tapcell " + std::to_string(c) + " " + std::to_string(r));
        run("wait 1");
    }
    bool flag(const char* name) { return json(std::string("field Grid EditorGridNew.") + name)["value"].get<bool>(); }
    int left() { return json("field Grid EditorGridNew.NbreDeCoups")["value"].get<int>(); }
    // Seconds from now until the panel's state starts, at most `limit`.
    double untilState(const std::string& path, const std::string& state, double limit) {
        // Steps one frame at a time, up to limit * 60 frames, so a limit of 3 allows 180. It
        // returns -1 if the state has not begun by then. A state that has already played skips the
        // loop, and the result is then zero or slightly negative.
        const double t0 = engine->time().time;
        for (int f = 0; f < limit * 60 && plays(path, state) < 1; ++f) run("frames 1");
        return plays(path, state) < 1 ? -1 : engine->find(path)->get<eng::Animator>()->startedAt() - t0;
    }
};

// Columns 0-1 red, 2-3 blue, 4-5 yellow: two moves at best.
std::string stripes(const std::string& count) {
    // Codes run column by column, so cell c.r has index 6 * c + r. Here 2 is red, 1 is blue and 0
    // is yellow.
    std::vector<int> codes;
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 6; ++r) codes.push_back(c < 2 ? 2 : c < 4 ? 1 : 0);
    return record(codes, count);
}

TEST_F(TryIt, ALevelIsProvedOnlyInExactlyItsCount) {
    // In the first case blue joins columns 0-1 to 2-3, green recolours 4-5, and blue then takes
    // those too, exactly on move 3. The second skips the green detour and is done with one move to
    // spare, which counts as a loss and raises the notice. The third turns columns 4-5 back to
    // yellow and ends with two colours.
    const struct {
        const char* name;
        std::vector<std::tuple<const char*, int, int>> moves;
        bool win;
        bool tooMany;
    } cases[] = {
        {"won in 3", {{"PaletteBleu", 0, 0}, {"PaletteVert", 4, 0}, {"PaletteBleu", 4, 0}}, true, false},
        {"solved in 2", {{"PaletteBleu", 0, 0}, {"PaletteBleu", 4, 0}}, false, true},
        {"unsolved after 3", {{"PaletteBleu", 0, 0}, {"PaletteVert", 4, 0}, {"PaletteJaune", 4, 0}}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(stripes("3"));
        notices();
        for (const auto& [colour, col, row] : c.moves) move(colour, col, row);
        EXPECT_EQ(flag("Win"), c.win);
        EXPECT_EQ(flag("Loose"), !c.win);
        EXPECT_EQ(notices(), c.tooMany ? std::vector<std::string>{"Trop de coups disponibles"} : std::vector<std::string>{});
        // The panel starts 1.5 seconds after the result. The last move has waited one second
        // already, so one more is enough.
        run("wait 1");
        EXPECT_EQ(plays("CanvasQuit/Succes", "NewWinAnim"), c.win ? 1 : 0);
        EXPECT_EQ(plays("CanvasQuit/Fail", "NewLooseAnim"), c.win ? 0 : 1);
        EXPECT_EQ(stored(), stripes("3")) << "nothing of the try is stored";
    }
}

TEST_F(TryIt, ATapOnThePickedColourOrWithNoColourIsHeardAndCountsNothing) {
    start(stripes("3"));
    run("sounds");
    // No colour picked yet.
    run("tapcell 2 2");
    run("wait 1");
    EXPECT_EQ(json("sounds")["sounds"][0]["clip"], "Blob_Sound");
    // The counter's animation runs even though the tap costs nothing, so it cannot serve as a sign
    // that a move was spent.
    EXPECT_EQ(plays("Canvas/NbreCoups", "UseCoup"), 1);
    EXPECT_EQ(left(), 3);
    // Blue on a blue cell.
    run("press Canvas/Palette/PaletteBleu");
    // Discards the sound of the palette press, so that heard[0] belongs to the tap.
    run("sounds");
    run("tapcell 2 2");
    run("wait 1");
    const nlohmann::json heard = json("sounds")["sounds"];
    // Stops here if nothing was heard, since heard[0] must not be read from an empty array.
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard[0]["clip"], "Blob_Sound");
    EXPECT_EQ(heard[0]["volume"], 3.0);
    EXPECT_EQ(plays("Canvas/NbreCoups", "UseCoup"), 2);
    EXPECT_EQ(left(), 3);
    EXPECT_FALSE(flag("Win") || flag("Loose"));
    EXPECT_EQ(tag(0, 0), "Rouge");
    EXPECT_EQ(tag(2, 0), "Bleu");
}

TEST_F(TryIt, AnExplosiveBesideAPressOnThePickedColourStaysForLater) {
    // Blue column 0 with an explosive at 1.0; a far white cell at 5.5.
    std::vector<int> codes(36, 3);
    for (int r = 0; r < 6; ++r) codes[static_cast<std::size_t>(r)] = 1;
    // Index 6 is cell 1.0 and index 35 is cell 5.5. The first tap is blue on blue and is free; the
    // second turns the white cell green and takes the count from 2 to 1.
    codes[6] = 6;
    codes[35] = 4;
    start(record(codes, "2"));
    move("PaletteBleu", 0, 0);
    move("PaletteVert", 5, 5);
    EXPECT_EQ(tag(1, 0), "ExplodeInstantCube") << "the far move sets off no queued blast";
    EXPECT_EQ(tag(0, 0), "Bleu");
    EXPECT_EQ(left(), 1);
}

TEST_F(TryIt, TheResultPanelWaitsUnlessANightWasLiftedEarlier) {
    // Blue everywhere but a pumpkin at 0.0 and a red cell beside it at 1.0.
    std::vector<int> night(36, 1);
    night[0] = 7, night[6] = 2;
    // The same with a yellow cell at 5.5 and a green one at 5.0 for two more moves.
    std::vector<int> lifted = night;
    lifted[35] = 0, lifted[30] = 3;
    std::vector<int> plain(36, 1);
    plain[6] = 2;
    const struct {
        const char* name;
        std::string rec;
        std::vector<std::pair<int, int>> taps;
        double delay;
    } cases[] = {
        {"won at nightfall", record(night, "1"), {{1, 0}}, 1.5},
        {"no night at all", record(plain, "1"), {{1, 0}}, 1.5},
        {"won after the night was lifted", record(lifted, "3"), {{1, 0}, {5, 5}, {5, 0}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.rec);
        // Plays the taps before the last one with their full wait. The last tap is made by hand
        // below, because the wait inside move would run past the moment of winning.
        for (std::size_t i = 0; i + 1 < c.taps.size(); ++i) move("PaletteBleu", c.taps[i].first, c.taps[i].second);
        run("press Canvas/Palette/PaletteBleu");
        run("tapcell " + std::to_string(c.taps.back().first) + " " + std::to_string(c.taps.back().second));
        for (int f = 0; f < 120 && !flag("Win"); ++f) run("frames 1");
        ASSERT_TRUE(flag("Win"));
        // The tolerance of 0.05 seconds is three frames. A panel that never opens gives -1, which
        // fails for a delay of 0 as well as for 1.5.
        EXPECT_NEAR(untilState("CanvasQuit/Succes", "NewWinAnim", 3), c.delay, 0.05);
    }
}

TEST_F(TryIt, CountsThatAreNoDigitGiveATryWithNoMovesLeft) {
    std::vector<int> one(36, 1);
    one[6] = 2;
    // One record needs a single blue tap at 1.0 to become one colour and so wins. The stripes
    // still have yellow columns after their first tap and lose.
    for (const char* count : {"03", "0", "-3"}) {
        SCOPED_TRACE(count);
        start(record(one, count));
        EXPECT_EQ(left(), 0);
        move("PaletteBleu", 1, 0);
        EXPECT_TRUE(flag("Win")) << "its first move ends it, won when it makes one colour";
        start(stripes(count));
        move("PaletteBleu", 0, 0);
        EXPECT_TRUE(flag("Loose"));
    }
}

TEST_F(TryIt, ARecordThatCannotBePlayedOpensTheFailurePanel) {
    for (const char* rec : {"", "1,2,3", "5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,3"}) {
        SCOPED_TRACE(rec);
        run("log");
        notices();
        start(rec);
        EXPECT_EQ(notices(), std::vector<std::string>{"Ce niveau ne peut pas être chargé."});
        EXPECT_NE(run("log").find("The editor's level cannot be built"), std::string::npos);
        EXPECT_EQ(plays("CanvasQuit/Fail", "NewLooseAnim"), 1);
        // Cells are named column.row, so a missing 0.0 shows that no grid was built.
        EXPECT_EQ(engine->find("0.0"), nullptr);
        EXPECT_EQ(json("press CanvasQuit/Fail/BackButton")["accepted"], true) << "the failure panel is the way out";
    }
}

TEST_F(TryIt, ThePaletteAsksItsOwnScenesGridAndOffersEveryColour) {
    // Opens the story grid's gate beforehand. A palette that asked that grid would then accept the
    // press made below while the editor grid is shut.
    run("value LevelPresentation.Current 1");
    run("value GameGrid.CanPlay true");
    start(stripes("3"));
    for (const char* b : {"PaletteBleu", "PaletteRouge", "PaletteJaune", "PaletteVert", "PaletteBlanche"})
        EXPECT_TRUE(json(std::string("object Canvas/Palette/") + b)["interactable"].get<bool>()) << b;
    run("value EditorGridNew.CanPlay false");
    run("press Canvas/Palette/PaletteRouge");
    EXPECT_EQ(json("state")["values"]["PaletteButtons.ColorSelected"], 0) << "the story grid's gate opens nothing here";
    run("value EditorGridNew.CanPlay true");
    run("press Canvas/Palette/PaletteRouge");
    // The same press passes once the editor grid's gate is open, and 2 is also the code for red in
    // the records.
    EXPECT_EQ(json("state")["values"]["PaletteButtons.ColorSelected"], 2);
}

}  // namespace
}  // namespace test
