// The editor's screens as the window draws them: the success panel's level code reads at
// a size a player can copy by eye.
#include "frontend/fonts.h"
#include "frontend/scene_layout.h"
#include "frontend/text_fit.h"

#include "engine/engine.h"
#include "engine/primitives.h"
#include "tests/support/game_engine.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr double kDt = 1.0 / 60;

// At a 768-pixel-high window (the frame a 1366 x 768 screen gives) a code's characters
// are at least 14 px: on the 960-pixel frame, 17.5 px.
constexpr float kLegiblePx = 17.5f;

TEST(EditorWindow, TheLevelCodeIsReadWholeAtALegibleSize) {
    std::string error;
    auto fonts = fe::Fonts::open(&error);
    ASSERT_TRUE(fonts) << error;
    for (const char* language : {"French", "English"}) {
        SCOPED_TRACE(language);
        test::GameEngine g(language);
        std::string record;
        for (int k = 0; k < 36; ++k) record += k == 6 ? "2," : "1,";
        g.plain.setString("EditorScript", record + "1");
        ASSERT_TRUE(g.engine->loadSceneNow("EditorGame"));
        for (int f = 0; f < 70; ++f) g.engine->runFrame(kDt);
        ASSERT_TRUE(eng::invokeOperation(g.engine->find("CanvasQuit"), "QuitEditor", "LevelValidate"));
        for (int f = 0; f < 60; ++f) g.engine->runFrame(kDt);
        const eng::GameObject* code = g.engine->find("CanvasQuit/Succes/LevelCode");
        ASSERT_NE(code, nullptr);
        bool drawn = false;
        for (const auto& d : fe::layoutScene(*g.engine, {0, 0, 540, 960}).items) {
            if (d.object != code || d.kind != fe::DrawItem::Kind::Text) continue;
            drawn = true;
            const fe::FittedText fit = fe::fitText(*fonts, d);
            EXPECT_TRUE(fit.fits && !fit.ellipsized) << d.name;
            EXPECT_GE(static_cast<float>(fit.px), kLegiblePx) << d.name;
            std::string whole = fit.text;
            whole.erase(std::remove(whole.begin(), whole.end(), '\n'), whole.end());
            EXPECT_EQ(whole.size(), 46u) << "every character shows: " << fit.text;
        }
        EXPECT_TRUE(drawn);
    }
}

}  // namespace
