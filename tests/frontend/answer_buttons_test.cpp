// The answers of every question: a confirm button and a cancel button differ in colour
// and in icon, and every "Yes" and "No" of every screen, in both languages, is drawn so.
#include "frontend/colour_vision.h"
#include "frontend/sprite_art.h"

#include "engine/primitives.h"
#include "settings/labels.h"
#include "tests/support/game_engine.h"

#include <gtest/gtest.h>

#include <map>

namespace {

constexpr double kDt = 1.0 / 60;

// What a button's caption answers: "yes", "no", or "" for anything else.
std::string answerOf(const eng::GameObject& caption, const std::string& yes, const std::string& no) {
    if (const auto* key = caption.get<game::KeyLabel>()) {
        if (key->key == "game.qui.yes") return "yes";
        if (key->key == "game.qui.no") return "no";
    }
    const auto* t = caption.get<eng::Text>();
    if (!t) return {};
    if (t->text == yes) return "yes";
    if (t->text == no) return "no";
    return {};
}

}  // namespace

TEST(AnswerButtons, ConfirmAndCancelDifferInColourAndInIcon) {
    auto yes = fe::paintSprite("ButtonYes", 320, 152), no = fe::paintSprite("ButtonNo", 320, 152);
    ASSERT_TRUE(yes && no);
    // The body beside the icon and the word.
    auto at = [](const fe::Bitmap& b, int x, int y) {
        const auto* p = b.at(x, y);
        return fe::Rgb8{p[0], p[1], p[2]};
    };
    EXPECT_GT(fe::deltaE(at(*yes, 160, 110), at(*no, 160, 110)), 40) << "colour";
    // The icons: the white marks on the left part of each button.
    int onlyOne = 0, both = 0;
    for (int y = 0; y < 152; ++y)
        for (int x = 0; x < 110; ++x) {
            bool a = at(*yes, x, y).r > 240 && at(*yes, x, y).g > 240 && at(*yes, x, y).b > 240;
            bool b = at(*no, x, y).r > 240 && at(*no, x, y).g > 240 && at(*no, x, y).b > 240;
            onlyOne += a != b;
            both += a && b;
        }
    EXPECT_GT(onlyOne, 300) << "a check mark and a cross";
    EXPECT_GT(onlyOne, 2 * both);
}

TEST(AnswerButtons, EveryYesAndNoOfEveryScreenIsDrawnAsAConfirmOrACancel) {
    const std::map<std::string, std::pair<std::string, std::string>> words{{"French", {"Oui", "Non"}},
                                                                         {"English", {"Yes", "No"}}};
    for (const auto& [language, word] : words) {
        std::vector<std::string> scenes;
        {
            test::GameEngine probe(language);
            scenes = probe.engine->buildScenes();
        }
        int answers = 0;
        for (const std::string& scene : scenes) {
            test::GameEngine g(language);
            g.plain.setString("AvancementTest", R"({"Data":[41,41,41,41,41,41,41,30]})");
            ASSERT_TRUE(g.engine->loadSceneNow(scene)) << scene;
            for (int f = 0; f < 90; ++f) g.engine->runFrame(kDt);
            g.engine->forEachObject([&](eng::GameObject& o) {
                const auto* image = o.get<eng::Image>();
                if (!o.get<eng::Button>() || !image) return;
                for (const eng::GameObject* child : o.children()) {
                    std::string answer = answerOf(*child, word.first, word.second);
                    if (answer.empty()) continue;
                    ++answers;
                    EXPECT_EQ(image->sprite, answer == "yes" ? "ButtonYes" : "ButtonNo") << language << " " << scene << ": " << o.path();
                }
            });
        }
        EXPECT_GE(answers, 18) << language << ": the quit questions of the level, the editor and two players, and the store's";
    }
}
