// The palette: presses, frozen colours and the restricted palettes of the first levels.
#include "grid_fixture.h"

#include "scene_base/values.h"

using test::GridFixture;

namespace {
// Text rows run from the top down, so the last one is row 0: blue stands at 0.0, green at 1.0 and
// red fills the rest.
const char* kBoard = "RRRRRR\nRRRRRR\nRRRRRR\nRRRRRR\nRRRRRR\nBGRRRR\n";
// A colour's number is its index here plus one: PaletteRouge at index 1 is colour 2, PaletteVert
// at index 3 is colour 4.
const char* kButtons[] = {"PaletteBleu", "PaletteRouge", "PaletteJaune", "PaletteVert", "PaletteBlanche"};
}  // namespace

// Plays one board under several shown level numbers and reads which buttons are open, then presses
// a closed and an open button at shown level 1.
TEST_F(GridFixture, TheFirstLevelsRestrictThePalette) {
    struct Case {
        const char* shown;
        // Losses stored for level 3. They narrow its palette: "3" with none offers blue, red and
        // yellow, with three it offers red alone.
        int failures;
        const char* open;  // B R Y G W order of kButtons, '1' interactable
    } cases[] = {
        {"1", 0, "01000"}, {"2", 0, "01010"}, {"3", 0, "11100"}, {"3", 3, "01000"}, {"4", 0, "11111"}, {"41", 0, "11111"},
    };
    // One board serves all the cases, because the restriction follows the shown level number and
    // not the level loaded.
    levels({{kBoard, 2}});
    for (const auto& c : cases) {
        // Both values must be in place before play starts the scene, since the buttons are read
        // straight after it.
        shared::LevelPresentationCurrent = c.shown;
        plain.setInt("Nbre_Echec_Level_3", c.failures);
        play(1);
        std::string open;
        // Appends in the order of kButtons, so with red and green open the string reads "01010".
        for (const char* b : kButtons) open += engine->find(b)->get<eng::Button>()->interactable ? '1' : '0';
        EXPECT_EQ(open, c.open) << "shown level " << c.shown << ", failures " << c.failures;
    }
    // The last case left the shown level at 41, where all five colours are open, so level 1 has to
    // be set again before a refusal can be seen.
    shared::LevelPresentationCurrent = "1";
    play(1);
    // A refused press still names the button it reached; the accepted flag alone tells the two
    // answers apart.
    EXPECT_EQ(run("press PaletteBleu"), R"({"accepted":false,"pressed":"PaletteBleu"})");
    EXPECT_EQ(run("press PaletteRouge"), R"({"accepted":true,"pressed":"PaletteRouge"})");
    EXPECT_EQ(shared::ColorSelected(), 2);
}

TEST_F(GridFixture, APressSelectsItsColourWithSoundAndSplashOnlyWhilePlayIsAllowed) {
    levels({{kBoard, 2}});
    play(1);
    // Reading the sounds also empties the list, so the next read holds what came after this point.
    run("sounds");
    select(4);
    EXPECT_EQ(shared::ColorSelected(), 4);
    auto sounds = run("sounds");
    // The press may play one or the other of two clips, so the test takes either.
    EXPECT_TRUE(sounds.find(R"("clip":"Blob1")") != std::string::npos ||
                sounds.find(R"("clip":"Blob2")") != std::string::npos);
    EXPECT_NE(sounds.find(R"("volume":8.0)"), std::string::npos);
    EXPECT_NE(run("object PaletteVert/VertEffect").find(R"("anim":"VertSplash")"), std::string::npos);
    EXPECT_NE(run("object PaletteVert").find(R"("anim":"MoovePalette")"), std::string::npos);
    // The current-colour picture follows the selection. Its sprite is PaletteVerte, spelled
    // differently from the button PaletteVert.
    EXPECT_NE(run("object CurrentPalette").find(R"("sprite":"PaletteVerte")"), std::string::npos);
    // With play closed by hand the press on blue must leave green selected, which shows that a
    // refusal keeps the old colour and does not clear it.
    shared::CanPlay = false;
    select(1);
    EXPECT_EQ(shared::ColorSelected(), 4) << "no selection while play is not allowed";
}

TEST_F(GridFixture, IceFreezesTheMovesColourAndAFrozenButtonOnlyGivesFrost) {
    // The ice is at 0.1, directly above the blue cube tapped at 0.0, so this first move reaches
    // it.
    levels({{"RRRRRR\nRRRRRR\nRRRRRR\nRRRRRR\nIRRRRR\nBRRRRR\n", 3}});
    play(1);
    select(4);
    tapCell(0, 0);
    ASSERT_GT(framesUntilPlayable(), 0);
    EXPECT_EQ(tag(0, 1), "Vert") << "the ice takes the move's colour";
    // Green is number 4, the colour just played: the freeze shows both in the shared state and as
    // the button's Gel child turning active.
    EXPECT_FALSE(shared::paletteUsable(4)());
    EXPECT_TRUE(engine->find("PaletteVert/Gel")->activeSelf());
    EXPECT_EQ(shared::ColorSelected(), 0) << "the selection is cleared at the end of the move";
    // Red is picked first so that the refused press on green has a selection it could lose. The
    // sounds are read after it, which keeps red's own sound out of the check below.
    select(2);
    run("sounds");
    select(4);
    EXPECT_EQ(shared::ColorSelected(), 2) << "a frozen colour keeps the previous selection";
    // The whole answer is compared, so a normal press sound played beside the frost would fail
    // here.
    EXPECT_EQ(run("sounds"), R"({"sounds":[{"clip":"Ice_Sound","source":"Canvas/Palette","volume":10.0}]})");
    EXPECT_NE(run("object PaletteVert/IceAnim2").find(R"("anim":"IceAnime")"), std::string::npos);
}

// The second press comes between the tap and the move it starts. If it were taken, the cubes could
// turn one colour while the ice froze another, so the cubes, the ice and the palette are all
// checked.
TEST_F(GridFixture, APressInTheFrameAfterATapWaitsForTheNextMoveSoOneMoveHasOneColour) {
    // Ice in the flood: it takes the move's colour and freezes it on the palette.
    levels({{"RRRRRR\nRRRRRR\nRRRRRR\nRRRRRR\nIRRRRR\nBBRRRR\n", 3}});
    play(1);
    select(3);  // yellow
    tapCell(0, 0);
    select(1);  // blue, while the yellow move is marked but not begun
    EXPECT_EQ(shared::ColorSelected(), 3) << "refused";
    ASSERT_GE(framesUntilPlayable(300), 0);
    EXPECT_EQ(tag(0, 0), "Jaune");
    EXPECT_FALSE(shared::paletteUsable(3)) << "the ice froze the move's colour";
    EXPECT_TRUE(shared::paletteUsable(1));
    select(1);
    EXPECT_EQ(shared::ColorSelected(), 1) << "taken once the move is over";
}

TEST_F(GridFixture, TheKeyboardPicksColoursInScreenOrderMovesACursorAndTapsItsCube) {
    // The one cube that is not red is the blue one at 1.0, so turning it red wins the level. The
    // cursor is led there below.
    levels({{"RRRRRR\nRRRRRR\nRRRRRR\nRRRRRR\nRRRRRR\nRBRRRR\n", 2}});
    play(1);
    EXPECT_EQ(run("key 4"), R"({"handled":true,"key":"4"})");
    EXPECT_EQ(shared::ColorSelected(), 4) << "the fourth button from the left: green";
    EXPECT_EQ(run("key 2"), R"({"handled":true,"key":"2"})");
    EXPECT_EQ(shared::ColorSelected(), 2);
    EXPECT_EQ(run("key Return"), R"({"handled":false,"key":"Return"})") << "no cursor yet";
    EXPECT_EQ(run("key Up"), R"({"cursor":"0.0","handled":true,"key":"Up"})") << "the first arrow shows the cursor";
    // Column 0 is the left edge: the key is still handled, but the cursor neither leaves the grid
    // nor wraps round.
    EXPECT_EQ(run("key Left"), R"({"cursor":"0.0","handled":true,"key":"Left"})") << "it stays on the grid";
    EXPECT_EQ(run("key Right"), R"({"cursor":"1.0","handled":true,"key":"Right"})");
    // Looks for the cursor among the items drawn for cell 1.0, so it answers true only while the
    // cursor is shown on that cell.
    auto cursorDrawn = [&] { return run("drawn 1.0").find(R"("name":"#cursor")") != std::string::npos; };
    EXPECT_TRUE(cursorDrawn());

    // A panel over the grid hides the cursor until it closes.
    EXPECT_EQ(run("key Escape"), R"({"handled":true,"key":"Escape"})") << "the quit question, with no cursor over it";
    run("wait 1");
    EXPECT_FALSE(cursorDrawn());
    // The same key closes the question that it opened.
    EXPECT_EQ(run("key Escape"), R"({"handled":true,"key":"Escape"})");
    run("wait 1");
    EXPECT_TRUE(cursorDrawn()) << "back once the question is gone";

    // Space taps the cube under the cursor with the colour picked by key 2 above.
    EXPECT_EQ(run("key Space"), R"({"cursor":"1.0","handled":true,"key":"Space"})");
    ASSERT_GE(framesUntilPlayable(300), 0);
    EXPECT_EQ(tag(1, 0), "Rouge") << "the cursor's cube took the picked colour";
    EXPECT_TRUE(grid().Win);

    // Over the win panel, the keys reach nothing below it, and no cursor shows.
    run("wait 1.5");
    EXPECT_EQ(run("key 1"), R"({"handled":false,"key":"1"})");
    EXPECT_EQ(run("key Return"), R"({"handled":false,"key":"Return"})");
    EXPECT_FALSE(cursorDrawn());

    // The next scene starts without one.
    play(1);
    EXPECT_FALSE(cursorDrawn());
    EXPECT_EQ(run("key Return"), R"({"handled":false,"key":"Return"})") << "no cursor in a new scene";
    // The cursor begins at 0.0 again and not at 1.0, where the last scene left it.
    EXPECT_EQ(run("key Right"), R"({"cursor":"0.0","handled":true,"key":"Right"})") << "the first arrow starts it again";
}
