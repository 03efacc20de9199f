// The "Game" scene drawn headless: the cells' colours, the night, the panels.
#include "game_level.h"

#include "frontend/colour_vision.h"
#include "frontend/palette.h"

using test::GameLevel;

namespace {

constexpr double kTolerance = 6;

// Green and blue halves with a pumpkin at the flood's edge and one far from it.
const char* kNightBoard =
    "BBBBBP\n"
    "BBBBBB\n"
    "RRRRRR\n"
    "RRRRRR\n"
    "GGGGGG\n"
    "PGGGGY\n";

// Every plain cube of the board at its centre shows its colour; returns how many.
int expectCellsShowTheirColour(GameLevel& t, const char* when) {
    int n = 0;
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 6; ++r) {
            const auto& go = t.cell(c, r);
            auto colour = fe::colourOfSprite(go.tag());
            if (!colour) continue;
            EXPECT_EQ(go.get<eng::SpriteRenderer>()->sprite, go.tag());
            EXPECT_LT(fe::deltaE(t.pixelAt(go.position()), colour->body), kTolerance) << when << ": " << go.name() << " " << go.tag();
            ++n;
        }
    return n;
}

}  // namespace

TEST_F(GameLevel, EachCellCentreHasItsCellsColour) {
    levels({{"BRYGWB\nRbrygw\nXPITBR\nYGWBRY\nGWBRYG\nWBRYGW\n", 4}});
    play(1);
    headless->renderer().setArtOptions({false});
    render();
    EXPECT_EQ(expectCellsShowTheirColour(*this, "at the start"), 32) << "the plain and the crunch cells";
}

TEST_F(GameLevel, NightHidesEveryFadedCellAndTheDayBringsThemBack) {
    levels({{kNightBoard, 3}});
    play(1);
    headless->renderer().setArtOptions({false});
    clickObject("Canvas/Palette/PaletteBleu");
    clickCell(1, 0);  // the green region turns blue and bursts the pumpkin beside it
    runFor(1.6);
    render();
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 6; ++r) {
            const auto& go = cell(c, r);
            fe::Rgb8 got = pixelAt(go.position());
            if (go.tag() == "Halloween") {
                EXPECT_GT(fe::deltaE(got, fe::kNightBody), 25) << "an unburst pumpkin stays visible";
                continue;
            }
            EXPECT_LT(fe::deltaE(got, fe::kNightBody), kTolerance) << "at night " << go.name() << " shows";
            EXPECT_GT(fe::deltaE(got, fe::colourOfSprite(go.tag())->body), 25) << go.name();
        }

    clickObject("Canvas/Palette/PaletteJaune");
    clickCell(0, 2);  // a move in the dark: the red band turns yellow, and day breaks
    runFor(1.6);
    render();
    EXPECT_EQ(expectCellsShowTheirColour(*this, "after daybreak"), 35);
}

TEST_F(GameLevel, TheWinPanelSlidesInOverTheGrid) {
    levels({{"BBBBBR\nBBBBBB\nBBBBBB\nBBBBBB\nBBBBBB\nBBBBBB\n", 1}});
    play(1);
    render();
    fe::Rgb8 before = headless->pixel(270, 480);
    for (const auto& c : drawn.controls) EXPECT_NE(c.object->name(), "ButtonNextLvl") << "the panel waits off screen";
    clickObject("Canvas/Palette/PaletteBleu");
    clickCell(5, 5);
    runFor(2.5);
    render();
    fe::Rgb8 panel = headless->pixel(270, 480);
    EXPECT_GT(fe::deltaE(before, panel), 20);
    EXPECT_GT(fe::toLab(panel).l, 90) << "the light panel covers the grid";
    bool reachable = false;
    for (const auto& c : drawn.controls) reachable = reachable || c.object->name() == "ButtonNextLvl";
    EXPECT_TRUE(reachable) << "the next-level button can be pressed";
}
