// The start-up screen, the main menu and the intro, driven through the simulator.
#include "engine/primitives.h"
#include "scene_base/values.h"
#include "support/sim_test.h"

namespace {

// Drives the simulator with text commands and then checks the live objects through `engine`, the
// saved data through `plain` and the values that outlast a scene through `shared`. A test seeds
// `plain` or `shared` first and loads the scene afterwards, because the scene has to find those
// values when it starts.
struct Menus : test::SimTest {
    // "END" and "END2" are marks, not spoken lines: the first hands the sign from the mayor to
    // Renaud, the second ends the intro. A test may put in another script later, as long as it
    // does so before it loads the intro's scene.
    void SetUp() override {
        // The intro's lines: the mayor speaks 1 to 3, Renaud 5 and 6.
        resources.texts["lang.en"] = R"([["game.begin.1","One"],["game.begin.2","Two"],["game.begin.3","Three"],)"
                                     R"(["game.begin.4","END"],["game.begin.5","Five"],["game.begin.6","Six"],)"
                                     R"(["game.begin.7","END2"]])";
        SimTest::SetUp();
    }
    // The intro has to be in place when this is called, since what `find` returns is dereferenced
    // unchecked.
    std::string sign() { return engine->find("Begin_Game/Panneau/Dialogue")->get<eng::Text>()->text; }
};

}  // namespace

TEST_F(Menus, AFirstRunCreatesTheRecordAndPlayOpensTheIntroUntilTheFirstLevelIsWon) {
    run("boot");
    EXPECT_EQ(engine->activeScene(), "Load_Main_Menu");
    // The two waits bracket the two seconds of the start-up screen: still there at 1.9 s, gone by
    // 2.1 s.
    run("wait 1.9");
    EXPECT_EQ(engine->activeScene(), "Load_Main_Menu");
    run("wait 0.2");
    EXPECT_EQ(engine->activeScene(), "MainMenu");
    // One number per chapter: the first chapter stands at level 1 with nothing won, and the other
    // seven are closed.
    EXPECT_EQ(plain.getString("AvancementTest"), R"({"Data":[1,0,0,0,0,0,0,0]})");
    EXPECT_NE(run("sounds").find(R"({"clip":"Menu","source":"MenuMusic","volume":1.0})"), std::string::npos)
        << "the menu music starts once the menu has loaded";
    EXPECT_FALSE(shared::MainMenuLoaded()) << "the music lowers the menu's flag when it starts";
    run("press PlayButton");
    EXPECT_NE(run("object PlayButton").find(R"("anim":"PlayButton")"), std::string::npos);
    run("wait 1");
    run("frames 1");
    EXPECT_EQ(engine->activeScene(), "Interstitielle");
    EXPECT_EQ(shared::BeginGameLevel(), 1);

    // Level 1 is now won, so the same press skips the intro. The number is written as text here, a
    // form the record may also take.
    plain.setString("AvancementTest", R"({"Data":["2",0,0,0,0,0,0,0]})");
    run("scene MainMenu");
    run("press PlayButton");
    run("wait 1.1");
    EXPECT_EQ(engine->activeScene(), "quartiers");
}

TEST_F(Menus, TheIntroShowsALinePerTapChangesSpeakerAtEndAndLeavesAtEnd2) {
    shared::BeginGameLevel = 1;
    run("scene Interstitielle");
    run("wait 0.55");
    EXPECT_EQ(sign(), "One");
    EXPECT_EQ(engine->find("Begin_Game/Panneau")->get<eng::Image>()->sprite, "CadreRouge");
    run("tap 0 0");  // within the first second: ignored
    EXPECT_EQ(sign(), "One");
    // 0.55 + 0.6 = 1.15 s since the scene loaded, just past the second in which taps are ignored.
    run("wait 0.6");
    run("tap 0 0");
    EXPECT_EQ(sign(), "Two");
    run("tap 0 0");  // within 1 s of the last accepted tap: ignored
    EXPECT_EQ(sign(), "Two");
    // Taps are accepted again 1 s after the last one and the hand follows 1.5 s later, so it is
    // still hidden here and shows 2.5 s after the tap.
    run("wait 1");
    EXPECT_FALSE(engine->find("Begin_Game/Main")->activeSelf());
    run("wait 1.5");
    EXPECT_TRUE(engine->find("Begin_Game/Main")->activeSelf()) << "the hand hints 1.5 s after taps are accepted";
    run("tap 0 0");
    EXPECT_EQ(sign(), "Three");
    EXPECT_FALSE(engine->find("Begin_Game/Main")->activeSelf());
    // The fourth entry is "END", so no tap is needed: the sign goes on to the fifth line by
    // itself.
    run("wait 2.6");  // the change of speaker
    EXPECT_EQ(sign(), "Five");
    EXPECT_EQ(engine->find("Begin_Game/Panneau")->get<eng::Image>()->sprite, "CadreBleu");
    EXPECT_NE(run("object Begin_Game/Renaud").find(R"("anim":"Renaud_Arrive")"), std::string::npos);
    run("wait 1.6");
    run("tap 0 0");
    EXPECT_EQ(sign(), "Six");
    run("frames 2");
    EXPECT_EQ(engine->activeScene(), "quartiers") << "the tap that shows the last line loads the map";
    EXPECT_NE(engine->find("Begin_Game"), nullptr) << "the intro leaves over the map";
    run("wait 2.1");
    EXPECT_EQ(engine->find("Begin_Game"), nullptr);
}

TEST_F(Menus, TheIntrosSplashesStopAfterTheSixthLineAndAnUnknownLevelLeavesTheSceneIdle) {
    // Without an "END" entry no change of speaker interrupts the taps: eight lines in a row, then
    // the closing mark.
    resources.texts["lang.en"] = R"([["game.begin.1","1"],["game.begin.2","2"],["game.begin.3","3"],)"
                                 R"(["game.begin.4","4"],["game.begin.5","5"],["game.begin.6","6"],)"
                                 R"(["game.begin.7","7"],["game.begin.8","8"],["game.begin.9","END2"]])";
    shared::BeginGameLevel = 1;
    run("scene Interstitielle");
    run("wait 1.1");
    std::vector<int> splashes;
    for (int tap = 0; tap < 7; ++tap) {
        // Empties the list of sounds, so that the next call reports only what this tap played.
        run("sounds");
        run("tap 0 0");
        auto sounds = run("sounds");
        splashes.push_back(sounds.find("Blob") != std::string::npos ? 1 : 0);
        // Slightly over the 1 s between accepted taps; a shorter wait would lose the next tap and
        // shift the results.
        run("wait 1.05");
    }
    EXPECT_EQ(splashes, (std::vector<int>{1, 1, 1, 1, 1, 0, 0})) << "taps showing lines 2 to 6 splash";

    // No lines exist for level 3, so the sign stays empty and a tap changes nothing.
    shared::BeginGameLevel = 3;
    run("scene Interstitielle");
    run("wait 2");
    run("tap 0 0");
    EXPECT_EQ(sign(), "");
}

TEST_F(Menus, ElevenQuickTapsShowAtMostTenSplashesButEachPlaysASound) {
    plain.setString("AvancementTest", R"({"Data":[1,0,0,0,0,0,0,0]})");
    run("scene MainMenu");
    run("sounds");
    for (int i = 0; i < 11; ++i) run("tap 0 -700");
    int visible = 0;
    for (auto* o : engine->find("ObjectPooler")->children()) visible += o->activeSelf() ? 1 : 0;
    EXPECT_LE(visible, 10);
    // A tap may draw a copy that is already showing, so fewer than ten can be visible; the lower
    // bound is loose to allow for that chance.
    EXPECT_GE(visible, 5) << "a random draw finds most free copies";
    auto sounds = run("sounds");
    int plays = 0;
    // Each search resumes one character past the last hit, which counts every "Blob" in the
    // report.
    for (std::size_t at = sounds.find("Blob"); at != std::string::npos; at = sounds.find("Blob", at + 1)) ++plays;
    EXPECT_EQ(plays, 11);
    run("wait 1.1");
    for (auto* o : engine->find("ObjectPooler")->children()) EXPECT_FALSE(o->activeSelf());
}

// The intro's object survives loads but its splash templates go with the intro's scene:
// a tap after leaving the intro early must find no template to copy.
TEST_F(Menus, ATapAfterLeavingTheIntroEarlyCopiesNoFreedSplash) {
    plain.setString("AvancementTest", R"({"Data":[1,0,0,0,0,0,0,0]})");
    shared::BeginGameLevel = 1;
    run("scene Interstitielle");
    // Past the first second, so the intro was already accepting taps when it was left; otherwise
    // the taps below would prove nothing.
    run("wait 1.1");
    run("scene MainMenu");
    run("wait 1.1");
    for (int tap = 0; tap < 3; ++tap) {
        run("tap 0 300");
        run("frames 2");
        // The menu's own splashes live under its pooler; the intro's would be roots.
        for (auto* root : engine->roots())
            EXPECT_NE(root->name().rfind("Blob", 0), 0u) << root->name() << " copied after its scene was freed";
        run("wait 1.05");
    }
}

TEST_F(Menus, TheIntroSceneStartedOnItsOwnPlaysTheIntro) {
    // Zero means Play was not pressed; the scene then has to choose the first intro itself, which
    // raises the value to 1.
    ASSERT_EQ(shared::BeginGameLevel(), 0);
    run("scene Interstitielle");
    run("wait 0.55");
    EXPECT_EQ(sign(), "One");
    EXPECT_EQ(shared::BeginGameLevel(), 1);
    run("wait 0.6");
    run("tap 0 0");
    EXPECT_EQ(sign(), "Two") << "taps lead on";
}

TEST_F(Menus, TheMainMenuListsTheControlsAPlayerCanReach) {
    run("boot");
    run("wait 2.1");
    ASSERT_EQ(engine->activeScene(), "MainMenu");
    const std::string controls = run("controls");
    EXPECT_NE(controls.find(R"("Canvas/PlayButton")"), std::string::npos) << controls;
    // Changed on the live button without reloading the scene, so the list has to reflect its
    // present state.
    engine->find("Canvas/PlayButton")->get<eng::Button>()->interactable = false;
    EXPECT_EQ(run("controls").find(R"("Canvas/PlayButton")"), std::string::npos) << "a refusing button is not listed";
}

TEST_F(Menus, TheIntroLeftEarlyEndsWithTheLoadThatLeftIt) {
    plain.setString("AvancementTest", R"({"Data":[1,0,0,0,0,0,0,0]})");
    // Leaving for the menu must leave no sign, while reloading the intro must leave exactly one,
    // the new scene's own.
    for (const char* next : {"MainMenu", "Interstitielle"}) {
        SCOPED_TRACE(next);
        run("scene Interstitielle");
        run("wait 1.2");
        run(std::string("scene ") + next);
        run("frames 1");
        int signs = 0;
        // A destroyed object can still be among the roots for a while, so those already marked to
        // go are not counted.
        for (auto* root : engine->roots()) signs += root->name() == "Begin_Game" && !root->pendingDestroy() ? 1 : 0;
        EXPECT_EQ(signs, std::string(next) == "Interstitielle" ? 1 : 0);
    }
}
