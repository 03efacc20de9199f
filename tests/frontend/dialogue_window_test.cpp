// The window under a dialogue's veil: a press where a level button shows is the
// dialogue's tap, and reaches the button again once the dialogue has gone.
#include "frontend/input.h"
#include "frontend/scene_layout.h"

#include "app/scenes.h"
#include "engine/engine.h"
#include "engine/memory_services.h"
#include "engine/primitives.h"
#include "engine/shared_value.h"

#include <gtest/gtest.h>

namespace {

constexpr double kDt = 1.0 / 60;

struct DialogueWindow : ::testing::Test {
    eng::MemoryStore plain, secure;
    eng::MemoryResources resources;
    eng::MemoryPlatform platform;
    std::unique_ptr<eng::Engine> engine;
    fe::Viewport frame = fe::letterbox(540, 960);

    void SetUp() override {
        eng::SharedValues::resetAll();
        eng::Services s;
        s.plain = &plain;
        s.secure = &secure;
        s.resources = &resources;
        s.platform = &platform;
        engine = std::make_unique<eng::Engine>(s);
        engine->setScreenSize(540, 960);
        app::registerGameScenes(*engine);
        resources.texts["lang.en"] =
            R"([["game.dialogue.1.21", "First"], ["game.dialogue.1.22", "Second"], ["game.dialogue.1.23", "END"]])";
        plain.setString("AvancementTest", R"({"Data":[1,0,0,0,0,0,0,0]})");
        ASSERT_TRUE(engine->loadSceneNow("LevelSelection"));
    }
    void seconds(double s) {
        for (int i = 0; i < s * 60; ++i) engine->runFrame(kDt);
    }
    std::string banner() { return engine->find("Dialogue/Bandeau/Text_Bandeau")->get<eng::Text>()->text; }
    // A press and its release where the player sees level button 1.
    void pressLevelOne(std::pair<float, float> at) {
        fe::InputRouter in(*engine);
        in.press(fe::layoutScene(*engine, frame), at.first, at.second);
        engine->runFrame(kDt);
        in.release();
        engine->runFrame(kDt);
    }
};

}  // namespace

TEST_F(DialogueWindow, APressOnALevelButtonUnderTheVeilIsTheDialoguesTap) {
    seconds(2.1);
    // Where level 1 shows once nothing covers it.
    auto& veil = *engine->find("Dialogue/Voile_Bleu");
    veil.setActive(false);
    fe::DrawList open = fe::layoutScene(*engine, frame);
    veil.setActive(true);
    auto* button = engine->find("CanvasLevels/Panel/ScrollView/Content/Levels/1");
    const fe::Control* control = nullptr;
    for (const auto& c : open.controls)
        if (c.object == button) control = &c;
    ASSERT_NE(control, nullptr);
    const std::pair<float, float> at{(control->x0 + control->x1) / 2, (control->y0 + control->y1) / 2};

    for (const auto& c : fe::layoutScene(*engine, frame).controls) EXPECT_NE(c.object, button) << "covered";
    pressLevelOne(at);
    EXPECT_EQ(banner(), "Second") << "the press went to the dialogue";
    EXPECT_TRUE(button->get<eng::Button>()->interactable) << "the level did not launch";

    seconds(1.1);
    pressLevelOne(at);
    seconds(3);
    EXPECT_FALSE(veil.activeSelf()) << "the dialogue has closed";
    pressLevelOne(at);
    EXPECT_FALSE(button->get<eng::Button>()->interactable) << "the button launches its level";
    EXPECT_EQ(button->get<eng::Animator>()->lastState(), "LevelSelectAnim");
}
