// One panel at a time on the puzzle screen: the blocker under an open panel, Escape, and
// the quit question's gate, on the real "Game" scene.
#include "flow_fixture.h"

#include "engine/panel_blocker.h"
#include "scene_base/values.h"

using test::FlowFixture;

namespace {

// Checks that an open panel keeps every other way of starting something shut, by pressing buttons,
// invoking their operations directly and sending Escape. The two helpers read the simulator's JSON
// answer to a press: whether it was accepted, and if not, the reason given. Each test loads the
// puzzle with play(), brings up a panel, then counts animation plays and looks at the blocker, the
// shared flags and the active scene. Game time has to run between these steps, since panels and
// scene changes take several frames.
struct PanelStack : FlowFixture {
    bool pressAccepted(const std::string& path) { return run("press " + path).find(R"("accepted":true)") != std::string::npos; }
    std::string why(const std::string& path) {
        std::string out = run("press " + path);
        auto at = out.find(R"("why":")");
        // The 7 skips the length of "why":" itself, and the text runs to the next quote; an answer
        // without a reason gives an empty string.
        return at == std::string::npos ? std::string() : out.substr(at + 7, out.find('"', at + 7) - at - 7);
    }
};

}  // namespace

TEST_F(PanelStack, OverTheWinOrDefeatPanelNeitherTheHomeButtonNorEscapeOpensTheQuitQuestion) {
    struct Case {
        const char* how;
        const char* panel;
        const char* escapeLeadsTo;  // Escape is the panel's way out
    } cases[] = {
        {"win", "CanvasQuit/GameWin", "quartiers"},
        {"defeat", "CanvasQuit/GameOver", "quartiers"},
    };
    // Both cases run in one engine, so the second also starts from whatever the first left behind.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const std::string how = c.how;
        play(4, how == "win" ? kWinChapter : kLoseChapter);
        if (how == "win") win();
        else lose();
        EXPECT_EQ(why("Canvas/ButtonQuit"), "covered by CanvasQuit/Blocker");
        EXPECT_EQ(why("Canvas/ButtonRestart"), "covered by CanvasQuit/Blocker");
        // Invoking calls the operation without a press, so the blocker cannot be what stops it;
        // the operation has to refuse by itself.
        run("invoke Canvas/ButtonQuit Buttons.Return");
        // Gives a wrongly opened question time to start its animation before the count is read.
        run("frames 30");
        EXPECT_EQ(plays("CanvasQuit/Image", "QuitScreen"), 0) << "the home button's operation is refused too";
        EXPECT_EQ(run("key Escape"), R"({"handled":true,"key":"Escape"})");
        ASSERT_TRUE(runUntil([&] { return engine->activeScene() == c.escapeLeadsTo; }));
        EXPECT_EQ(plays("CanvasQuit/Image", "QuitScreen"), 0);
        // The blocker is looked up after the scene change, so its canvas has to outlive "Game";
        // the wait lets the panel finish closing there.
        run("wait 1.5");
        EXPECT_FALSE(engine->find("CanvasQuit/Blocker")->activeInHierarchy()) << "the panel closed over the next screen";
    }
}

TEST_F(PanelStack, TheQuitQuestionDimsTheScreenAndEscapeCancelsIt) {
    play(4);
    EXPECT_FALSE(engine->find("CanvasQuit/Blocker")->activeInHierarchy());
    ASSERT_TRUE(pressAccepted("Canvas/ButtonQuit"));
    run("wait 0.5");
    // The last two hex digits are the opacity: 0x66 is 102, and 102 / 255 = 0.4.
    EXPECT_NE(run("object CanvasQuit/Blocker").find(R"("color":"#00000066")"), std::string::npos) << "about 40 % black";
    EXPECT_EQ(why("Palette/PaletteRouge"), "covered by CanvasQuit/Blocker");
    // The covered palette button must not have selected its colour either.
    EXPECT_EQ(shared::ColorSelected(), 0);
    EXPECT_TRUE(pressAccepted("CanvasQuit/Image/Cancel")) << "the panel's own buttons lie over the blocker";
    run("wait 2");  // closed, and its cancel re-armed
    EXPECT_TRUE(shared::CanPlay());
    EXPECT_FALSE(engine->find("CanvasQuit/Blocker")->activeInHierarchy());

    ASSERT_TRUE(pressAccepted("Canvas/ButtonQuit"));
    // Sent straight after the press, with no wait for the panel to slide in: Escape has to work on
    // a question that is still opening.
    EXPECT_EQ(run("key Escape"), R"({"handled":true,"key":"Escape"})");
    ASSERT_TRUE(runUntil([&] { return lastState("CanvasQuit/Image") == "UnQuitScreen"; }));
    run("wait 1");
    EXPECT_TRUE(shared::CanPlay()) << "Escape closed it as its cancel does";
    // Staying in "Game" tells a cancel from a confirm, which would have led to another screen.
    EXPECT_EQ(engine->activeScene(), "Game");
}

TEST_F(PanelStack, TheQuitQuestionNeverOpensOverAMove) {
    // A press in the frame after the tap (the move is marked, not yet begun) and one while
    // it plays out: neither opens the question, and play comes back after the move.
    for (int framesAfterTap : {0, 10}) {
        SCOPED_TRACE(framesAfterTap);
        play(4, kLoseChapter);
        ASSERT_TRUE(pressAccepted("Palette/PaletteRouge"));
        run("tapcell 0 0");
        run("frames " + std::to_string(framesAfterTap));
        run("invoke Canvas/ButtonQuit Buttons.Return");
        // Reaching the defeat animation shows that the move played to its end despite the invoked
        // home button.
        ASSERT_TRUE(runUntil([&] { return lastState("CanvasQuit/GameOver") == "NewLooseAnim"; }));
        EXPECT_EQ(plays("CanvasQuit/Image", "QuitScreen"), 0);
        EXPECT_FALSE(shared::RestartRequested());
        run("wait 0.5");
        // Leaves through the defeat panel, so the next round loads the puzzle anew instead of on
        // top of an open panel.
        run("key Escape");
        ASSERT_TRUE(runUntil([&] { return engine->activeScene() == "quartiers"; }));
        run("wait 2");
    }
}

TEST_F(PanelStack, TryAgainStartsTheNewLevelWithNoPanelOpenAndPlayAllowed) {
    play(4, kLoseChapter);
    lose();
    run("key Escape");  // leaves; the test wants the retry, so start over
    ASSERT_TRUE(runUntil([&] { return engine->activeScene() == "quartiers"; }));
    play(4, kLoseChapter);
    lose();
    // Tried while the defeat panel is open; the count of "QuitScreen" plays further down shows
    // that it had no effect.
    run("invoke Canvas/ButtonQuit Buttons.Return");
    ASSERT_TRUE(pressAccepted("CanvasQuit/GameOver/ButtonRetry"));
    // Both levels have an object at the path "Grid", so only a changed id shows that the scene was
    // rebuilt.
    const auto oldGrid = engine->find("Grid")->id();
    ASSERT_TRUE(runUntil([&] { return engine->find("Grid")->id() != oldGrid; }));
    // Read in the first frame that has the new grid, before the wait below lets the panel close.
    EXPECT_TRUE(engine->find("CanvasQuit/Blocker")->activeInHierarchy()) << "the defeat panel still covers the new grid";
    run("wait 2");
    EXPECT_EQ(lastState("CanvasQuit/GameOver"), "ReturnGOscreen");
    EXPECT_EQ(plays("CanvasQuit/Image", "QuitScreen"), 0);
    EXPECT_FALSE(eng::PanelBlocker::anyOpen(*engine));
    EXPECT_TRUE(shared::CanPlay());
    EXPECT_TRUE(pressAccepted("Palette/PaletteRouge")) << "the new level is played";
}

// Two buttons of one panel pressed a few frames apart: only the first one's flow runs,
// and the screen it leads to holds one overlay and one controller.
TEST_F(PanelStack, OnePanelRunsOneFlowWhateverElseIsPressed) {
    struct Case {
        const char* name;
        bool lost;  // the defeat panel; otherwise the quit question
        const char* first;
        const char* second;
        const char* endsIn;
    } cases[] = {
        {"retry then home", true, "CanvasQuit/GameOver/ButtonRetry", "CanvasQuit/GameOver/ButtonQuitGO", "Game"},
        {"home then retry", true, "CanvasQuit/GameOver/ButtonQuitGO", "CanvasQuit/GameOver/ButtonRetry", "quartiers"},
        {"confirm then cancel", false, "CanvasQuit/Image/Confirm", "CanvasQuit/Image/Cancel", "quartiers"},
        {"cancel then confirm", false, "CanvasQuit/Image/Cancel", "CanvasQuit/Image/Confirm", "Game"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Repeated so that an overlay or controller left over from one round would add up and show
        // in the next.
        for (int round = 0; round < 3; ++round) {
            play(4, c.lost ? kLoseChapter : kWinChapter);
            if (c.lost) {
                lose();
            } else {
                ASSERT_TRUE(pressAccepted("Canvas/ButtonQuit"));
                run("wait 0.5");
            }
            run("press " + std::string(c.first));
            run("frames 5");
            // The answer is not checked, because a refused press is no command error; only the
            // state after the wait decides.
            run("press " + std::string(c.second));
            run("wait 3");
            EXPECT_EQ(engine->activeScene(), c.endsIn) << "round " << round;
            EXPECT_LE(count("DontDestroy"), 1) << "round " << round;
            int overlays = 0;
            // Roots already marked for destruction are left out, since they may still be listed
            // while a replacement exists.
            for (auto* root : engine->roots()) overlays += root->name() == "CanvasQuit" && !root->pendingDestroy() ? 1 : 0;
            EXPECT_LE(overlays, 1) << "round " << round;
        }
    }
}
