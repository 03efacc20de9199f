// The ways between the editor, the try and the chapter: each covers, loads in the
// background, carries the overlay over and lets it go a fixed time after the load.
#include "editor_fixture.h"

#include "engine/primitives.h"

#include <algorithm>

namespace test {
namespace {


struct Flows : EditorTest {
    // The surviving "CanvasQuit", or null.
    eng::GameObject* carried() {
        for (eng::GameObject* o : engine->persistentRoots())
            if (o->name() == "CanvasQuit") return o;
        return nullptr;
    }
    // Runs until `scene` has been loaded anew (its first object is another one); then the
    // seconds until the carried overlay is gone.
    double carriedFor(const std::string& scene) {
        auto first = [&]() -> eng::GameObject::Id {
            const auto roots = engine->roots();
            return roots.empty() ? 0 : roots.front()->id();
        };
        const eng::GameObject::Id before = first();
        auto loaded = [&] { return engine->activeScene() == scene && first() != before; };
        for (int f = 0; f < 240 && !loaded(); ++f) run("frames 1");
        EXPECT_TRUE(loaded()) << scene;
        EXPECT_NE(carried(), nullptr) << "the overlay is carried over the load";
        const double loadedAt = engine->time().time;
        for (int f = 0; f < 240 && carried(); ++f) run("frames 1");
        return carried() ? -1 : engine->time().time - loadedAt;
    }
    void paintAndTry(const std::string& rec, const std::string& count) {
        storeAndOpen(rec);
        run("type CoupsInputs " + count);
        run("press TryButton");
    }
    void playMove(const char* colour, int c, int r) {
        run(std::string("press Canvas/Palette/") + colour);
        run("tapcell " + std::to_string(c) + " " + std::to_string(r));
        run("wait 1");
    }
    void waitForPanel(const char* path, const char* state) {
        for (int f = 0; f < 240 && plays(path, state) < 1; ++f) run("frames 1");
        EXPECT_EQ(plays(path, state), 1) << path;
        run("wait 0.8");  // the panel slides in
    }
};

// Blue but for one red cell at 1.0: one move.
std::string oneMove() {
    std::vector<int> codes(36, 1);
    codes[6] = 2;
    return record(codes, "1");
}

TEST_F(Flows, PaintTryLoseRetryWinModifyBackAndQuit) {
    run("value ResourcesToLoad.currentChapitre LevelSelection");
    paintAndTry(oneMove(), "1");
    EXPECT_NEAR(carriedFor("EditorGame"), 2.0, 0.05);

    // Lost: a move that leaves two colours.
    run("wait 0.2");
    playMove("PaletteJaune", 2, 2);
    waitForPanel("CanvasQuit/Fail", "NewLooseAnim");
    EXPECT_EQ(json("press CanvasQuit/Fail/RetryButton")["accepted"], true);
    EXPECT_FALSE(json("object CanvasQuit/Fail/BackButton")["interactable"].get<bool>()) << "one flow per panel";
    EXPECT_NEAR(carriedFor("EditorGame"), 1.4, 0.05);
    EXPECT_EQ(json("field Grid EditorGridNew.Record")["value"], oneMove()) << "the retry plays the same level";

    // Won: the success panel, then modify.
    run("wait 1.2");
    playMove("PaletteBleu", 1, 0);
    waitForPanel("CanvasQuit/Succes", "NewWinAnim");
    EXPECT_EQ(json("press CanvasQuit/Succes/ModifyButton")["accepted"], true);
    EXPECT_EQ(json("press CanvasQuit/Succes/ModifyButton")["accepted"], false) << "a second press is ignored";
    EXPECT_FALSE(json("object CanvasQuit/Succes/SendButton")["interactable"].get<bool>());
    EXPECT_NEAR(carriedFor("LevelEditor"), 1.5, 0.05);
    EXPECT_EQ(tag(1, 0), "Rouge") << "the editor reopens with the level as it was tried";
    EXPECT_EQ(tag(0, 0), "Bleu");

    // Tried again and won, then back to the editor from the success panel.
    run("type CoupsInputs 1");
    run("press TryButton");
    ASSERT_TRUE(runUntilScene("EditorGame", 3));
    run("wait 2.2");
    playMove("PaletteBleu", 1, 0);
    waitForPanel("CanvasQuit/Succes", "NewWinAnim");
    EXPECT_EQ(json("press CanvasQuit/Succes/BackButton")["accepted"], true);
    EXPECT_EQ(plays("CanvasQuit/Succes", "ReturnWinScreen"), 1);
    EXPECT_EQ(plays("CanvasQuit/Image/Confirm", "QuitButtons-1.2 scales"), 1);
    EXPECT_NEAR(carriedFor("LevelEditor"), 1.5, 0.1);
    EXPECT_EQ(json("state")["values"]["PaletteButtons.ColorSelected"], 1) << "cleared, then the strip picks again";
    EXPECT_EQ(stored(), oneMove());

    // Leaving for the chapter empties the working level.
    run("press ButtonQuit");
    run("wait 0.8");
    EXPECT_EQ(json("press CanvasQuit/Image/Confirm")["accepted"], true);
    EXPECT_EQ(json("press CanvasQuit/Image/Confirm")["accepted"], false);
    EXPECT_FALSE(json("object CanvasQuit/Image/Cancel")["interactable"].get<bool>());
    EXPECT_NEAR(carriedFor("LevelSelection"), 1.5, 0.1);
    EXPECT_EQ(stored(), "");
}

// Every way back from the try reopens the editor with the level's moves in their field.
TEST_F(Flows, BackFromATryTheMovesFieldKeepsTheLevelsCount) {
    const struct {
        const char* move;
        const char* panel;
        const char* state;
        const char* back;
    } cases[] = {{"PaletteBleu", "CanvasQuit/Succes", "NewWinAnim", "CanvasQuit/Succes/BackButton"},
                 {"PaletteBleu", "CanvasQuit/Succes", "NewWinAnim", "CanvasQuit/Succes/ModifyButton"},
                 {"PaletteJaune", "CanvasQuit/Fail", "NewLooseAnim", "CanvasQuit/Fail/BackButton"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.back);
        paintAndTry(oneMove(), "1");
        ASSERT_TRUE(runUntilScene("EditorGame", 3));
        run("wait 2.2");
        playMove(c.move, 1, 0);
        waitForPanel(c.panel, c.state);
        run(std::string("press ") + c.back);
        EXPECT_GT(carriedFor("LevelEditor"), 0);
        EXPECT_EQ(json("field CoupsInputs TextInput.text")["value"], "1");
    }
}

// The try has a way out before it ends, the back button or Escape: the failure panel,
// whose back leads to the editor and whose retry plays the level again.
TEST_F(Flows, TheTryHasAWayOutBeforeItEnds) {
    for (const char* way : {"press GiveUpButton", "key Escape"}) {
        SCOPED_TRACE(way);
        paintAndTry(oneMove(), "1");
        ASSERT_TRUE(runUntilScene("EditorGame", 3));
        run("wait 2.2");
        const auto controls = json("controls")["controls"];
        EXPECT_NE(std::find(controls.begin(), controls.end(), "Canvas/GiveUpButton"), controls.end());
        run(way);
        waitForPanel("CanvasQuit/Fail", "NewLooseAnim");
        EXPECT_EQ(plays("CanvasQuit/Succes", "NewWinAnim"), 0);
        run("press Canvas/Palette/PaletteBleu");
        run("tapcell 1 0");
        run("wait 2");
        EXPECT_EQ(tag(1, 0), "Rouge") << "the grid takes no move once the try is given up";
        EXPECT_EQ(plays("CanvasQuit/Succes", "NewWinAnim"), 0);
        EXPECT_EQ(json("press CanvasQuit/Fail/BackButton")["accepted"], true);
        EXPECT_NEAR(carriedFor("LevelEditor"), 1.4, 0.05);
    }
}

TEST_F(Flows, BackToTheEditorFromAFailureAndLeavingWithNoChapterRecorded) {
    paintAndTry(oneMove(), "1");
    ASSERT_TRUE(runUntilScene("EditorGame", 3));
    run("wait 2.2");
    playMove("PaletteJaune", 2, 2);
    waitForPanel("CanvasQuit/Fail", "NewLooseAnim");
    run("press CanvasQuit/Fail/BackButton");
    EXPECT_EQ(json("press CanvasQuit/Fail/RetryButton")["accepted"], false);
    EXPECT_NEAR(carriedFor("LevelEditor"), 1.4, 0.05);
    EXPECT_EQ(tag(1, 0), "Rouge");

    run("press ButtonQuit");
    run("wait 0.8");
    run("press CanvasQuit/Image/Confirm");
    EXPECT_TRUE(runUntilScene("quartiers", 3)) << "no chapter recorded: the chapter map";
}

TEST_F(Flows, TheLevelSelectionOpensTheEditorOnceHoweverOftenItsButtonIsPressed) {
    // A player past the first level: no greeting covers the screen.
    run(R"(set plain AvancementTest text {"Data":[5,0,0,0,0,0,0,0]})");
    run("scene LevelSelection");
    run("wait 1");
    EXPECT_EQ(json("press EditorButton")["accepted"], true);
    run("frames 5");
    // The sign covers the button now; the press arrives all the same as the direct call.
    run("invoke CanvasQuitLevel LvlPresentation.LevelEditorLaunch");
    EXPECT_EQ(plays("CanvasQuitLevel/Editor", "AnimEditorPanneau"), 1);
    EXPECT_TRUE(runUntilScene("LevelEditor", 3));
    run("wait 2");
    EXPECT_EQ(tags(), std::vector<std::string>(36, "EditorCube"));
    EXPECT_EQ(engine->find("CanvasQuitLevel"), nullptr) << "the sign goes once the editor is uncovered";
}

// Back from the editor, the page's own sign and the one that covered the way there are
// both up for a moment: the older is still lifting off the page and goes by itself. A
// level launched then (the direct call: the way back's cover usually takes presses for
// that long) goes with the page's own sign, not with the one on its way out, which
// would leave the level unopened and the page's levels locked.
TEST_F(Flows, ALevelLaunchedWhileTheEditorsSignStillLiftsOffThePageOpens) {
    run(R"(set plain AvancementTest text {"Data":[3,0,0,0,0,0,0,0]})");
    run("set secure JsonResource text A");
    run("value ResourcesToLoad.currentChapitre LevelSelection");
    run("scene LevelSelection");
    run("wait 1");
    EXPECT_EQ(json("press EditorButton")["accepted"], true);
    ASSERT_TRUE(runUntilScene("LevelEditor", 3));
    run("press ButtonQuit");
    run("wait 0.1");
    run("press CanvasQuit/Image/Confirm");
    ASSERT_TRUE(runUntilScene("LevelSelection", 3));
    run("wait 0.3");  // the level buttons take presses a moment after the page opens
    ASSERT_EQ(engine->findWithTag("CanvasQuitLevel").size(), 2u) << "the editor's sign still lifts off the page";
    run("invoke CanvasLevels/Panel/ScrollView/Content/Levels/1 ButtonsLevels.Level");
    EXPECT_TRUE(runUntilScene("Game", 5)) << "level 1 opens";
}

TEST_F(Flows, AStaleTryIsNeverLoaded) {
    paintAndTry(oneMove(), "1");
    // The count goes before the record is written: the cover lifts and nothing loads.
    run("type CoupsInputs ");
    run("wait 0.75");
    EXPECT_EQ(notices(), std::vector<std::string>{"Veuillez entrer le nombre de coups"});
    EXPECT_EQ(plays("CanvasQuit/TryIt", "ReturnWinScreen"), 1);
    run("wait 1.5");
    EXPECT_EQ(engine->activeScene(), "LevelEditor");
    EXPECT_EQ(carried(), nullptr);
    run("type CoupsInputs 1");
    run("press TryButton");
    EXPECT_TRUE(runUntilScene("EditorGame", 3)) << "the editor takes requests again";
}

// Each panel of the editor and of the try dims what lies under it and takes its presses;
// Escape is its way back to the editor (the quit question: its "no").
TEST_F(Flows, UnderAnOpenPanelTheScreenTakesNoPressAndEscapeGoesBack) {
    struct Case {
        const char* move;  // the try's move: a win or a loss
        const char* panel;
        const char* state;
    } cases[] = {{"PaletteBleu", "CanvasQuit/Succes", "NewWinAnim"}, {"PaletteJaune", "CanvasQuit/Fail", "NewLooseAnim"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel);
        paintAndTry(oneMove(), "1");
        ASSERT_TRUE(runUntilScene("EditorGame", 3));
        run("wait 2.2");
        playMove(c.move, 1, 0);
        waitForPanel(c.panel, c.state);
        auto under = json("press Canvas/Palette/PaletteRouge");
        EXPECT_EQ(under["accepted"], false);
        EXPECT_EQ(under.value("why", ""), "covered by CanvasQuit/Blocker");
        EXPECT_EQ(json("key Escape")["handled"], true);
        EXPECT_NEAR(carriedFor("LevelEditor"), c.state == std::string("NewWinAnim") ? 1.5 : 1.4, 0.1) << "back in the editor";
        EXPECT_EQ(tag(1, 0), "Rouge");
    }

    run("press ButtonQuit");
    run("wait 0.8");
    auto under = json("press TryButton");
    EXPECT_EQ(under["accepted"], false);
    EXPECT_EQ(under.value("why", ""), "covered by CanvasQuit/Blocker");
    EXPECT_EQ(json("key Escape")["handled"], true);
    run("wait 1");
    EXPECT_EQ(json("object CanvasQuit/Image")["anim"], "UnQuitScreen") << "Escape is the quit question's no";
    EXPECT_EQ(json("press TryButton")["accepted"], true);
}

}  // namespace
}  // namespace test
