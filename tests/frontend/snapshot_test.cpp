// Headless pictures of the showcase scene: the software renderer, read back pixel by pixel.
#include "frontend/colour_vision.h"
#include "frontend/palette.h"
#include "frontend/snapshot.h"

#include "showcase_scene.h"

#include "engine/engine.h"
#include "engine/primitives.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// Builds the showcase scene in an engine, draws it without a window and compares chosen pixels
// with the colours the palette gives for the sprites. A test changes the scene, lets frames pass
// where an animation matters, renders, and reads pixels after that, since a read sees the last
// picture drawn. Colours are compared by distance: a small bound where a colour must be there, a
// bound of 20 or more where it must not. The notice, the saved file and the refusal of a bad size
// are checked as well.
constexpr double kDt = 1.0 / 60;
// How far a pixel may stray from the colour painted there (CIE76): scaling and
// blending move a colour by a few units.
constexpr double kTolerance = 6;

// GoogleTest makes a new fixture for each test, so a sprite swapped or an animation played in one
// test does not reach the next.
struct Showcase : ::testing::Test {
    eng::Engine e;
    // Declared after the engine and so destroyed before it: the renderer was given a pointer to
    // the engine's log.
    std::unique_ptr<fe::HeadlessRenderer> headless;

    void SetUp() override {
        showcase::build(e);
        std::string error;
        headless = fe::HeadlessRenderer::create(fe::kSnapshotWidth, fe::kSnapshotHeight, &e.log(), &error);
        ASSERT_TRUE(headless) << error;
        // Symbols are off here so that a cell's centre shows the bare body colour; the symbol test
        // turns them on for itself.
        headless->renderer().setArtOptions({false});
        e.runFrame(kDt);
    }
    // Runs whole frames, so the time passed is s rounded up to a frame: 0.04 s takes three frames,
    // 0.05 s. It draws nothing, so render() has to follow before a pixel is read.
    void runFor(double s) {
        for (double t = 0; t < s; t += kDt) e.runFrame(kDt);
    }
    // Screen y counts up from the bottom and picture rows count down from the top, hence the flip:
    // screen y 0 is row kSnapshotHeight - 1.
    fe::Rgb8 cellCentre(int c, int r) {
        eng::Vec2 s = e.mainCamera()->worldToScreen(showcase::cellPosition(c, r));
        return headless->pixel(static_cast<int>(s.x), fe::kSnapshotHeight - 1 - static_cast<int>(s.y));
    }
    // The sprite the cell was built with, whatever its renderer holds now: after a test swaps the
    // sprite of cell 5.5 this still says "Rouge".
    static std::string sprite(int c, int r) { return showcase::kCells[static_cast<std::size_t>(6 * c + r)]; }
};

// For failure messages: {255, 128, 0} reads "#FF8000", seven characters and the terminator, well
// within the buffer.
std::string show(fe::Rgb8 c) {
    char b[16];
    std::snprintf(b, sizeof b, "#%02X%02X%02X", c.r, c.g, c.b);
    return b;
}

}  // namespace

TEST_F(Showcase, EachCellCentreShowsItsColour) {
    headless->render(e);
    int checked = 0;
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 6; ++r) {
            // Empty for a sprite with no plain colour, which is how the specials are told from the
            // cubes.
            auto colour = fe::colourOfSprite(sprite(c, r));
            fe::Rgb8 got = cellCentre(c, r);
            if (colour) {
                // Plain cubes, and crunch cubes whose crust is open in the middle.
                EXPECT_LT(fe::deltaE(got, colour->body), kTolerance) << sprite(c, r) << " at " << c << "." << r << ": " << show(got);
                ++checked;
            } else {
                // The specials show no plain colour at their centre.
                for (const auto& plain : fe::cubeColours())
                    EXPECT_GT(fe::deltaE(got, plain.body), 20) << sprite(c, r) << " looks " << plain.tag;
            }
        }
    // 36 cells less the four specials at 2.2 to 2.5. Without this count the test could pass with
    // colourOfSprite() knowing no sprite at all.
    EXPECT_EQ(checked, 32);
}

TEST_F(Showcase, SymbolsArePrintedOverTheCentreWhenShown) {
    headless->renderer().setArtOptions({true});
    headless->render(e);
    // These columns hold plain cubes alone, so the lookup below must succeed; columns 1 and 2 hold
    // the crunch cubes and the specials.
    for (int c : {0, 3, 4})
        for (int r = 0; r < 6; ++r) {
            auto colour = fe::colourOfSprite(sprite(c, r));
            ASSERT_TRUE(colour);
            // The ring leaves its centre open; the other symbols cover it.
            if (colour->symbol == fe::Symbol::Ring) continue;
            EXPECT_GT(fe::deltaE(cellCentre(c, r), colour->body), 20) << sprite(c, r) << " at " << c << "." << r;
        }
}

// The steps build on one another: the scene is not reset between them, so their order and waits
// matter. "Night has fallen" is judged about 0.65 s after the fade began, 0.05 from the first step
// and 0.6 from its own.
TEST_F(Showcase, AFadedCellHidesItsColourUntilDayComesBack) {
    struct Step {
        const char* what;
        const char* state;  // played on the cells, or nullptr
        double wait;
        bool dark;
    } steps[] = {
        {"just fading", "Fondu", 0.05, false},
        {"night has fallen", nullptr, 0.6, true},
        {"recoloured at night", "Moove", 0.5, true},
        {"day again", "UnFondu", 0.7, false},
    };
    // The five plain colours and two crunch cubes, blue and green. All have a palette colour,
    // which the unchecked dereference below relies on.
    const std::pair<int, int> cells[] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 0}, {1, 3}};
    for (const auto& s : steps) {
        if (s.state)
            for (auto [c, r] : cells) e.find("Grid/" + std::to_string(c) + "." + std::to_string(r))->get<eng::Animator>()->play(s.state);
        runFor(s.wait);
        headless->render(e);
        for (auto [c, r] : cells) {
            fe::Rgb8 body = fe::colourOfSprite(sprite(c, r))->body;
            fe::Rgb8 got = cellCentre(c, r);
            // Being far from its own colour is not enough: a dark cell must also match the one
            // night colour shared by all, or its shade would still give it away.
            if (s.dark) {
                EXPECT_GT(fe::deltaE(got, body), 25) << s.what << ": " << sprite(c, r) << " still shows";
                EXPECT_LT(fe::deltaE(got, fe::kNightBody), kTolerance) << s.what << ": " << show(got);
            } else if (std::string(s.what) != "just fading") {
                // Reached in the "day again" step alone. In the first step the fade is under way
                // and the colour is neither one nor the other, so nothing is asked of these cells.
                EXPECT_LT(fe::deltaE(got, body), kTolerance) << s.what << ": " << sprite(c, r) << " " << show(got);
            }
        }
        // Cells the night did not reach keep their colour all along.
        EXPECT_LT(fe::deltaE(cellCentre(5, 5), fe::colourOfSprite(sprite(5, 5))->body), kTolerance) << s.what;
    }
}

TEST_F(Showcase, TheBackdropDarkensAtNightAndComesBack) {
    // A point near the left edge at half height, beside the grid, so no cell covers it.
    auto backdrop = [&] { return headless->pixel(20, 480); };
    headless->render(e);
    fe::Rgb8 day = backdrop();
    e.find("Background")->get<eng::Animator>()->play("BackGroundFondu");
    runFor(0.8);
    headless->render(e);
    fe::Rgb8 night = backdrop();
    EXPECT_LT(fe::toLab(night).l, fe::toLab(day).l - 20) << show(day) << " -> " << show(night);
    e.find("Background")->get<eng::Animator>()->play("BackGroundUnFondu");
    runFor(0.8);
    headless->render(e);
    // Tighter than kTolerance, because two drawn pictures of the same spot are compared, not a
    // picture and a palette value.
    EXPECT_LT(fe::deltaE(backdrop(), day), 2);
}

TEST_F(Showcase, AnUnknownSpriteIsDrawnAsATileAndLoggedOnce) {
    e.find("Grid/5.5")->get<eng::SpriteRenderer>()->sprite = "NoSuchCube";
    (void)e.log().take();
    // The log was emptied just above, so its size afterwards counts what these two draws add: one
    // line from two draws of the same unknown name.
    headless->render(e);
    headless->render(e);
    auto log = e.log().take();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("NoSuchCube"), std::string::npos);
    fe::Rgb8 tile = cellCentre(5, 5);
    EXPECT_GT(fe::deltaE(tile, fe::colourOfSprite("Rouge")->body), 20) << "the tile is no colour of the game";
}

TEST_F(Showcase, ANoticeShowsOverTheFrameForAMoment) {
    // The middle column, at row 825 (960 * 0.86 = 825.6, cut to a whole pixel).
    auto spot = [&] { return headless->pixel(270, static_cast<int>(960 * 0.86f)); };
    headless->render(e);
    fe::Rgb8 bare = spot();
    // The notice is stamped 10.0 and drawn at 11.0, one second into its life; the later draw comes
    // 0.1 s after kNoticeSeconds have run out.
    std::vector<fe::Notice> notices{{"Vérifiez votre connection", 10.0}};
    headless->render(e, notices, 11.0);
    EXPECT_GT(fe::deltaE(spot(), bare), 20) << "the notice's dark pill covers the bottom of the frame";
    headless->render(e, notices, 10.0 + fe::kNoticeSeconds + 0.1);
    EXPECT_LT(fe::deltaE(spot(), bare), 2) << "and is gone after a moment";
}

TEST_F(Showcase, TheSnapshotIsAPngOfTheFrame) {
    headless->render(e);
    // The process id in the name keeps test processes running side by side from writing the same
    // file.
    auto file = std::filesystem::temp_directory_path() / ("prisma-snapshot-" + std::to_string(::getpid()) + ".png");
    ASSERT_EQ(headless->savePng(file.string()), "");
    std::ifstream in(file, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    // A PNG signature has one byte before its letters, so they are read from offset 1.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    in.close();
    std::filesystem::remove(file);
    EXPECT_NE(headless->savePng("/nonexistent-dir/x.png"), "") << "a file that cannot be written is an error, not a crash";
}

TEST(Headless, ImpossibleSizesAreRefusedWithAReason) {
    std::string error;
    EXPECT_FALSE(fe::HeadlessRenderer::create(0, 960, nullptr, &error));
    EXPECT_FALSE(error.empty());
}
