// The window under a dialogue's veil: a press where a level button shows is the
// dialogue's tap, and reaches the button again once the dialogue has gone; and what
// the player sees of the dialogue.
#include "frontend/frame_view.h"
#include "frontend/input.h"
#include "frontend/scene_layout.h"
#include "frontend/fonts.h"
#include "frontend/snapshot.h"
#include "frontend/text_fit.h"

#include "app/scenes.h"
#include "engine/engine.h"
#include "engine/memory_services.h"
#include "engine/primitives.h"
#include "engine/shared_value.h"
#include "platform/file_resources.h"
#include "story/dialogue.h"
#include "tests/support/game_engine.h"

#include <gtest/gtest.h>

namespace {

constexpr double kDt = 1.0 / 60;

struct DialogueWindow : ::testing::Test, eng::MemoryServiceSet {
    std::unique_ptr<eng::Engine> engine;
    fe::Viewport frame = fe::letterbox(540, 960);

    void SetUp() override {
        engine = std::make_unique<eng::Engine>(newRun());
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

// As the window runs it: one router for the whole visit, each frame's layout taken by
// the window's view (painted only when it looks different), presses on that view. The
// greeting's veil fades out over its last moment and is put away a frame later; if that
// frame falls in the last fraction of a millisecond of the fade, the picture painted last
// already shows no veil, and the frame that puts the veil away looks the same. The press
// on level 1 after it must still reach the button: no frame is painted again on an idle
// level page, so presses that met the painted layout stayed under the lifted veil for as
// long as the page was left alone.
TEST_F(DialogueWindow, ALevelPressIsTakenOnceTheVeilIsPutAwayAfterItHadFadedOut) {
    fe::FrameView view;
    fe::InputRouter in(*engine);
    auto frameOf = [&](double dt) {
        engine->runFrame(dt);
        in.afterFrame();
        return view.take(fe::layoutScene(*engine, frame), false);
    };
    auto* button = engine->find("CanvasLevels/Panel/ScrollView/Content/Levels/1");
    auto& veil = *engine->find("Dialogue/Voile_Bleu");
    auto* veilMotion = veil.get<eng::Animator>();
    std::pair<float, float> at{};
    {
        veil.setActive(false);
        for (const auto& c : fe::layoutScene(*engine, frame).controls)
            if (c.object == button) at = {(c.x0 + c.x1) / 2, (c.y0 + c.y1) / 2};
        veil.setActive(true);
        ASSERT_GT(at.first, 0) << "level 1 is drawn where a press can reach it";
    }
    auto tap = [&] {
        in.press(view.current(), at.first, at.second);
        frameOf(kDt);
        in.release();
        frameOf(kDt);
    };
    auto drawsVeil = [&] {
        for (const auto& d : view.current().items)
            if (d.object == &veil) return true;
        return false;
    };
    for (int f = 0; f < 150; ++f) frameOf(kDt);
    ASSERT_TRUE(drawsVeil()) << "the greeting is up";
    tap();  // "Second"
    for (int f = 0; f < 70; ++f) frameOf(kDt);
    tap();  // the greeting leaves: its speaker, then its banner and veil
    for (int f = 0; f < 240 && veilMotion->lastState() != "Voile_Bleu_Retour"; ++f) frameOf(kDt);
    ASSERT_EQ(veilMotion->lastState(), "Voile_Bleu_Retour");
    // Up to the fade's last tenth of a millisecond, then the frame that puts the veil away.
    const double end = veilMotion->startedAt() + 0.6;
    while (end - engine->time().time > 2 * kDt) frameOf(kDt);
    frameOf(end - engine->time().time - 1e-4);
    ASSERT_TRUE(veil.activeSelf());
    ASSERT_FALSE(drawsVeil()) << "the veil has faded out of the picture";
    const bool painted = frameOf(kDt);
    ASSERT_FALSE(veil.activeSelf()) << "the veil is put away";
    EXPECT_FALSE(painted) << "the page looks as it did";
    for (int f = 0; f < 120; ++f) frameOf(kDt);

    tap();
    EXPECT_EQ(button->get<eng::Animator>()->lastState(), "LevelSelectAnim") << "level 1 took the press";
    auto* sign = engine->find("CanvasQuitLevel/Level")->get<eng::Animator>();
    for (int f = 0; f < 120 && sign->lastState() != "LaunchLevelPanneau"; ++f) frameOf(kDt);
    EXPECT_EQ(sign->lastState(), "LaunchLevelPanneau") << "the launch sign comes down";
}

// ---- drawn ----

namespace {

int brightness(fe::Rgb8 c) { return c.r + c.g + c.b; }

}  // namespace

TEST_F(DialogueWindow, TheSpeakerTheBannerAndTheVeilAreDrawnWhereTheTableSays) {
    resources.texts["lang.en"] = R"([["game.dialogue.2.1", "A line to read"], ["game.dialogue.2.2", "Two"], ["game.dialogue.2.3", "END"]])";
    plain.setString("AvancementTest", R"({"Data":[41,1,0,0,0,0,0,0]})");
    eng::SharedValues::find("ResourcesToLoad.SceneNumber")->set(eng::Value{1});
    ASSERT_TRUE(engine->loadSceneNow("LevelSelection"));
    std::string error;
    auto headless = fe::HeadlessRenderer::create(fe::kSnapshotWidth, fe::kSnapshotHeight, &engine->log(), &error);
    ASSERT_TRUE(headless) << error;
    seconds(2.6);
    auto pixel = [&](eng::Vec3 world) {
        eng::Vec2 s = engine->mainCamera()->worldToScreen(world);
        return headless->pixel(static_cast<int>(s.x), fe::kSnapshotHeight - 1 - static_cast<int>(s.y));
    };
    auto& veil = *engine->find("Dialogue/Voile_Bleu");
    const eng::Vec3 lastLevel = engine->find("CanvasLevels/Panel/ScrollView/Content/Levels/40")->position();
    // Level buttons are in canvas units: 120 to a world unit.
    const eng::Vec3 underVeil{lastLevel.x / 120 + 0.55f, lastLevel.y / 120, 0};
    headless->render(*engine);
    const fe::Rgb8 veiled = pixel(underVeil);
    // Sparks' coat, in the middle of the portrait's body: the portrait slot stands 3 units
    // below the speaker's place, at its scale of 7.5 (5 world units a sprite unit).
    const fe::Rgb8 coat = pixel({-0.9f + 0.75f, 0.5f - 3.f - 1.15f, 0});
    // The banner's text line, across its centre.
    int ink = 0;
    for (float x = -3.5f; x <= 3.5f; x += 0.02f)
        if (brightness(pixel({x, 1.4f, 0})) < 300) ++ink;

    veil.setActive(false);
    headless->render(*engine);
    const fe::Rgb8 open = pixel(underVeil);

    EXPECT_LT(brightness(veiled), brightness(open)) << "the veil darkens the level page";
    EXPECT_GT(veiled.b - veiled.r, open.b - open.r) << "in blue";
    EXPECT_GT(coat.r, 180);
    EXPECT_GT(coat.r, coat.b + 80) << "the fireworks maker's golden coat, over the veil";
    EXPECT_GT(ink, 10) << "the line is written on the banner";
}

// Every line of every dialogue, in both languages, keeps inside its banner at its
// layout's size (shrinking no further than fonts allow, never cut), and so does each
// interlude's description.
TEST(DialogueText, EveryLineFitsItsBannerInBothLanguages) {
    std::string error;
    auto fonts = fe::Fonts::open(&error);
    ASSERT_TRUE(fonts) << error;
    const fe::Viewport frame{0, 0, 540, 960};
    auto fits = [&](const eng::Engine& e, const eng::GameObject& label, const std::string& where) {
        for (const auto& d : fe::layoutScene(e, frame).items) {
            if (d.object != &label || d.kind != fe::DrawItem::Kind::Text) continue;
            fe::FittedText fit = fe::fitText(*fonts, d);
            EXPECT_TRUE(fit.fits && !fit.ellipsized) << where << ": \"" << d.name << "\" needs " << fit.w << "x" << fit.h
                                                     << " px at " << fit.px << " px in " << d.w << "x" << d.h;
            return;
        }
        ADD_FAILURE() << where << ": " << label.path() << " is not drawn";
    };
    for (const char* language : {"French", "English"})
        for (int scene = 0; scene < 8; ++scene)
            for (int q : game::kDialogueProgress) {
                auto start = game::chapterDialogue(scene, q);
                if (!start) continue;
                const std::string where = std::string(language) + " " + game::dialogueKey(scene + 1, start->line);
                test::GameEngine game(language);
                eng::Engine& e = *game.engine;
                eng::MemoryStore& plain = game.plain;
                std::string data = R"({"Data":[)";
                for (int k = 0; k < 8; ++k) data += (k ? "," : "") + std::to_string(k == scene ? q : 30);
                plain.setString("AvancementTest", data + "]}");
                eng::SharedValues::find("ResourcesToLoad.SceneNumber")->set(eng::Value{static_cast<long long>(scene)});
                eng::SharedValues::find("SpritesGestion.CanUnlockAnim")->set(eng::Value{true});
                eng::SharedValues::find("SpritesGestion.AnimationLevelSelection")->set(eng::Value{true});  // a win raises both
                ASSERT_TRUE(e.loadSceneNow("LevelSelection"));
                for (int f = 0; f < 150; ++f) e.runFrame(kDt);
                auto& d = *static_cast<game::Dialogue*>(e.findComponent("Dialogue"));
                auto& label = *e.find("Dialogue/Bandeau/Text_Bandeau");
                ASSERT_EQ(label.get<eng::Text>()->text.empty(), false) << where;
                // Each line in turn, as the taps bring them.
                for (int line = 0; line < 8; ++line) {
                    fits(e, label, where + " line " + std::to_string(line + 1));
                    if (d.End) break;
                    e.queuePress({0, 0});
                    e.runFrame(kDt);
                    e.queueRelease();
                    for (int f = 0; f < 70; ++f) e.runFrame(kDt);
                }
                if (q != 1 || scene < 1 || scene > 5) continue;
                e.queuePress({0, 0});
                e.runFrame(kDt);
                e.queueRelease();
                for (int f = 0; f < 240 && !d.End_Print_Tuto; ++f) e.runFrame(kDt);
                ASSERT_TRUE(d.Inter_Tuto) << where;
                for (int f = 0; f < 5; ++f) e.runFrame(kDt);  // its text comes with its start
                fits(e, *d.Inter_Tuto->find("Descriptif"), where + " interlude");
            }
}
