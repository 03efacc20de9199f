// The editor scene: the strip, painting, the held reset, the grid it starts from, and
// the try request with the record it writes.
#include "editor_fixture.h"

#include <array>

#include "engine/primitives.h"

namespace test {
namespace {


// The item numbers are places on the strip, not the codes of a record: item 3 paints yellow, which
// a record writes as 0. The last item, 0, paints a cell back to blank.
TEST_F(EditorTest, EachStripItemPaintsItsKindAndOnlyTheFiveColoursSplash) {
    const struct {
        int item;
        const char* tag;    // the painted cell's tag
        const char* splash; // the splash object placed, or null
    } cases[] = {
        {1, "Bleu", "BlobBleu"},        {2, "Rouge", "BlobRouge"},   {3, "Jaune", "BlobJaune"},
        {4, "Vert", "BlobVert"},        {5, "Blanc", "BlobBlanc"},   {6, "ExplodeInstantCube", nullptr},
        {7, "Halloween", nullptr},      {8, "CBleu", nullptr},       {9, "CJaune", nullptr},
        {10, "CBlanc", nullptr},        {11, "CVert", nullptr},      {12, "CRouge", nullptr},
        {13, "IceBlock", nullptr},      {14, "Twister", nullptr},    {0, "EditorCube", nullptr},
    };
    openEditor();
    EXPECT_EQ(json("state")["values"]["PaletteButtons.ColorSelected"], 1) << "the first item is picked at once";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        pick(c.item);
        run("tapcell 2 3");
        EXPECT_EQ(tag(2, 3), c.tag);
        // Looks for all five splashes each time, so a wrong or an extra one fails as well as a
        // missing one.
        for (const char* blob : {"BlobBleu", "BlobRouge", "BlobJaune", "BlobVert", "BlobBlanc"}) {
            const bool placed = engine->find(blob) != nullptr;
            EXPECT_EQ(placed, c.splash && std::string(blob) == c.splash) << blob;
        }
        // A splash lasts 0.5 s. Waiting 0.6 s clears it, so the next case cannot find this one's.
        run("wait 0.6");
        // The picked item's painting stays until the next: reset the cell for the next case.
        run("invoke LevelEditor LevelEditor.ResetGrid");
    }
}

TEST_F(EditorTest, PaintingACellTwiceSplashesTwiceAndAMissTouchesNothing) {
    openEditor();
    // Nothing is picked by hand here: opening the editor has already picked the first item, blue.
    run("tapcell 0 0");
    ASSERT_NE(engine->find("BlobBleu"), nullptr);
    EXPECT_EQ(json("object BlobBleu")["anim"], "BlueAnim");
    run("wait 0.6");
    EXPECT_EQ(engine->find("BlobBleu"), nullptr) << "the splash goes after 0.5 s";
    run("tapcell 0 0");
    EXPECT_NE(engine->find("BlobBleu"), nullptr) << "painting what the cell holds splashes again";
    EXPECT_EQ(tag(0, 0), "Bleu");
    const std::vector<std::string> before = tags();
    // Column 5 is centred on x 2.5 and row 5 on y 3.4, so this point lies beyond the grid both
    // ways.
    run("tap 4.2 7");
    EXPECT_EQ(tags(), before);
}

// A stroke: the press paints its cell, and every cell the held pointer then passes over
// takes the same item, however quickly it moves; a stroke that begins off the grid paints
// nothing, even where it ends on the grid.
TEST_F(EditorTest, AStrokePaintsEveryCellItPassesOverWithThePressesItem) {
    // Column c is centred on x = c - 2.5 and row r on y = r - 1.6, so the point 1.5 3.4 is column
    // 4, row 5. A swipe of 0 seconds crosses the row in a single move: its middle cells turn red
    // only if the whole path between two pointer positions is painted, not just the positions
    // themselves.
    const struct {
        const char* what;
        const char* swipe;                        // world points and seconds
        std::vector<std::pair<int, int>> painted; // the cells that must turn red; the rest stay as they were
    } cases[] = {
        {"along row 2 in 0.3 s", "swipe -2.5 0.4 2.5 0.4 0.3", {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}},
        {"the same row in one frame's move", "swipe -2.5 0.4 2.5 0.4 0", {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}},
        {"down column 4, past the grid's edge", "swipe 1.5 3.4 1.5 -4 0.2", {{4, 5}, {4, 4}, {4, 3}, {4, 2}, {4, 1}, {4, 0}}},
        {"from below the grid onto it", "swipe 0 -4 0 0.4 0.2", {}},
        {"a press that stays", "swipe -0.5 -1.6 -0.55 -1.6 0.1", {{2, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Strokes are never stored, so opening the editor again gives each case a blank grid.
        openEditor();
        pick(2);
        const std::vector<std::string> before = tags();
        run(c.swipe);
        std::vector<std::string> expected = before;
        // Cells are listed column by column, six to a column: column 4, row 2 is entry 4 * 6 + 2 =
        // 26.
        for (auto [col, row] : c.painted) expected[static_cast<std::size_t>(col * 6 + row)] = "Rouge";
        EXPECT_EQ(tags(), expected);
    }
    // Once released, the pointer paints nothing more, and the next press paints with
    // what is picked then.
    openEditor();
    pick(3);
    // The stroke runs from the centre of column 0 to that of column 1 and is released there, so
    // column 2 must keep its blank.
    run("swipe -2.5 -1.6 -1.5 -1.6 0.1");
    EXPECT_EQ(tag(0, 0), "Jaune");
    EXPECT_EQ(tag(1, 0), "Jaune");
    EXPECT_NE(tag(2, 0), "Jaune");
}

TEST_F(EditorTest, TheArrowsSlideOneItemOnAndAreRefusedWhileSlidingAndAtTheEnds) {
    openEditor();
    // Whether an arrow takes a press and whether it is drawn grey are read apart, because during a
    // slide it refuses presses and yet keeps its normal look.
    auto usable = [&](const char* arrow) { return json(std::string("object ") + arrow)["interactable"].get<bool>(); };
    // Drawn greyed only at an end, never for the short pause of a slide.
    auto greyed = [&](const char* arrow) {
        return json(std::string("drawn Canvas/") + arrow)["items"][0]["name"].get<std::string>().ends_with("#grey");
    };
    EXPECT_FALSE(usable("LeftButton")) << "at the first item the strip cannot go further left";
    EXPECT_TRUE(greyed("LeftButton"));
    EXPECT_TRUE(usable("RightButton"));
    EXPECT_FALSE(greyed("RightButton"));
    EXPECT_EQ(json("press RightButton")["accepted"], true);
    EXPECT_FALSE(usable("LeftButton"));
    EXPECT_FALSE(usable("RightButton")) << "no arrow while the strip slides";
    EXPECT_FALSE(greyed("RightButton")) << "usable before and after the slide, it does not blink";
    // Pressed in mid-slide, the arrow is refused and not queued: the strip stops at item 2, not 3.
    EXPECT_EQ(json("press RightButton")["accepted"], false);
    run("wait 0.5");
    EXPECT_EQ(json("state")["values"]["PaletteButtons.ColorSelected"], 2) << "the next item stops the strip";
    EXPECT_TRUE(usable("LeftButton"));
    EXPECT_FALSE(greyed("LeftButton"));
    // The strip has 15 places: items 1 to 14, then the secret cube, which counts as 0. From item
    // 2, twelve presses reach item 14 and the thirteenth reaches the cube.
    for (int i = 0; i < 13; ++i) {
        run("press RightButton");
        run("wait 0.5");
    }
    EXPECT_EQ(json("state")["values"]["PaletteButtons.ColorSelected"], 0) << "the last item picks nothing";
    // The selector sits at x 0, so a cube within 0.4 of it is the one being pointed at.
    EXPECT_NEAR(json("object PaletteStrip/CubeSecret")["x"].get<double>(), 0, 0.4);
    EXPECT_FALSE(usable("RightButton"));
    EXPECT_TRUE(greyed("RightButton"));
    EXPECT_FALSE(greyed("LeftButton"));
    // 0.4 is the width scale of an item at rest; other items grow past 0.6 under the selector.
    EXPECT_EQ(json("object PaletteStrip/CubeSecret")["sx"], 0.4) << "the secret cube is never magnified";
    run("press LeftButton");
    run("wait 0.5");
    EXPECT_EQ(json("state")["values"]["PaletteButtons.ColorSelected"], 14);
}

// The strip shows its items between its arrows only: none runs off the window nor lies
// under an arrow, at rest or sliding, from its first item to its last; five show at rest.
TEST_F(EditorTest, TheStripShowsItsItemsBetweenItsArrowsOnly) {
    openEditor();
    // Turns a drawing's centre and size into its edges: low x, low y, high x, high y.
    auto box = [](const nlohmann::json& d) {
        const double x = d["x"], y = d["y"], w = d["w"], h = d["h"];
        return std::array<double, 4>{x - w / 2, y - h / 2, x + w / 2, y + h / 2};
    };
    // Two boxes meet only if they overlap by more than half a unit on both axes. With one ending
    // at 100 and the next starting at 99.6, the overlap of 0.4 passes as mere touching.
    auto meets = [](const std::array<double, 4>& a, const std::array<double, 4>& b) {
        return a[0] < b[2] - 0.5 && b[0] < a[2] - 0.5 && a[1] < b[3] - 0.5 && b[1] < a[3] - 0.5;
    };
    const auto left = box(json("drawn Canvas/LeftButton")["items"][0]);
    const auto right = box(json("drawn Canvas/RightButton")["items"][0]);
    const char* items[] = {"PaletteBleu", "PaletteRouge", "PaletteJaune", "PaletteVert", "PaletteBlanche",
                           "ExplodeCube", "HalloweenCube", "CrunchBleu", "CrunchJaune", "CrunchBlanc",
                           "CrunchVert", "CrunchRouge", "IceCube", "Twister", "CubeSecret"};
    // Checks each drawing of each item against the window's width of 540 and both arrows, and
    // returns how many drawings there were. An item that is not shown has an empty list and adds
    // nothing.
    auto shown = [&](const std::string& when) {
        int n = 0;
        for (const char* item : items) {
            const nlohmann::json drawn = json(std::string("drawn PaletteStrip/") + item)["items"];
            for (const auto& d : drawn) {
                ++n;
                const auto b = box(d);
                EXPECT_TRUE(b[0] >= 0 && b[2] <= 540) << item << " runs off the window " << when;
                EXPECT_FALSE(meets(b, left) || meets(b, right)) << item << " lies under an arrow " << when;
            }
        }
        return n;
    };
    run("wait 0.5");
    // At the first item nothing lies to the left of the selector, so of the five places only the
    // middle one and the two on its right are filled.
    EXPECT_GE(shown("at the first item"), 3);
    for (int i = 0; i < 14; ++i) {
        run("press RightButton");
        // Six frames after the press the strip is still moving, which is when an item could slip
        // under an arrow. The count is left unchecked here, as items come and go during a slide.
        run("frames 6");
        shown("sliding from item " + std::to_string(i));
        run("wait 0.5");
        const int n = shown("at item " + std::to_string(i + 1));
        // Counting places from 0 to 14, the strip now rests at place i + 1. Only places 2 to 12
        // have two neighbours on each side, which makes five; nearer the ends there are fewer.
        if (i >= 1 && i <= 11) {
            EXPECT_EQ(n, 5) << "at item " << i + 1;
        }
    }
}

TEST_F(EditorTest, TheItemUnderTheSelectorGrowsAndIsSetBackOnceItLeaves) {
    openEditor();
    run("wait 0.5");
    const nlohmann::json grown = json("object PaletteStrip/PaletteBleu");
    // The width is held to a range and the height to one value: 2.2 at rest plus 0.15 * 7 gives
    // 3.25.
    EXPECT_GT(grown["sx"].get<double>(), 0.6);
    EXPECT_LE(grown["sx"].get<double>(), 0.64);
    EXPECT_NEAR(grown["sy"].get<double>(), 2.2 + 0.15 * 7, 0.01);
    run("press RightButton");
    run("wait 0.5");
    // Compared exactly: the item has to get its resting scale back in full, with no remainder from
    // the growth.
    EXPECT_EQ(json("object PaletteStrip/PaletteBleu")["sx"], 0.4);
    EXPECT_EQ(json("object PaletteStrip/PaletteBleu")["sy"], 2.2);
    EXPECT_GT(json("object PaletteStrip/PaletteRouge")["sx"].get<double>(), 0.6);
}

TEST_F(EditorTest, TheResetFiresAfterTwoSecondsHeldAndARingFillsMeanwhile) {
    storeAndOpen(uniform(2, "3"));
    run("down ResetButton");
    run("wait 1.9");
    // The ring shows the share of the hold that has passed: 1.9 s of 2 s is 0.95.
    EXPECT_NEAR(json("object ResetButton/LoadingCircularBar")["fill"].get<double>(), 0.95, 0.01);
    run("up ResetButton");
    EXPECT_EQ(json("object ResetButton/LoadingCircularBar")["fill"], 0.0);
    EXPECT_EQ(tag(3, 3), "Rouge") << "released at 1.9 s: nothing happens";
    // Releasing early puts the timer back to its full 2 s, so two short holds never add up to a
    // reset.
    EXPECT_EQ(json("field LevelEditor LevelEditor.TimerReset")["value"], 2.0);

    run("down ResetButton");
    // Just past the 2 s limit, and the button is still down: the reset comes from the time held,
    // not from the release.
    run("wait 2.05");
    EXPECT_EQ(tags(), std::vector<std::string>(36, "EditorCube"));
    run("up ResetButton");
    EXPECT_EQ(stored(), uniform(2, "3")) << "the reset leaves the stored level alone";
}

TEST_F(EditorTest, TheGridStartsFromTheStoredLevelOrElseTheDefaultGrid) {
    openEditor();
    EXPECT_EQ(tags(), std::vector<std::string>(36, "EditorCube"));

    std::vector<int> codes(36, 1);
    // Entries 0, 7 and 35 are the cells (0,0), (1,1) and (5,5), since an entry is column * 6 +
    // row. All three kinds have codes above the colours', and 12 is white here although item 12 of
    // the strip is red.
    codes[0] = 6, codes[7] = 14, codes[35] = 12;
    storeAndOpen(record(codes, "4"));
    EXPECT_EQ(tag(0, 0), "ExplodeInstantCube");
    EXPECT_EQ(tag(1, 1), "Twister");
    EXPECT_EQ(tag(5, 5), "CBlanc");
    EXPECT_EQ(tag(3, 2), "Bleu");
    EXPECT_EQ(json("field CoupsInputs TextInput.text")["value"], "4") << "the count comes back with the level";
    EXPECT_TRUE(notices().empty());

    run("log");
    // Three numbers fall far short of 36 cells and a count, so no board can be made of them.
    storeAndOpen("1,2,3");
    EXPECT_EQ(tags(), std::vector<std::string>(36, "EditorCube")) << "an unbuildable record gives the default grid";
    EXPECT_EQ(notices(), std::vector<std::string>{"Ce niveau ne peut pas être chargé."});
    EXPECT_NE(run("log").find("the stored level cannot be built"), std::string::npos);
    EXPECT_EQ(stored(), "1,2,3") << "and is kept as it was";
}

// The stored level starts with the count 5, which no case types, so any write shows as a changed
// record. Counts are kept as text because the record takes them as typed: 03 stays 03.
TEST_F(EditorTest, TryRequestsGiveOneMessageOrStoreTheRecordAsTyped) {
    const std::string complete = uniform(1, "5");
    const struct {
        const char* name;
        std::string count;
        bool blankCell;        // a cell is blanked by a reset before the request
        const char* message;   // the one message shown, or null
        std::string storedAfter;
    } cases[] = {
        {"empty", "", false, "Veuillez entrer le nombre de coups", complete},
        {"empty with blank cells", "", true, "Veuillez entrer le nombre de coups", complete},
        {"seven", "7", false, "6 coups maximum", complete},
        {"beyond an int", "99999999999", false, "6 coups maximum", complete},
        {"six", "6", false, nullptr, uniform(1, "6")},
        {"zero", "0", false, nullptr, uniform(1, "0")},
        {"negative", "-3", false, nullptr, uniform(1, "-3")},
        {"leading zero", "03", false, nullptr, uniform(1, "03")},
        {"a lone minus", "-", false, nullptr, complete},
        {"after a reset", "3", true, "Veuillez compléter tout les cubes", complete},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeAndOpen(complete);
        if (c.blankCell) {
            run("down ResetButton");
            run("wait 2.05");
            run("up ResetButton");
        }
        // Opening and resetting may have shown notices of their own; they are dropped so that only
        // the request's are compared.
        notices();
        run("type CoupsInputs " + c.count);
        run("press TryButton");
        EXPECT_EQ(stored(), complete) << "nothing is written before 0.7 s";
        // Together with the check before it, this brackets the write: absent right after the
        // press, present by 0.75 s.
        run("wait 0.75");
        EXPECT_EQ(notices(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        EXPECT_EQ(stored(), c.storedAfter);
    }
}

TEST_F(EditorTest, OneBlankCellRefusesTheTry) {
    openEditor();
    // Paints 35 cells with the item picked on opening and leaves out column 4, row 2.
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 6; ++r)
            if (c != 4 || r != 2) run("tapcell " + std::to_string(c) + " " + std::to_string(r));
    run("type CoupsInputs 2");
    notices();
    run("press TryButton");
    // Read with no wait in between: a refusal is told at once, without the delay of an accepted
    // try.
    EXPECT_EQ(notices(), std::vector<std::string>{"Veuillez compléter tout les cubes"});
    run("tapcell 4 2");
    // The same request passes once the cell is filled, so a refusal leaves the editor open to
    // input.
    run("press TryButton");
    run("wait 0.75");
    EXPECT_EQ(stored(), uniform(1, "2"));
}

TEST_F(EditorTest, APaintedGridIsStoredColumnByColumn) {
    openEditor();
    pick(2);
    for (int r = 0; r < 6; ++r) run("tapcell 0 " + std::to_string(r));
    pick(3);
    for (int c = 1; c < 6; ++c)
        for (int r = 0; r < 6; ++r) run("tapcell " + std::to_string(c) + " " + std::to_string(r));
    run("keys CoupsInputs 2");
    run("press TryButton");
    run("wait 0.75");
    std::vector<int> codes(36, 0);
    // The first six entries are column 0. Stored row by row, the red cells would be entries 0, 6,
    // 12 and so on instead. The zeros in the rest are yellow cells, not blanks.
    for (int r = 0; r < 6; ++r) codes[static_cast<std::size_t>(r)] = 2;
    EXPECT_EQ(stored(), record(codes, "2"));
}

TEST_F(EditorTest, AfterAnAcceptedTryAndWhileTheQuitPanelIsOpenTheEditorTakesNoInput) {
    storeAndOpen(uniform(1, "5"));
    // Red is picked over a blue grid, so any tap that gets through shows as a changed tag.
    pick(2);
    run("press ButtonQuit");
    run("tapcell 1 1");
    EXPECT_EQ(tag(1, 1), "Bleu") << "no painting under the quit panel";
    // Lets the quit panel finish opening before its Cancel button is pressed.
    run("wait 0.8");
    EXPECT_EQ(json("press CanvasQuit/Image/Cancel")["accepted"], true);
    run("wait 0.6");
    run("tapcell 1 1");
    EXPECT_EQ(tag(1, 1), "Rouge");

    run("type CoupsInputs 4");
    run("press TryButton");
    run("tapcell 2 2");
    EXPECT_EQ(tag(2, 2), "Bleu") << "no painting once the try is accepted";
    run("press TryButton");
    run("wait 0.75");
    // The cover's opening animation has played once after two presses, so the second neither
    // restarted it nor began another try.
    EXPECT_EQ(plays("CanvasQuit/TryIt", "NewWinAnim"), 1) << "a second request starts nothing";
}

// The editor's own control forgets the working level: this visit keeps its grid, says
// so, and the next visit opens on the default grid.
TEST_F(EditorTest, TheForgetControlForgetsTheWorkingLevel) {
    storeAndOpen(uniform(3, "2"));
    notices();
    EXPECT_EQ(json("press ForgetButton")["accepted"], true);
    // Forgetting leaves an empty string under the key rather than removing it, and the editor
    // takes that as no level.
    EXPECT_EQ(stored(), "");
    EXPECT_EQ(tag(0, 0), "Vert");
    EXPECT_EQ(notices(), std::vector<std::string>{"The next visit opens on a blank grid"});
    openEditor();
    EXPECT_EQ(tag(0, 0), "EditorCube");
}

// Reopened on the stored level, the moves field shows the level's count as it was typed.
TEST_F(EditorTest, TheMovesFieldShowsTheStoredLevelsCount) {
    // 03 is the telling case: a count that went through a number on its way would come back as 3.
    for (const char* count : {"2", "6", "03"}) {
        SCOPED_TRACE(count);
        storeAndOpen(uniform(3, count));
        EXPECT_EQ(json("field CoupsInputs TextInput.text")["value"], count);
    }
    run("set plain EditorScript text ");
    openEditor();
    EXPECT_EQ(json("field CoupsInputs TextInput.text")["value"], "") << "no level: the field waits for a count";
}

TEST_F(EditorTest, ForgettingTheRecordLeavesTheGridForThisVisit) {
    storeAndOpen(uniform(3, "2"));
    // Calls the method directly, without the button. The result is the same: the record is emptied
    // at once and the grid only changes on the next opening.
    run("invoke LevelEditor LevelEditor.Modifier");
    EXPECT_EQ(stored(), "");
    EXPECT_EQ(tag(0, 0), "Vert");
    openEditor();
    EXPECT_EQ(tag(0, 0), "EditorCube");
}

}  // namespace
}  // namespace test
