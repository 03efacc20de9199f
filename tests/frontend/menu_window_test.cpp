// The main menu as the window paints it on a relaunch: its first painted frame already
// has its texts and the stored settings (the sound switch), never the scene as built.
#include "frontend/frame_view.h"
#include "frontend/scene_layout.h"

#include "engine/engine.h"
#include "engine/primitives.h"
#include "tests/support/game_engine.h"

#include <gtest/gtest.h>

namespace {

constexpr double kDt = 1.0 / 60;

TEST(MenuWindow, TheFirstPaintedMenuHasItsTextsAndTheStoredSoundSwitch) {
    for (const char* language : {"French", "English"}) {
        SCOPED_TRACE(language);
        test::GameEngine g(language);
        // A relaunch: a record, and the sound switched off at the last run.
        g.plain.setString("AvancementTest", R"({"Data":[3,0,0,0,0,0,0,0]})");
        g.plain.setString("Music", "Off");
        eng::Engine& e = *g.engine;
        ASSERT_TRUE(e.loadSceneNow(e.buildScenes().front()));
        fe::FrameView view;
        bool painted = false;
        for (int f = 0; f < 6 * 60 && !painted; ++f) {
            e.runFrame(kDt);
            const bool paints = view.take(fe::layoutScene(e, {0, 0, 540, 960}), false);
            painted = paints && e.activeScene() == "MainMenu";
        }
        ASSERT_TRUE(painted) << "the menu is painted";
        const fe::DrawList& first = view.current();
        bool sound = false;
        for (const auto& d : first.items)
            if (d.object->name() == "ButtonSound" && d.kind == fe::DrawItem::Kind::Sprite) {
                sound = true;
                EXPECT_EQ(d.name, "Sound_Mute");
            }
        EXPECT_TRUE(sound) << "the sound button is painted";
        // Every text of the menu shows as it will once the menu runs.
        for (int f = 0; f < 60; ++f) e.runFrame(kDt);
        const fe::DrawList later = fe::layoutScene(e, {0, 0, 540, 960});
        for (const auto& d : later.items) {
            if (d.kind != fe::DrawItem::Kind::Text) continue;
            bool same = false;
            for (const auto& f : first.items) same = same || (f.object == d.object && f.name == d.name);
            EXPECT_TRUE(same) << d.object->path() << " \"" << d.name << "\" is not in the first painted frame";
        }
    }
}

}  // namespace
