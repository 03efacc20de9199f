// What the palette and the flood show the player, as the window draws it (the
// simulator's `drawn`): the picked colour raised with a ring, the colours not on offer
// greyed, the shake of a refused tap, the flood's ripple. None of it changes a tag, a
// frame or a sound.
#include "grid_fixture.h"

#include "scene_base/values.h"

#include <nlohmann/json.hpp>

#include <cmath>

using nlohmann::json;
using test::GridFixture;

namespace {

const char* kBoard = "RRRRRR\nRRRRRR\nRRRRRR\nRRRRRR\nRRRRRR\nBGRRRR\n";
const char* kButtons[] = {"PaletteBleu", "PaletteRouge", "PaletteJaune", "PaletteVert", "PaletteBlanche"};

struct Drawn {
    std::string sprite;  // the object's own picture
    double x = 0, y = 0, w = 0;
    bool ring = false;
};

Drawn drawnOf(GridFixture& f, const std::string& path) {
    Drawn d;
    const json drawn = json::parse(f.run("drawn " + path));
    for (const auto& item : drawn["items"]) {
        if (item["kind"] != "sprite") continue;
        if (item["name"] == "#ring") {
            d.ring = item["color"].get<std::string>().substr(7) == "FF";
            continue;
        }
        if (!d.sprite.empty()) continue;
        d.sprite = item["name"];
        d.x = item["x"], d.y = item["y"], d.w = item["w"];
    }
    return d;
}

}  // namespace

TEST_F(GridFixture, ThePickedColourStaysRaisedWithARingOnceItsBounceEndsAndTheOthersRest) {
    shared::LevelPresentationCurrent = "10";
    levels({{kBoard, 2}});
    play(1);
    const Drawn rest = drawnOf(*this, "PaletteVert");
    ASSERT_EQ(rest.sprite, "PaletteVerte");
    EXPECT_FALSE(rest.ring);

    run("press PaletteVert");
    run("wait 1");
    const Drawn picked = drawnOf(*this, "PaletteVert");
    EXPECT_TRUE(picked.ring);
    EXPECT_NEAR(rest.y - picked.y, 13, 0.5) << "26 canvas units above its place, the bounce over";
    EXPECT_EQ(picked.x, rest.x);
    EXPECT_FALSE(drawnOf(*this, "PaletteBleu").ring);
    run("wait 0.5");
    const Drawn later = drawnOf(*this, "PaletteVert");
    EXPECT_EQ(later.y, picked.y) << "at rest it stays where it is: nothing to redraw";
    EXPECT_TRUE(later.ring);

    run("press PaletteBleu");
    run("wait 1");
    EXPECT_FALSE(drawnOf(*this, "PaletteVert").ring);
    EXPECT_EQ(drawnOf(*this, "PaletteVert").y, rest.y) << "the colour no longer picked is lowered";
    EXPECT_TRUE(drawnOf(*this, "PaletteBleu").ring);

    // The mark follows the selection wherever it is cleared (the end of some moves, a turn).
    run("value PaletteButtons.ColorSelected 0");
    run("wait 0.5");
    for (const char* b : kButtons) EXPECT_FALSE(drawnOf(*this, b).ring) << b;
    EXPECT_EQ(drawnOf(*this, "PaletteBleu").y, rest.y);
}

TEST_F(GridFixture, TheColoursALevelDoesNotOfferAreGreyed) {
    struct Case {
        const char* shown;
        const char* open;  // B R Y G W, '1' offered
    } cases[] = {{"1", "01000"}, {"2", "01010"}, {"3", "11100"}, {"12", "11111"}};
    levels({{kBoard, 2}});
    for (const auto& c : cases) {
        shared::LevelPresentationCurrent = c.shown;
        play(1);
        std::string open;
        for (const char* b : kButtons) open += drawnOf(*this, b).sprite.ends_with("#grey") ? '0' : '1';
        EXPECT_EQ(open, c.open) << "shown level " << c.shown;
    }
}

TEST_F(GridFixture, ARefusedTapShakesThePaletteBrieflyAndChangesNothingElse) {
    struct Case {
        const char* what;
        const char* shown;
        const char* action;
    } cases[] = {
        {"a cube tapped with no colour picked", "10", "tapcell 3 3"},
        {"a press on a colour not on offer", "1", "press PaletteBleu"},
        {"its key", "1", "key 1"},
    };
    levels({{kBoard, 2}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        shared::LevelPresentationCurrent = c.shown;
        play(1);
        const std::string before = board();
        const Drawn rest = drawnOf(*this, "PaletteRouge");
        run("sounds");
        run(c.action);
        double widest = 0;
        for (int f = 0; f < 30; ++f) {
            widest = std::max(widest, std::abs(drawnOf(*this, "PaletteRouge").x - rest.x));
            run("frames 1");
        }
        EXPECT_GT(widest, 5) << "the palette shook";
        EXPECT_EQ(drawnOf(*this, "PaletteRouge").x, rest.x) << "and is back in its place within half a second";
        EXPECT_EQ(run("sounds"), R"({"sounds":[]})");
        EXPECT_EQ(board(), before);
        EXPECT_EQ(shared::ColorSelected(), 0);
        EXPECT_TRUE(shared::CanPlay());
    }

    // An accepted press and a tapped move shake nothing.
    shared::LevelPresentationCurrent = "10";
    play(1);
    const Drawn rest = drawnOf(*this, "PaletteRouge");
    select(1);
    tapCell(3, 3);
    for (int f = 0; f < 30; ++f) {
        EXPECT_EQ(drawnOf(*this, "PaletteRouge").x, rest.x);
        run("frames 1");
    }
}

TEST_F(GridFixture, TheFloodRipplesOutFromTheTappedCubeWhileItsTagsChangeAtOnce) {
    shared::LevelPresentationCurrent = "10";
    levels({{kBoard, 2}});
    play(1);
    select(1);  // blue, on the red flood from cell 2.0
    tapCell(2, 0);
    // The frame that recolours: every tag and sprite of the flood changes in it, as it did.
    int frames = 0;
    while (tag(5, 5) != "Bleu" && frames++ < 10) run("frames 1");
    ASSERT_EQ(tag(5, 5), "Bleu");
    EXPECT_EQ(tag(2, 0), "Bleu");
    EXPECT_EQ(tag(3, 0), "Bleu");
    EXPECT_NE(run("object 5.5").find(R"("sprite":"Bleu")"), std::string::npos);
    EXPECT_EQ(drawnOf(*this, "2.0").sprite, "Bleu") << "the tapped cube shows its colour at once";
    EXPECT_EQ(drawnOf(*this, "5.5").sprite, "Rouge") << "eight steps away: 0.24 s later";
    const double restW = drawnOf(*this, "5.5").w;

    // Step by step, nearer cubes first.
    run("wait 0.1");
    EXPECT_EQ(drawnOf(*this, "3.0").sprite, "Bleu");
    EXPECT_EQ(drawnOf(*this, "2.3").sprite, "Bleu");
    EXPECT_EQ(drawnOf(*this, "5.5").sprite, "Rouge");
    EXPECT_EQ(drawnOf(*this, "5.5").w, restW) << "its motion waits with its colour";
    EXPECT_LT(drawnOf(*this, "3.0").w, restW) << "a near cube is already moving";
    run("wait 0.2");
    EXPECT_EQ(drawnOf(*this, "5.5").sprite, "Bleu");

    ASSERT_GE(framesUntilPlayable(), 0);
    run("wait 1");
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 6; ++r) {
            const std::string cell = std::to_string(c) + "." + std::to_string(r);
            EXPECT_EQ(drawnOf(*this, cell).sprite, tag(c, r)) << cell;
        }
}
