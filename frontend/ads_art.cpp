// Sprites of the house adverts: the card they sit on, the countdown's dial and one
// picture per mode the adverts present (the editor, two players, friends).
#include "art_kit.h"

#include <array>
#include <cmath>

namespace fe::art {

namespace {

constexpr std::uint32_t kPlayerOne = 0xEE6A1F, kPlayerTwo = 0x6B3FD4;

// A small cube of `body` at `at`, `s` half its side, turned by `angle`, with a shadow
// and a gloss.
void smallCube(Painter& pt, P at, float s, float angle, F4 body, float alpha = 1) {
    const float px = pt.scale();
    P reach{s * 1.8f, s * 1.8f};
    pt.glow([=](P p) { return sdBox(rotate(p - at - P{0, s * 0.18f}, angle), {s, s}, s * 0.3f); }, rgb(0x000000, 0.25f * alpha),
            s * 0.3f, at - reach, at + reach);
    pt.paint([=](P p) {
        P q = rotate(p - at, angle);
        float d = sdBox(q, {s, s}, s * 0.3f);
        return withAlpha(shade(body, -0.22f * q.y / s), cover(d * px) * alpha);
    }, at - reach, at + reach);
    pt.glow([=](P p) { return sdEllipse(rotate(p - at, angle) - P{-s * 0.2f, -s * 0.55f}, {s * 0.55f, s * 0.14f}); },
            rgb(0xFFFFFF, 0.45f * alpha), s * 0.2f, at - reach, at + reach);
}

// A person: a head over rounded shoulders, `k` its size, in `colour` with a light rim.
void person(Painter& pt, P at, float k, std::uint32_t colour) {
    auto sd = [=](P p) {
        float head = sdCircle(p - at - P{0, -0.12f * k}, 0.075f * k);
        // Shoulders: a dome cut flat at the bottom, with a notch under the head.
        float shoulders = std::max(sdCircle(p - at - P{0, 0.16f * k}, 0.13f * k), p.y - at.y - 0.15f * k);
        return opUnion(head, opSubtract(shoulders, sdCircle(p - at - P{0, -0.12f * k}, 0.095f * k)));
    };
    pt.glow([&](P p) { return sd(p - P{0, 0.02f * k}); }, rgb(0x000000, 0.28f), 0.05f * k);
    pt.fill([&](P p) { return sd(p) - 0.012f * k; }, rgb(0xFFFFFF, 0.95f));
    const float px = pt.scale();
    pt.paint([&](P p) {
        float d = sd(p);
        return withAlpha(shade(rgb(colour), -0.25f * (p.y - at.y) / (0.25f * k)), cover(d * px));
    });
}

// A star for a won level.
void star(Painter& pt, P at, float r, float alpha) {
    pt.glow([&](P p) { return sdStar5(p - at, r, 0.45f); }, rgb(0xFFF2A8, 0.6f * alpha), r * 0.5f);
    pt.fill([&](P p) { return sdStar5(p - at, r, 0.45f); }, rgb(0xFFC83D, alpha));
}

// The card's colour from its top (0) to its bottom (1).
F4 cardColour(float t) { return mix(rgb(0xFFF8EE), rgb(0xFFE2C6), t); }

// Rounds a picture's corners into the card it sits on (where the overlay places it:
// from 13 % to 57 % of the card's height), with a white rim.
void roundPicture(Painter& pt) {
    const P half = pt.halfExtent();
    const float px = pt.scale();
    const P body = half - P{0.012f, 0.012f};
    pt.paint([&](P p) {
        float d = sdBox(p, body, 0.05f);
        if (d > 0) return withAlpha(cardColour(0.13f + 0.44f * (p.y + half.y) / (2 * half.y)), clamp01(0.5f + d * px));
        return withAlpha(rgb(0xFFFFFF, 0.9f), cover((-d - 0.008f) * px));
    });
}

void paintFrame(Painter& pt) {
    P half = pt.halfExtent();
    const P inset{0.025f, 0.025f};
    const float radius = 0.07f;
    pt.glow([&](P p) { return sdBox(p - P{0, 0.015f}, half - inset, radius); }, rgb(0x000000, 0.5f), 0.06f);
    const float px = pt.scale();
    pt.paint([&](P p) {
        float d = sdBox(p, half - inset, radius);
        float a = cover(d * px);
        if (a <= 0) return F4{};
        float t = (p.y + half.y) / (2 * half.y);
        F4 c = cardColour(t);
        if (d > -0.012f) c = rgb(0xF29B5B);
        else if (d > -0.022f) c = rgb(0xFFFFFF);
        return withAlpha(c, a);
    });
    // A band of the five colours under the title.
    const auto& cs = cubeColours();
    const float w = (half.x - inset.x - 0.09f) * 2 / 5;
    const float y = -half.y + 0.175f;
    for (std::size_t i = 0; i < cs.size(); ++i) {
        float x0 = -half.x + inset.x + 0.09f + w * static_cast<float>(i);
        P at{x0 + w / 2, y};
        pt.fill([&](P p) { return sdBox(p - at, {w / 2 - 0.004f, 0.008f}, 0.006f); }, toF4(cs[i].body));
    }
}

void paintDial(Painter& pt) {
    const float r = 0.46f;
    pt.glow([&](P p) { return sdCircle(p - P{0, 0.02f}, r); }, rgb(0x000000, 0.35f), 0.06f);
    const float px = pt.scale();
    pt.paint([&](P p) {
        float d = sdCircle(p, r);
        float a = cover(d * px);
        if (a <= 0) return F4{};
        F4 c = mix(rgb(0x6B4FE0), rgb(0x3A2399), clamp01(p.y / r * 0.5f + 0.5f));
        if (d > -0.05f) c = rgb(0xFFD36B);
        return withAlpha(c, a);
    });
}

// The editor: a grid being painted cell by cell, and the brush doing it.
void paintEditorPicture(Painter& pt) {
    paintBackdrop(pt, 0x9FD8FF, 0xC3B6FF, 0xFFCFE6);
    const auto& cs = cubeColours();
    const float s = 0.072f, step = 0.175f;
    const P origin{-0.36f, -0.28f};
    static const std::array<int, 16> cells{0, 0, 1, 2, 0, 3, 1, 2, 4, 3, 3, 2, 4, 4, -1, -1};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            P at = origin + P{step * static_cast<float>(c), step * static_cast<float>(r)};
            int k = cells[static_cast<std::size_t>(r * 4 + c)];
            if (k < 0) {
                // Not painted yet: a dashed outline waits for its colour.
                pt.fill([&](P p) {
                    P q = p - at;
                    float ring = std::abs(sdBox(q, {s, s}, s * 0.3f)) - 0.004f;
                    float dash = std::sin((q.x + q.y) * 90.f);
                    return dash > 0 ? ring : 1.f;
                }, rgb(0xFFFFFF, 0.9f));
                continue;
            }
            smallCube(pt, at, s, 0, toF4(cs[static_cast<std::size_t>(k)].body));
        }
    // The brush, its wet tip over the next cell to paint.
    const P tip{0.12f, 0.3f}, handleEnd{0.5f, -0.22f};
    const P dir = (handleEnd - tip) * (1 / len(handleEnd - tip));
    pt.glow([&](P p) { return sdSegment(p - P{0.015f, 0.02f}, tip, handleEnd, 0.03f); }, rgb(0x000000, 0.3f), 0.04f);
    pt.fill([&](P p) { return sdSegment(p, tip + dir * 0.17f, handleEnd, 0.028f); }, rgb(0xB8733A));
    pt.fill([&](P p) { return sdSegment(p, tip + dir * 0.12f, tip + dir * 0.19f, 0.034f); }, rgb(0xD9DDE6));
    pt.fill([&](P p) { return sdUnevenCapsule(rotate(p - tip, std::atan2(dir.x, -dir.y)), 0.012f, 0.036f, 0.11f); },
            toF4(cs[1].body));
    pt.glow([&](P p) { return sdCircle(p - tip - P{-0.02f, 0.04f}, 0.02f); }, toF4(cs[1].body), 0.01f);
    roundPicture(pt);
}

// Two players: one in each player's colour on either side of a small grid, a bolt
// between them.
void paintTwoPlayerPicture(Painter& pt) {
    paintBackdrop(pt, 0xC7B2FF, 0xF6A3C6, 0xFFC98A);
    const auto& cs = cubeColours();
    const float s = 0.05f, step = 0.12f;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            P at{step * static_cast<float>(c - 1), 0.1f + step * static_cast<float>(r - 1)};
            smallCube(pt, at, s, 0, toF4(cs[static_cast<std::size_t>((r * 3 + c * 2) % 5)].body));
        }
    person(pt, {-0.39f, 0.12f}, 1.25f, kPlayerOne);
    person(pt, {0.39f, 0.12f}, 1.25f, kPlayerTwo);
    auto bolt = [](P p) {
        P q = (p - P{0, -0.29f}) * (1 / 0.5f);
        return (sdPolygon(q, {{0.04f, -0.24f}, {-0.12f, 0.03f}, {0.0f, 0.03f}, {-0.05f, 0.24f}, {0.13f, -0.05f}, {0.01f, -0.05f}}) -
                0.01f) * 0.5f;
    };
    pt.glow(bolt, rgb(0xFFF6C0, 0.8f), 0.06f);
    pt.fill(bolt, rgb(0xFFC83D));
    roundPicture(pt);
}

// Friends: three players side by side under the stars they have won, linked together.
void paintFriendsPicture(Painter& pt) {
    paintBackdrop(pt, 0x8FE3D2, 0x9CC8FF, 0xD8C2FF);
    const float px = pt.scale();
    // The links between them.
    pt.paint([&](P p) {
        float d = std::abs(sdCircle(p - P{0, 0.55f}, 0.52f)) - 0.008f;
        float a = cover(d * px) * (p.y < 0.2f ? 0.8f : 0.f);
        return withAlpha(rgb(0xFFFFFF), a);
    });
    person(pt, {-0.36f, 0.16f}, 1.05f, 0x2D9C8A);
    person(pt, {0.36f, 0.16f}, 1.05f, 0xE0567A);
    person(pt, {0, 0.1f}, 1.35f, 0x3D6FE0);
    star(pt, {-0.36f, -0.2f}, 0.05f, 0.9f);
    star(pt, {0, -0.3f}, 0.075f, 1);
    star(pt, {0.36f, -0.2f}, 0.05f, 0.9f);
    // Each sparkle as x, y and radius (a plain array: the browser build's clang cannot
    // capture structured bindings in a lambda).
    for (const auto& s : std::array<std::array<float, 3>, 4>{{{-0.55f, -0.38f, 0.02f}, {0.55f, -0.4f, 0.025f}, {-0.18f, -0.42f, 0.018f}, {0.2f, -0.44f, 0.02f}}})
        pt.glow([&](P p) { return sdCircle(p - P{s[0], s[1]}, s[2]); }, rgb(0xFFFFFF, 0.8f), s[2]);
    roundPicture(pt);
}

}  // namespace

const std::vector<NamedArt>& adsArt() {
    static const std::vector<NamedArt> all = [] {
        auto plain = [](void (*f)(Painter&)) { return [f](Painter& pt, const ArtOptions&) { f(pt); }; };
        return std::vector<NamedArt>{{"HouseAdFrame", plain(paintFrame)},
                                     {"HouseAdDial", plain(paintDial)},
                                     {"HouseAdEditor", plain(paintEditorPicture)},
                                     {"HouseAdTwoPlayer", plain(paintTwoPlayerPicture)},
                                     {"HouseAdFriends", plain(paintFriendsPicture)}};
    }();
    return all;
}

}  // namespace fe::art
