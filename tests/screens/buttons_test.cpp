// The panel buttons on a stand-in of the overlay with no controller behind it, so each
// request stays raised where the test can see it: which request, when, and the
// debounce window around it.
#include "flow_fixture.h"

#include "screens/buttons.h"
#include "screens/level_flow.h"
#include "scene_base/values.h"

using game::Buttons;
using game::DontDestroy;
using test::FlowFixture;

namespace {

// Builds one button whose Animator sits on the same object as its Buttons component, because the
// tests look up the press animation under the button's own path.
void panelButton(eng::Engine& e, const char* name, eng::GameObject& parent, const char* operation) {
    auto& o = e.create(name, &parent);
    o.add<eng::Animator>();
    o.add<Buttons>();
    o.add<eng::Button>().bind(o, "Buttons", operation);
}

// The names and nesting here form the paths in the case tables, such as
// "CanvasQuit/GameWin/Bot/ButtonNextLvl", so moving or renaming an object means changing those
// tables too.
void buildPanels(eng::Engine& e) {
    auto& overlay = e.create("CanvasQuit");
    auto& quit = e.create("Image", &overlay);
    quit.add<eng::Animator>();
    panelButton(e, "Confirm", quit, "ValidQuit");
    panelButton(e, "Cancel", quit, "CancelQuit");
    auto& over = e.create("GameOver", &overlay);
    over.add<eng::Animator>();
    panelButton(e, "ButtonRetry", over, "RetryLvl");
    panelButton(e, "ButtonQuitGO", over, "ValidQuitGO");
    auto& win = e.create("GameWin", &overlay);
    win.add<eng::Animator>();
    auto& bot = e.create("Bot", &win);
    panelButton(e, "ButtonNextLvl", bot, "NextLvl");
}

struct Panels : FlowFixture {
    void SetUp() override {
        FlowFixture::SetUp();
        // Registered under a name so that a test can load it again between cases and start on
        // newly built buttons.
        engine->registerScene("Panels", buildPanels);
        run("scene Panels");
    }
    // The path must name an existing object that carries Buttons, since both lookups are
    // dereferenced unchecked.
    Buttons& buttonsAt(const std::string& path) { return *engine->find(path)->get<Buttons>(); }
    // Calls the operation by name instead of going through the button's binding, which lets a case
    // run NextLvlDirect on ButtonNextLvl although that button is bound to NextLvl.
    void invoke(const std::string& path, const std::string& op) { run("invoke " + path + " Buttons." + op); }
};

}  // namespace

TEST_F(Panels, EachButtonHandsOverItsRequestAndIsDeafUntilOneSecondLater) {
    // Lies below any elapsed time, so it can mean "not seen yet" while observing and "must not
    // happen" in the table.
    constexpr double kNever = -1;
    struct Case {
        const char* path;
        const char* op;
        bool restartMode;
        eng::SharedValue<bool>* request;  // nullptr: the button hands nothing over
        double handOff;                   // seconds from the press to the request
        double colourCleared;             // seconds from the press, or kNever
        const char* pressAnimation;       // played on the button itself
    } cases[] = {
        {"CanvasQuit/Image/Cancel", "CancelQuit", true, nullptr, 0.8, kNever, "QuitButtons-1.2 scales"},
        {"CanvasQuit/Image/Confirm", "ValidQuit", true, &DontDestroy::RestartReload, 0.4, 0, "QuitButtons-1.2 scales"},
        {"CanvasQuit/Image/Confirm", "ValidQuit", false, &DontDestroy::CanDestroy, 0.5, 0.5, "QuitButtons-1.2 scales"},
        {"CanvasQuit/GameOver/ButtonQuitGO", "ValidQuitGO", false, &DontDestroy::QuitGo, 0, 0, nullptr},
        {"CanvasQuit/GameOver/ButtonRetry", "RetryLvl", false, &DontDestroy::RetryDestroy, 0.4, 0, "Button-anim-0.8scale"},
        {"CanvasQuit/GameWin/Bot/ButtonNextLvl", "NextLvl", false, &DontDestroy::ReturnWin, 0.5, 0.5, "ButtonNextLevel"},
        {"CanvasQuit/GameWin/Bot/ButtonNextLvl", "NextLvlDirect", false, &DontDestroy::Direct_Next_Level, 0.5, 0.5,
         "ButtonNextLevel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.op) + (c.restartMode ? " in restart mode" : ""));
        // A case ends with its button pressed again and deaf, and the next row may use the same
        // one, as the two ValidQuit rows do.
        run("scene Panels");
        eng::SharedValues::resetAll();
        // Any value other than 0 would do: the clearing is recognised by the change to 0.
        shared::ColorSelected = 3;
        shared::RestartRequested = c.restartMode;
        Buttons& b = buttonsAt(c.path);
        const double pressed = now();
        invoke(c.path, c.op);
        EXPECT_FALSE(b.CanClick);

        double handedOff = c.request ? kNever : 0, cleared = kNever;
        // Notes the first time of both events. The request is lowered once only, so if it were
        // raised a second time it would stay up and fail the "raised once only" check.
        auto observe = [&] {
            if (c.request && *c.request && handedOff == kNever) {
                handedOff = now() - pressed;
                *c.request = false;  // served, as the controller would
            }
            if (shared::ColorSelected == 0 && cleared == kNever) cleared = now() - pressed;
        };
        // Looks before any frame has run, which is how the rows expecting 0 seconds, such as
        // ValidQuitGO, get their time.
        observe();
        // Presses until the button re-arms are dropped: no second request, no replay.
        while (!b.CanClick && now() - pressed < 3) {
            invoke(c.path, c.op);
            frame();
            observe();
        }
        // The loop also ends after 3 seconds, so a button that stayed deaf fails here.
        ASSERT_TRUE(b.CanClick);
        // The window counts from the hand-off, not from the press: RetryLvl hands over at 0.4, so
        // it listens again at 0.4 plus kRearmDelay.
        EXPECT_NEAR(now() - pressed, c.handOff + Buttons::kRearmDelay, 1e-6);
        // For CancelQuit both sides are kNever, which shows that the colour was left alone.
        EXPECT_NEAR(cleared, c.colourCleared, 1e-6);
        if (c.request) {
            EXPECT_NEAR(handedOff, c.handOff, 1e-6);
            EXPECT_FALSE(*c.request) << "raised once only";
        }
        if (c.pressAnimation) {
            EXPECT_EQ(plays(c.path, c.pressAnimation), 1);
        }

        invoke(c.path, c.op);
        EXPECT_FALSE(b.CanClick) << "accepted again once re-armed";
    }
}

TEST_F(Panels, ConfirmInRestartModeKeepsTheEditorLevelAndQuitModeEmptiesIt) {
    struct Case {
        bool restartMode;
        const char* editorAfter;
        bool reloading;
        eng::SharedValue<bool>* request;
    } cases[] = {
        {true, "4,1,2", true, &DontDestroy::RestartReload},
        {false, "", false, &DontDestroy::CanDestroy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.restartMode ? "restart mode" : "quit mode");
        run("scene Panels");
        eng::SharedValues::resetAll();
        plain.setString("EditorScript", "4,1,2");
        shared::RestartRequested = c.restartMode;
        invoke("CanvasQuit/Image/Confirm", "ValidQuit");
        // Checked before any wait, so the flag has to be up well ahead of the request itself.
        EXPECT_EQ(DontDestroy::Reload_En_Cours(), c.reloading) << "raised at the press";
        EXPECT_FALSE(shared::RestartRequested());
        // Longer than both hand-off times of ValidQuit, 0.4 in restart mode and 0.5 in quit mode.
        run("wait 0.6");
        EXPECT_TRUE(*c.request);
        EXPECT_EQ(plain.getString("EditorScript"), c.editorAfter);
        EXPECT_EQ(lastState("CanvasQuit/Image/Confirm"), "QuitButtons-1.2 scales");
    }
}

TEST_F(Panels, CancelGivesPlayBackWhileThePanelClosesAndLeavesRestartModeLater) {
    shared::CanPlay = false;
    shared::RestartRequested = true;
    const double pressed = now();
    invoke("CanvasQuit/Image/Cancel", "CancelQuit");
    EXPECT_EQ(lastState("CanvasQuit/Image/Cancel"), "QuitButtons-1.2 scales");
    ASSERT_TRUE(runUntil([] { return shared::CanPlay(); }));
    EXPECT_NEAR(now() - pressed, 0.5, 1e-6);
    EXPECT_EQ(lastState("CanvasQuit/Image"), "UnQuitScreen");
    // Restart mode must outlast the start of the closing; it ends 0.3 s later, at 0.8 s after the
    // press.
    EXPECT_TRUE(shared::RestartRequested());
    ASSERT_TRUE(runUntil([] { return !shared::RestartRequested(); }));
    EXPECT_NEAR(now() - pressed, 0.8, 1e-6);
}

TEST_F(Panels, ReturnIsNotDebouncedButOpensTheQuitPanelOnlyWhilePlayIsAllowed) {
    shared::CanPlay = true;
    engine->create("ButtonQuit").add<Buttons>();
    invoke("ButtonQuit", "Return");
    EXPECT_FALSE(shared::CanPlay());
    EXPECT_EQ(plays("CanvasQuit/Image", "QuitScreen"), 1);
    // Refused because the first call took CanPlay away. The third call is accepted as soon as
    // CanPlay is back, with no wait for a re-arm, so the two refusal reasons cannot be confused.
    invoke("ButtonQuit", "Return");
    EXPECT_EQ(plays("CanvasQuit/Image", "QuitScreen"), 1) << "the question is open: play is closed";
    shared::CanPlay = true;  // the question was cancelled
    invoke("ButtonQuit", "Return");
    EXPECT_EQ(plays("CanvasQuit/Image", "QuitScreen"), 2);
    EXPECT_TRUE(buttonsAt("ButtonQuit").CanClick);
}
