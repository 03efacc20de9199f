// Procedural art: cubes with a bevel and gloss, their symbols, the special cubes,
// effects, backdrops and UI pieces. Sprite space: the shorter side is one unit, the
// origin is the centre, y grows downwards, light comes from the top left.
#include "sprite_art.h"

#include "art_kit.h"
#include "palette.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>

namespace fe {

namespace art {

// ---- cubes ----

constexpr float kCubeHalf = 0.465f;  // the shadow below fills the rest of the square
// cubeShape hands this radius to the body and its bevel, paintCube's shadow repeats it, and
// paintCrunch and paintIce inset their own boxes from it, so a new value moves all of these
// outlines together.
constexpr float kCubeRadius = 0.16f;

// A named function rather than a lambda because paintCube needs the same outline twice: once for
// the distance at a point and once through normalOf, which takes the shape itself to find which
// way the rim faces.
float cubeShape(P p) { return sdBox(p, {kCubeHalf, kCubeHalf}, kCubeRadius); }

// A rounded cube of colour `body` (exactly that colour at its centre), with a soft
// shadow, a vertical gradient, a bevelled rim and a gloss near the top.
void paintCube(Painter& pt, F4 body) {
    // The shadow goes down first so that the body hides all of it but the part that sticks out.
    // Shifted by 0.02, its lower edge lies at 0.465 + 0.02 = 0.485, just inside the square's edge
    // at 0.5.
    pt.glow([](P p) { return sdBox(p - P{0, 0.02f}, {kCubeHalf, kCubeHalf}, kCubeRadius); }, rgb(0x000000, 0.32f), 0.03f);
    const float px = pt.scale();
    pt.paint([&](P p) {
        float d = cubeShape(p);
        float a = cover(d * px);
        if (a <= 0) return F4{};
        // The gradient is zero at p.y = 0, which is what keeps the centre at the exact body
        // colour. It runs from +0.14 at the top edge to -0.14 at the bottom edge.
        F4 c = shade(body, -0.14f * (p.y / kCubeHalf));
        const float bevel = 0.07f;
        if (d > -bevel) {
            float t = 1 + d / bevel;  // 0 inside the bevel's inner edge, 1 at the rim
            // The dot product is signed: rim parts that face the light are brightened and those
            // turned away are darkened by the same rule. The smoothstep on t lets the effect start
            // from nothing at the inner edge, so no line shows where the bevel begins.
            float light = dot(normalOf(cubeShape, p), kLight);
            c = shade(c, 0.42f * light * smoothstep(0, 1, t));
        }
        if (d > -0.012f) c = shade(c, -0.25f);  // a thin dark outline keeps cubes apart
        return withAlpha(c, a);
    });
    pt.glow([](P p) { return sdEllipse(p - P{-0.07f, -0.29f}, {0.26f, 0.07f}); }, rgb(0xFFFFFF, 0.30f), 0.08f);
}

// ---- symbols, about 0.42 units across, centred ----

float symbolShape(Symbol s, P p) {
    // Each case returns a signed distance, negative inside the symbol, in a space where the symbol
    // has its full size. paintSymbol does the moving and scaling, so the numbers here stay
    // independent of where the symbol is used.
    switch (s) {
    case Symbol::Drop: return sdUnevenCapsule(p - P{0, 0.08f}, 0.125f, 0.015f, 0.24f);
    case Symbol::Heart: {
        // The heart is defined at its own larger scale: the point is divided by k on the way in
        // and the distance multiplied by k on the way out, or the edge would be measured in the
        // wrong unit. The final -0.01 grows the outline by that much and rounds its corners.
        const float k = 0.36f;
        return sdHeart((p - P{0, 0.19f}) * (1 / k)) * k - 0.01f;
    }
    case Symbol::Star: return sdStar5(p - P{0, 0.02f}, 0.21f, 0.5f) - 0.012f;
    case Symbol::Clover: {
        float d = sdSegment(p, {0.0f, 0.0f}, {0.07f, 0.21f}, 0.022f);
        for (int i = 0; i < 3; ++i) {
            // The angles are -90, 30 and 150 degrees. As y grows downwards, the first leaf points
            // up, centred at (0, -0.112), and the other two sit lower at about (0.08, 0.026) and
            // (-0.08, 0.026), with the stem between them.
            float a = -kPi / 2 + i * 2 * kPi / 3;
            d = opSmoothUnion(d, sdCircle(p - P{std::cos(a) * 0.092f, std::sin(a) * 0.092f - 0.02f}, 0.085f), 0.02f);
        }
        return d;
    }
    // Taking the absolute value turns the disc's distance into the distance from its circle, and
    // subtracting 0.055 gives that circle a thickness: the ring covers radii from 0.08 to 0.19.
    case Symbol::Ring: return std::abs(sdCircle(p, 0.135f)) - 0.055f;
    }
    // Reached for a value that none of the cases handles. A distance of 1 at every point means
    // outside everywhere, so such a symbol leaves the cube without a mark.
    return 1;
}

// An engraved symbol: dark on light bodies, light on dark ones, with a rim of the
// opposite tone that makes it read as pressed into the surface.
void paintSymbol(Painter& pt, const CubeColour& colour, float size, P centre) {
    F4 body = toF4(colour.body);
    F4 ink = colour.lightBody ? shade(body, colour.tag == "Blanc" ? -0.45f : -0.42f) : rgb(0xFFFFFF, 0.94f);
    if (colour.tag == "Blanc") ink = rgb(0x7E8799);
    F4 rim = colour.lightBody ? rgb(0xFFFFFF, 0.7f) : rgb(0x000000, 0.28f);
    // Maps the point into symbol space and scales the distance back, so edges stay equally sharp
    // at each size. The division means size must not be zero. At 0.62, the size paintCrunch uses,
    // a symbol of 0.42 units comes out about 0.26 across.
    auto sd = [&](P p) { return symbolShape(colour.symbol, (p - centre) * (1 / size)) * size; };
    // The rim is the same shape, shifted and painted before the ink, so just a sliver of it
    // remains visible: a white one above the symbol on light bodies, a dark one below it on the
    // others. The shift is multiplied by size to keep the sliver in proportion.
    pt.fill([&](P p) { return sd(p - P{0, colour.lightBody ? -0.016f : 0.018f} * size); }, rim);
    pt.fill(sd, ink);
}

void paintPlainCube(Painter& pt, const CubeColour& colour, const ArtOptions& o) {
    paintCube(pt, toF4(colour.body));
    if (o.symbols) paintSymbol(pt, colour, 1, {0, 0});
}

void paintNightCube(Painter& pt) { paintCube(pt, toF4(kNightBody)); }

// Stone plates over the colour, cracked open in the middle where the colour shows.
void paintCrunch(Painter& pt, const CubeColour& colour, const ArtOptions& o) {
    F4 body = toF4(colour.body);
    paintCube(pt, body);
    // Plate centres: a point belongs to the plate of its nearest seed. Eight seeds run round the
    // edge and the ninth lies inside the hole, so that the plates close to the hole break up as
    // well. Moving a seed moves every crack next to it.
    static const std::array<P, 9> seeds{{{-0.30f, -0.31f}, {0.05f, -0.36f}, {0.33f, -0.25f}, {0.36f, 0.07f},
                                         {0.28f, 0.34f}, {-0.04f, 0.37f}, {-0.33f, 0.26f}, {-0.37f, -0.03f},
                                         {0.12f, 0.02f}}};
    // A little of the cube's colour goes into the stone, so the plates of differently coloured
    // cubes differ slightly too.
    F4 stone = mix(rgb(0x9A8E80), body, 0.12f);
    const float px = pt.scale();
    auto hole = [](P p) {
        return sdPolygon(p, {{0.0f, -0.2f}, {0.16f, -0.1f}, {0.19f, 0.07f}, {0.05f, 0.2f}, {-0.15f, 0.15f}, {-0.2f, -0.04f}, {-0.1f, -0.17f}});
    };
    pt.paint([&](P p) {
        float inCube = sdBox(p, {kCubeHalf - 0.015f, kCubeHalf - 0.015f}, kCubeRadius - 0.01f);
        float h = hole(p);
        // The maximum of a distance and a negated one cuts the second shape out of the first: what
        // remains is inside the cube and outside the hole.
        float d = std::max(inCube, -h);
        // Points more than half a pixel outside the stone leave here, before the search through
        // the nine seeds.
        if (d * px > 0.5f) return F4{};
        // Distance to the nearest and second nearest seed: their difference is small
        // along the cracks between plates.
        float d1 = 9, d2 = 9;
        // The starting distances of 9 exceed anything within the square, so the first seed
        // replaces this index at once, whatever its position.
        int nearest = 0;
        for (int i = 0; i < static_cast<int>(seeds.size()); ++i) {
            float di = len(p - seeds[static_cast<std::size_t>(i)]);
            // The order matters: d2 must take the old d1 before d1 is overwritten, or the second
            // nearest seed would be lost. On a tie the second branch sets d2 equal to d1, which
            // gives a difference of zero, the very middle of a crack.
            if (di < d1) d2 = d1, d1 = di, nearest = i;
            else if (di < d2) d2 = di;
        }
        // Negative inside a crack, positive on a plate. A difference of 0.02 gives -0.015 and so a
        // gap, while one of 0.095 gives 0.06, where the darkening towards the crack has ended.
        float crack = (d2 - d1) - 0.035f;
        // Coverage of the stone times coverage of the plate. In a crack the second factor falls to
        // nothing, and the cube painted beforehand shows through the gap in its own colour.
        float a = cover(d * px) * cover(-crack * px);
        // Each plate gets one tone from its seed's index, with no random numbers, so the same
        // picture comes out at each painting. Seed 0 keeps the stone's tone, seed 1 gets about
        // +0.075 and seed 2 about -0.099.
        F4 c = shade(stone, 0.10f * std::sin(nearest * 2.3f));
        c = shade(c, -0.25f * (1 - smoothstep(0, 0.06f, crack)));  // plates darken towards their cracks
        c = shade(c, -0.2f * (p.y / kCubeHalf));
        c = shade(c, -0.3f * (1 - smoothstep(0, 0.05f, -h)) * (p.y < 0 ? 1.f : 0.4f));  // the hole's lip
        return withAlpha(c, a);
    });
    // At this size the symbol is about 0.26 across and fits within the hole, which is about 0.4
    // each way, so it lies on the bare colour rather than across the plates.
    if (o.symbols) paintSymbol(pt, colour, 0.62f, {0, 0});
}

void paintExplosive(Painter& pt) {
    paintCube(pt, rgb(0x626775));
    pt.glow([](P p) { return sdCircle(p - P{0.01f, 0.09f}, 0.22f); }, rgb(0x000000, 0.35f), 0.06f);
    pt.fill([](P p) { return sdBox(p - P{0.1f, -0.12f}, {0.07f, 0.05f}, 0.015f); }, rgb(0x3A3B44));
    const float px = pt.scale();
    pt.paint([&](P p) {
        P c = p - P{0, 0.06f};
        float d = sdCircle(c, 0.21f);
        float a = cover(d * px);
        if (a <= 0) return F4{};
        // The light is 1 at a point up and left of the ball's centre and falls to 0 at a distance
        // of 0.24. Squaring it tightens the spot: halfway out it is 0.5, which shades by 0.45 *
        // 0.25, about 0.11.
        float light = clamp01(1 - len(c - P{-0.08f, -0.08f}) / 0.24f);
        return withAlpha(shade(rgb(0x1E1F26), 0.45f * light * light), a);
    });
    pt.glow([](P p) { return sdEllipse(p - P{-0.08f, -0.03f}, {0.06f, 0.035f}); }, rgb(0xFFFFFF, 0.55f), 0.03f);
    // The two segments share the point (0.17, -0.25), which makes the bend of the fuse. Its free
    // end at (0.25, -0.28) lies under the spark and star centred on (0.26, -0.29), so all three
    // have to be moved together.
    pt.fill([](P p) { return opUnion(sdSegment(p, {0.12f, -0.16f}, {0.17f, -0.25f}, 0.02f), sdSegment(p, {0.17f, -0.25f}, {0.25f, -0.28f}, 0.02f)); },
            rgb(0xC9A26B));
    pt.glow([](P p) { return sdCircle(p - P{0.26f, -0.29f}, 0.05f); }, rgb(0xFFB020, 0.8f), 0.08f);
    pt.fill([](P p) { return sdStar5(p - P{0.26f, -0.29f}, 0.085f, 0.4f); }, rgb(0xFFE45C));
}

// A positive lift moves the pumpkin down, as y grows downwards. The body, stalk, shading and face
// each add it on their own, so a new part has to do the same to stay in place.
void paintPumpkin(Painter& pt, float lift) {
    auto body = [lift](P p) {
        P q = p - P{0, 0.06f + lift};
        float d = sdEllipse(q, {0.19f, 0.22f});
        d = opSmoothUnion(d, sdEllipse(q - P{-0.14f, 0.01f}, {0.16f, 0.19f}), 0.04f);
        d = opSmoothUnion(d, sdEllipse(q - P{0.14f, 0.01f}, {0.16f, 0.19f}), 0.04f);
        return d;
    };
    // The stalk comes before the body, which then covers its foot: it starts at -0.12, while the
    // middle lobe reaches up to -0.16.
    pt.fill([&](P p) { return sdSegment(p, {0, -0.12f + lift}, {0.05f, -0.25f + lift}, 0.038f); }, rgb(0x4E7A2A));
    const float px = pt.scale();
    pt.paint([&](P p) {
        float d = body(p);
        float a = cover(d * px);
        if (a <= 0) return F4{};
        P q = p - P{0, 0.06f + lift};
        F4 c = rgb(0xFF8A1F);
        // Ribs: darker grooves at the seams of the three lobes.
        float rib = std::min(std::abs(std::abs(q.x) - 0.075f), std::abs(std::abs(q.x) - 0.2f));
        // The four grooves lie at 0.075 and 0.2 on either side of the middle. Each is darkest on
        // its line and gone 0.03 away from it: at x = 0.09 the distance is 0.015, and the shade is
        // half of -0.28.
        c = shade(c, -0.28f * (1 - smoothstep(0, 0.03f, rib)));
        c = shade(c, -0.25f * (q.y / 0.22f));
        c = shade(c, 0.35f * clamp01(1 - len(q - P{-0.12f, -0.1f}) / 0.16f));
        return withAlpha(c, a);
    });
    F4 glowInk = rgb(0xFFE16B);
    auto face = [lift](P p) {
        P q = p - P{0, 0.06f + lift};
        float eyes = opUnion(sdPolygon(q, {{-0.13f, -0.02f}, {-0.05f, -0.02f}, {-0.09f, -0.1f}}),
                             sdPolygon(q, {{0.05f, -0.02f}, {0.13f, -0.02f}, {0.09f, -0.1f}}));
        float mouth = sdPolygon(q, {{-0.15f, 0.04f}, {-0.09f, 0.07f}, {-0.05f, 0.04f}, {0.0f, 0.08f}, {0.05f, 0.04f},
                                    {0.09f, 0.07f}, {0.15f, 0.04f}, {0.1f, 0.13f}, {-0.1f, 0.13f}});
        return opUnion(eyes, mouth) - 0.006f;
    };
    // The same face grown by 0.014 in dark brown goes underneath, and the glowing one over it,
    // which leaves an even dark edge round the eyes and mouth.
    pt.fill([&](P p) { return face(p) - 0.014f; }, rgb(0x7A2E00, 0.8f));
    pt.fill(face, glowInk);
}

void paintHalloween(Painter& pt) {
    paintCube(pt, rgb(0x4B2D6E));
    pt.glow([](P p) { return sdCircle(p - P{0, 0.06f}, 0.3f); }, rgb(0xFFA640, 0.25f), 0.15f);
    paintPumpkin(pt, 0);
}

// The flake is built at size 1, where the tips of its arms reach 0.222 from the centre, then moved
// and scaled. size divides the point and so must not be zero.
void paintSnowflake(Painter& pt, P centre, float size, F4 ink, F4 shadow) {
    auto sd = [centre, size](P p) {
        P q = (p - centre) * (1 / size);
        float d = 9;
        for (int i = 0; i < 6; ++i) {
            float a = i * kPi / 3 - kPi / 2;
            P dir{std::cos(a), std::sin(a)};
            // The arm's direction turned by a quarter. Adding and subtracting it from dir gives
            // the two barbs, mirror images that leave the arm at 0.12 of its 0.2 length.
            P side{-dir.y, dir.x};
            d = std::min(d, sdSegment(q, {0, 0}, dir * 0.2f, 0.022f));
            P at = dir * 0.12f;
            d = std::min(d, sdSegment(q, at, at + (dir + side) * 0.055f, 0.018f));
            d = std::min(d, sdSegment(q, at, at + (dir - side) * 0.055f, 0.018f));
        }
        return d * size;
    };
    // The shadow's offset is in sprite units and does not scale with size, so a small flake and a
    // large one appear to stand equally high above the surface.
    pt.fill([&](P p) { return sd(p - P{0, 0.015f}); }, shadow);
    pt.fill(sd, ink);
}

void paintIce(Painter& pt) {
    paintCube(pt, rgb(0x9FDDF2));
    const float px = pt.scale();
    pt.paint([&](P p) {
        float d = sdBox(p, {kCubeHalf - 0.02f, kCubeHalf - 0.02f}, kCubeRadius - 0.02f);
        if (cover(d * px) <= 0) return F4{};
        // This sum is constant along lines that rise from bottom left to top right, so limits on
        // it make diagonal streaks. It grows 1.41 times as fast as the true distance across them:
        // the streak of half width 0.07 is about 0.1 units wide.
        float s = p.x + p.y;
        float band = std::min(std::abs(s + 0.25f) - 0.07f, std::abs(s - 0.12f) - 0.035f);
        float streak = cover(band * px) * 0.35f;
        float frost = (1 - smoothstep(0, 0.08f, -d)) * 0.45f;
        // The stronger of the two whites wins instead of their sum, so a streak that runs into the
        // frosted edge does not build up a brighter patch. The last factor keeps both within the
        // inset box.
        return F4{1, 1, 1, std::max(streak, frost) * cover(d * px)};
    });
    paintSnowflake(pt, {0, 0}, 1.05f, rgb(0xFFFFFF), rgb(0x2F7FAE, 0.55f));
    // A blue jewel at the heart of the flake.
    pt.fill([](P p) { return sdCircle(p, 0.04f); }, rgb(0x4FB3E0));
}

// With colours set, the arms take the colours of the first five cubes, as on the twister's cube;
// without, they are white with clear gaps, as in its animation. The radius must be positive, since
// both modes divide by it.
void paintSwirl(Painter& pt, float radius, bool colours, float alpha) {
    const float px = pt.scale();
    const auto& cs = cubeColours();
    pt.paint([&](P p) {
        float r = len(p);
        if (r > radius + 0.01f) return F4{};
        float a = std::atan2(p.y, p.x);
        // The angle in turns plus 2.4 turns for each unit of radius, which bends straight sectors
        // into spirals. Where atan2 jumps from one end of its range to the other, s changes by
        // exactly 1, and the fractions of s, 3s and 5s stay the same, so no seam appears.
        float s = a / (2 * kPi) + r * 2.4f;
        float fade = 1 - smoothstep(radius - 0.06f, radius, r);
        if (colours) {
            // Splits one turn into five arms: a fraction of 0.5 gives 2.5 and so arm 2. The
            // remainder keeps the index within the five colours even if rounding brings the
            // fraction up to 1.
            int arm = static_cast<int>(std::floor(fract(s) * 5)) % 5;
            F4 c = toF4(cs[static_cast<std::size_t>(arm)].body);
            float edge = std::abs(fract(s * 5) - 0.5f) * 2;  // 1 at the seams between arms
            c = shade(c, -0.35f * smoothstep(0.75f, 1, edge));
            c = shade(c, 0.25f * (1 - r / radius));
            return withAlpha(c, fade * alpha);
        }
        // Three white arms of a whirl.
        float band = std::abs(fract(s * 3) - 0.5f) * 2;
        // band runs from 0 in the middle of an arm to 1 midway between two, so the limit of 0.45
        // makes the arms fill 45 % of the whirl. It is a share of an arm and not a length, hence
        // the extra factor that sets how soft the edge is.
        float arm = cover((band - 0.45f) * px * 0.3f);
        return F4{1, 1, 1, arm * fade * alpha * (0.4f + 0.6f * r / radius)};
    });
}

void paintTwister(Painter& pt) {
    paintCube(pt, rgb(0x3D2C6E));
    paintSwirl(pt, 0.33f, true, 1);
    // The hub hides the centre, where the arms would run together in a point. The smaller disc on
    // top repeats the cube's own colour, which turns the white one into a ring.
    pt.fill([](P p) { return sdCircle(p, 0.065f); }, rgb(0xFFFFFF));
    pt.fill([](P p) { return sdCircle(p, 0.038f); }, rgb(0x3D2C6E));
}

// ---- effects ----

void paintBurst(Painter& pt) {
    const float px = pt.scale();
    auto sd = [](P p) {
        float a = std::atan2(p.y, p.x);
        // The absolute value gives twelve spikes from a cosine of six periods, and the sixth power
        // makes them narrow. At angle 0 the outline lies at 0.46; 15 degrees on the cosine is 0
        // and it falls back to 0.26.
        float spike = std::pow(std::abs(std::cos(a * 6)), 6.f);
        return len(p) - (0.26f + 0.2f * spike);
    };
    pt.glow(sd, rgb(0xFF5A1A, 0.5f), 0.12f);
    pt.paint([&](P p) {
        float d = sd(p);
        float a = cover(d * px);
        if (a <= 0) return F4{};
        float r = len(p) / 0.46f;
        // r is 1 at the tips of the spikes. Both halves of the gradient yield the same yellow at
        // 0.45, so the change from one to the other does not show.
        F4 c = r < 0.45f ? mix(rgb(0xFFFBD0), rgb(0xFFE04A), r / 0.45f) : mix(rgb(0xFFE04A), rgb(0xFF6A1A), (r - 0.45f) / 0.55f);
        return withAlpha(c, a);
    });
}

void paintPuff(Painter& pt) {
    auto sd = [](P p) {
        float d = sdCircle(p, 0.16f);
        for (int i = 0; i < 7; ++i) {
            float a = i * 2 * kPi / 7;
            // Seven lobes round the middle disc, melted together by the smooth union. They
            // alternate between radius 0.11 and 0.13; as seven is odd, the last and the first are
            // both small, which breaks the regular pattern.
            d = opSmoothUnion(d, sdCircle(p - P{std::cos(a), std::sin(a)} * 0.24f, 0.11f + 0.02f * (i % 2)), 0.05f);
        }
        return d;
    };
    const float px = pt.scale();
    pt.paint([&](P p) {
        float a = cover(sd(p) * px);
        if (a <= 0) return F4{};
        // The shade falls from +0.4 at y = -0.4 to -0.2 at y = 0.4, so the cloud is lit from above
        // and its middle is slightly lighter than the base violet.
        return withAlpha(shade(rgb(0x9A66E0), -0.3f * p.y / 0.4f + 0.1f), a * 0.9f);
    });
    for (int i = 0; i < 5; ++i) {
        float a = 0.4f + i * 2 * kPi / 5;
        P at = P{std::cos(a), std::sin(a)} * 0.36f;
        pt.fill([at](P p) { return sdStar5(p - at, 0.06f, 0.45f); }, rgb(0xFFB347));
    }
}

void paintShards(Painter& pt) {
    for (int i = 0; i < 7; ++i) {
        float a = i * 2 * kPi / 7 + 0.3f;
        P dir{std::cos(a), std::sin(a)};
        P side{-dir.y, dir.x};
        // The remainders by 3 and 2 vary distance, size and tone from shard to shard without
        // random numbers, so the picture is the same each time. The distances cycle through 0.28,
        // 0.33 and 0.38.
        P c = dir * (0.28f + 0.05f * (i % 3));
        float s = 0.07f + 0.02f * (i % 2);
        // The first corner points outwards, away from the centre; the two behind it use different
        // factors, which makes the splinter lopsided.
        std::vector<P> tri{c + dir * s, c - dir * s * 0.6f + side * s, c - dir * s * 0.7f - side * s * 0.8f};
        pt.fill([tri](P p) { return sdPolygon(p, tri) - 0.008f; }, shade(rgb(0x9A8E80), 0.12f * (i % 3) - 0.1f));
    }
    pt.glow([](P p) { return sdCircle(p, 0.12f); }, rgb(0xFFFFFF, 0.35f), 0.15f);
}

void paintIceBurst(Painter& pt) {
    pt.glow([](P p) { return std::abs(sdCircle(p, 0.3f)) - 0.03f; }, rgb(0xBFF0FF, 0.6f), 0.08f);
    for (int i = 0; i < 6; ++i) {
        float a = i * kPi / 3 - kPi / 2;
        P dir{std::cos(a), std::sin(a)};
        P side{-dir.y, dir.x};
        std::vector<P> spike{dir * 0.47f, dir * 0.26f + side * 0.05f, dir * 0.16f, dir * 0.26f - side * 0.05f};
        pt.fill([spike](P p) { return sdPolygon(p, spike); }, rgb(0xE8FBFF, 0.95f));
    }
    // The flake's arms point the same way as the spikes. At size 0.8 they reach about 0.18 and
    // cover the inner points of the spikes at 0.16, so the two join into one figure.
    paintSnowflake(pt, {0, 0}, 0.8f, rgb(0xFFFFFF), rgb(0x5AB4DC, 0.5f));
}

// A white ring of paint drops; the palette's splash states tint it with their colour.
void paintSplashRing(Painter& pt) {
    const float px = pt.scale();
    pt.paint([&](P p) {
        float a = std::atan2(p.y, p.x);
        // A whole number of waves, here 7, is needed for the outline to close where the angle
        // wraps round. The circle's radius sways between 0.34 and 0.38.
        float ring = std::abs(sdCircle(p, 0.36f + 0.02f * std::sin(a * 7))) - 0.035f;
        float drops = 9;
        for (int i = 0; i < 10; ++i) {
            float b = i * 2 * kPi / 10 + 0.2f;
            // The drops sit on a circle of 0.44 and alternate between radius 0.03 and 0.045, so
            // the farthest one ends at 0.485, inside the square. With ten of them the alternation
            // also holds from the last to the first.
            drops = std::min(drops, sdCircle(p - P{std::cos(b), std::sin(b)} * 0.44f, 0.03f + 0.015f * (i % 2)));
        }
        float cov = cover(std::min(ring, drops) * px);
        return F4{1, 1, 1, cov};
    });
}

void paintGel(Painter& pt) {
    const float px = pt.scale();
    auto edge = [](P p) {
        float a = std::atan2(p.y, p.x);
        // The two waves add at most 0.04, so the outline stays within 0.46 + 0.04 = 0.5, the edge
        // of the square. Both count whole waves per turn, which lets the edge close without a
        // step.
        return len(p) - (0.46f + 0.025f * std::sin(a * 14) + 0.015f * std::sin(a * 31));
    };
    pt.paint([&](P p) {
        float d = edge(p);
        float a = cover(d * px);
        if (a <= 0) return F4{};
        float rim = 1 - smoothstep(0, 0.1f, -d);
        F4 c = mix(rgb(0xD8F6FF), rgb(0xFFFFFF), rim * 0.7f);
        // More opaque at the rim, where the factor is 0.9, than in the middle, where it is 0.55:
        // what lies under the gel stays visible through its centre.
        return withAlpha(c, a * (0.55f + 0.35f * rim));
    });
    paintSnowflake(pt, {0, 0}, 1.2f, rgb(0xFFFFFF), rgb(0x3F8FBF, 0.6f));
    pt.glow([](P p) { return sdEllipse(p - P{-0.12f, -0.27f}, {0.16f, 0.05f}); }, rgb(0xFFFFFF, 0.7f), 0.05f);
}

// A paint splat: a blob with droplets thrown around it.
void paintSplat(Painter& pt, const CubeColour& colour) {
    // Each row is the angle in radians, the distance from the centre and the radius of a droplet.
    // The farthest, at 0.4 with radius 0.045, ends at about 0.445, which leaves some room to the
    // edge of the square.
    static const std::array<std::array<float, 3>, 8> drops{{{0.2f, 0.36f, 0.06f}, {1.1f, 0.31f, 0.08f}, {1.9f, 0.38f, 0.05f},
                                                          {2.6f, 0.3f, 0.07f}, {3.4f, 0.37f, 0.06f}, {4.1f, 0.33f, 0.08f},
                                                          {4.9f, 0.4f, 0.045f}, {5.6f, 0.3f, 0.065f}}};
    auto sd = [](P p) {
        float a = std::atan2(p.y, p.x);
        float d = len(p) - (0.2f + 0.025f * std::sin(a * 5) + 0.015f * std::sin(a * 9 + 1));
        for (const auto& dr : drops) {
            P at = P{std::cos(dr[0]), std::sin(dr[0])} * dr[1];
            // The smooth union draws a neck of paint between a droplet and the blob when they are
            // close, so the droplets look thrown out rather than placed beside it.
            d = opSmoothUnion(d, sdCircle(p - at, dr[2]), 0.06f);
        }
        return d;
    };
    const float px = pt.scale();
    F4 body = toF4(colour.body);
    pt.paint([&](P p) {
        float a = cover(sd(p) * px);
        if (a <= 0) return F4{};
        return withAlpha(shade(body, -0.18f * p.y / 0.4f), a);
    });
    pt.glow([](P p) { return sdEllipse(p - P{-0.06f, -0.09f}, {0.08f, 0.04f}); }, rgb(0xFFFFFF, 0.55f), 0.04f);
}

void paintWinStars(Painter& pt) {
    // Each row is x, y and radius. The large star comes first, so the smaller ones are painted
    // over it wherever they overlap.
    static const std::array<std::array<float, 3>, 5> stars{
        {{0.0f, -0.05f, 0.2f}, {-0.3f, 0.12f, 0.12f}, {0.3f, 0.1f, 0.13f}, {-0.2f, -0.3f, 0.08f}, {0.24f, -0.28f, 0.09f}}};
    pt.glow([](P p) { return sdCircle(p, 0.3f); }, rgb(0xFFF3B0, 0.35f), 0.3f);
    for (const auto& s : stars) {
        P at{s[0], s[1]};
        float r = s[2];
        pt.fill([=](P p) { return sdStar5(p - at, r, 0.5f) - 0.01f; }, rgb(0xF08A00));
        // Gold at 86 % of the radius leaves the orange star beneath as a border: for r = 0.2 the
        // gold reaches 0.172. The highlight's offset, size and softness are also multiples of r,
        // so all five stars look alike.
        pt.fill([=](P p) { return sdStar5(p - at, r * 0.86f, 0.5f); }, rgb(0xFFD84A));
        pt.glow([=](P p) { return sdCircle(p - at - P{-r * 0.2f, -r * 0.25f}, r * 0.18f); }, rgb(0xFFFFFF, 0.7f), r * 0.2f);
    }
}

// ---- backdrops ----

void paintBackdrop(Painter& pt, std::uint32_t top, std::uint32_t middle, std::uint32_t bottom) {
    P half = pt.halfExtent();
    pt.paint([&](P p) {
        float t = (p.y + half.y) / (2 * half.y);  // 0 top, 1 bottom
        F4 c = t < 0.5f ? mix(rgb(top), rgb(middle), t * 2) : mix(rgb(middle), rgb(bottom), (t - 0.5f) * 2);
        // A glow centred three quarters of the way from the middle up to the top edge. Dividing by
        // the half extents stretches it with the picture, so it is an ellipse on a tall screen; it
        // ends at 0.9 of that measure.
        float glow = clamp01(1 - len(P{p.x / half.x, (p.y + half.y * 0.75f) / half.y}) / 0.9f);
        c = shade(c, 0.25f * glow * glow);
        float vx = p.x / half.x, vy = p.y / half.y;
        // Darkens towards the corners, again in half extents. In a corner the root is about 1.14
        // and the shade about -0.10; in the middle of a side edge it is about 0.89 and the shade
        // about -0.04.
        c = shade(c, -0.16f * smoothstep(0.6f, 1.5f, std::sqrt(vx * vx * 0.8f + vy * vy * 0.5f)));
        return c;
    });
    static const std::array<std::array<float, 3>, 9> bokeh{{{-0.7f, -0.8f, 0.16f}, {0.6f, -0.65f, 0.22f}, {0.1f, -0.35f, 0.09f},
                                                          {-0.8f, 0.05f, 0.12f}, {0.85f, 0.2f, 0.14f}, {-0.35f, 0.55f, 0.2f},
                                                          {0.5f, 0.75f, 0.11f}, {-0.05f, 0.92f, 0.08f}, {0.3f, 0.45f, 0.06f}}};
    for (const auto& b : bokeh) {
        P at{b[0] * half.x, b[1] * half.y};
        // Positions follow both half extents, but the radius follows the width alone, so the spots
        // spread over a picture of any proportions and still stay round.
        float r = b[2] * half.x;
        P reach{r * 1.2f, r * 1.2f};
        pt.glow([=](P p) { return sdCircle(p - at, r); }, rgb(0xFFFFFF, 0.09f), r * 0.35f, at - reach, at + reach);
    }
}

// The puzzle's warm sunset.
void paintBackground(Painter& pt) { paintBackdrop(pt, 0xFFD2A1, 0xFF9E7C, 0xE4677F); }

void paintCubeBackground(Painter& pt) {
    P half = pt.halfExtent();
    const float radius = 0.06f;
    auto box = [&](P p) { return sdBox(p, half - P{0.012f, 0.012f}, radius); };
    const float px = pt.scale();
    pt.paint([&](P p) {
        float d = box(p);
        float a = cover(d * px);
        if (a <= 0) return F4{};
        F4 c = rgb(0x5A2436, 0.34f);
        float inner = 1 - smoothstep(0, 0.05f, -d);
        // An inner shadow over the outer 0.05 of the board, more than three times as strong in the
        // upper half as in the lower, which makes the board look sunk into the backdrop under
        // light from above.
        c = mix(c, rgb(0x2E0E1C, 0.5f), inner * 0.5f * (p.y < 0 ? 1.f : 0.3f));
        if (d > -0.008f) c = rgb(0xFFFFFF, 0.45f);
        return withAlpha(c, a);
    });
}

// ---- UI ----

void paintPanel(Painter& pt) {
    P half = pt.halfExtent();
    const float radius = 0.08f;
    const P inset{0.03f, 0.03f};
    pt.glow([&](P p) { return sdBox(p - P{0, 0.012f}, half - inset, radius); }, rgb(0x3A1020, 0.35f), 0.05f);
    const float px = pt.scale();
    pt.paint([&](P p) {
        float d = sdBox(p, half - inset, radius);
        float a = cover(d * px);
        if (a <= 0) return F4{};
        float t = (p.y + half.y) / (2 * half.y);
        F4 c = mix(rgb(0xFFFAF2), rgb(0xFFE4CC), t);
        // The narrower band has to be tested first, since its points also pass the second test.
        // The result is a border of 0.014, a white line of 0.010 inside it, then the gradient.
        if (d > -0.014f) c = rgb(0xF0A77C);
        else if (d > -0.024f) c = rgb(0xFFFFFF);
        return withAlpha(c, a);
    });
}

// A raised pill (a disc when square) whose lower lip shows its depth.
void paintButtonBody(Painter& pt, ButtonLook look) {
    P half = pt.halfExtent();
    const float lip = 0.05f;
    // The face and its darker copy are this same shape, moved half a lip up and half a lip down.
    // Taking half the lip off the half height keeps the pair within 0.03 of the edges: on a
    // square, body is 0.47 by 0.445.
    P body = half - P{0.03f, 0.03f + lip / 2};
    float radius = std::min(body.x, body.y);
    pt.glow([&](P p) { return sdBox(p - P{0, lip / 2 + 0.02f}, body, radius); }, rgb(0x000000, 0.28f), 0.05f);
    pt.fill([&](P p) { return sdBox(p - P{0, lip / 2}, body, radius); }, shade(rgb(look.bottom), -0.3f));
    const float px = pt.scale();
    pt.paint([&](P p) {
        // Back into the face's own coordinates: the face sits half a lip above the centre, and the
        // gradient and the edge light have to follow it.
        P q = p + P{0, lip / 2};
        float d = sdBox(q, body, radius);
        float a = cover(d * px);
        if (a <= 0) return F4{};
        float t = clamp01((q.y + body.y) / (2 * body.y));
        F4 c = mix(rgb(look.top), rgb(look.bottom), t);
        if (d > -0.018f) c = shade(c, q.y < 0 ? 0.35f : -0.1f);
        return withAlpha(c, a);
    });
    pt.glow([&](P p) { return sdBox(p + P{0, lip / 2 + body.y * 0.5f}, {std::max(0.01f, body.x - radius * 0.6f), body.y * 0.18f}, body.y * 0.18f); },
            rgb(0xFFFFFF, 0.35f), 0.04f);
}

float iconShape(std::string_view name, P p) {
    // The shapes below are signed distances about the origin, at a size for a button one unit
    // high, and the function has no colour. Several names can share a shape, as here, while
    // paintIconButton chooses the button's colours separately.
    if (name == "ButtonRestart" || name == "ButtonRetry") {
        // A clockwise arrow round a circle, its head at the top pointing right.
        float ring = std::abs(sdCircle(p, 0.15f)) - 0.04f;
        // A wedge cut out of the ring between straight up and about 20 degrees above the right.
        // The arrow head is added afterwards, so that the cut does not remove it.
        float gap = sdPolygon(p, {{0, 0}, {0, -0.45f}, {0.42f, -0.15f}});
        float arrow = sdPolygon(p, {{-0.03f, -0.27f}, {0.11f, -0.15f}, {-0.03f, -0.03f}});
        return opUnion(opSubtract(ring, gap), arrow - 0.01f);
    }
    if (name == "ButtonHint") {
        float bulb = sdCircle(p - P{0, -0.05f}, 0.13f);
        bulb = opSmoothUnion(bulb, sdBox(p - P{0, 0.1f}, {0.06f, 0.05f}, 0.01f), 0.03f);
        float base = sdBox(p - P{0, 0.19f}, {0.05f, 0.03f}, 0.02f);
        // Subtracted from the bulb, so the filament is a gap through which the button's own colour
        // shows. The door of the house under ButtonQuit is made in the same way.
        float filament = sdSegment(p, {-0.04f, -0.04f}, {0.04f, -0.04f}, 0.012f);
        return opUnion(opSubtract(bulb, filament), base);
    }
    if (name == "ButtonQuit") {
        float roof = sdPolygon(p, {{0, -0.23f}, {0.24f, -0.02f}, {-0.24f, -0.02f}}) - 0.015f;
        float walls = sdBox(p - P{0, 0.09f}, {0.15f, 0.12f}, 0.015f);
        float door = sdBox(p - P{0, 0.14f}, {0.045f, 0.08f}, 0.02f);
        return opSubtract(opUnion(roof, walls), door);
    }
    if (name == "ButtonClose")
        return opUnion(sdSegment(p, {-0.15f, -0.15f}, {0.15f, 0.15f}, 0.055f), sdSegment(p, {0.15f, -0.15f}, {-0.15f, 0.15f}, 0.055f));
    if (name == "ButtonNext") return sdPolygon(p, {{-0.1f, -0.19f}, {0.19f, 0}, {-0.1f, 0.19f}}) - 0.03f;
    if (name == "ButtonBack") {
        float head = sdPolygon(p, {{-0.21f, 0}, {-0.02f, -0.17f}, {-0.02f, 0.17f}}) - 0.02f;
        return opUnion(head, sdSegment(p, {-0.05f, 0}, {0.19f, 0}, 0.055f));
    }
    if (name == "Sound_Not_Mute" || name == "Sound_Mute") {
        float speaker = opUnion(sdBox(p - P{-0.14f, 0}, {0.05f, 0.07f}, 0.015f),
                                sdPolygon(p, {{-0.13f, -0.05f}, {0.02f, -0.17f}, {0.02f, 0.17f}, {-0.13f, 0.05f}}) - 0.01f);
        if (name == "Sound_Mute")
            return opUnion(speaker, opUnion(sdSegment(p, {0.08f, -0.08f}, {0.22f, 0.08f}, 0.03f), sdSegment(p, {0.22f, -0.08f}, {0.08f, 0.08f}, 0.03f)));
        float waves = 9;
        for (float r : {0.11f, 0.2f}) {
            float arc = std::abs(sdCircle(p - P{0.0f, 0}, r)) - 0.025f;
            float side = -(p.x - 0.04f);  // only the right side of each ring
            // The maximum intersects three limits: the ring's band, the part to the right of x =
            // 0.04, and heights within 0.75 of the radius. This leaves two arcs that open from the
            // speaker; the minimum then joins them.
            waves = std::min(waves, std::max(arc, std::max(side, std::abs(p.y) - r * 0.75f)));
        }
        return opUnion(speaker, waves);
    }
    if (name == "ButtonShare") {
        P a{0.13f, -0.14f}, b{-0.13f, 0}, c{0.13f, 0.14f};
        float d = opUnion(sdSegment(p, a, b, 0.025f), sdSegment(p, b, c, 0.025f));
        return opUnion(d, opUnion(sdCircle(p - a, 0.065f), opUnion(sdCircle(p - b, 0.065f), sdCircle(p - c, 0.065f))));
    }
    // An unlisted name gives a distance that is outside everywhere, so its button would show no
    // icon.
    return 1;
}

void paintIconButton(Painter& pt, std::string_view name, bool icon) {
    // The look for names that the chain below does not list, among them the plain "Button".
    ButtonLook look{0x4FD9AE, 0x1E9E78};
    if (name == "ButtonRestart" || name == "ButtonRetry") look = {0xFFC065, 0xF2792A};
    else if (name == "ButtonHint") look = {0xFFE36E, 0xF2AE00};
    else if (name == "ButtonQuit" || name == "ButtonClose") look = {0xFF8C99, 0xDE4760};
    else if (name == "ButtonNext") look = {0x74E6A2, 0x1FAE62};
    else if (name == "ButtonShare") look = {0x7DBEFF, 0x2D73E0};
    else if (name == "ButtonBack") look = {0x8FD3FF, 0x3E8EDB};
    else if (name == "Sound_Not_Mute") look = {0xB69CFF, 0x7350D8};
    else if (name == "Sound_Mute") look = {0xC9C2D6, 0x8A829A};
    paintButtonBody(pt, look);
    if (name == "Button" || !icon) return;
    float s = std::min(pt.halfExtent().x, pt.halfExtent().y) * 2 * 0.95f;
    // Raised by 0.025, half the lip in paintButtonBody, so that the icon is centred on the face
    // and not on the whole button. A change of the lip there has to be repeated here.
    auto sd = [&](P p) { return iconShape(name, (p + P{0, 0.025f}) * (1 / s)) * s; };
    pt.fill([&](P p) { return sd(p - P{0, 0.015f}); }, rgb(0x000000, 0.22f));
    pt.fill(sd, rgb(0xFFFFFF));
}

void paintPaletteButton(Painter& pt, const CubeColour& colour, const ArtOptions& o) {
    F4 body = toF4(colour.body);
    pt.glow([](P p) { return sdCircle(p - P{0, 0.03f}, 0.44f); }, rgb(0x000000, 0.3f), 0.06f);
    // The edge is the colour's own, darker: white round a colour is the picked ring's
    // alone, so a colour on offer never looks picked.
    pt.fill([](P p) { return sdCircle(p, 0.45f); }, shade(body, -0.4f));
    const float px = pt.scale();
    pt.paint([&](P p) {
        float d = sdCircle(p, 0.39f);
        float a = cover(d * px);
        if (a <= 0) return F4{};
        F4 c = shade(body, -0.16f * p.y / 0.39f);
        // The outer 0.06 of the face is bevelled like a cube's rim: light or dark by the way it
        // faces, from nothing at the inner edge to full at the outer one. The radius 0.39 appears
        // here and in the lines above, and the values must agree for the bevel to follow the edge.
        if (d > -0.06f) c = shade(c, 0.35f * dot(normalOf([](P q) { return sdCircle(q, 0.39f); }, p), kLight) * smoothstep(-0.06f, 0, d));
        return withAlpha(c, a);
    });
    pt.glow([](P p) { return sdEllipse(p - P{-0.06f, -0.25f}, {0.2f, 0.06f}); }, rgb(0xFFFFFF, 0.35f), 0.06f);
    if (o.symbols) paintSymbol(pt, colour, 0.95f, {0, 0});
}

// The move counter's badge; its digit is printed by the renderer (spriteLabel).
void paintBadge(Painter& pt, std::uint32_t top, std::uint32_t bottom) {
    pt.glow([](P p) { return sdCircle(p - P{0, 0.03f}, 0.44f); }, rgb(0x000000, 0.3f), 0.07f);
    pt.fill([](P p) { return sdCircle(p, 0.46f); }, rgb(0xFFFFFF));
    const float px = pt.scale();
    pt.paint([&](P p) {
        float d = sdCircle(p, 0.4f);
        float a = cover(d * px);
        if (a <= 0) return F4{};
        // The gradient spans the coloured disc from y = -0.4, where it is 0, to y = 0.4, where it
        // is 1. The white disc of 0.46 below it remains as a rim 0.06 wide.
        return withAlpha(mix(rgb(top), rgb(bottom), clamp01((p.y + 0.4f) / 0.8f)), a);
    });
    pt.glow([](P p) { return sdEllipse(p - P{0, -0.26f}, {0.22f, 0.07f}); }, rgb(0xFFFFFF, 0.3f), 0.06f);
}

void paintCounter(Painter& pt, std::string_view name) {
    // Croix and Valid carry a drawn mark. The digit names listed in the catalogue all reach the
    // last branch and get the same empty badge; they differ just in the text spriteLabel gives for
    // them.
    if (name == "Croix") {
        paintBadge(pt, 0xC9667A, 0x8E2F45);
        auto x = [](P p) { return opUnion(sdSegment(p, {-0.15f, -0.15f}, {0.15f, 0.15f}, 0.055f), sdSegment(p, {0.15f, -0.15f}, {-0.15f, 0.15f}, 0.055f)); };
        pt.fill([&](P p) { return x(p - P{0, 0.02f}); }, rgb(0x000000, 0.25f));
        pt.fill(x, rgb(0xFFFFFF));
    } else if (name == "Valid") {
        paintBadge(pt, 0x6BE39B, 0x1E9E5A);
        auto v = [](P p) { return opUnion(sdSegment(p, {-0.17f, 0.0f}, {-0.05f, 0.13f}, 0.055f), sdSegment(p, {-0.05f, 0.13f}, {0.18f, -0.14f}, 0.055f)); };
        pt.fill([&](P p) { return v(p - P{0, 0.02f}); }, rgb(0x000000, 0.25f));
        pt.fill(v, rgb(0xFFFFFF));
    } else {
        paintBadge(pt, 0xFFA36B, 0xF2545B);
    }
}

void paintHand(Painter& pt) {
    auto hand = [](P p) {
        float finger = sdSegment(p, {0.0f, -0.02f}, {0.0f, -0.34f}, 0.07f);
        float palm = sdBox(p - P{0.05f, 0.12f}, {0.15f, 0.14f}, 0.07f);
        float curled = opUnion(sdSegment(p, {0.1f, 0.0f}, {0.2f, 0.0f}, 0.055f), sdSegment(p, {0.1f, 0.1f}, {0.21f, 0.1f}, 0.055f));
        float thumb = sdSegment(p, {-0.09f, 0.1f}, {-0.19f, 0.0f}, 0.055f);
        // Finger and palm are melted together first. The thumb and curled fingers are joined with
        // a smaller blend, so the creases where they meet the palm stay visible.
        return opSmoothUnion(opSmoothUnion(finger, palm, 0.03f), opUnion(curled, thumb), 0.02f);
    };
    pt.glow([&](P p) { return hand(p - P{0.02f, 0.03f}); }, rgb(0x000000, 0.25f), 0.05f);
    // The whole outline is grown by 0.022 and painted in brown before the skin, which leaves an
    // even contour. The cuff is painted last and covers the lower end of the palm.
    pt.fill([&](P p) { return hand(p) - 0.022f; }, rgb(0x9C5A36));
    const float px = pt.scale();
    pt.paint([&](P p) {
        float a = cover(hand(p) * px);
        if (a <= 0) return F4{};
        return withAlpha(shade(rgb(0xFFD7B0), 0.2f - 0.25f * (p.x + 0.1f) / 0.3f), a);
    });
    pt.fill([](P p) { return sdBox(p - P{0.05f, 0.34f}, {0.18f, 0.06f}, 0.02f); }, rgb(0xFFFFFF));
    pt.fill([](P p) { return sdBox(p - P{0.05f, 0.34f}, {0.18f, 0.015f}, 0.005f); }, rgb(0x4A8FE0));
}

// The pill behind a short notice.
void paintNotice(Painter& pt) {
    P half = pt.halfExtent();
    // The corner radius equals the half height of the shadow's box, and 0.02 less equals that of
    // the pill, so both have fully round ends. A change to either inset needs the matching change
    // in the radius.
    float r = std::min(half.x, half.y) - 0.02f;
    pt.glow([&](P p) { return sdBox(p - P{0, 0.03f}, half - P{0.02f, 0.02f}, r); }, rgb(0x000000, 0.3f), 0.08f);
    pt.fill([&](P p) { return sdBox(p, half - P{0.04f, 0.04f}, r - 0.02f); }, rgb(0x2A1A2E, 0.88f));
}

// The keyboard's cell cursor: a bright ring just outside the cube.
void paintCursor(Painter& pt) {
    P half = pt.halfExtent();
    // The band reaches 0.03 to each side of a box inset by 0.05, so it covers the strip from 0.02
    // to 0.08 inside the sprite's edge.
    pt.fill([&](P p) { return std::abs(sdBox(p, half - P{0.05f, 0.05f}, 0.12f)) - 0.03f; }, rgb(0xFFFFFF));
}

// The ring round a picked choice: bright, with a soft halo, just outside the choice.
void paintRing(Painter& pt) {
    // The halo follows the same circle as the ring painted over it, which covers radii from 0.38
    // to 0.44 and leaves the centre clear.
    pt.glow([](P p) { return std::abs(sdCircle(p, 0.41f)) - 0.025f; }, rgb(0xFFFFFF, 0.6f), 0.08f);
    pt.fill([](P p) { return std::abs(sdCircle(p, 0.41f)) - 0.03f; }, rgb(0xFFFFFF));
}

// The confirm and cancel buttons of every question: told apart by colour and by their
// icon (a check mark, a cross), drawn beside the word when the button is wide.
void paintAnswerButton(Painter& pt, bool confirm) {
    paintButtonBody(pt, confirm ? ButtonLook{0x7BEFA8, 0x23B566} : ButtonLook{0xFF8A94, 0xD23A55});
    const P half = pt.halfExtent();
    const float s = std::min(half.x, half.y) * 2 * 0.95f;
    // On a button wider than 1.6 times its height the mark goes to the left: with a half height of
    // 0.5 it sits 0.27 from the left end. Otherwise it is centred. spriteIcon repeats the ratio
    // and the position to tell the layout where the mark is, so the two must change together.
    const P at{half.x > half.y * 1.6f ? -half.x + half.y * 0.54f : 0.f, -0.02f};
    auto icon = [&](P p) {
        // With s = 0.95 the scale is about 0.81, and the check mark, which reaches 0.21 sideways,
        // comes to 0.17. That is the half size spriteIcon reports.
        P q = (p - at) * (1 / (s * 0.85f));
        float d = confirm ? opUnion(sdSegment(q, {-0.15f, 0.0f}, {-0.05f, 0.11f}, 0.05f), sdSegment(q, {-0.05f, 0.11f}, {0.16f, -0.12f}, 0.05f))
                          : opUnion(sdSegment(q, {-0.12f, -0.12f}, {0.12f, 0.12f}, 0.05f), sdSegment(q, {0.12f, -0.12f}, {-0.12f, 0.12f}, 0.05f));
        return d * s * 0.85f;
    };
    pt.fill([&](P p) { return icon(p - P{0, 0.015f}); }, rgb(0x000000, 0.22f));
    pt.fill(icon, rgb(0xFFFFFF));
}

// The star of a level won: gold, outlined in white, with a soft shadow.
void paintStar(Painter& pt) {
    pt.glow([](P p) { return sdStar5(p - P{0, 0.04f}, 0.42f, 0.5f); }, rgb(0x000000, 0.3f), 0.08f);
    pt.fill([](P p) { return sdStar5(p, 0.44f, 0.5f) - 0.02f; }, rgb(0xFFFFFF));
    pt.fill([](P p) { return sdStar5(p, 0.36f, 0.5f); }, rgb(0xFFC81E));
    pt.glow([](P p) { return sdStar5(p - P{-0.04f, -0.06f}, 0.16f, 0.5f); }, rgb(0xFFF3B0, 0.8f), 0.08f);
}

// The sheet under an open panel: plain, its colour and alpha are the blocker's.
void paintBlocker(Painter& pt) {
    P half = pt.halfExtent();
    // The box is larger than the picture by 0.1 on each side, so its softened edge falls outside
    // and the sheet is solid right up to the border.
    pt.fill([&](P p) { return sdBox(p, half + P{0.1f, 0.1f}, 0); }, rgb(0xFFFFFF));
}

// The order matters: the catalogue walks this list and kBareVariants with one index, so entry i
// there must be the same button's name with "#bare" added.
constexpr std::array<std::string_view, 11> kIconButtons{"Button",     "ButtonRestart", "ButtonHint",     "ButtonQuit", "ButtonRetry",
                                                      "ButtonNext", "ButtonShare",   "ButtonBack",     "Sound_Not_Mute", "Sound_Mute",
                                                      "ButtonClose"};
// Written out as literals because the catalogue keeps views of the names: a view of a string
// joined at run time would dangle once that string was gone.
constexpr std::array<std::string_view, 11> kBareVariants{"Button#bare",     "ButtonRestart#bare", "ButtonHint#bare",
                                                       "ButtonQuit#bare", "ButtonRetry#bare",   "ButtonNext#bare",
                                                       "ButtonShare#bare", "ButtonBack#bare",   "Sound_Not_Mute#bare",
                                                       "Sound_Mute#bare",  "ButtonClose#bare"};

// The name is a view and owns no text, so whatever it points to has to live as long as the
// catalogue, which means to the end of the program.
struct Entry {
    std::string_view name;
    PaintFn paint;
};

// Built at the first call and then shared, so the references and names handed out stay valid.
// paintSprite takes the first entry whose name matches: if a name occurred twice, the later entry
// would not be painted.
const std::vector<Entry>& catalogue() {
    static const std::vector<Entry> entries = [] {
        std::vector<Entry> e;
        for (const auto& c : cubeColours()) {
            e.push_back({c.tag, [c](Painter& pt, const ArtOptions& o) { paintPlainCube(pt, c, o); }});
        }
        // These three lists run parallel to the first five cube colours, and position i in each
        // must mean the same colour. The names cannot be put together from the tag, since the
        // ending changes: CVert, but PaletteVerte.
        static const std::array<std::string_view, 5> crunch{"CBleu", "CRouge", "CJaune", "CVert", "CBlanc"};
        static const std::array<std::string_view, 5> palette{"PaletteBleu", "PaletteRouge", "PaletteJaune", "PaletteVerte", "PaletteBlanche"};
        static const std::array<std::string_view, 5> blobs{"BlobBleu", "BlobRouge", "BlobJaune", "BlobVert", "BlobBlanc"};
        for (std::size_t i = 0; i < 5; ++i) {
            // A copy, which the lambdas copy again: they outlive this loop, so they must not refer
            // to its variable.
            const CubeColour c = cubeColours()[i];
            e.push_back({crunch[i], [c](Painter& pt, const ArtOptions& o) { paintCrunch(pt, c, o); }});
            e.push_back({palette[i], [c](Painter& pt, const ArtOptions& o) { paintPaletteButton(pt, c, o); }});
            e.push_back({blobs[i], [c](Painter& pt, const ArtOptions&) { paintSplat(pt, c); }});
        }
        // Adapts a painter that takes no options to the signature the entries share; the options
        // are dropped here.
        auto plain = [](void (*f)(Painter&)) { return [f](Painter& pt, const ArtOptions&) { f(pt); }; };
        e.push_back({kNightSprite, plain(paintNightCube)});
        e.push_back({kNoticeSprite, plain(paintNotice)});
        e.push_back({"Blocker", plain(paintBlocker)});
        e.push_back({"#cursor", plain(paintCursor)});
        e.push_back({kRingSprite, plain(paintRing)});
        e.push_back({"#star", plain(paintStar)});
        e.push_back({"ButtonYes", [](Painter& pt, const ArtOptions&) { paintAnswerButton(pt, true); }});
        e.push_back({"ButtonNo", [](Painter& pt, const ArtOptions&) { paintAnswerButton(pt, false); }});
        e.push_back({"Explosive", plain(paintExplosive)});
        e.push_back({"Halloween", plain(paintHalloween)});
        e.push_back({"IceBlock", plain(paintIce)});
        e.push_back({"Twister", plain(paintTwister)});
        e.push_back({"ExplodeAnim", plain(paintBurst)});
        e.push_back({"ExplodeCitrouille", plain(paintPuff)});
        e.push_back({"RealCrunchAnim", plain(paintShards)});
        e.push_back({"IceAnim", plain(paintIceBurst)});
        e.push_back({"IceAnim2", plain(paintIceBurst)});
        e.push_back({"Splash", plain(paintSplashRing)});
        e.push_back({"TwisterAnim", [](Painter& pt, const ArtOptions&) { paintSwirl(pt, 0.46f, false, 0.9f); }});
        e.push_back({"Gel", plain(paintGel)});
        e.push_back({"WinStars", plain(paintWinStars)});
        e.push_back({"Background", plain(paintBackground)});
        e.push_back({"CubeBackground", plain(paintCubeBackground)});
        e.push_back({"Panel", plain(paintPanel)});
        // The store's panels: the same look, shown without a sliding entrance.
        e.push_back({"StorePanel", plain(paintPanel)});
        e.push_back({"Hand", plain(paintHand)});
        // The art of the other screens joins the same list after the entries above, so on an equal
        // name the one above would win.
        for (const auto& [name, paint] : screenArt()) e.push_back({name, paint});
        for (const auto& [name, paint] : editorArt()) e.push_back({name, paint});
        for (const auto& [name, paint] : twoPlayerArt()) e.push_back({name, paint});
        for (const auto& [name, paint] : adsArt()) e.push_back({name, paint});
        for (std::size_t i = 0; i < kIconButtons.size(); ++i) {
            std::string_view b = kIconButtons[i];
            e.push_back({b, [b](Painter& pt, const ArtOptions&) { paintIconButton(pt, b, true); }});
            // The same button under a label of its own: its icon would clash with the text.
            e.push_back({kBareVariants[i], [b](Painter& pt, const ArtOptions&) { paintIconButton(pt, b, false); }});
        }
        for (std::string_view d : {"Un", "Deux", "Trois", "Quatre", "Cinq", "Six", "Croix", "Valid"})
            e.push_back({d, [d](Painter& pt, const ArtOptions&) { paintCounter(pt, d); }});
        return e;
    }();
    return entries;
}

}  // namespace art

using art::catalogue;

namespace {
constexpr std::string_view kGreySuffix = "#grey";

// Greys a picture for a choice not on offer: no colour left, and less contrast, so
// that it reads as out of play beside the others.
void grey(Bitmap& bm) {
    // Steps through the pixels four bytes at a time; the i + 3 in the condition keeps an
    // incomplete last pixel from being touched. The fourth byte, alpha, is left as it is, so the
    // outline of the picture does not change.
    for (std::size_t i = 0; i + 3 < bm.rgba.size(); i += 4) {
        float l = 0.3f * bm.rgba[i] + 0.59f * bm.rgba[i + 1] + 0.11f * bm.rgba[i + 2];
        // Squeezes the brightness into the range from 60 for black to 200 for white. Pure red has
        // a brightness of 76.5 and becomes 102.
        auto v = static_cast<std::uint8_t>(std::clamp(60 + l * 0.55f, 0.f, 255.f));
        bm.rgba[i] = bm.rgba[i + 1] = bm.rgba[i + 2] = v;
    }
}
}  // namespace

// The suffix has to come last, as paintSprite strips it from the end before it looks up the rest:
// "ButtonHint#bare#grey" is found, the other order is not.
std::string greyedVariant(std::string_view name) { return std::string(name) + std::string(kGreySuffix); }

// Paints anew at each call and keeps nothing. A name the catalogue does not hold gives nullopt,
// also when it carries the grey suffix, so the caller has to deal with an empty result.
std::optional<Bitmap> paintSprite(std::string_view name, int w, int h, const ArtOptions& options) {
    if (name.ends_with(kGreySuffix)) {
        // The call on the shortened name does the lookup and the painting; grey then works on the
        // finished pixels, so no painter needs a grey form of its own.
        auto bm = paintSprite(name.substr(0, name.size() - kGreySuffix.size()), w, h, options);
        if (bm) grey(*bm);
        return bm;
    }
    for (const auto& entry : catalogue())
        if (entry.name == name) {
            // A width or height of zero or less is raised to 1, so that the painter has at least
            // one pixel to work with.
            Painter pt(std::max(1, w), std::max(1, h));
            entry.paint(pt, options);
            return pt.finish();
        }
    return std::nullopt;
}

// Needs no name and has no empty result, unlike paintSprite: a neutral tile with a darker border
// 0.03 wide.
Bitmap paintFallback(int w, int h) {
    Painter pt(std::max(1, w), std::max(1, h));
    P half = pt.halfExtent();
    pt.fill([&](P p) { return sdBox(p, half - P{0.04f, 0.04f}, 0.1f); }, rgb(0x8F8780));
    pt.fill([&](P p) { return sdBox(p, half - P{0.07f, 0.07f}, 0.08f); }, rgb(0xBDB5AD));
    return pt.finish();
}

std::optional<SpriteLabel> spriteLabel(std::string_view name) {
    // The two arrays are read with the same index, so the word and its digit must stand at the
    // same place in both.
    static const std::array<std::string_view, 6> digits{"Un", "Deux", "Trois", "Quatre", "Cinq", "Six"};
    static const std::array<std::string_view, 6> labels{"1", "2", "3", "4", "5", "6"};
    for (std::size_t i = 0; i < digits.size(); ++i)
        if (digits[i] == name) return SpriteLabel{labels[i], 0.56f, 0};
    if (name == "Logo") return SpriteLabel{"Prisma Loop", 0.2f, 0.24f};
    return std::nullopt;
}

std::optional<SpriteBadge> spriteBadge(std::string_view name) {
    // On the bottom right corner, half outside the tile: the number keeps the middle,
    // and the scroll view's top edge never cuts the first row's stars.
    if (name == "LevelDone") return SpriteBadge{"#star", 0.46f, -0.46f, 0.32f};
    return std::nullopt;
}

// The result is in the units of w and h, with the origin at the button's centre. For 300 by 100
// the mark's centre is at (-123, -2), so the box runs from -140 to -106 across and from -19 to 15
// down.
std::optional<SpriteIcon> spriteIcon(std::string_view name, float w, float h) {
    if (name != "ButtonYes" && name != "ButtonNo") return std::nullopt;
    // paintAnswerButton, in the painter's unit (the shorter side): on a wide button the
    // mark sits 0.27 from the left end, 0.17 each way; a narrow one is its icon alone.
    const float unit = std::min(w, h);
    // The exact complement of the test in paintAnswerButton: at a ratio of precisely 1.6 both
    // treat the button as narrow. Past this line the height is the shorter side, so unit equals h.
    if (w <= h * 1.6f) return std::nullopt;
    const float cx = -w / 2 + 0.27f * unit, cy = -0.02f * unit, half = 0.17f * unit;
    return SpriteIcon{cx - half, cy - half, cx + half, cy + half};
}

LabelRoom labelRoom(std::string_view name, float w, float h) {
    // The lower limit of 1 keeps the margins above zero for a button that has no size yet.
    const float unit = std::max(1.f, std::min(w, h));
    const float margin = kLabelMargin * unit;
    // A test on the beginning of the name, so variants with a suffix, such as the grey ones, get
    // the same room as the tile itself.
    if (name.starts_with("LevelLocked") || name.starts_with("LevelNext") || name.starts_with("LevelDone")) {
        // paintTile: the face inset 5 % and 6 %, its corners rounded a third of the way;
        // its number is a short word of large digits, kept the smaller margin of its size.
        const float x = 0.05f * unit + 0.6f * margin, y = 0.06f * unit + 0.6f * margin;
        return {x, x, y, y};
    }
    // paintButtonBody: the face inset 3 % at the sides and 5.5 % above and below (the lip
    // below it), its ends rounded to a half circle; a line of text a third of the height
    // from the middle meets the curve 0.12 of the height in from each end.
    LabelRoom room{0.03f * unit + 0.12f * unit + margin, 0.03f * unit + 0.12f * unit + margin, 0.055f * unit + margin,
                   0.08f * unit + margin};
    // Beside an icon, a word keeps a quarter of the height from it: half an em of its text.
    if (auto icon = spriteIcon(name, w, h)) room.left = std::max(room.left, icon->x1 + w / 2 + 0.25f * unit);
    // For ButtonYes at 300 by 100 the mark ends 44 from the left edge, and a quarter of the height
    // more makes 69. The left side becomes the larger of that and the plain margin; the right side
    // is not changed, so the word is centred in what is left beside the mark.
    return room;
}

// Gives the picture to use under a text: "ButtonHint" becomes "ButtonHint#bare", while a name
// without such a variant comes back unchanged, as "ButtonYes" does, whose icon stays and is
// allowed for in labelRoom. A name that is already bare also comes back as it is.
std::string labelledVariant(std::string_view name) {
    std::string bare = std::string(name) + "#bare";
    for (std::string_view known : knownSprites())
        if (known == bare) return bare;
    return std::string(name);
}

bool isEffectSprite(std::string_view name) {
    // The list is kept by hand, so an effect added to the catalogue has to be added here too. The
    // prefix covers the five paint splats.
    return name == "ExplodeAnim" || name == "ExplodeCitrouille" || name == "RealCrunchAnim" || name == "IceAnim" ||
           name == "TwisterAnim" || name == "IceAnim2" || name == "Splash" || name.starts_with("Blob");
}

// Collected from the catalogue at the first call, in its order. The views point at the same text
// as the entries. Names with the grey suffix are not in the list, although paintSprite accepts
// them.
const std::vector<std::string_view>& knownSprites() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> n;
        for (const auto& e : catalogue()) n.push_back(e.name);
        return n;
    }();
    return names;
}

}  // namespace fe
