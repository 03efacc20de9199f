// The level-flow controller: its dispatch order, its single instance, where each flow
// leads and when the panels close over the next screen.
#include "flow_fixture.h"

#include "core/game_grid.h"
#include "screens/body_2d.h"
#include "screens/level_flow.h"
#include "scene_base/values.h"

using game::DontDestroy;
using test::FlowFixture;

namespace {

// The order of the entries is the expected serving order: the test reads the index as the number
// of frames a request has to wait before its own.
eng::SharedValue<bool>* const kRequests[] = {
    &DontDestroy::CanDestroy, &DontDestroy::RetryDestroy,  &DontDestroy::ReturnWin,
    &DontDestroy::QuitGo,     &DontDestroy::RestartReload, &DontDestroy::Direct_Next_Level,
};

// Gives a plain number that can still be compared after the object is gone, which a kept pointer
// could not. A missing object gives 0.
eng::GameObject::Id idOf(eng::Engine& e, const char* path) {
    auto* o = e.find(path);
    return o ? o->id() : 0;
}

}  // namespace

TEST_F(FlowFixture, RequestsRaisedTogetherAreServedOnePerFrameInTheirOrder) {
    play(5);
    // Raised before any frame runs, so that the controller finds the six together and has to
    // choose.
    for (auto* flag : kRequests) *flag = true;
    for (int frames = 1; frames <= 6; ++frames) {
        frame();
        // After 2 frames, for example, entries 0 and 1 must be down and entries 2 to 5 still up.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(static_cast<bool>(*kRequests[i]), i >= frames)
                << "after " << frames << " frames, request " << kRequests[i]->name();
    }
}

TEST_F(FlowFixture, ASecondControllerRemovesItselfAndTheFirstFlowGoesOn) {
    play(1, kLoseChapter);
    // Both ids are taken before the retry: the overlay's must stay the same through the reload,
    // while the grid's must change.
    const auto overlay = idOf(*engine, "CanvasQuit");
    const auto oldGrid = idOf(*engine, "Grid");
    ASSERT_NE(DontDestroy::Instance, nullptr);
    ASSERT_EQ(DontDestroy::Instance->gameObject().id(), overlay);
    lose();

    run("press CanvasQuit/GameOver/ButtonRetry");
    ASSERT_TRUE(runUntil([&] { return idOf(*engine, "Grid") != oldGrid; })) << "the level is loaded again";
    const double loaded = now();
    EXPECT_EQ(count("DontDestroy"), 1);
    EXPECT_EQ(idOf(*engine, "CanvasQuit"), overlay) << "the overlay that was open is the one that survives";
    EXPECT_EQ(DontDestroy::Instance->gameObject().id(), overlay);
    EXPECT_EQ(lastState("CanvasQuit/GameOver"), "NewLooseAnim") << "still open over the new grid";

    ASSERT_TRUE(runUntil([&] { return lastState("CanvasQuit/GameOver") == "ReturnGOscreen"; }));
    // The delay starts at the first frame after the load, hence one frame time on top of the 0.7
    // s.
    EXPECT_NEAR(now() - loaded, 0.7 + sim::kFrameTime, 1e-6) << "0.7 s after the first frame of the new screen";

    // Entering "Game" at once, as a scenario does, finds the same controller too.
    run("scene Game");
    // Gives the newly entered scene a frame to run before the controllers are counted.
    run("frames 1");
    EXPECT_EQ(count("DontDestroy"), 1);
    EXPECT_EQ(idOf(*engine, "CanvasQuit"), overlay);
}

// An empty chapter screen falls back to "quartiers" in the quit, win and defeat flows alike;
// otherwise the named screen is entered.
TEST_F(FlowFixture, EachFlowLeadsToItsScreenAndClosesItsPanelThere) {
    struct Case {
        const char* how;  // "quit", "win" or "defeat"
        const char* chapterScreen;
        const char* expectedScene;
        const char* panel;
        const char* closing;
    } cases[] = {
        {"quit", "", "quartiers", "CanvasQuit/Image", "UnQuitScreen"},
        {"quit", "LevelSelection", "LevelSelection", "CanvasQuit/Image", "UnQuitScreen"},
        {"quit", "quartiers", "quartiers", "CanvasQuit/Image", "UnQuitScreen"},
        {"win", "LevelSelection", "LevelSelection", "CanvasQuit/GameWin", "ReturnWinScreen"},
        {"win", "", "quartiers", "CanvasQuit/GameWin", "ReturnWinScreen"},
        {"defeat", "LevelSelection", "LevelSelection", "CanvasQuit/GameOver", "ReturnGOscreen"},
        {"defeat", "", "quartiers", "CanvasQuit/GameOver", "ReturnGOscreen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.how) + " with chapter screen \"" + c.chapterScreen + "\"");
        const std::string how = c.how;
        play(4, how == "defeat" ? kLoseChapter : kWinChapter);
        shared::currentChapitre = c.chapterScreen;
        // Filled for the three flows so that the check further down can tell quitting, which
        // empties it, from winning and losing, which leave it as it was.
        plain.setString("EditorScript", "1,1,1");
        if (how == "quit") {
            run("press Canvas/ButtonQuit");
            run("wait 0.5");  // the panel slides in
            run("press CanvasQuit/Image/Confirm");
        } else if (how == "win") {
            win();
            run("press CanvasQuit/GameWin/Bot/ButtonNextLvl");
        } else {
            lose();
            run("press CanvasQuit/GameOver/ButtonQuitGO");
        }
        ASSERT_TRUE(runUntil([&] { return engine->activeScene() == c.expectedScene; }));
        EXPECT_NE(lastState(c.panel), c.closing) << "the panel is still open when the screen arrives";
        // One frame is enough here, unlike after a retry, where the panel stays open for 0.7 s
        // over the new grid.
        frame();
        EXPECT_EQ(lastState(c.panel), c.closing);
        EXPECT_EQ(plain.getString("EditorScript"), how == "quit" ? "" : "1,1,1");
        run("wait 1");
    }
}

// The shown number runs on across chapters of 40 levels: chapter 2 with level 6 gives 2 * 40 + 6 =
// 86, and chapter 7 with level 40 gives 320. When the stored text is "40", empty or not a number,
// nothing is written and the flow leads to LevelSelection.
TEST_F(FlowFixture, GoingStraightOnStoresAndShowsTheNextLevel) {
    struct Case {
        int chapter;
        int level;
        const char* storedBefore;  // "CurrentLevel" when the request is made
        const char* storedAfter;
        const char* shownAfter;
        const char* scene;
    } cases[] = {
        {2, 5, "5", "6", "86", "Game"},
        {0, 1, "1", "2", "2", "Game"},
        {7, 39, "39", "40", "320", "Game"},
        {2, 40, "40", "40", "unchanged", "LevelSelection"},  // no chapter has a 41st level
        {3, 7, "seven", "seven", "unchanged", "LevelSelection"},
        {3, 7, "", "", "unchanged", "LevelSelection"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.chapter) + "/" + c.storedBefore);
        play(c.level, kWinChapter, c.chapter);
        win();
        // A marker text, so that the rows without a next level can show that the presentation was
        // not touched.
        shared::LevelPresentationCurrent = "unchanged";
        // Set after the win and before the press, because the next level is worked out from this
        // text and not from the level being played.
        plain.setString("CurrentLevel", c.storedBefore);
        run("invoke CanvasQuit/GameWin/Bot/ButtonNextLvl Buttons.NextLvlDirect");
        const auto grid = idOf(*engine, "Grid");
        // The new values must be in place by the time this flag goes up; the fall of the same flag
        // is then taken as the end of the scene change.
        ASSERT_TRUE(runUntil([&] { return DontDestroy::Instance->NextLvlDirect_On; }));
        EXPECT_EQ(plain.getString("CurrentLevel"), c.storedAfter);
        EXPECT_EQ(shared::LevelPresentationCurrent(), c.shownAfter);
        ASSERT_TRUE(runUntil([&] { return !DontDestroy::Instance->NextLvlDirect_On; }));
        EXPECT_EQ(engine->activeScene(), c.scene);
        if (std::string(c.scene) == "Game") {
            EXPECT_NE(idOf(*engine, "Grid"), grid);
            // The new grid is given a moment before its Level is read, which is text and is
            // compared with the stored one.
            run("wait 0.3");
            EXPECT_EQ(engine->find("Grid")->get<game::GameGrid>()->Level, c.storedAfter);
        }
        ASSERT_TRUE(runUntil([&] { return lastState("CanvasQuit/GameWin") == "ReturnWinScreen"; }, 1));
        run("wait 1");
    }
}

TEST_F(FlowFixture, TheRestartWordingLastsThroughTheReloadAndUntilThePanelHasClosed) {
    play(2);
    run("press Canvas/ButtonRestart");
    ASSERT_TRUE(shared::RestartRequested());
    ASSERT_EQ(lastState("CanvasQuit/Image"), "QuitScreen");
    const auto oldGrid = idOf(*engine, "Grid");
    auto* question = engine->find("CanvasQuit/Image/Text")->get<eng::Text>();

    run("wait 0.5");  // the panel slides in
    run("press CanvasQuit/Image/Confirm");
    EXPECT_TRUE(DontDestroy::Reload_En_Cours());
    EXPECT_FALSE(shared::RestartRequested());
    // Both conditions must hold in the same frame: the new grid is there while the reload still
    // counts as running.
    ASSERT_TRUE(runUntil([&] { return idOf(*engine, "Grid") != oldGrid && DontDestroy::Reload_En_Cours; }));
    const double loaded = now();

    double closed = 0;
    // One run watches two events, since the closing starts before the flag falls. The first is
    // kept in closed, where 0 means not seen yet, and the wording is checked on each pass until
    // the second.
    ASSERT_TRUE(runUntil([&] {
        if (!closed && lastState("CanvasQuit/Image") == "UnQuitScreen") closed = now();
        if (DontDestroy::Reload_En_Cours) {
            // The new grid has left restart mode; the wording must not flip meanwhile.
            EXPECT_EQ(question->text, "game.quit.recommencer");
            EXPECT_EQ(question->fontSize, 50);
        }
        return !DontDestroy::Reload_En_Cours;
    }));
    EXPECT_NEAR(closed - loaded, sim::kFrameTime + 0.7, 1e-6);
    // The flag falls 0.5 s after the closing starts, 1.2 against 0.7, and this gap keeps the
    // restart wording up while the panel slides out.
    EXPECT_NEAR(now() - loaded, sim::kFrameTime + 1.2, 1e-6);
    // The wording is expected to change back one frame after the flag has fallen.
    frame();
    EXPECT_EQ(question->text, "game.qui.quit");
    EXPECT_EQ(question->fontSize, 80);
}

TEST_F(FlowFixture, LeavingTheWinScreenFreezesTheRopesThenStartsTheLoad) {
    play(1);
    win();
    std::vector<game::Body2D*> ropes;
    // Hand-made bodies stand in for the ropes of the level. Both carry the tag "test", and the
    // size of Cordes later confirms that these two and no others were collected.
    for (const char* name : {"RopeLeft", "RopeRight"}) {
        auto& rope = engine->create(name);
        rope.setTag("test");
        ropes.push_back(&rope.add<game::Body2D>());
    }
    // Raised directly instead of through the button, so the button's own 0.5 s hand-off is not
    // part of the times below.
    DontDestroy::ReturnWin = true;
    frame();
    // Time zero is the end of the frame that served the request: the ropes freeze at 0.5 s and the
    // load starts at 0.6 s.
    const double requested = now();
    ASSERT_FALSE(DontDestroy::ReturnWin());

    ASSERT_TRUE(runUntil([&] { return ropes[0]->isKinematic; }));
    EXPECT_NEAR(now() - requested, 0.5, 1e-6);
    EXPECT_TRUE(ropes[1]->isKinematic);
    EXPECT_EQ(DontDestroy::Instance->Cordes.size(), 2u);
    EXPECT_FALSE(DontDestroy::Instance->NextLvl_On) << "the load waits 0.1 s more";
    ASSERT_TRUE(runUntil([&] { return DontDestroy::Instance->NextLvl_On; }));
    EXPECT_NEAR(now() - requested, 0.6, 1e-6);
}
