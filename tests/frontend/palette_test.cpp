// The palette under colour-vision deficiencies, and the symbols that carry the rest.
#include "frontend/colour_vision.h"
#include "frontend/palette.h"
#include "frontend/sprite_art.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Minimum CIE76 distance between any two of the five colours as each viewer sees them.
// Distinct hues for normal vision; for dichromats the colours need only stay apart in
// lightness and the remaining hue axis, the symbols telling the rest.
struct VisionCase {
    const char* name;
    fe::Vision vision;
    double minDistance;
};
const VisionCase kVisions[] = {
    {"normal", fe::Vision::Normal, 50},
    {"deuteranopia", fe::Vision::Deuteranopia, 25},
    {"protanopia", fe::Vision::Protanopia, 25},
    {"tritanopia", fe::Vision::Tritanopia, 25},
};

}  // namespace

TEST(ColourVision, TheSimulationKeepsGreysAndMergesRedWithGreen) {
    // Neutral colours are fixed points of every dichromat matrix (rows sum to 1).
    for (const auto& v : kVisions)
        for (std::uint8_t g : {0, 128, 255}) EXPECT_LT(fe::deltaE(fe::simulate(v.vision, {g, g, g}), {g, g, g}), 1.5) << v.name;
    // Pure red and a green of the same lightness look alike to a deuteranope: the
    // simulation must bring them much closer than normal vision sees them.
    fe::Rgb8 red{200, 60, 40}, green{110, 120, 30};
    double normal = fe::deltaE(red, green);
    double deutan = fe::deltaE(fe::simulate(fe::Vision::Deuteranopia, red), fe::simulate(fe::Vision::Deuteranopia, green));
    EXPECT_LT(deutan, normal / 2);
}

TEST(ColourVision, TheFiveCubeColoursStayApartForEveryViewer) {
    const auto& colours = fe::cubeColours();
    for (const auto& v : kVisions)
        for (std::size_t i = 0; i < colours.size(); ++i)
            for (std::size_t j = i + 1; j < colours.size(); ++j) {
                double d = fe::deltaE(fe::simulate(v.vision, colours[i].body), fe::simulate(v.vision, colours[j].body));
                EXPECT_GE(d, v.minDistance) << v.name << ": " << colours[i].tag << " / " << colours[j].tag;
            }
}

TEST(ColourVision, TheNightCubeLooksLikeNoColour) {
    for (const auto& v : kVisions)
        for (const auto& c : fe::cubeColours())
            EXPECT_GE(fe::deltaE(fe::simulate(v.vision, fe::kNightBody), fe::simulate(v.vision, c.body)), 25) << v.name << " " << c.tag;
}

TEST(Palette, SpriteNamesGiveTheirPlainColour) {
    struct Case {
        const char* sprite;
        const char* colour;  // nullptr: none
    } cases[] = {
        {"Rouge", "Rouge"}, {"CRouge", "Rouge"}, {"PaletteVerte", "Vert"}, {"PaletteBlanche", "Blanc"}, {"BlobJaune", "Jaune"},
        {"CBleu", "Bleu"},  {"Croix", nullptr},  {"CubeBackground", nullptr}, {"Explosive", nullptr}, {"", nullptr},
    };
    for (const auto& c : cases) {
        auto got = fe::colourOfSprite(c.sprite);
        ASSERT_EQ(got.has_value(), c.colour != nullptr) << c.sprite;
        if (got) {
            EXPECT_EQ(got->tag, c.colour) << c.sprite;
        }
    }
}

namespace {

// The pixels where the symbol is printed: where the cube with its symbol differs from
// the same cube without it.
std::vector<bool> symbolMask(std::string_view sprite, int size) {
    auto with = fe::paintSprite(sprite, size, size, {true});
    auto without = fe::paintSprite(sprite, size, size, {false});
    std::vector<bool> mask(static_cast<std::size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const auto* a = with->at(x, y);
            const auto* b = without->at(x, y);
            int diff = std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
            mask[static_cast<std::size_t>(y) * size + x] = diff > 60;
        }
    return mask;
}

}  // namespace

TEST(Symbols, EachColourHasItsOwnClearlyVisibleShape) {
    const int size = 96;
    std::vector<std::vector<bool>> masks;
    for (const auto& c : fe::cubeColours()) {
        masks.push_back(symbolMask(c.tag, size));
        long on = std::count(masks.back().begin(), masks.back().end(), true);
        EXPECT_GT(on, size * size * 4 / 100) << c.tag << ": the symbol covers too little of the cube";
        EXPECT_LT(on, size * size * 30 / 100) << c.tag << ": the symbol hides the colour";
    }
    // Shapes, not just sizes: any two symbols overlap in less than 70% of their union.
    for (std::size_t i = 0; i < masks.size(); ++i)
        for (std::size_t j = i + 1; j < masks.size(); ++j) {
            long inter = 0, uni = 0;
            for (std::size_t k = 0; k < masks[i].size(); ++k) {
                inter += masks[i][k] && masks[j][k];
                uni += masks[i][k] || masks[j][k];
            }
            EXPECT_LT(static_cast<double>(inter) / static_cast<double>(uni), 0.7)
                << fe::cubeColours()[i].tag << " / " << fe::cubeColours()[j].tag;
        }
}

TEST(Symbols, HiddenSymbolsLeaveTheCubePlain) {
    for (const auto& c : fe::cubeColours()) {
        auto cube = fe::paintSprite(c.tag, 64, 64, {false});
        ASSERT_TRUE(cube);
        const auto* centre = cube->at(32, 32);
        EXPECT_LT(fe::deltaE({centre[0], centre[1], centre[2]}, c.body), 3) << c.tag;
    }
}

TEST(Palette, AnOfferedColoursEdgeDoesNotLookLikeTheRingOfThePickedOne) {
    // At rest a palette button's edge is its own colour, darker; only the picked one
    // wears the white ring (drawn over it at kRingScale its size).
    const int size = 64, c = size / 2;
    auto ring = fe::paintSprite(fe::kRingSprite, size, size);
    ASSERT_TRUE(ring);
    const int ringAt = c + static_cast<int>(0.41f * size);
    const std::uint8_t* r = ring->at(ringAt, c);
    ASSERT_GT(r[3], 200);
    for (const char* button : {"PaletteBleu", "PaletteRouge", "PaletteJaune", "PaletteVerte", "PaletteBlanche"}) {
        auto bm = fe::paintSprite(button, size, size);
        ASSERT_TRUE(bm);
        // The edge where the picked ring lies, scaled back into the button itself.
        const int edgeAt = c + static_cast<int>(0.42f * size);
        const std::uint8_t* e = bm->at(edgeAt, c);
        ASSERT_GT(e[3], 200) << button;
        EXPECT_GT(fe::deltaE({e[0], e[1], e[2]}, {r[0], r[1], r[2]}), 20) << button << ": its edge reads as the picked ring";
    }
}

TEST(SpriteArt, EveryNameOfTheContractPaintsAndUnknownNamesDoNot) {
    const char* contract[] = {"Bleu", "Rouge", "Jaune", "Vert", "Blanc", "Explosive", "Halloween", "CBleu", "CRouge",
                              "CJaune", "CVert", "CBlanc", "IceBlock", "Twister", "PaletteBleu", "PaletteRouge",
                              "PaletteJaune", "PaletteVerte", "PaletteBlanche", "Un", "Deux", "Trois", "Quatre", "Cinq",
                              "Six", "Croix", "Valid", "ExplodeAnim", "ExplodeCitrouille", "RealCrunchAnim", "IceAnim",
                              "TwisterAnim", "Gel", "BlobBleu", "BlobRouge", "BlobJaune", "BlobVert", "BlobBlanc",
                              "WinStars", "Background", "CubeBackground", "Panel", "Button", "ButtonRestart",
                              "ButtonHint", "ButtonQuit", "ButtonClose", "ButtonRetry", "ButtonNext", "ButtonShare", "Hand"};
    for (const char* name : contract) {
        auto bm = fe::paintSprite(name, 40, 24);
        ASSERT_TRUE(bm) << name;
        EXPECT_EQ(bm->w, 40);
        EXPECT_EQ(bm->h, 24);
        long opaque = 0;
        for (std::size_t i = 3; i < bm->rgba.size(); i += 4) opaque += bm->rgba[i] > 60;
        EXPECT_GT(opaque, 20) << name << " paints nothing";
    }
    // The other screens' sprites too.
    for (std::string_view name : fe::knownSprites()) {
        auto bm = fe::paintSprite(name, 48, 48);
        ASSERT_TRUE(bm) << name;
        long visible = 0;
        for (std::size_t i = 3; i < bm->rgba.size(); i += 4) visible += bm->rgba[i] > 60;
        EXPECT_GT(visible, 20) << name << " paints nothing";
    }
    EXPECT_FALSE(fe::paintSprite("NoSuchSprite", 16, 16));
    EXPECT_FALSE(fe::paintSprite("", 16, 16));
    auto fallback = fe::paintFallback(16, 16);
    EXPECT_EQ(fallback.rgba[(8 * 16 + 8) * 4 + 3], 255);
}

TEST(SpriteArt, DegenerateSizesStillGiveAnImage) {
    for (auto [w, h] : {std::pair{0, 0}, {1, 1}, {-5, 3}, {300, 1}}) {
        auto bm = fe::paintSprite("Rouge", w, h);
        ASSERT_TRUE(bm);
        EXPECT_GE(bm->w, 1);
        EXPECT_GE(bm->h, 1);
        EXPECT_EQ(bm->rgba.size(), static_cast<std::size_t>(bm->w) * bm->h * 4);
    }
}
