// Sprites of the screens around the puzzle: menu, chapter map, level selection and the
// story, painted with the same kit as the cubes.
#include "art_kit.h"

#include <array>
#include <cmath>
#include <string>

namespace fe::art {

namespace {

// ---- backdrops ----

// Rolling hills across the bottom of a backdrop, two layers.
void paintHills(Painter& pt, std::uint32_t back, std::uint32_t front) {
    // The hills take their size from the picture's half extents, so they stretch with any aspect
    // ratio. Here y grows downwards: a larger base puts a layer lower. The back layer starts at
    // 0.45 of the half height and the front one at 0.62, and the back is painted first so that the
    // front overlaps it.
    P half = pt.halfExtent();
    const float px = pt.scale();
    for (int layer = 0; layer < 2; ++layer) {
        F4 c = rgb(layer ? front : back);
        float base = half.y * (layer ? 0.62f : 0.45f);
        float amp = half.y * 0.06f, k = layer ? 3.1f : 2.3f;
        // The painted area starts at the highest possible crest, base - amp, with 0.01 to spare
        // for the soft edge. Raising amp without this corner following it would cut the crests off
        // flat.
        pt.paint([&](P p) {
            // The layer number shifts the phase so that the two ridges don't run in step. At x = 0
            // the back layer has sin(0) = 0 and sits at its base, while the front has sin(1.7),
            // about 0.99, and so is near a crest at roughly 0.56 of the half height.
            float top = base - amp * std::sin(p.x / half.x * k + layer * 1.7f);
            // The distance is negative below the ridge, which is the inside. Multiplying it by the
            // scale turns it into pixels, so the edge stays about as sharp at any resolution. The
            // shade starts at zero on the ridge and deepens further down.
            return withAlpha(shade(c, -0.15f * (p.y - top) / half.y), cover((top - p.y) * px));
        }, P{-half.x, base - amp - 0.01f}, half);
    }
}

void paintClouds(Painter& pt) {
    P half = pt.halfExtent();
    // Each row holds the centre's x and y as fractions of the half extents, then a radius as a
    // fraction of the half width. Negative y keeps the clouds in the upper part of the sky.
    static const std::array<std::array<float, 3>, 4> clouds{{{-0.55f, -0.8f, 0.12f}, {0.45f, -0.68f, 0.1f}, {0.05f, -0.9f, 0.07f}, {0.75f, -0.85f, 0.06f}}};
    for (const auto& c : clouds) {
        P at{c[0] * half.x, c[1] * half.y};
        float r = c[2] * half.x;
        auto sd = [=](P p) {
            // A flat ellipse is the base, and two circles of unequal size are blended into it. The
            // smooth union rounds the creases where they meet, and its width scales with r so
            // small clouds keep the same outline.
            float d = sdEllipse(p - at, {r * 1.8f, r * 0.6f});
            d = opSmoothUnion(d, sdCircle(p - at - P{-r * 0.5f, -r * 0.35f}, r * 0.7f), r * 0.3f);
            return opSmoothUnion(d, sdCircle(p - at - P{r * 0.5f, -r * 0.25f}, r * 0.55f), r * 0.3f);
        };
        // The box limits the work to the cloud and must hold the shape with its glow. The ellipse
        // reaches 1.8 r sideways and the glow adds 0.15 r, which gives 1.95 r, inside the 2.2 r
        // allowed. A wider puff needs a wider reach.
        P reach{r * 2.2f, r * 1.6f};
        pt.glow(sd, rgb(0xFFFFFF, 0.85f), r * 0.15f, at - reach, at + reach);
    }
}

// A row of houses against the sky.
void paintTown(Painter& pt) {
    P half = pt.halfExtent();
    const float px = pt.scale();
    F4 ink = rgb(0x4A2F6B, 0.75f);
    for (int i = 0; i < 7; ++i) {
        // Seven equal columns span the width, with a house centred in each. House 0 lands at -6/7
        // of the half width, house 3 at 0 and house 6 at 6/7.
        float x = -half.x + (i + 0.5f) * 2 * half.x / 7;
        // This is half the house's width. It cycles through 0.11, 0.14 and 0.17 of the picture's
        // half width; a column's own half is about 0.143, so the widest houses overlap their
        // neighbours and the row has no regular gaps.
        float w = half.x * (0.11f + 0.03f * (i % 3));
        // The full height cycles in another order than the width: i = 0, 1, 2 give remainders 0,
        // 2, 1, so 0.16, 0.26 and 0.21 of the half height. The widest house is therefore not the
        // tallest.
        float h = half.y * (0.16f + 0.05f * ((i * 5) % 3));
        float ground = half.y * 0.72f;
        auto sd = [=](P p) {
            float body = sdBox(p - P{x, ground - h / 2}, {w, h / 2}, 0.005f);
            float roof = sdPolygon(p, {{x - w * 1.15f, ground - h}, {x, ground - h - w * 0.9f}, {x + w * 1.15f, ground - h}});
            return opUnion(body, roof);
        };
        pt.fill(sd, ink);
        for (int wy = 0; wy < 2; ++wy) {
            // Even houses have their windows left of centre and odd ones right of it. The two
            // windows stand one above the other, at 0.3 and 0.65 of the house's height above the
            // ground.
            P win{x - w * 0.35f + w * 0.7f * (i % 2), ground - h * (0.3f + 0.35f * wy)};
            pt.fill([=](P p) { return sdBox(p - win, {w * 0.18f, w * 0.22f}, 0.004f); }, rgb(0xFFD77A, 0.9f));
        }
    }
    // The ground begins at the same 0.72 as the foot of the houses, so the two values must change
    // together. The area starts a little higher, at 0.7, to leave room for the soft edge.
    pt.paint([&](P p) { return withAlpha(rgb(0x3A2456), cover((half.y * 0.72f - p.y) * px)); }, P{-half.x, half.y * 0.7f}, half);
}

// Floating translucent cubes for the menu.
void paintFloatingCubes(Painter& pt) {
    P half = pt.halfExtent();
    // Each row is x and y as fractions of the half extents, half the cube's side as a fraction of
    // the half width, and a turn in radians.
    static const std::array<std::array<float, 4>, 7> cubes{{{-0.7f, -0.55f, 0.09f, 0.4f}, {0.72f, -0.4f, 0.12f, -0.3f},
                                                          {-0.8f, 0.35f, 0.1f, 0.7f},   {0.65f, 0.55f, 0.08f, 0.2f},
                                                          {0.1f, 0.85f, 0.07f, -0.6f},  {-0.25f, -0.88f, 0.06f, 0.9f},
                                                          {0.35f, -0.82f, 0.05f, 0.1f}}};
    for (const auto& c : cubes) {
        P at{c[0] * half.x, c[1] * half.y};
        float s = c[2] * half.x, a = c[3];
        // A turned square's corner can point straight along an axis at 1.41 s from the centre.
        // With the glow's 0.15 s that makes about 1.56 s, just inside this reach of 1.6 s.
        P reach{s * 1.6f, s * 1.6f};
        pt.glow([=](P p) { return sdBox(rotate(p - at, a), {s, s}, s * 0.3f); }, rgb(0xFFFFFF, 0.16f), s * 0.15f, at - reach, at + reach);
    }
}

// The first three colours go to the backdrop and the last two to its hills. hillFront also colours
// the stripe of the chapter's wooden sign, so changing it alters both sprites.
struct DecorLook {
    std::uint32_t top, middle, bottom, hillBack, hillFront;
};
// One look per chapter, A to H: town, wood, pumpkin field, toffee quarry, winter,
// harbour, red island, rocky castle.
const std::array<DecorLook, 8> kDecor{{
    {0xBDE6FF, 0xFFE2B8, 0xFFB38A, 0x8FCB7A, 0x5DAA62},
    {0xC4F0D0, 0x9ED89A, 0x5FA870, 0x3F8A55, 0x2C6B45},
    {0xFFC48A, 0xE8875A, 0x7A3E6E, 0x5A2E5E, 0x3E1F48},
    {0xFFE6C2, 0xE8B98A, 0xB07A50, 0x9A6840, 0x7A4E30},
    {0xE6F6FF, 0xBFE3F5, 0x9CC8E8, 0xFFFFFF, 0xDDEFFA},
    {0x9ED8FF, 0x6FB6E8, 0x3A78B8, 0x2E5E94, 0x234A78},
    {0xFFD0B0, 0xFF8E7A, 0xC94A5A, 0xE8C27A, 0xC9A05A},
    {0xC8C8E0, 0x9A98B8, 0x6A6888, 0x5A5670, 0x44405A},
}};

// ---- signs and frames ----

void paintWoodSign(Painter& pt, std::uint32_t stripe) {
    P half = pt.halfExtent();
    // The margin leaves space around the board for its shadow, which is painted first and shifted
    // down.
    P board = half - P{0.06f, 0.06f};
    pt.glow([&](P p) { return sdBox(p - P{0, 0.03f}, board, 0.05f); }, rgb(0x000000, 0.3f), 0.06f);
    const float px = pt.scale();
    pt.paint([&](P p) {
        float d = sdBox(p, board, 0.05f);
        float a = cover(d * px);
        if (a <= 0) return F4{};
        // The height is mapped to 0..3 from top to bottom, which gives three planks. The result is
        // 0 in the middle of a plank and 0.5 at a seam.
        float plank = std::abs(fract((p.y + board.y) / (2 * board.y) * 3) - 0.5f);
        // Only the seams darken. At plank = 0.5 the smoothstep gets 0.42 and gives 0, so the full
        // -0.2 applies; at plank = 0.42 it gets 0.5 and gives 1, so nothing changes. The dark line
        // thus covers 0.08 of a plank on either side of a seam.
        F4 c = shade(rgb(0xDDA36A), -0.2f * (1 - smoothstep(0.42f, 0.5f, 0.5f - plank + 0.42f)));
        // The wood's grain is a fine wave along x; the small y term slants it.
        c = shade(c, 0.08f * std::sin(p.x * 40 + p.y * 7));
        // The rim replaces the colour worked out so far, so neither seams nor grain run through
        // the outer 0.03 of the board. This has to stay after both.
        if (d > -0.03f) c = shade(rgb(0x8A5530), 0.1f);
        return withAlpha(c, a);
    });
    pt.fill([&](P p) { return sdBox(p - P{0, -board.y + 0.07f}, {board.x - 0.05f, 0.025f}, 0.01f); }, rgb(stripe));
    for (float x : {-board.x + 0.08f, board.x - 0.08f}) pt.fill([=](P p) { return sdCircle(p - P{x, 0}, 0.025f); }, rgb(0x6A4024));
}

void paintFrame(Painter& pt, std::uint32_t border) {
    P half = pt.halfExtent();
    // The margin is larger vertically than horizontally because the shadow falls downwards. The
    // shadow, the border and the paper all start from this one rectangle.
    P inset = half - P{0.03f, 0.05f};
    pt.glow([&](P p) { return sdBox(p - P{0, 0.015f}, inset, 0.08f); }, rgb(0x000000, 0.3f), 0.05f);
    pt.fill([&](P p) { return sdBox(p, inset, 0.08f); }, rgb(border));
    const float px = pt.scale();
    pt.paint([&](P p) {
        // The paper is 0.035 smaller on each side than the coloured plate under it, and that
        // difference is the visible border.
        float d = sdBox(p, inset - P{0.035f, 0.035f}, 0.05f);
        float a = cover(d * px);
        if (a <= 0) return F4{};
        return withAlpha(mix(rgb(0xFFFDF7), rgb(0xFFF0DD), clamp01((p.y + inset.y) / (2 * inset.y))), a);
    });
    // Adding to p moves the shape up: the gleam's centre is 0.012 inside the top edge, so it lies
    // on the coloured border, which is 0.035 thick, and not on the paper.
    pt.glow([&](P p) { return sdBox(p + P{0, inset.y - 0.012f}, {inset.x - 0.12f, 0.008f}, 0.008f); }, rgb(0xFFFFFF, 0.5f), 0.02f);
}

// ---- icons, about 0.5 units across, centred ----

float gearShape(P p) {
    // The cosine of eight times the angle has eight peaks in a turn, one for each tooth.
    // Multiplying by 3 and clamping gives steep flanks with flat tops, so the radius goes from
    // 0.17 between teeth to 0.19 on them.
    float a = std::atan2(p.y, p.x);
    float teeth = 0.02f * clamp01(std::cos(a * 8) * 3);
    // The maximum of a shape and a negated one subtracts the second, which here cuts a hole of
    // radius 0.06 in the middle.
    return std::max(len(p) - (0.17f + teeth), -(len(p) - 0.06f));
}

// Gives the signed distance to a button's icon, negative inside, in the icon's own units.
// paintScreenButton scales it to the button. A new button needs its name here as well as in the
// table in screenArt.
float iconOf(std::string_view name, P p) {
    // Taking a constant from the distance grows the triangle by 0.035 and rounds its corners.
    if (name == "ButtonPlay") return sdPolygon(p, {{-0.13f, -0.22f}, {0.22f, 0}, {-0.13f, 0.22f}}) - 0.035f;
    if (name == "ButtonQuitApp") {
        float ring = std::abs(sdCircle(p, 0.17f)) - 0.035f;
        // The gap in the ring is 0.14 wide and the stroke through it 0.07, which leaves 0.035
        // clear on both sides of the stroke.
        float gap = sdBox(p - P{0, -0.17f}, {0.07f, 0.12f}, 0.0f);
        return opUnion(opSubtract(ring, gap), sdSegment(p, {0, -0.22f}, {0, -0.04f}, 0.035f));
    }
    if (name == "ButtonMulti") {
        // One person is a round head over a rounded box for the shoulders. The second is a little
        // smaller and overlaps the first, and the union merges them into one silhouette.
        float a = opUnion(sdCircle(p - P{-0.1f, -0.1f}, 0.075f), sdBox(p - P{-0.1f, 0.12f}, {0.11f, 0.08f}, 0.07f));
        float b = opUnion(sdCircle(p - P{0.11f, -0.07f}, 0.065f), sdBox(p - P{0.11f, 0.13f}, {0.1f, 0.07f}, 0.06f));
        return opUnion(a, b);
    }
    if (name == "ButtonSettings") return gearShape(p);
    if (name == "ButtonBook") {
        // An open book: two pages leaning on the spine.
        float left = sdBox(rotate(p - P{-0.105f, 0.01f}, 0.1f), {0.09f, 0.13f}, 0.02f);
        float right = sdBox(rotate(p - P{0.105f, 0.01f}, -0.1f), {0.09f, 0.13f}, 0.02f);
        return opUnion(left, right);
    }
    if (name == "ButtonEditor") {
        // The pencil is described lying along x and the point is turned instead of the shape. The
        // body's end at -0.13 is also the base of the tip, so the two join without a gap.
        P q = rotate(p, -kPi / 4);
        float body = sdBox(q - P{0.03f, 0}, {0.16f, 0.05f}, 0.01f);
        float tip = sdPolygon(q, {{-0.13f, -0.05f}, {-0.23f, 0}, {-0.13f, 0.05f}});
        return opUnion(body, tip);
    }
    // An unknown name gives a distance well outside any shape, so nothing is drawn on the button
    // and no error is raised.
    return 1;
}

void paintScreenButton(Painter& pt, std::string_view name, ButtonLook look, bool icon) {
    paintButtonBody(pt, look);
    if (!icon) return;
    // One icon unit becomes 0.95 of the button's shorter side. An icon half a unit across
    // therefore covers a little under half of that side, whatever the aspect ratio.
    float s = std::min(pt.halfExtent().x, pt.halfExtent().y) * 2 * 0.95f;
    // The point is divided by the scale and the distance multiplied back by it. Without the second
    // step the edge's softness would change with the size of the button. The 0.025 raises the icon
    // above the centre.
    auto sd = [&](P p) { return iconOf(name, (p + P{0, 0.025f}) * (1 / s)) * s; };
    pt.fill([&](P p) { return sd(p - P{0, 0.015f}); }, rgb(0x000000, 0.22f));
    pt.fill(sd, rgb(0xFFFFFF));
}

float padlock(P p) {
    float body = sdBox(p - P{0, 0.04f}, {0.1f, 0.08f}, 0.02f);
    // The shackle is a ring of which only the part above y = -0.04 is kept, since the larger of
    // the two distances is negative only where both are.
    float shackle = std::max(std::abs(sdCircle(p - P{0, -0.04f}, 0.065f)) - 0.02f, p.y - (-0.04f));
    // The legs run from -0.05 to -0.01. The arc ends and the body begins at -0.04, so they overlap
    // both and no seam shows at the join.
    float legs = opUnion(sdBox(p - P{-0.065f, -0.03f}, {0.02f, 0.02f}, 0), sdBox(p - P{0.065f, -0.03f}, {0.02f, 0.02f}, 0));
    float hole = sdCircle(p - P{0, 0.03f}, 0.02f);
    return opSubtract(opUnion(body, opUnion(shackle, legs)), hole);
}

// A chapter's or a level's tile: a rounded plate with a soft bevel.
void paintTile(Painter& pt, std::uint32_t top, std::uint32_t bottom) {
    P half = pt.halfExtent();
    // paintChapter lays its shadow veil over this plate with the same two margins, so they have to
    // change together.
    P body = half - P{0.05f, 0.06f};
    float r = std::min(body.x, body.y) * 0.35f;
    pt.glow([&](P p) { return sdBox(p - P{0, 0.03f}, body, r); }, rgb(0x000000, 0.3f), 0.06f);
    const float px = pt.scale();
    pt.paint([&](P p) {
        float d = sdBox(p, body, r);
        float a = cover(d * px);
        if (a <= 0) return F4{};
        F4 c = mix(rgb(top), rgb(bottom), clamp01((p.y + body.y) / (2 * body.y)));
        // The normal is worked out just for the outer 0.04 of the plate, where the bevel is. Edges
        // that face the light gain shade and the opposite ones lose it; the flat middle keeps the
        // plain gradient.
        if (d > -0.04f) c = shade(c, 0.3f * dot(normalOf([&](P q) { return sdBox(q, body, r); }, p), kLight));
        return withAlpha(c, a);
    });
    pt.glow([&](P p) { return sdBox(p + P{0, body.y * 0.62f}, {body.x * 0.7f, body.y * 0.12f}, body.y * 0.12f); }, rgb(0xFFFFFF, 0.28f), 0.05f);
}

// The name has two uses: it is the sprite's name in screenArt and it selects the picture in
// paintChapterIcon. Renaming a chapter means changing both.
struct ChapterLook {
    std::string_view name;
    std::uint32_t top, bottom;
};
// The order counts: screenArt pairs its locked sprite i with entry i + 1 here, so SparksBlack at 0
// takes Sparks at 1. An insertion or a swap needs the same change in that list.
const std::array<ChapterLook, 8> kChapters{{{"BlueSquare", 0x7DBEFF, 0x2D73E0},
                                           {"Sparks", 0xFFB36B, 0xE0602D},
                                           {"Pumpkin", 0x9A6ED8, 0x5A3A9A},
                                           {"Toffee", 0xE8B98A, 0xA8764A},
                                           {"Frozen", 0xCFF3FF, 0x6FC3E8},
                                           {"Malicious", 0x7A66D8, 0x3D2C6E},
                                           {"RedIsland", 0xFF8E7A, 0xC94A5A},
                                           {"Rocky", 0xB8B6D0, 0x6A6888}}};

// A locked chapter's icon is a white shape like the others, its colours kept for when it opens.
void paintChapterIcon(Painter& pt, std::string_view name, bool locked) {
    // An open pumpkin has a painter of its own in colour. A locked one goes on to the white shape
    // below, so both branches are needed.
    if (name == "Pumpkin" && !locked) return paintPumpkin(pt, -0.02f);
    if (name == "Frozen")
        return paintSnowflake(pt, {0, 0}, 1.4f, rgb(0xFFFFFF), locked ? rgb(0x000000, 0.25f) : rgb(0x2F7FAE, 0.5f));
    if (name == "Malicious") return paintSwirl(pt, 0.3f, !locked, 1);
    // The return type has to be written out: the branches return float and the last line returns
    // an int, which a lambda can't deduce together.
    auto sd = [name](P p) -> float {
        if (name == "Pumpkin") {
            P q = p - P{0, 0.04f};
            // Three overlapping ellipses are blended into the ribs of the pumpkin. The stem is
            // added with a plain union, so it keeps a sharp joint.
            float d = sdEllipse(q, {0.19f, 0.22f});
            d = opSmoothUnion(d, sdEllipse(q - P{-0.14f, 0.01f}, {0.16f, 0.19f}), 0.04f);
            d = opSmoothUnion(d, sdEllipse(q - P{0.14f, 0.01f}, {0.16f, 0.19f}), 0.04f);
            return opUnion(d, sdSegment(p, {0, -0.14f}, {0.05f, -0.27f}, 0.038f));
        }
        if (name == "BlueSquare") {
            float roof = sdPolygon(p, {{0, -0.25f}, {0.26f, -0.02f}, {-0.26f, -0.02f}}) - 0.015f;
            float walls = sdBox(p - P{0, 0.1f}, {0.17f, 0.13f}, 0.015f);
            return opSubtract(opUnion(roof, walls), sdBox(p - P{0, 0.15f}, {0.05f, 0.08f}, 0.02f));
        }
        if (name == "Sparks") return sdStar5(p, 0.25f, 0.45f) - 0.015f;
        if (name == "Toffee") {
            float block = sdBox(p, {0.2f, 0.17f}, 0.04f);
            float crack = opUnion(sdSegment(p, {-0.2f, -0.05f}, {0.0f, 0.02f}, 0.015f), sdSegment(p, {0.0f, 0.02f}, {0.08f, 0.17f}, 0.015f));
            return opSubtract(block, crack);
        }
        if (name == "RedIsland") {
            // The sand is the upper half of an ellipse: the second distance cuts away what lies
            // below y = 0.2 and leaves a flat foot.
            float sand = std::max(sdEllipse(p - P{0, 0.2f}, {0.27f, 0.12f}), p.y - 0.2f);
            float trunk = sdSegment(p, {0.0f, 0.12f}, {0.06f, -0.12f}, 0.022f);
            // The start value only has to be larger than any real distance, so that the first leaf
            // replaces it.
            float leaves = 9;
            for (int i = 0; i < 4; ++i) {
                // The four leaves fan out around straight up, which is -pi/2 with y downwards, at
                // -1.05, -0.35, 0.35 and 1.05 radians from it.
                float a = -kPi / 2 + (i - 1.5f) * 0.7f;
                // Adding 0.6 to the sine lowers the tips and makes the leaves droop. For the outer
                // ones the sine is about -0.5, so their tips end 0.014 below the crown; for the
                // inner ones it is about -0.94, so they still rise by 0.047.
                leaves = std::min(leaves, sdSegment(p, {0.06f, -0.13f}, P{0.06f, -0.13f} + P{std::cos(a), std::sin(a) + 0.6f} * 0.14f, 0.025f));
            }
            return opUnion(sand, opUnion(trunk, leaves));
        }
        if (name == "Rocky") {
            float keep = sdBox(p - P{0, 0.05f}, {0.22f, 0.15f}, 0.01f);
            // The battlements stand at x = -0.18, -0.06, 0.06 and 0.18. They reach down to -0.09,
            // past the wall's top at -0.1, so they are joined to it.
            for (int i = 0; i < 4; ++i) keep = opUnion(keep, sdBox(p - P{-0.18f + i * 0.12f, -0.13f}, {0.035f, 0.04f}, 0.005f));
            return opSubtract(keep, sdBox(p - P{0, 0.14f}, {0.05f, 0.07f}, 0.04f));
        }
        // A name without a branch draws neither the icon nor its shadow; the tile stays empty.
        return 1;
    };
    pt.fill([&](P p) { return sd(p - P{0, 0.015f}); }, rgb(0x000000, 0.25f));
    pt.fill(sd, rgb(0xFFFFFF));
}

// The steps build up from back to front: plate, picture, then for a locked chapter the veil and
// the padlock. The padlock comes last so that the veil doesn't dim it.
void paintChapter(Painter& pt, const ChapterLook& c, bool locked) {
    if (locked) paintTile(pt, 0x5B5F78, 0x33364A);
    else paintTile(pt, c.top, c.bottom);
    paintChapterIcon(pt, c.name, locked);
    if (!locked) return;
    // A locked chapter shows its picture in shadow, and a padlock.
    P half = pt.halfExtent();
    // The corner radius is reckoned from the full half extent and not from the plate, but comes
    // out almost equal: with half extents of 0.5 it is 0.15 against the plate's 0.154.
    pt.fill([&](P p) { return sdBox(p, half - P{0.05f, 0.06f}, std::min(half.x, half.y) * 0.3f); }, rgb(0x22243A, 0.62f));
    P at{half.x - 0.2f, half.y - 0.2f};
    // The dark copy is grown by 0.012 and painted first, so it shows as a thin outline around the
    // gold one.
    pt.fill([=](P p) { return padlock((p - at) * (1 / 1.2f)) * 1.2f - 0.012f; }, rgb(0x000000, 0.35f));
    pt.fill([=](P p) { return padlock((p - at) * (1 / 1.2f)) * 1.2f; }, rgb(0xFFD54A));
}

void paintLevelTile(Painter& pt, std::string_view name) {
    if (name == "LevelLocked") {
        paintTile(pt, 0xB8B4C8, 0x8A8698);
        pt.fill([](P p) { return padlock((p - P{0, 0.02f}) * (1 / 1.5f)) * 1.5f; }, rgb(0xFFFFFF, 0.8f));
    } else if (name == "LevelNext") {
        // The halo goes under the tile and shows only where it spills past the plate. Its size is
        // fixed, not taken from the picture's extents, so it suits a roughly square tile one unit
        // across.
        pt.glow([](P p) { return sdBox(p, {0.42f, 0.42f}, 0.14f); }, rgb(0xFFE08A, 0.7f), 0.12f);
        paintTile(pt, 0xFFC065, 0xF2792A);
    } else if (name == "LevelDone") {
        // Its star is a badge of its own (spriteBadge), clear of the level's number.
        paintTile(pt, 0x74E6A2, 0x1FAE62);
    } else {  // "LevelLock": the padlock that flies off when a level opens
        // Here the padlock stands alone without a tile, at 2.2 times its size. This branch also
        // takes any name that the ones above don't match.
        pt.fill([](P p) { return padlock(p * (1 / 2.2f)) * 2.2f - 0.02f; }, rgb(0x000000, 0.3f));
        pt.fill([](P p) { return padlock(p * (1 / 2.2f)) * 2.2f; }, rgb(0xFFD54A));
    }
}

// A diamond; on a wide rectangle, a counter's pill with the diamond at its left end.
void paintPiece(Painter& pt) {
    P half = pt.halfExtent();
    P at{0, 0};
    // One painter serves both forms: the aspect ratio decides whether the pill is drawn. The gem
    // keeps the same size in either case and only its centre moves.
    if (half.x > half.y * 1.5f) {
        // A light pill: the count on it is dark ink.
        pt.fill([&](P p) { return sdBox(p, half - P{0.04f, 0.08f}, half.y - 0.08f); }, rgb(0xFFFFFF, 0.6f));
        // The centre is one half height in from the left edge, so the gem has equal room on three
        // sides. With half extents of 1.5 by 0.5 it goes to x = -1.
        at = {-half.x + half.y, 0};
    }
    std::vector<P> gem{at + P{-0.3f, -0.1f}, at + P{-0.14f, -0.28f}, at + P{0.14f, -0.28f}, at + P{0.3f, -0.1f}, at + P{0, 0.32f}};
    pt.glow([&](P p) { return sdPolygon(p, gem); }, rgb(0x7FE8FF, 0.4f), 0.08f);
    pt.fill([&](P p) { return sdPolygon(p, gem); }, rgb(0x35B8E8));
    // These are the outline's four upper points again. Painted over the whole gem in a lighter
    // blue they become its crown, so they must follow any change to the outline.
    std::vector<P> top{at + P{-0.3f, -0.1f}, at + P{-0.14f, -0.28f}, at + P{0.14f, -0.28f}, at + P{0.3f, -0.1f}};
    pt.fill([&](P p) { return sdPolygon(p, top); }, rgb(0x9FEFFF));
    std::vector<P> facet{at + P{-0.12f, -0.1f}, at + P{0.12f, -0.1f}, at + P{0, 0.3f}};
    pt.fill([&](P p) { return sdPolygon(p, facet); }, rgb(0x5FD0F5));
    pt.glow([&](P p) { return sdCircle(p - at - P{-0.1f, -0.18f}, 0.03f); }, rgb(0xFFFFFF, 0.9f), 0.03f);
}

// The counter of levels won, and the star that flies to it after a win: the gold star a
// won level's tile wears, so it never reads as the store's diamonds. On a wide picture
// the star stands at the left of a dark pill that carries the count.
void paintWonStar(Painter& pt) {
    P half = pt.halfExtent();
    P at{0, 0};
    // The star fits the shorter side, so it isn't cut on a picture of any shape. On the pill it is
    // reduced to 0.8 of the half height.
    float r = std::min(half.x, half.y) * 0.9f;
    if (half.x > half.y * 1.5f) {
        // A light pill: the count on it is dark ink.
        pt.fill([&](P p) { return sdBox(p, half - P{0.04f, 0.08f}, half.y - 0.08f); }, rgb(0xFFFFFF, 0.6f));
        at = {-half.x + half.y, 0};
        r = half.y * 0.8f;
    }
    // The star's sizes below are given for a radius of 0.5, and k converts them. With half extents
    // of 0.5, r is 0.45 and k is 0.9, so the gold star's 0.36 becomes 0.324.
    const float k = r / 0.5f;
    pt.glow([&](P p) { return sdStar5((p - at) * (1 / k) - P{0, 0.04f}, 0.42f, 0.5f) * k; }, rgb(0x000000, 0.3f), 0.06f);
    // The white star is larger than the gold one painted over it, and what stays visible is a
    // white edge. The 0.02 is taken off before scaling, so the rounding grows with the star.
    pt.fill([&](P p) { return (sdStar5((p - at) * (1 / k), 0.44f, 0.5f) - 0.02f) * k; }, rgb(0xFFFFFF));
    pt.fill([&](P p) { return sdStar5((p - at) * (1 / k), 0.36f, 0.5f) * k; }, rgb(0xFFC81E));
}

// The road of the chapter map, winding up the whole picture.
void paintRoad(Painter& pt) {
    P half = pt.halfExtent();
    const float px = pt.scale();
    // The phase runs from -3.2 pi at the top to 3.2 pi at the bottom, which is 3.2 full bends over
    // the height. The centre strays by at most 0.45 of the half width and the road adds 0.16, so
    // it stays within 0.61.
    auto centre = [&](float y) { return half.x * 0.45f * std::sin(y / half.y * kPi * 3.2f); };
    pt.paint([&](P p) {
        float d = std::abs(p.x - centre(p.y)) - half.x * 0.16f;
        float a = cover(d * px);
        if (a <= 0) return F4{};
        F4 c = rgb(0xF2D8A8);
        if (d > -0.03f) c = rgb(0xC9A577);
        // The dashes repeat four times per unit of height and fill half of that: 0.125 painted,
        // then 0.125 bare. They follow the centre line because x is measured from it.
        float dash = std::abs(p.x - centre(p.y)) < 0.012f && fract(p.y * 4) < 0.5f ? 1.f : 0.f;
        return withAlpha(mix(c, rgb(0xFFFFFF), dash * 0.8f), a);
    });
}

// The menu's title: a loop of the five cubes above the name the renderer prints.
void paintLogo(Painter& pt) {
    P half = pt.halfExtent();
    const auto& cs = cubeColours();
    for (std::size_t i = 0; i < cs.size(); ++i) {
        // The angles run from 1.1 pi to 1.9 pi, and the sine is negative there, so with y
        // downwards the cubes form an arch. The middle one, i = 2, stands at x = 0 and y = -0.28.
        // The divisor 4 assumes five colours; more of them would carry the arch past its end.
        float a = kPi * (1.1f + 0.8f * static_cast<float>(i) / 4);
        P at{std::cos(a) * half.x * 0.55f, 0.1f + std::sin(a) * 0.38f};
        float s = 0.13f;
        F4 body = toF4(cs[i].body);
        // The area has to hold the shadow as well: half a side of 0.13, an offset of 0.02 and a
        // blur of 0.04 make 0.19, just inside the 0.195 allowed here.
        P reach{s * 1.5f, s * 1.5f};
        pt.glow([=](P p) { return sdBox(p - at - P{0, 0.02f}, {s, s}, s * 0.35f); }, rgb(0x000000, 0.3f), 0.04f, at - reach, at + reach);
        pt.paint([=](P p) {
            float d = sdBox(p - at, {s, s}, s * 0.35f);
            return withAlpha(shade(body, -0.2f * (p.y - at.y) / s), cover(d * pt.scale()));
        }, at - reach, at + reach);
        pt.glow([=](P p) { return sdEllipse(p - at - P{-s * 0.2f, -s * 0.55f}, {s * 0.55f, s * 0.15f}); }, rgb(0xFFFFFF, 0.4f), 0.03f,
                at - reach, at + reach);
    }
    // This dark band lies below the arch and makes a ground for the printed name.
    pt.fill([&](P p) { return sdBox(p - P{0, 0.24f}, {half.x * 0.86f, 0.13f}, 0.13f); }, rgb(0x4A2F6B, 0.55f));
}

// A full-screen curtain: the level being launched, or the editor opening.
void paintSign(Painter& pt, bool editor) {
    if (!editor) {
        paintBackdrop(pt, 0xFFC58F, 0xFF8E7A, 0xC94A6A);
        paintFloatingCubes(pt);
        return;
    }
    paintBackdrop(pt, 0x9ED8FF, 0x5F9DE8, 0x3A5BB8);
    // Squared paper.
    pt.paint([](P p) {
        // Both values reach 0.5 on the border of a square, an eighth of a unit wide, and are 0 in
        // its middle. Taking the larger one draws the lines of both directions in one pass,
        // without a brighter spot where they cross.
        float gx = std::abs(fract(p.x * 8) - 0.5f), gy = std::abs(fract(p.y * 8) - 0.5f);
        return F4{1, 1, 1, 0.2f * smoothstep(0.45f, 0.49f, std::max(gx, gy))};
    });
}

// ---- the story's two characters ----

void paintCharacter(Painter& pt, bool mayor) {
    const float px = pt.scale();
    P half = pt.halfExtent();
    // The whole figure is measured upwards from this line, so it stands on the bottom of the
    // picture whatever the height. The mayor's bun ends 1.14 above it, so the picture needs a half
    // height of at least 0.58 to show her whole.
    float ground = half.y - 0.02f;
    F4 coat = mayor ? rgb(0x3A3F6E) : rgb(0x3DBF8A);
    F4 skin = rgb(0xFFD2A8);
    // Kept as a function because it is used twice: to paint the coat, and to clip what lies on it
    // to the coat's outline.
    auto body = [&](P p) { return sdBox(p - P{0, ground - 0.33f}, {0.3f, 0.33f}, 0.16f); };
    pt.glow([&](P p) { return sdEllipse(p - P{0, ground}, {0.3f, 0.04f}); }, rgb(0x000000, 0.25f), 0.04f);
    pt.paint([&](P p) {
        float d = body(p);
        return withAlpha(shade(coat, -0.25f * (p.x + 0.1f) / 0.3f), cover(d * px));
    });
    P head{0, ground - 0.8f};
    // Taking the larger of the coat's distance and the detail's keeps the detail inside the coat.
    // The sash is a slanted band: it passes 0.45 above the ground at x = 0 and climbs to 0.6 at x
    // = 0.3.
    if (mayor) {
        // A red sash across the coat.
        pt.fill([&](P p) { return std::max(body(p), std::abs(p.y - (ground - 0.45f) + 0.5f * p.x) - 0.04f); }, rgb(0xD2302C));
    } else {
        pt.fill([&](P p) { return std::max(body(p), sdBox(p - P{0, ground - 0.36f}, {0.12f, 0.07f}, 0.03f)); }, rgb(0x2A9A6A));
    }
    // The neck is painted over the coat and before the head, whose disc then hides its upper end.
    pt.fill([&](P p) { return sdBox(p - P{0, ground - 0.64f}, {0.06f, 0.06f}, 0.03f); }, shade(skin, -0.1f));
    const F4 hair = rgb(0x5A3424);
    // The mayor's hair falls behind her head to the shoulders.
    if (mayor)
        for (float x : {-0.17f, 0.17f})
            pt.fill([&, x](P p) { return sdBox(p - head - P{x, 0.05f}, {0.07f, 0.17f}, 0.06f); }, hair);
    pt.fill([&](P p) { return sdCircle(p - head, 0.2f) + 0.012f; }, shade(skin, -0.35f));
    pt.paint([&](P p) {
        float d = sdCircle(p - head, 0.2f);
        return withAlpha(shade(skin, -0.12f * (p.x - head.x + 0.05f) / 0.2f), cover(d * px));
    });
    for (float x : {-0.07f, 0.07f}) pt.fill([=](P p) { return sdEllipse(p - head - P{x, -0.01f}, {0.022f, 0.03f}); }, rgb(0x2A1A2E));
    // The smile is a thin ring of radius 0.09 of which only the part more than 0.06 below the
    // head's centre is kept.
    pt.fill([&](P p) { return std::max(std::abs(sdCircle(p - head - P{0, 0.02f}, 0.09f)) - 0.012f, -(p.y - head.y - 0.06f)); }, rgb(0x8A3A3A));
    pt.glow([&](P p) { return sdCircle(p - head - P{-0.12f, 0.05f}, 0.03f); }, rgb(0xFF8A8A, 0.45f), 0.03f);
    pt.glow([&](P p) { return sdCircle(p - head - P{0.12f, 0.05f}, 0.03f); }, rgb(0xFF8A8A, 0.45f), 0.03f);
    // The fringe is a disc slightly larger than the head, cut along a slanted line: the hair ends
    // 0.13 above the head's centre at x = -0.2 and 0.03 above it at x = 0.2.
    if (mayor) {
        // A fringe swept to one side, a bun on top, and the mayor's gold chain of office.
        pt.fill([&](P p) { return std::max(sdCircle(p - head - P{0, -0.02f}, 0.215f), p.y - head.y + 0.08f - 0.25f * (p.x - head.x)); }, hair);
        pt.fill([&](P p) { return sdCircle(p - head - P{0, -0.25f}, 0.09f); }, hair);
        pt.fill([&](P p) { return sdBox(p - head - P{0, -0.19f}, {0.08f, 0.018f}, 0.01f); }, rgb(0xD2302C));
        // The chain is the lower part of a ring around the neck. It hangs down to 0.53 above the
        // ground, where the top of the medal, at 0.54, meets it.
        pt.fill([&](P p) { return std::max(std::abs(sdCircle(p - P{0, ground - 0.7f}, 0.17f)) - 0.014f, -(p.y - ground + 0.62f)); },
                rgb(0xF2C23A));
        pt.fill([&](P p) { return sdCircle(p - P{0, ground - 0.5f}, 0.04f); }, rgb(0xF2C23A));
    } else {
        // A cap with its peak to the side.
        pt.fill([&](P p) { return std::max(sdCircle(p - head - P{0, -0.04f}, 0.21f), p.y - head.y + 0.1f); }, rgb(0xF2792A));
        pt.fill([&](P p) { return sdEllipse(p - head - P{0.16f, -0.1f}, {0.14f, 0.03f}); }, rgb(0xD2602A));
    }
}

// ---- the districts' residents, in the characters' style ----

enum class Headwear { Spiky, Hood, Chef, Beanie, Tricorn, Straw, Crown };

// Not every colour is read for every resident: hair is used with Spiky and Crown alone, and
// headColour with all but Spiky, which is why that one has 0 in the table.
struct ResidentLook {
    std::uint32_t coat, trim, skin, hair;
    // This selects more than a hat: the eyes depend on it too, and so do extras such as the
    // sparks, the lantern and the scarf.
    Headwear headwear;
    std::uint32_t headColour;
};

void paintResident(Painter& pt, const ResidentLook& look) {
    const Headwear kind = look.headwear;
    const float px = pt.scale();
    P half = pt.halfExtent();
    // The ground, the coat's box and the head's place repeat the numbers of paintCharacter, so
    // that all the figures stand at the same size side by side. A change there has to be made here
    // too.
    float ground = half.y - 0.02f;
    F4 coat = rgb(look.coat), skin = rgb(look.skin), hat = rgb(look.headColour);
    auto body = [&](P p) { return sdBox(p - P{0, ground - 0.33f}, {0.3f, 0.33f}, 0.16f); };
    pt.glow([&](P p) { return sdEllipse(p - P{0, ground}, {0.3f, 0.04f}); }, rgb(0x000000, 0.25f), 0.04f);
    pt.paint([&](P p) { return withAlpha(shade(coat, -0.25f * (p.x + 0.1f) / 0.3f), cover(body(p) * px)); });
    // The coat's trim: a band at the waist and two buttons.
    pt.fill([&](P p) { return std::max(body(p), std::abs(p.y - (ground - 0.3f)) - 0.035f); }, rgb(look.trim));
    for (float y : {0.45f, 0.55f}) pt.fill([=](P p) { return sdCircle(p - P{0, ground - y}, 0.022f); }, rgb(look.trim));
    P head{0, ground - 0.8f};
    pt.fill([&](P p) { return sdBox(p - P{0, ground - 0.64f}, {0.06f, 0.06f}, 0.03f); }, shade(skin, -0.1f));
    // The back of the hood must come before the head, which then covers its middle. The front of
    // it is painted in the switch below, after the face.
    if (kind == Headwear::Hood)
        pt.fill([&](P p) { return sdCircle(p - head - P{0, -0.01f}, 0.26f); }, shade(hat, -0.15f));
    pt.fill([&](P p) { return sdCircle(p - head, 0.2f) + 0.012f; }, shade(skin, -0.35f));
    pt.paint([&](P p) { return withAlpha(shade(skin, -0.12f * (p.x - head.x + 0.05f) / 0.2f), cover(sdCircle(p - head, 0.2f) * px)); });
    F4 ink = rgb(0x2A1A2E);
    // The eyes depend on the headwear: a patch with the Tricorn, dark glasses with Straw, and
    // plain ovals for the rest.
    if (kind == Headwear::Tricorn) {
        // One eye under a patch, its band across the brow.
        pt.fill([&](P p) { return sdEllipse(p - head - P{0.07f, -0.01f}, {0.022f, 0.03f}); }, ink);
        pt.fill([&](P p) { return sdEllipse(p - head - P{-0.07f, -0.005f}, {0.05f, 0.042f}); }, rgb(0x1E1F26));
        pt.fill([&](P p) { return sdSegment(p, head + P{-0.19f, -0.08f}, head + P{0.17f, 0.04f}, 0.008f); }, rgb(0x1E1F26));
    } else if (kind == Headwear::Straw) {
        // Sunglasses.
        for (float x : {-0.075f, 0.075f}) pt.fill([=](P p) { return sdBox(p - head - P{x, -0.01f}, {0.06f, 0.035f}, 0.02f); }, rgb(0x1E1F26));
        pt.fill([&](P p) { return sdSegment(p, head + P{-0.02f, -0.02f}, head + P{0.02f, -0.02f}, 0.01f); }, rgb(0x1E1F26));
    } else {
        // Rem's eyes are wide open: the night is never far on the hill.
        float open = kind == Headwear::Hood ? 0.04f : 0.03f;
        for (float x : {-0.07f, 0.07f}) pt.fill([=](P p) { return sdEllipse(p - head - P{x, -0.01f}, {0.022f, open}); }, ink);
    }
    pt.fill([&](P p) { return std::max(std::abs(sdCircle(p - head - P{0, 0.02f}, 0.09f)) - 0.012f, -(p.y - head.y - 0.06f)); }, rgb(0x8A3A3A));
    for (float x : {-0.12f, 0.12f}) pt.glow([=](P p) { return sdCircle(p - head - P{x, 0.05f}, 0.03f); }, rgb(0xFF8A8A, 0.45f), 0.03f);

    // The headgear comes last because it has to cover the top of the finished head. Within each
    // case the parts are again painted from back to front.
    switch (kind) {
    case Headwear::Spiky: {
        // A crown of flame-coloured spikes, and sparks about the head.
        std::vector<P> spikes;
        for (int i = 0; i <= 8; ++i) {
            float a = kPi * (1.05f + 0.9f * static_cast<float>(i) / 8);
            // The nine points alternate between an inner and an outer radius. The odd ones, i = 1,
            // 3, 5 and 7, make four spikes; the first and last are inner, so the polygon closes
            // with a straight edge hidden against the head.
            float r = i % 2 ? 0.3f : 0.19f;
            spikes.push_back(head + P{std::cos(a) * r, std::sin(a) * r - 0.02f});
        }
        pt.fill([&](P p) { return sdPolygon(p, spikes); }, rgb(look.hair));
        for (P at : {head + P{-0.3f, -0.22f}, head + P{0.28f, -0.3f}, head + P{0.33f, 0.05f}})
            pt.fill([=](P p) { return sdStar5(p - at, 0.03f, 0.45f); }, rgb(0xFFE066));
        break;
    }
    case Headwear::Hood:
        // The opening is a smaller circle set 0.04 lower than the hood's own. The rim is therefore
        // 0.1 thick above the brow and thins to 0.02 under the chin.
        pt.fill([&](P p) { return std::max(sdCircle(p - head - P{0, -0.01f}, 0.26f), -(sdCircle(p - head - P{0, 0.03f}, 0.2f))); }, hat);
        // A small lantern, lit.
        pt.glow([&](P p) { return sdCircle(p - P{0.36f, ground - 0.3f}, 0.05f); }, rgb(0xFFE08A, 0.8f), 0.08f);
        pt.fill([&](P p) { return sdBox(p - P{0.36f, ground - 0.3f}, {0.045f, 0.06f}, 0.015f); }, rgb(0xFFD24A));
        break;
    case Headwear::Chef:
        // The three puffs melt into one another, while the plain union leaves a crease above the
        // band. This is the tallest headgear: it ends 1.27 above the ground line, so its picture
        // needs a half height of at least 0.645.
        pt.fill([&](P p) {
            float band = sdBox(p - head - P{0, -0.19f}, {0.17f, 0.05f}, 0.02f);
            float puff = opSmoothUnion(sdCircle(p - head - P{-0.1f, -0.3f}, 0.1f), sdCircle(p - head - P{0.1f, -0.3f}, 0.1f), 0.05f);
            return opUnion(band, opSmoothUnion(puff, sdCircle(p - head - P{0, -0.36f}, 0.11f), 0.05f));
        }, hat);
        break;
    case Headwear::Beanie:
        pt.fill([&](P p) { return std::max(sdCircle(p - head - P{0, -0.05f}, 0.21f), p.y - head.y + 0.08f); }, hat);
        // The brim spans the height where the cap is cut off and hides that straight edge, so it
        // has to follow the cap.
        pt.fill([&](P p) { return sdBox(p - head - P{0, -0.08f}, {0.21f, 0.03f}, 0.02f); }, shade(hat, -0.15f));
        pt.fill([&](P p) { return sdCircle(p - head - P{0, -0.28f}, 0.05f); }, rgb(0xF4F4F8));
        // A scarf, its end hanging down.
        pt.fill([&](P p) { return opUnion(sdBox(p - P{0, ground - 0.6f}, {0.15f, 0.035f}, 0.03f), sdBox(p - P{0.1f, ground - 0.5f}, {0.035f, 0.1f}, 0.02f)); },
                rgb(0xE0455A));
        break;
    case Headwear::Tricorn:
        pt.fill([&](P p) {
            // The fourth point lies above the line between the two side corners, which makes the
            // outline concave: the brim curves up over the brow.
            return sdPolygon(p, {head + P{-0.3f, -0.14f}, head + P{0, -0.36f}, head + P{0.3f, -0.14f}, head + P{0, -0.2f}});
        }, hat);
        pt.fill([&](P p) { return sdCircle(p - head - P{0, -0.27f}, 0.025f); }, rgb(0xF2C94C));
        break;
    case Headwear::Straw:
        pt.fill([&](P p) { return sdEllipse(p - head - P{0, -0.17f}, {0.32f, 0.045f}); }, hat);
        // The crown of the hat is cut at 0.17 above the head's centre, the middle line of the
        // brim, so the two meet without a gap. The ribbon then covers the joint.
        pt.fill([&](P p) { return std::max(sdCircle(p - head - P{0, -0.16f}, 0.15f), p.y - head.y + 0.17f); }, shade(hat, 0.05f));
        pt.fill([&](P p) { return sdBox(p - head - P{0, -0.19f}, {0.145f, 0.018f}, 0); }, rgb(0xD2302C));
        break;
    case Headwear::Crown:
        // The hair is a cap cut just above the eyes. It is painted before the crown, whose lower
        // edge rests on it.
        pt.fill([&](P p) { return std::max(sdCircle(p - head - P{0, -0.02f}, 0.22f), p.y - head.y + 0.06f); }, rgb(look.hair));
        pt.fill([&](P p) {
            return sdPolygon(p, {head + P{-0.12f, -0.17f}, head + P{-0.13f, -0.31f}, head + P{-0.06f, -0.23f}, head + P{0, -0.34f},
                                 head + P{0.06f, -0.23f}, head + P{0.13f, -0.31f}, head + P{0.12f, -0.17f}});
        }, hat);
        pt.fill([&](P p) { return sdCircle(p - head - P{0, -0.22f}, 0.02f); }, rgb(0xE0455A));
        break;
    }
}

// The sprite's name is the key under which screenArt lists the portrait; a further row in the
// table is enough to add a resident, apart from the array's size.
struct Resident {
    std::string_view sprite;
    ResidentLook look;
};
const std::array<Resident, 7> kResidents{{
    {"PortraitSparks", {0xF2B02A, 0xD2302C, 0xFFD2A8, 0xFF5A2A, Headwear::Spiky, 0}},
    {"PortraitRem", {0x6B4BA8, 0xB8A6FF, 0xFFE0C8, 0x4A2F6B, Headwear::Hood, 0x5A3E94}},
    {"PortraitMel", {0xFF8FB8, 0xFFFFFF, 0xF2C29A, 0x8A5530, Headwear::Chef, 0xFFFFFF}},
    {"PortraitMitchel", {0x4FA3E8, 0xFFFFFF, 0xFFD8BE, 0x6A4024, Headwear::Beanie, 0x2D73E0}},
    {"PortraitRawne", {0x1F3A6E, 0xF2C94C, 0xE8B894, 0x2A1A1A, Headwear::Tricorn, 0x1E1F26}},
    {"PortraitMarco", {0xE0455A, 0xFFD84A, 0xD9A07A, 0x2A1A1A, Headwear::Straw, 0xE8C27A}},
    {"PortraitMinimiss", {0xB58AE8, 0xFFD84A, 0xFFE0C8, 0xC9702A, Headwear::Crown, 0xFFD24A}},
}};

// The dialogue's veil: a deep blue that lets the level page show through.
void paintVeil(Painter& pt) {
    P half = pt.halfExtent();
    pt.paint([&](P p) {
        // This is 0 in the centre and 1 along the whole border, so its contours are rectangles in
        // the picture's proportions. The veil's opacity is 0.55 up to 0.6 and rises to 0.75 at the
        // border.
        float edge = std::max(std::abs(p.x) / half.x, std::abs(p.y) / half.y);
        return rgb(0x1E3A8A, 0.55f + 0.2f * smoothstep(0.6f, 1.f, edge));
    });
}

}  // namespace

// The list is built once, on the first call, and lives until the program ends, so callers may keep
// the reference. Entries hold painting functions: nothing is drawn here.
const std::vector<NamedArt>& screenArt() {
    static const std::vector<NamedArt> all = [] {
        std::vector<NamedArt> a;
        // Turns a painter that needs nothing but the canvas into the two-argument form that the
        // list expects, dropping the options. The function is copied into the result, as it must
        // outlive this block.
        auto plain = [](std::function<void(Painter&)> f) { return [f](Painter& pt, const ArtOptions&) { f(pt); }; };
        a.push_back({"MenuBackground", plain([](Painter& pt) {
                         paintBackdrop(pt, 0xB8A6FF, 0xF59AC4, 0xFFB38A);
                         paintFloatingCubes(pt);
                     })});
        a.push_back({"MapBackground", plain([](Painter& pt) {
                         paintBackdrop(pt, 0x9ED8FF, 0xC8F0E0, 0x9BD987);
                         paintClouds(pt);
                     })});
        a.push_back({"TownBackground", plain([](Painter& pt) {
                         paintBackdrop(pt, 0xFFC58F, 0xF28C8C, 0x7A5BA8);
                         paintTown(pt);
                     })});
        static const std::array<std::string_view, 8> decor{"DecorA", "DecorB", "DecorC", "DecorD", "DecorE", "DecorF", "DecorG", "DecorH"};
        static const std::array<std::string_view, 8> signs{"PanneauA", "PanneauB", "PanneauC", "PanneauD", "PanneauE", "PanneauF", "PanneauG", "PanneauH"};
        for (std::size_t i = 0; i < 8; ++i) {
            // The three arrays are read with the same index, so entry i of each belongs to the
            // same chapter. The look is copied so that the two lambdas carry their own colours.
            const DecorLook d = kDecor[i];
            a.push_back({decor[i], plain([d](Painter& pt) {
                             paintBackdrop(pt, d.top, d.middle, d.bottom);
                             paintHills(pt, d.hillBack, d.hillFront);
                         })});
            a.push_back({signs[i], plain([d](Painter& pt) { paintWoodSign(pt, d.hillFront); })});
        }
        a.push_back({"CadreRouge", plain([](Painter& pt) { paintFrame(pt, 0xE0455A); })});
        a.push_back({"CadreBleu", plain([](Painter& pt) { paintFrame(pt, 0x2D73E0); })});
        a.push_back({"MapRoad", plain(paintRoad)});
        a.push_back({"Logo", plain(paintLogo)});
        a.push_back({"Piece", plain(paintPiece)});
        // Both names share one painter, which draws the counter or the bare star according to the
        // picture's proportions.
        a.push_back({"WonCounter", plain(paintWonStar)});
        a.push_back({"WonStar", plain(paintWonStar)});
        a.push_back({"LaunchSign", plain([](Painter& pt) { paintSign(pt, false); })});
        a.push_back({"EditorSign", plain([](Painter& pt) { paintSign(pt, true); })});
        a.push_back({"Maire", plain([](Painter& pt) { paintCharacter(pt, true); })});
        a.push_back({"Renaud", plain([](Painter& pt) { paintCharacter(pt, false); })});
        for (const auto& r : kResidents) a.push_back({r.sprite, plain([r](Painter& pt) { paintResident(pt, r.look); })});
        a.push_back({"VoileBleu", plain(paintVeil)});
        a.push_back({"BandeauBleu", plain([](Painter& pt) { paintFrame(pt, 0x2D73E0); })});
        a.push_back({"BandeauRouge", plain([](Painter& pt) { paintFrame(pt, 0xE0455A); })});
        a.push_back({"InterTutoPanel", plain([](Painter& pt) { paintFrame(pt, 0xF2A93B); })});
        // The name goes into the lambda by value. It is a view of a string literal, so it stays
        // valid for as long as the list does.
        for (std::string_view l : {"LevelLocked", "LevelNext", "LevelDone", "LevelLock"})
            a.push_back({l, plain([l](Painter& pt) { paintLevelTile(pt, l); })});
        for (const auto& c : kChapters) {
            a.push_back({c.name, plain([c](Painter& pt) { paintChapter(pt, c, false); })});
        }
        // There is no locked sprite for BlueSquare, the first chapter, which is why this list is
        // one shorter than kChapters.
        static const std::array<std::string_view, 7> locked{"SparksBlack", "PumpkinBlack", "ToffeeBlack", "FrozenBlack",
                                                           "MaliciousBlack", "RedIslandBlack", "RockyBlack"};
        for (std::size_t i = 0; i < locked.size(); ++i) {
            // The offset of 1 skips that first chapter. With seven names here the last index used
            // is 7, the end of the eight looks.
            const ChapterLook c = kChapters[i + 1];
            a.push_back({locked[i], plain([c](Painter& pt) { paintChapter(pt, c, true); })});
        }
        // bare is the name under which the button without its icon is listed. The picture itself
        // is always chosen by name.
        struct Screen {
            std::string_view name, bare;
            ButtonLook look;
        };
        static const std::array<Screen, 6> buttons{{{"ButtonBook", "ButtonBook#bare", {0xFFD27A, 0xE8902A}},{"ButtonPlay", "ButtonPlay#bare", {0x74E6A2, 0x1FAE62}},
                                                   {"ButtonQuitApp", "ButtonQuitApp#bare", {0xFF8C99, 0xDE4760}},
                                                   {"ButtonMulti", "ButtonMulti#bare", {0xFFC065, 0xF2792A}},
                                                   {"ButtonSettings", "ButtonSettings#bare", {0xC9C2D6, 0x8A829A}},
                                                   {"ButtonEditor", "ButtonEditor#bare", {0x7DBEFF, 0x2D73E0}}}};
        for (const auto& b : buttons) {
            // Both variants share the colours, so a button looks the same with or without its
            // icon. The bare one stops after the body and never asks for an icon.
            a.push_back({b.name, plain([b](Painter& pt) { paintScreenButton(pt, b.name, b.look, true); })});
            a.push_back({b.bare, plain([b](Painter& pt) { paintScreenButton(pt, b.name, b.look, false); })});
        }
        return a;
    }();
    return all;
}

}  // namespace fe::art
