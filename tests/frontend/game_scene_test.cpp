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

// The hint button is drawn greyed exactly while it cannot be pressed: on the first
// chapter's three teaching levels, and once a move is made.
TEST_F(GameLevel, TheHintButtonIsGreyedWhileItCannotBeUsed) {
    const char* board = "RRRRRR\nRRRRRR\nRRRRRR\nRRRRRR\nRRRRRR\nBBRRRR\n";
    chapter = "A";
    levels({{board, 2}, {board, 2}, {board, 2}, {board, 2}});
    auto hintDrawn = [&]() -> std::string {
        render();
        for (const auto& d : drawn.items)
            if (d.object == engine->find("Canvas/ButtonHint")) return d.name;
        return "not drawn";
    };
    const struct {
        int level;
        bool usable;
    } cases[] = {{1, false}, {3, false}, {4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        play(c.level);
        EXPECT_EQ(engine->find("Canvas/ButtonHint")->get<eng::Button>()->interactable, c.usable);
        EXPECT_EQ(hintDrawn(), c.usable ? "ButtonHint" : "ButtonHint#grey");
    }
    clickObject("Canvas/Palette/PaletteBleu");
    clickCell(3, 3);
    runFor(0.1);
    EXPECT_FALSE(engine->find("Canvas/ButtonHint")->get<eng::Button>()->interactable);
    EXPECT_EQ(hintDrawn(), "ButtonHint#grey") << "after the first move of level 4";
}

TEST_F(GameLevel, ThePalettesFeedbackIsDrawnAndTheScreenComesToRestAfterIt) {
    levels({{"RRRRRR\nRRRRRR\nRRRRRR\nRRRRRR\nRRRRRR\nBGRRRR\n", 2}});
    eng::SharedValues::find("LevelPresentation.Current")->set(eng::Value{std::string("2")});
    play(1);
    headless->renderer().setArtOptions({false});
    auto itemOf = [&](const std::string& path, const std::string& sprite) -> const fe::DrawItem* {
        for (const auto& d : drawn.items)
            if (d.object == engine->find(path) && d.name == sprite) return &d;
        return nullptr;
    };
    render();
    // Blue is not offered on the second level: greyed, with no colour left in it.
    const fe::DrawItem* blue = itemOf("Canvas/Palette/PaletteBleu", "PaletteBleu#grey");
    ASSERT_NE(blue, nullptr);
    fe::Rgb8 grey = headless->pixel(static_cast<int>(blue->cx), static_cast<int>(blue->cy));
    EXPECT_LT(std::max({grey.r, grey.g, grey.b}) - std::min({grey.r, grey.g, grey.b}), 4);
    const float restX = itemOf("Canvas/Palette/PaletteRouge", "PaletteRouge")->cx;

    // A click on it, as the window makes it, is refused with a shake.
    clickObject("Canvas/Palette/PaletteBleu");
    runFor(0.05);
    render();
    EXPECT_NE(itemOf("Canvas/Palette/PaletteRouge", "PaletteRouge")->cx, restX);
    runFor(0.5);

    // The picked colour: raised with a bright ring round it.
    clickObject("Canvas/Palette/PaletteRouge");
    runFor(1);
    render();
    const fe::DrawItem* ring = itemOf("Canvas/Palette/PaletteRouge", "#ring");
    ASSERT_NE(ring, nullptr);
    fe::Rgb8 edge = headless->pixel(static_cast<int>(ring->cx), static_cast<int>(ring->cy - 0.41f * ring->h));
    EXPECT_LT(fe::deltaE(edge, {255, 255, 255}), 12);

    // A move: the ripple changes the picture from frame to frame, then all rests.
    clickObject("Canvas/Palette/PaletteBleu");
    clickObject("Canvas/Palette/PaletteVert");
    clickCell(3, 3);
    fe::DrawList a = fe::layoutScene(*engine, fe::letterbox(fe::kSnapshotWidth, fe::kSnapshotHeight));
    engine->runFrame(kDt);
    fe::DrawList b = fe::layoutScene(*engine, fe::letterbox(fe::kSnapshotWidth, fe::kSnapshotHeight));
    EXPECT_FALSE(fe::sameLook(a, b));
    runFor(3);
    a = fe::layoutScene(*engine, fe::letterbox(fe::kSnapshotWidth, fe::kSnapshotHeight));
    engine->runFrame(kDt);
    b = fe::layoutScene(*engine, fe::letterbox(fe::kSnapshotWidth, fe::kSnapshotHeight));
    EXPECT_TRUE(fe::sameLook(a, b)) << "an idle level draws nothing new";
}
