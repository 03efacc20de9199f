// The two-player game drawn headless: whose turn it is reads from the banner's colour,
// and long names keep to their labels on the banner, the preview and the win panel.
#include "game_level.h"

#include "frontend/fonts.h"
#include "frontend/scene_layout.h"
#include "frontend/text_fit.h"
#include "platform/file_resources.h"
#include "twoplayer/local_grid.h"
#include "twoplayer/multi_values.h"

using test::GameLevel;

namespace {

struct TwoPlayerWindow : GameLevel {
    std::unique_ptr<fe::Fonts> fonts;

    void startGame(const std::string& one, const std::string& two) {
        std::string error;
        fonts = fe::Fonts::open(&error);
        ASSERT_TRUE(fonts) << error;
        // The shipped texts, so that every caption is drawn at its real length.
        plat::FileResources shipped;
        for (const char* table : {"lang.fr", "lang.en"}) resources.texts[table] = shipped.load(table).value_or("");
        plain.setString("Player1", one);
        plain.setString("Player2", two);
        ASSERT_TRUE(engine->loadSceneNow("Local_Game"));
        runFor(1.2);
        ASSERT_TRUE(grid().GameBegin);
    }
    game::multiplayer::LocalGrid& grid() { return *engine->find("Grid")->get<game::multiplayer::LocalGrid>(); }
    // Every text drawn under `root` fits its rectangle; returns the texts drawn.
    std::vector<std::string> expectTextsFit(const std::string& root, const std::string& when) {
        std::vector<std::string> texts;
        const eng::GameObject* top = engine->find(root);
        for (const auto& d : render().items) {
            if (d.kind != fe::DrawItem::Kind::Text) continue;
            bool under = false;
            for (const eng::GameObject* o = d.object; o; o = o->parent()) under = under || o == top;
            if (!under) continue;
            fe::FittedText fit = fe::fitText(*fonts, d);
            EXPECT_TRUE(fit.fits) << when << ": \"" << d.name << "\" on " << d.object->path() << " needs " << fit.w << "x"
                                  << fit.h << " px, has " << d.w << "x" << d.h;
            texts.push_back(fit.text);
        }
        return texts;
    }
    // The picture's pixel at a point of the 1080 x 1920 canvas.
    fe::Rgb8 canvasPixel(float x, float y) {
        return headless->pixel(static_cast<int>(fe::kSnapshotWidth / 2 + x / 2), static_cast<int>(fe::kSnapshotHeight / 2 - y / 2));
    }
};

TEST_F(TwoPlayerWindow, LongNamesKeepToTheirLabelsOnTheBannerThePreviewAndTheWinPanel) {
    const struct {
        const char* what;
        std::string name;
    } cases[] = {
        {"wide Latin letters", std::string(24, 'W')},
        {"a CJK name", "\xE5\xBC\xA0\xE4\xBC\x9F\xE6\x98\x8E\xE5\xBC\xA0\xE4\xBC\x9F\xE6\x98\x8E\xE5\xBC\xA0\xE4\xBC\x9F"
                       "\xE6\x98\x8E\xE5\xBC\xA0\xE4\xBC\x9F\xE6\x98\x8E\xE5\xBC\xA0\xE4\xBC\x9F\xE6\x98\x8E"},
        {"words", "Marie-Thérèse de la Fontaine"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh run: the last one ends before the values of the next are reset.
        headless.reset();
        engine.reset();
        SetUp();
        startGame(c.name, c.name);
        grid().Player1_Function();
        engine->find("PlayerPalette")->setActive(true);
        EXPECT_FALSE(expectTextsFit("Canvas", "the turn").empty());
        // Player 2 covers the grid with their colour.
        const std::string tag = multi::Player2_Color();
        for (int col = 0; col < 6; ++col)
            for (int r = 0; r < 6; ++r) cell(col, r).setTag(tag);
        grid().WinTest();
        runFor(0.7);
        ASSERT_TRUE(engine->find("WinScreen")->activeInHierarchy());
        const auto texts = expectTextsFit("CanvasQuit/WinScreen", "the win panel");
        std::string all;
        for (const auto& t : texts) all += "[" + t + "]";
        EXPECT_GE(texts.size(), 3u) << "the title, the winner and the score: " << all;
    }
}

TEST_F(TwoPlayerWindow, TheBannerTellsThePlayersApartByColour) {
    startGame("Alice", "Bob");
    grid().Player1_Function();
    render();
    const fe::Rgb8 one = canvasPixel(-250, 590);
    grid().Player2_Function();
    render();
    const fe::Rgb8 two = canvasPixel(-250, 590);
    EXPECT_GT(one.r, one.b + 80) << "player 1's banner is orange";
    EXPECT_GT(two.b, two.g + 60) << "player 2's banner is violet";
}

}  // namespace
