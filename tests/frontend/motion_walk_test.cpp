// A whole session as a new player plays it, on the shipped resources: every state any
// screen plays on what is drawn has a motion in the catalogue.
#include "frontend/scene_layout.h"

#include "app/scenes.h"
#include "app/simulator.h"
#include "engine/engine.h"
#include "engine/memory_services.h"
#include "engine/shared_value.h"
#include "platform/file_resources.h"
#include "tests/support/game_engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

namespace {

struct MotionWalk : ::testing::Test, test::GameEngine {
    std::unique_ptr<sim::Simulator> simulator;
    std::set<std::string> unknown;

    MotionWalk() : test::GameEngine("French") {}
    void SetUp() override { simulator = std::make_unique<sim::Simulator>(*engine, platform); }
    void look() {
        for (const auto& state : fe::layoutScene(*engine, {0, 0, 540, 960}).unknownStates) unknown.insert(state);
    }
    // One command, then what it drew is looked at.
    std::string run(const std::string& line) {
        bool failed = false;
        std::string out = simulator->execute(line, failed);
        EXPECT_FALSE(failed) << line << " -> " << out;
        look();
        return out;
    }
    // Frames until `done` holds, looking at each; false after `seconds`.
    bool until(const std::function<bool()>& done, double seconds) {
        for (int f = 0; f < seconds * 60; ++f) {
            if (done()) return true;
            run("frames 1");
        }
        return done();
    }
    bool scene(const std::string& name, double seconds = 4) {
        return until([&] { return engine->activeScene() == name; }, seconds);
    }
    void wait(double seconds) { until([] { return false; }, seconds); }
    // Taps at the centre until `done`, a tap every 1.1 s.
    void tapThrough(const std::function<bool()>& done, int most) {
        for (int i = 0; i < most && !done(); ++i) {
            wait(1.1);
            run("tap 0 0");
        }
    }
};

}  // namespace

TEST_F(MotionWalk, EveryStatePlayedInASessionHasAMotion) {
    run("boot");
    ASSERT_TRUE(scene("MainMenu"));
    wait(1);
    run("tap 1 2");  // the menu's splashes
    wait(1);
    run("press PlayButton");
    ASSERT_TRUE(scene("Interstitielle"));
    tapThrough([&] { return engine->activeScene() == "quartiers"; }, 30);
    ASSERT_TRUE(scene("quartiers"));
    wait(2.5);
    run("press BlueSquare");
    ASSERT_TRUE(scene("LevelSelection"));
    wait(2);
    tapThrough([&] { auto* v = engine->find("Dialogue/Voile_Bleu"); return !v || !v->activeSelf(); }, 12);
    wait(3);
    run("press ButtonGestion/Settings");
    wait(0.5);
    run("press CanvasQuitLevel/SettingMenu/Close");
    wait(0.5);

    // Level 1: the quit question and the restart question, each cancelled, then the win.
    run("press CanvasLevels/Panel/ScrollView/Content/Levels/1");
    ASSERT_TRUE(scene("Game"));
    wait(1.5);
    run("press Canvas/ButtonQuit");
    wait(0.6);
    run("press CanvasQuit/Image/Cancel");
    wait(2);
    run("press Canvas/ButtonRestart");
    wait(0.6);
    run("press CanvasQuit/Image/Cancel");
    wait(2);
    run("press PaletteRouge");
    run("tapcell 0 0");
    wait(3);
    run("press CanvasQuit/GameWin/Bot/ButtonNextLvl");
    ASSERT_TRUE(scene("LevelSelection"));
    wait(4);

    // Level 2, lost on purpose, tried again, then left through the quit question.
    run("press CanvasLevels/Panel/ScrollView/Content/Levels/2");
    ASSERT_TRUE(scene("Game"));
    wait(1.5);
    // Green over the top, then green on one of the two red patches that are left.
    for (const char* cell : {"5 5", "1 0"}) {
        run("press PaletteVert");
        run(std::string("tapcell ") + cell);
        wait(2.5);
    }
    wait(1);
    ASSERT_NE(run("object CanvasQuit/GameOver").find("NewLooseAnim"), std::string::npos) << "the level is lost";
    run("press CanvasQuit/GameOver/ButtonRetry");
    wait(3);
    run("press Canvas/ButtonQuit");
    wait(0.6);
    run("press CanvasQuit/Image/Confirm");
    ASSERT_TRUE(scene("LevelSelection"));
    wait(2);
    run("press ButtonGestion/Back");
    ASSERT_TRUE(scene("quartiers"));
    wait(1);
    EXPECT_TRUE(unknown.empty()) << [&] {
        std::string all;
        for (const auto& s : unknown) all += " \"" + s + "\"";
        return "no motion for" + all;
    }();
}

TEST_F(MotionWalk, EveryRegisteredScreenEnteredAndTappedPlaysOnlyKnownStates) {
    for (const std::string& name : engine->buildScenes()) {
        plain.setString("AvancementTest", R"({"Data":[41,41,41,41,41,41,41,30]})");
        ASSERT_TRUE(engine->loadSceneNow(name)) << name;
        look();
        for (int i = 0; i < 3; ++i) {
            wait(1.1);
            run("tap 0 0");
        }
        wait(1);
    }
    EXPECT_TRUE(unknown.empty()) << [&] {
        std::string all;
        for (const auto& s : unknown) all += " \"" + s + "\"";
        return "no motion for" + all;
    }();
}
