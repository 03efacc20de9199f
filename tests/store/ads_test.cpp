// The adverts: the component's paced countdown and rewarded video on an in-memory ads
// service, and the house provider's overlay, readiness and results in the simulator.
#include "tests/support/sim_test.h"

#include "engine/primitives.h"
#include "engine/social.h"
#include "platform/file_resources.h"
#include "save/keys.h"
#include "scene_base/ui.h"
#include "scene_base/values.h"
#include "store/ads.h"
#include "store/house_ads.h"

#include <algorithm>
#include <optional>

namespace {

// The placement name asked for by the rewarded control. The paced control uses the empty name
// instead, so the two adverts have separate readiness.
constexpr const char* kRewarded = "rewardedVideo";
// These three lines are matched whole, character for character, by logCount. A change of wording
// in the component has to be made here too.
constexpr const char* kFailedLine = "The ad Failed to be shown.";
constexpr const char* kSkippedLine = "You are skipped before reaching the end.";
constexpr const char* kFinishedLine = "The ad was successfully shown.";

// A screen with the adverts component and its two controls, as the chapter map has them.
void buildAdsRoom(eng::Engine& e) {
    shared::mainCamera(e);
    auto& canvas = e.create("CanvasStore");
    canvas.add<eng::Canvas>();
    canvas.add<game::Ads>();
    auto& shop = shared::uiObject(e, "UseMonnaie", canvas, 0, 0, 960, 1100);
    // The controls reach the component through names held in strings: the object, then "Ads", then
    // the method. Renaming a method without changing its string here is not caught by the
    // compiler. Pub asks for the rewarded video, PubPaced counts towards the paced advert.
    shared::button(e, "Pub", shop, 0, 200, 400, 150, "Button").get<eng::Button>()->bind(canvas, "Ads", "ShowComplexeAd");
    shared::button(e, "PubPaced", shop, 0, -200, 400, 150, "Button")
        .get<eng::Button>()
        ->bind(canvas, "Ads", "AdsPacedButton");
}

// Common ground for both services: a valid seven-digit game id in the settings, the shipped
// resource files, and two small screens registered beside the game's own scenes. The derived
// fixtures add the adverts service. The settings and resources are handed over before
// SimTest::SetUp runs, and the screens are registered after it, when the engine exists.
struct AdsTest : test::SimTest {
    eng::MemorySettings settings;
    plat::FileResources shipped;

    void SetUp() override {
        settings.values = {{"ads_game_id", "1234567"}};
        configured = &settings;
        served = &shipped;
        SimTest::SetUp();
        engine->registerScene("AdsRoom", buildAdsRoom);
        // The same, with test mode left on by the scene: starting must turn it off.
        engine->registerScene("AdsRoomTestMode", [](eng::Engine& e) {
            buildAdsRoom(e);
            e.find("CanvasStore")->get<game::Ads>()->testMode = true;
        });
    }
    // The simulator goes before the engine it drives. Ending both here matters to the derived
    // fixtures: their members are destroyed before those of this base, so an engine left to the
    // destructor would outlive the adverts service.
    void TearDown() override {
        simulator.reset();
        engine.reset();
    }

    // Counts over everything the log still holds, so a line from an earlier case of a loop is
    // included. Tests that repeat a line take the count before the action and compare the
    // difference.
    int logCount(const std::string& line) const {
        const auto& all = engine->log().all();
        return static_cast<int>(std::count(all.begin(), all.end(), line));
    }
    bool accepted(const std::string& path) { return run("press " + path).find("\"accepted\":true") != std::string::npos; }
    // An object marked for destruction counts as gone, so a closed overlay is not mistaken for an
    // open one during the frame in which it is removed.
    bool exists(const std::string& path) {
        auto* o = engine->find(path);
        return o && !o->pendingDestroy();
    }
    // Stricter than exists: the object must also be active, along with its parents. Skip, Close
    // and Countdown can be present in the overlay yet hidden, and this tells the two apart.
    bool shown(const std::string& path) {
        auto* o = engine->find(path);
        return o && !o->pendingDestroy() && o->activeInHierarchy();
    }
    std::string textOf(const std::string& path) {
        auto* o = engine->find(path);
        auto* t = o ? o->get<eng::Text>() : nullptr;
        return t ? t->text : std::string("<none>");
    }
};

// The component on an in-memory service.
struct AdsOnMemory : AdsTest {
    // Declared before the optional that points to it, so it is destroyed after it.
    game::MemoryAds ads;
    std::optional<game::UseAdsService> use;

    void SetUp() override {
        AdsTest::SetUp();
        use.emplace(&ads);
    }
    // The engine is taken down while the service is still installed, and the service is
    // uninstalled afterwards. Anything the component does as its scene goes therefore still finds
    // a service.
    void TearDown() override {
        AdsTest::TearDown();
        use.reset();
    }
    void enter() {
        run("scene AdsRoom");
        run("frames 1");
    }
};

// The scene leaves test mode on and the initialisation is expected to carry false, which shows
// that the component clears the flag before it passes it on, not after.
TEST_F(AdsOnMemory, StartingRegistersTheInstanceTurnsTestModeOffAndInitialisesOnceWhenSupported) {
    struct Case {
        const char* what;
        bool supported, initialisedBefore;
        bool initialises;
    } cases[] = {
        {"supported, not initialised", true, false, true},
        {"supported, already initialised", true, true, false},
        {"not supported", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Assigning a fresh value clears the recorded calls but keeps the object at the same
        // address, so the pointer given to the installed service stays good.
        ads = {};
        ads.isSupported = c.supported;
        ads.isInitialised = c.initialisedBefore;
        run("scene AdsRoomTestMode");
        auto* component = engine->find("CanvasStore")->get<game::Ads>();
        EXPECT_EQ(game::Ads::instance(), component);
        EXPECT_FALSE(component->testMode);
        if (c.initialises) {
            ASSERT_EQ(ads.initialisations.size(), 1u);
            EXPECT_EQ(ads.initialisations[0], (std::pair<std::string, bool>{"1234567", false}));
        } else {
            EXPECT_TRUE(ads.initialisations.empty());
        }
        // A later scene start finds the service initialised and leaves it.
        run("scene AdsRoom");
        run("frames 1");
        EXPECT_EQ(ads.initialisations.size(), c.initialises ? 1u : 0u);
    }
    run("scene Load_Main_Menu");
    run("frames 1");
    EXPECT_EQ(game::Ads::instance(), nullptr) << "the instance went with its scene";
}

// The countdown starts at 4 and each press takes one off: 3, 2, 1. The fourth press brings it to
// 0, shows the advert and puts it back to 4 within the same press, so 0 is never seen while the
// advert is ready.
TEST_F(AdsOnMemory, FourPacedPressesShowOneAdvertOnTheFourthThenEveryFourth) {
    ads.isInitialised = true;
    ads.readiness[""] = true;
    enter();
    const int countdownAfter[] = {3, 2, 1, 4, 3, 2, 1, 4};
    const int shownAfter[] = {0, 0, 0, 1, 1, 1, 1, 2};
    for (int press = 0; press < 8; ++press) {
        SCOPED_TRACE("press " + std::to_string(press + 1));
        ASSERT_TRUE(accepted("UseMonnaie/PubPaced"));
        EXPECT_EQ(game::Ads::countdown(), countdownAfter[press]);
        EXPECT_EQ(ads.opened(), shownAfter[press]);
        // Ends the advert if the press opened one. The answer is ignored because three presses in
        // four open nothing.
        ads.end(game::ShowResult::Finished);
    }
    for (const auto& s : ads.shows) EXPECT_EQ(s.placement, "") << "the paced advert uses the default placement";
}

// A turn that finds nothing ready is kept, not lost. With readiness from press 7, presses 4, 5 and
// 6 leave the countdown at 0 without going below it, press 7 shows the advert and the countdown
// returns to 4.
TEST_F(AdsOnMemory, APacedAdvertNotReadyOnItsTurnShowsAtTheFirstLaterPressThatFindsItReady) {
    struct Case {
        const char* what;
        int readyFromPress;  // the first press at which the default placement is ready
        int shownAtPress;
    } cases[] = {
        {"ready at the fifth", 5, 5},
        {"ready at the seventh", 7, 7},
        {"ready all along", 1, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ads = {};
        ads.isInitialised = true;
        // The countdown is static and outlives the scene, so each case sets its own starting point
        // instead of relying on how the last one ended.
        game::Ads::countdown = game::Ads::kPacedEvery;
        enter();
        for (int press = 1; press <= c.shownAtPress; ++press) {
            ads.readiness[""] = press >= c.readyFromPress;
            ASSERT_TRUE(accepted("UseMonnaie/PubPaced"));
            EXPECT_EQ(ads.opened(), press == c.shownAtPress ? 1 : 0) << "press " << press;
            if (press >= 4 && press < c.shownAtPress) {
                EXPECT_EQ(game::Ads::countdown(), 0) << "press " << press;
            }
        }
        EXPECT_EQ(game::Ads::countdown(), 4);
    }
}

// Two presses bring 4 down to 2, and entering the scene again keeps the 2. Two more presses show
// the advert and restore 4.
TEST_F(AdsOnMemory, TheCountdownLivesForTheRunAcrossScenesAndStartsAgainAtFourWithANewRun) {
    ads.isInitialised = true;
    ads.readiness[""] = true;
    enter();
    ASSERT_TRUE(accepted("UseMonnaie/PubPaced"));
    ASSERT_TRUE(accepted("UseMonnaie/PubPaced"));
    enter();
    EXPECT_EQ(game::Ads::countdown(), 2);
    EXPECT_NE(run("state").find("\"Ads.countdown\":2"), std::string::npos);
    ASSERT_TRUE(accepted("UseMonnaie/PubPaced"));
    ASSERT_TRUE(accepted("UseMonnaie/PubPaced"));
    EXPECT_EQ(ads.opened(), 1);
    // Moves the countdown off 4 again. Without this fifth press the check after the boot would
    // pass even if a new run reset nothing.
    ASSERT_TRUE(accepted("UseMonnaie/PubPaced"));
    run("boot");
    EXPECT_EQ(game::Ads::countdown(), 4);
}

// The result callback must not depend on the component that asked: each case leaves the scene
// between the show and its end, and the line still has to reach the log. Before the end no line is
// expected, so showing alone reports nothing.
TEST_F(AdsOnMemory, TheRewardedVideoLogsNotReadyOrOneLinePerResult) {
    enter();
    ads.isInitialised = true;
    ASSERT_TRUE(accepted("UseMonnaie/Pub"));
    EXPECT_EQ(logCount("Not Ready"), 1);
    EXPECT_TRUE(ads.shows.empty()) << "nothing is shown when the video is not ready";

    ads.readiness[kRewarded] = true;
    struct Case {
        game::ShowResult result;
        const char* line;
    } cases[] = {{game::ShowResult::Failed, kFailedLine},
                 {game::ShowResult::Skipped, kSkippedLine},
                 {game::ShowResult::Finished, kFinishedLine}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_TRUE(accepted("UseMonnaie/Pub"));
        ASSERT_FALSE(ads.shows.empty());
        EXPECT_EQ(ads.shows.back().placement, kRewarded);
        EXPECT_EQ(logCount(c.line), 0);
        // The result may come after the scene that asked has gone.
        run("scene Load_Main_Menu");
        ASSERT_TRUE(ads.end(c.result));
        EXPECT_EQ(logCount(c.line), 1);
        enter();
    }
    // Still the single line from the first press: the three videos that were ready did not add
    // one.
    EXPECT_EQ(logCount("Not Ready"), 1);
}

// Both placements are ready throughout, so an advert asked for by any scene as it starts, or
// within its three seconds, would be recorded. The countdown staying at 4 shows that no scene
// spends a paced press either.
TEST_F(AdsOnMemory, NothingShowsAnAdvertByItself) {
    ads.isInitialised = true;
    ads.readiness[""] = ads.readiness[kRewarded] = true;
    for (const std::string& scene : engine->buildScenes()) {
        // The screens registered by the fixture are in the list as well. They are left out here,
        // and AdsRoom is entered on its own at the end.
        if (scene.starts_with("AdsRoom")) continue;
        run("scene " + scene);
        run("wait 3");
    }
    enter();
    run("wait 3");
    EXPECT_TRUE(ads.shows.empty());
    EXPECT_EQ(game::Ads::countdown(), 4);
}

// The house provider, as the game runs it.
struct HouseAdsTest : AdsTest {
    // Built after the engine, which it takes by reference, and declared before the installed
    // service, which points to it. TearDown keeps to that dependency: the service is uninstalled
    // before the provider is destroyed.
    std::optional<game::HouseAds> house;
    std::optional<game::UseAdsService> use;

    void SetUp() override {
        AdsTest::SetUp();
        house.emplace(*engine);
        use.emplace(&*house);
    }
    void TearDown() override {
        AdsTest::TearDown();
        use.reset();
        house.reset();
    }
    // The screen, started, and the provider made ready (1 s after initialising).
    void enterReady() {
        run("scene AdsRoom");
        run("frames 1");
        run("wait 1");
        ASSERT_TRUE(house->ready(kRewarded));
    }
    double timeScale() const { return engine->time().timeScale; }
};

TEST_F(HouseAdsTest, ReadyOneUnscaledSecondAfterInitialisingWhatever_theTimeScale) {
    EXPECT_TRUE(house->supported());
    EXPECT_FALSE(house->initialised());
    EXPECT_FALSE(house->ready(""));
    // At a quarter speed, a second measured in game time would take four real ones, and the
    // provider would still be unready at the end of this test.
    engine->setTimeScale(0.25f);
    run("scene AdsRoom");
    run("frames 1");
    EXPECT_TRUE(house->initialised());
    EXPECT_NE(run("state").find("\"Advertisement.isInitialized\":true"), std::string::npos);
    // With the frame already run this makes 59, just short of a second at sixty frames a second.
    // The two frames after it go past the mark.
    run("frames 58");
    EXPECT_FALSE(house->ready(""));
    EXPECT_FALSE(house->ready(kRewarded));
    run("frames 2");
    EXPECT_TRUE(house->ready(""));
    EXPECT_TRUE(house->ready(kRewarded));
    EXPECT_FALSE(house->ready("interstitial")) << "a placement the provider does not have";
}

// The time scale is 0 while the advert shows, so its countdown has to run on unscaled time, or
// Close would never appear. The cases sit around the limit: at 4.5 seconds the video can still
// only be skipped, at exactly 5 Close has replaced the countdown.
TEST_F(HouseAdsTest, ARewardedVideoPausesTheGameCountsDownAndEndsAsSkippedOrFinished) {
    struct Case {
        const char* what;
        double waitBefore;  // seconds before the press
        const char* press;
        const char* line;
    } cases[] = {
        {"skipped at once", 0, "HouseAd/Skip", kSkippedLine},
        {"skipped late", 4.5, "HouseAd/Skip", kSkippedLine},
        {"closed after the countdown", 5, "HouseAd/Close", kFinishedLine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        enterReady();
        // Two of the cases log the same skipped line, so the expectation is one more than before,
        // not a fixed number.
        const int before = logCount(c.line);
        ASSERT_TRUE(accepted("UseMonnaie/Pub"));
        ASSERT_TRUE(exists("HouseAd"));
        EXPECT_EQ(timeScale(), 0);
        EXPECT_TRUE(shown("HouseAd/Skip"));
        EXPECT_FALSE(shown("HouseAd/Close"));
        EXPECT_EQ(textOf("HouseAd/Countdown"), "5");
        EXPECT_FALSE(house->ready(kRewarded)) << "one advert at a time";
        if (c.waitBefore > 0) run("wait " + std::to_string(c.waitBefore));
        EXPECT_EQ(shown("HouseAd/Close"), c.waitBefore >= 5);
        EXPECT_EQ(shown("HouseAd/Countdown"), c.waitBefore < 5);
        ASSERT_TRUE(accepted(c.press));
        EXPECT_EQ(logCount(c.line), before + 1);
        EXPECT_EQ(timeScale(), 1);
        run("frames 1");
        EXPECT_FALSE(exists("HouseAd"));
        // The next advert is ready a second later.
        EXPECT_FALSE(house->ready(kRewarded));
        run("wait 1");
        EXPECT_TRUE(house->ready(kRewarded));
    }
    EXPECT_EQ(logCount(kFailedLine), 0);
}

// The text is the number of seconds left as a whole: "5" on opening, "4" after one second, "1"
// after four. The fifth wait brings it to zero, and Close takes the countdown's place instead of a
// "0" being shown.
TEST_F(HouseAdsTest, TheCountdownShowsTheWholeSecondsLeftAndCloseIsRefusedBeforeIt) {
    enterReady();
    ASSERT_TRUE(accepted("UseMonnaie/Pub"));
    const char* expected[] = {"5", "4", "3", "2", "1"};
    for (const char* left : expected) {
        EXPECT_EQ(textOf("HouseAd/Countdown"), left);
        // Calls the handler directly, without going through the control, which is still hidden.
        // The refusal must therefore come from the handler itself.
        run("invoke HouseAd HouseAd.Close");
        EXPECT_TRUE(exists("HouseAd")) << "Close does nothing before it shows";
        run("wait 1");
    }
    EXPECT_TRUE(shown("HouseAd/Close"));
    EXPECT_FALSE(shown("HouseAd/Countdown"));
}

TEST_F(HouseAdsTest, APacedAdvertHasNoSkipAndClosesAfterThreeSeconds) {
    enterReady();
    // One press from its turn, so a single press takes the countdown to 0, opens the advert and
    // sets it back to 4.
    game::Ads::countdown = 1;
    ASSERT_TRUE(accepted("UseMonnaie/PubPaced"));
    ASSERT_TRUE(exists("HouseAd"));
    EXPECT_EQ(game::Ads::countdown(), 4);
    EXPECT_EQ(timeScale(), 0);
    EXPECT_FALSE(shown("HouseAd/Skip"));
    EXPECT_EQ(textOf("HouseAd/Countdown"), "3");
    // Escape acts as Skip where there is one. A paced advert has none, so the key is left
    // unhandled and the advert stays.
    EXPECT_EQ(run("key Escape"), R"({"handled":false,"key":"Escape"})") << "nothing to cancel yet";
    run("wait 2.9");
    EXPECT_FALSE(shown("HouseAd/Close"));
    run("wait 0.1");
    EXPECT_TRUE(shown("HouseAd/Close"));
    ASSERT_TRUE(accepted("HouseAd/Close"));
    EXPECT_EQ(timeScale(), 1);
    // The paced advert reports to nobody.
    for (const char* line : {kFailedLine, kSkippedLine, kFinishedLine}) EXPECT_EQ(logCount(line), 0);
}

// The provider must remember the scale it found and put that back, not assume 1. The third case
// shows the difference: a game already paused at 0 must still be paused once the advert is gone.
// All three endings, Escape included, count as skipped.
TEST_F(HouseAdsTest, TheTimeScaleComesBackToWhatItWas) {
    struct Case {
        const char* what;
        float before;
        const char* how;  // a command that ends the advert
    } cases[] = {
        {"slowed, skipped", 0.5f, "press HouseAd/Skip"},
        {"normal, Escape", 1, "key Escape"},
        {"already paused, skipped", 0, "press HouseAd/Skip"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        enterReady();
        engine->setTimeScale(c.before);
        ASSERT_TRUE(accepted("UseMonnaie/Pub"));
        EXPECT_EQ(timeScale(), 0);
        run(c.how);
        EXPECT_EQ(timeScale(), c.before);
        run("frames 1");
        EXPECT_FALSE(exists("HouseAd"));
        // The last case leaves the scale at 0, so normal speed is restored by hand after each one.
        engine->setTimeScale(1);
    }
    EXPECT_EQ(logCount(kSkippedLine), 3);
}

// The overlay does not belong to the scene that opened it. It stays through the change with the
// game still paused, and skipping it from the new scene must still restore the time scale.
TEST_F(HouseAdsTest, TheOverlayCoversEverythingAndSurvivesASceneChange) {
    enterReady();
    ASSERT_TRUE(accepted("UseMonnaie/Pub"));
    std::string controls = run("controls");
    // The whole list is compared: the shop's controls beneath are absent, and so is Close, which
    // is hidden until the countdown ends.
    EXPECT_EQ(controls, R"({"controls":["HouseAd/Picture","HouseAd/Skip"]})");
    EXPECT_NE(run("press UseMonnaie/PubPaced").find("covered by"), std::string::npos);
    run("scene Load_Main_Menu");
    run("frames 2");
    ASSERT_TRUE(exists("HouseAd"));
    EXPECT_NE(run("scene?").find("\"HouseAd\""), std::string::npos);
    EXPECT_EQ(timeScale(), 0);
    ASSERT_TRUE(accepted("HouseAd/Skip"));
    EXPECT_EQ(timeScale(), 1);
}

// The adverts follow the order of the resource and wrap round, so the fourth showing is the first
// advert again. Pressing the picture also ends the video, and the time passed decides the result:
// after 0 or 1 second it is skipped, after 5 or 6 it is finished.
TEST_F(HouseAdsTest, TheAdvertsTakeTurnsAndEachPictureOpensItsMode) {
    struct Case {
        const char* advert;
        const char* picture;
        const char* scene;
        double waitBefore;
        const char* line;
    } cases[] = {
        {"Editor", "HouseAdEditor", "LevelEditor", 0, kSkippedLine},
        {"TwoPlayer", "HouseAdTwoPlayer", "MultiMain", 5, kFinishedLine},
        {"Friends", "HouseAdFriends", "MainMenu", 1, kSkippedLine},  // no login: where the login is offered
        {"Editor", "HouseAdEditor", "LevelEditor", 6, kFinishedLine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.advert);
        // The picture has led to another scene, so every case has to come back to the advert
        // screen before its press.
        enterReady();
        const int before = logCount(c.line);
        ASSERT_TRUE(accepted("UseMonnaie/Pub"));
        EXPECT_EQ(engine->find("HouseAd/Picture")->get<eng::Image>()->sprite, c.picture);
        EXPECT_NE(run("field HouseAd HouseAd.advert").find(std::string("\"value\":\"") + c.advert + "\""), std::string::npos);
        EXPECT_NE(textOf("HouseAd/Text"), "") << "the advert says what the mode is";
        if (c.waitBefore > 0) run("wait " + std::to_string(c.waitBefore));
        ASSERT_TRUE(accepted("HouseAd/Picture"));
        EXPECT_EQ(engine->activeScene(), c.scene);
        EXPECT_EQ(logCount(c.line), before + 1);
        EXPECT_EQ(timeScale(), 1);
        EXPECT_FALSE(exists("HouseAd"));
    }
}

TEST_F(HouseAdsTest, TheAdvertsTextsExistInBothLanguages) {
    for (const char* language : {"French", "English"}) {
        SCOPED_TRACE(language);
        // Set before the boot so that the new run starts in this language.
        platform.language = language;
        run("boot");
        enterReady();
        ASSERT_TRUE(accepted("UseMonnaie/Pub"));
        for (const char* part : {"HouseAd/Title", "HouseAd/Text", "HouseAd/Skip/Text", "HouseAd/Close/Text"}) {
            // A text that begins with "game." is taken for a key that found no translation. Close
            // is still hidden at this point, but textOf reads it all the same.
            std::string t = textOf(part);
            EXPECT_FALSE(t.empty() || t.starts_with("game.")) << part << ": " << t;
        }
        run("press HouseAd/Skip");
    }
}

// Each balance is held twice, in the secure store and in a live value, and both are given the same
// figures and checked after each ending. A reward added to one of them alone would still be
// noticed.
TEST_F(HouseAdsTest, ASkipOrAWholeVideoChangesNoBalance) {
    secure.initialise("p", "s");
    secure.setInt(game::keys::indices, 3);
    secure.setInt(game::keys::monnaie, 42);
    shared::IndiceStat = 3;
    shared::MonnaieStat = 42;
    for (const char* end : {"HouseAd/Skip", "HouseAd/Close"}) {
        SCOPED_TRACE(end);
        enterReady();
        ASSERT_TRUE(accepted("UseMonnaie/Pub"));
        // Close is refused until the five seconds have passed, while Skip can be pressed at once.
        if (std::string(end) == "HouseAd/Close") run("wait 5");
        ASSERT_TRUE(accepted(end));
        run("frames 2");
        EXPECT_EQ(secure.getInt(game::keys::indices), 3);
        EXPECT_EQ(secure.getInt(game::keys::monnaie), 42);
        EXPECT_EQ(shared::IndiceStat(), 3);
        EXPECT_EQ(shared::MonnaieStat(), 42);
    }
    EXPECT_EQ(logCount(kSkippedLine), 1);
    EXPECT_EQ(logCount(kFinishedLine), 1);
}

// The result is read straight after show returns, with no frame run between, so a failure has to
// be reported from inside the call. The optional keeps a callback that never came apart from one
// that reported Failed.
TEST_F(HouseAdsTest, AnAdvertThatCannotShowIsReportedFailedAtOnce) {
    struct Case {
        const char* what;
        std::function<void(HouseAdsTest&)> arrange;
        const char* placement;
    } cases[] = {
        {"not initialised", [](HouseAdsTest&) {}, kRewarded},
        {"within the second after initialising", [](HouseAdsTest& t) { t.house->initialise("1234567", false); }, kRewarded},
        {"an unknown placement", [](HouseAdsTest& t) { t.enterReady(); }, "banner"},
        {"while another shows", [](HouseAdsTest& t) {
             t.enterReady();
             // Opens an advert with no callback. The second show must fail without closing this
             // one or letting the game run again.
             t.house->show("", {});
         }, kRewarded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case begins with a new run, which drops the initialisation left by the case before
        // it.
        run("boot");
        c.arrange(*this);
        std::optional<game::ShowResult> result;
        const bool showingBefore = exists("HouseAd");
        house->show(c.placement, [&](game::ShowResult r) { result = r; });
        EXPECT_EQ(result, game::ShowResult::Failed);
        EXPECT_EQ(exists("HouseAd"), showingBefore) << "no overlay of its own";
        if (showingBefore) {
            EXPECT_EQ(timeScale(), 0) << "the advert on screen stays";
        }
    }
}

// The id must be exactly seven ASCII digits: one too few, one too many, a letter, a leading space
// and full-width digits are all refused. Presses are still accepted, but no overlay opens, and the
// countdown stops at 0 because its turn never finds an advert ready.
TEST_F(HouseAdsTest, AGameIdThatIsNotSevenDigitsTurnsTheAdvertsOffWithOneLogLine) {
    const char* ids[] = {"", "123456", "12345678", "12a4567", " 1234567", "１２３４５６７"};
    for (const char* id : ids) {
        SCOPED_TRACE(std::string("id \"") + id + "\"");
        settings.values["ads_game_id"] = id;
        run("boot");
        (void)engine->log().take();
        run("scene AdsRoom");
        run("wait 2");
        EXPECT_FALSE(house->initialised());
        for (int press = 0; press < 4; ++press) ASSERT_TRUE(accepted("UseMonnaie/PubPaced"));
        ASSERT_TRUE(accepted("UseMonnaie/Pub"));
        EXPECT_FALSE(exists("HouseAd"));
        EXPECT_EQ(game::Ads::countdown(), 0) << "the paced advert keeps trying";
        const auto lines = engine->log().take();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.find("ads_game_id") != std::string::npos; }),
                  1);
        // One line for five presses: the rewarded control says it is not ready, the paced one
        // stays silent.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string("Not Ready")), 1);
        // An empty id would be found in any line, since a search for an empty string succeeds at
        // once. A control character that log lines are not expected to hold is searched for in its
        // place.
        for (const auto& l : lines) EXPECT_EQ(l.find(id[0] ? id : "\x01"), std::string::npos) << "the id is not logged: " << l;
    }
    // A direct initialise with a wrong id is refused too.
    settings.values["ads_game_id"] = "7654321";
    run("boot");
    house->initialise("12345", false);
    EXPECT_FALSE(house->initialised());
}

// A boot with an advert open must remove the overlay, undo its pause and forget the
// initialisation, so the provider has to be started and waited for again. The callback of the
// removed advert is dropped without a result.
TEST_F(HouseAdsTest, ANewRunForgetsTheInitialisationAndAnOpenAdvert) {
    enterReady();
    ASSERT_TRUE(accepted("UseMonnaie/Pub"));
    run("boot");
    EXPECT_FALSE(exists("HouseAd"));
    EXPECT_EQ(timeScale(), 1);
    EXPECT_FALSE(house->initialised());
    EXPECT_FALSE(house->ready(kRewarded));
    enterReady();
    EXPECT_EQ(logCount(kSkippedLine) + logCount(kFinishedLine) + logCount(kFailedLine), 0)
        << "an advert removed with its run reports nothing";
}

// A broken entry is left out with one problem of its own and the sound ones around it are kept. In
// the case of a number, a good advert and one with a name alone, that gives one advert and two
// problems. An empty list is valid and gives neither.
TEST(HouseAdsResource, TheShippedAdvertsAndBrokenOnesAreReadAsDocumented) {
    plat::FileResources files;
    std::vector<std::string> problems;
    // A resource that cannot be loaded becomes an empty text, which the parser counts as a
    // problem, so the check below catches a missing file as well.
    auto shipped = game::parseHouseAds(files.load("HouseAds").value_or(""), problems);
    EXPECT_TRUE(problems.empty());
    ASSERT_EQ(shipped.size(), 3u);
    EXPECT_EQ(shipped[0].scene, "LevelEditor");
    EXPECT_EQ(shipped[1].scene, "MultiMain");
    EXPECT_EQ(shipped[2].scene, "FBPlayers");
    EXPECT_EQ(shipped[2].sceneWithoutLogin, "MainMenu");

    // Has no SceneWithoutLogin and must read without a problem: the field is optional, but when it
    // is present it has to be a string, as a later case checks.
    const std::string good = R"({"Name":"A","Title":"t","Text":"x","Picture":"p","Scene":"S"})";
    struct Case {
        std::string json;
        std::size_t adverts, problems;
    } cases[] = {
        {"", 0, 1},
        {"[1,2]", 0, 1},
        {R"({"Adverts":{}})", 0, 1},
        {R"({"Adverts":[]})", 0, 0},
        {R"({"Adverts":[)" + good + "]}", 1, 0},
        {R"({"Adverts":[1,)" + good + R"(,{"Name":"B"}]})", 1, 2},
        {R"({"Adverts":[{"Name":"A","Title":"t","Text":"x","Picture":"p","Scene":3}]})", 0, 1},
        {R"({"Adverts":[{"Name":"","Title":"t","Text":"x","Picture":"p","Scene":"S"}]})", 0, 1},
        {R"({"Adverts":[{"Name":"A","Title":"t","Text":"x","Picture":"p","Scene":"S","SceneWithoutLogin":[]}]})", 0, 1},
        {std::string(200, '[') + std::string(200, ']'), 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json.substr(0, 80));
        problems.clear();
        auto read = game::parseHouseAds(c.json, problems);
        EXPECT_EQ(read.size(), c.adverts);
        EXPECT_EQ(problems.size(), c.problems);
    }
}

// The game id is valid, so initialising succeeds and the fault lies in the adverts alone. With
// none to show, the provider never becomes ready, however long the wait, and the rewarded control
// answers as it does for any video that is not ready.
TEST_F(HouseAdsTest, ABrokenAdvertsResourceIsLoggedAndNothingIsEverReady) {
    eng::MemoryResources broken;
    broken.texts["HouseAds"] = R"({"Adverts":"none"})";
    eng::Services s;
    s.resources = &broken;
    engine->setServices(s);
    run("scene AdsRoom");
    run("wait 2");
    EXPECT_TRUE(house->initialised());
    EXPECT_FALSE(house->ready(kRewarded));
    ASSERT_TRUE(accepted("UseMonnaie/Pub"));
    EXPECT_EQ(logCount("Not Ready"), 1);
    const auto& all = engine->log().all();
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const std::string& l) { return l.starts_with("House adverts: HouseAds"); }), 1);
}

}  // namespace

namespace {

// The adverts on the chapter map, reached as a player reaches them: the map's store
// button, then the local shop offered to a player without an account.
struct MapAdverts : HouseAdsTest {
    // Takes well under a second from the scene's start to the open shop. One test depends on this
    // to press while the provider is not yet ready, so longer waits here would break it. Tests
    // that need an advert wait a further second themselves.
    void openShop() {
        run("scene quartiers");
        ASSERT_TRUE(accepted("StoreButton"));
        run("wait 0.2");
        ASSERT_TRUE(accepted("FbConnexion/LocalShop"));
        ASSERT_TRUE(shown("UseMonnaie/Pub"));
        run("frames 1");
    }
};

TEST_F(MapAdverts, TheShopsTwoControlsReachTheAdvertsComponentOnTheStoreCanvas) {
    openShop();
    auto* ads = engine->find("CanvasStore")->get<game::Ads>();
    ASSERT_TRUE(ads);
    EXPECT_EQ(game::Ads::instance(), ads);
    EXPECT_TRUE(house->initialised());
    const std::string controls = run("controls");
    // The list gives full paths, so only the end of each is compared. The closing quote matters:
    // without it, the search for Pub would also be satisfied by PubPaced.
    for (const char* path : {"UseMonnaie/Pub", "UseMonnaie/PubPaced"})
        EXPECT_NE(controls.find(std::string("/") + path + "\""), std::string::npos) << path << " in " << controls;
    EXPECT_EQ(textOf("UseMonnaie/Pub/Text").empty(), false);
    EXPECT_EQ(textOf("UseMonnaie/PubPaced/Text").empty(), false);
    // The level screen's shop has no advert.
    run("scene Game");
    EXPECT_FALSE(engine->find("UseMonnaie/Pub"));
    EXPECT_EQ(engine->findObjectOfType<game::Ads>(true), nullptr);
}

TEST_F(MapAdverts, FourPressesShowOneAdvertOnTheFourthAndTheRewardedVideoReports) {
    openShop();
    run("wait 1");
    for (int press = 1; press <= 4; ++press) {
        ASSERT_TRUE(accepted("UseMonnaie/PubPaced"));
        EXPECT_EQ(exists("HouseAd"), press == 4) << "press " << press;
    }
    EXPECT_EQ(timeScale(), 0);
    run("wait 3");
    ASSERT_TRUE(accepted("HouseAd/Close"));
    EXPECT_EQ(timeScale(), 1);
    // Closing the paced advert starts the provider's one-second delay again, and it holds for the
    // rewarded video too.
    run("wait 1");
    ASSERT_TRUE(accepted("UseMonnaie/Pub"));
    ASSERT_TRUE(accepted("HouseAd/Skip"));
    EXPECT_EQ(logCount(kSkippedLine), 1);
    EXPECT_TRUE(shown("UseMonnaie")) << "the shop is where the player left it";
}

TEST_F(MapAdverts, NotReadyAtTheFourthPressReadyAtTheFifthItShows) {
    // The shop opens within the second after the map started the adverts: the fourth
    // press finds nothing ready.
    openShop();
    for (int press = 1; press <= 4; ++press) ASSERT_TRUE(accepted("UseMonnaie/PubPaced"));
    EXPECT_FALSE(exists("HouseAd"));
    EXPECT_EQ(game::Ads::countdown(), 0);
    ASSERT_TRUE(accepted("UseMonnaie/Pub"));
    EXPECT_EQ(logCount("Not Ready"), 1);
    run("wait 1");
    ASSERT_TRUE(accepted("UseMonnaie/PubPaced"));
    EXPECT_TRUE(exists("HouseAd"));
    EXPECT_EQ(game::Ads::countdown(), 4);
}

// The first ten seconds watch the map alone, the second ten the open shop. The provider is ready
// for most of both, so an advert that opened by itself would have had its chance.
TEST_F(MapAdverts, TheMapShowsNoAdvertByItself) {
    run("scene quartiers");
    run("wait 10");
    openShop();
    run("wait 10");
    EXPECT_FALSE(exists("HouseAd"));
    EXPECT_EQ(game::Ads::countdown(), 4);
}

TEST_F(MapAdverts, TheFriendsListOpenedFromAnAdvertLeadsBackToTheMap) {
    eng::MemorySocial social;
    eng::Services s;
    s.social = &social;
    engine->setServices(s);
    openShop();
    // Logged in while the shop was open: the friends advert leads to the list itself.
    social.logged = true;
    run("wait 1");
    // Adverts take turns, so the friends one comes up within three showings. The loop stops with
    // it still open, ready for its picture to be pressed. The others are skipped, each followed by
    // the second the provider needs.
    for (int shown = 0; shown < 3; ++shown) {
        ASSERT_TRUE(accepted("UseMonnaie/Pub"));
        if (run("field HouseAd HouseAd.advert").find("\"Friends\"") != std::string::npos) break;
        ASSERT_TRUE(accepted("HouseAd/Skip"));
        run("wait 1");
    }
    ASSERT_TRUE(accepted("HouseAd/Picture"));
    ASSERT_TRUE(runUntilScene("FBPlayers", 1));
    run("frames 2");
    // Leaving the list must return to the map, where the advert was opened, although the list was
    // reached through the advert's picture.
    run("invoke @FBPlayerRecup FBPlayerRecup.Back");
    EXPECT_TRUE(runUntilScene("quartiers", 1));
}

}  // namespace
