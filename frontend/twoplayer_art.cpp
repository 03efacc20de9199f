// Sprites of the two-player screens: their backdrop, the menu buttons, the name fields
// and the turn banners in each player's own colour (orange for player 1, violet for
// player 2: neither is a cube colour, so no banner hints at a secret target).
#include "art_kit.h"

#include <array>
#include <cmath>

namespace fe::art {

namespace {

constexpr std::uint32_t kPlayerOneTop = 0xFFB45E, kPlayerOneBottom = 0xEE6A1F;
constexpr std::uint32_t kPlayerTwoTop = 0xB995FF, kPlayerTwoBottom = 0x6B3FD4;

// Two big cubes facing each other over a warm dusk, and a few small ones between them.
void paintDuelBackdrop(Painter& pt) {
    paintBackdrop(pt, 0xC7B2FF, 0xF6A3C6, 0xFFC98A);
    P half = pt.halfExtent();
    const auto& cs = cubeColours();
    struct Cube {
        float x, y, s, a;
        std::size_t colour;
        float alpha;
    };
    const std::array<Cube, 8> cubes{{{-0.62f, 0.62f, 0.2f, 0.25f, 1, 0.9f},
                                     {0.62f, 0.6f, 0.2f, -0.25f, 0, 0.9f},
                                     {-0.15f, 0.78f, 0.07f, 0.6f, 2, 0.75f},
                                     {0.18f, 0.72f, 0.06f, -0.4f, 3, 0.75f},
                                     {0.02f, 0.88f, 0.05f, 0.2f, 4, 0.7f},
                                     {-0.75f, -0.7f, 0.06f, 0.5f, 3, 0.35f},
                                     {0.78f, -0.62f, 0.07f, -0.3f, 2, 0.35f},
                                     {0.3f, -0.86f, 0.05f, 0.8f, 0, 0.3f}}};
    for (const Cube& c : cubes) {
        P at{c.x * half.x, c.y * half.y};
        float s = c.s * half.x;
        P reach{s * 1.8f, s * 1.8f};
        F4 body = toF4(cs[c.colour].body);
        pt.glow([=](P p) { return sdBox(rotate(p - at - P{0, s * 0.15f}, c.a), {s, s}, s * 0.3f); }, rgb(0x000000, 0.25f * c.alpha),
                s * 0.3f, at - reach, at + reach);
        const float px = pt.scale();
        pt.paint([=](P p) {
            P q = rotate(p - at, c.a);
            float d = sdBox(q, {s, s}, s * 0.3f);
            return withAlpha(shade(body, -0.22f * q.y / s), cover(d * px) * c.alpha);
        }, at - reach, at + reach);
        pt.glow([=](P p) { return sdEllipse(rotate(p - at, c.a) - P{-s * 0.2f, -s * 0.55f}, {s * 0.55f, s * 0.14f}); },
                rgb(0xFFFFFF, 0.4f * c.alpha), s * 0.2f, at - reach, at + reach);
    }
}

// Icons, about 0.5 units across, centred.
float person(P p, P at, float k) {
    return opUnion(sdCircle(p - at - P{0, -0.09f * k}, 0.07f * k), sdBox(p - at - P{0, 0.1f * k}, {0.1f * k, 0.07f * k}, 0.065f * k));
}

float twoPlayerIcon(std::string_view name, P p) {
    if (name == "ButtonLocal" || name == "ButtonNames")
        return opUnion(person(p, {-0.11f, 0}, 1), person(p, {0.12f, 0.02f}, 0.9f));
    if (name == "ButtonDefier") {
        // A lightning bolt.
        return sdPolygon(p, {{0.04f, -0.24f}, {-0.12f, 0.03f}, {0.0f, 0.03f}, {-0.05f, 0.24f}, {0.13f, -0.05f}, {0.01f, -0.05f}}) - 0.01f;
    }
    if (name == "ButtonComputer") {
        float screen = opSubtract(sdBox(p - P{0, -0.04f}, {0.19f, 0.13f}, 0.03f), sdBox(p - P{0, -0.04f}, {0.14f, 0.085f}, 0.01f));
        return opUnion(screen, opUnion(sdBox(p - P{0, 0.13f}, {0.03f, 0.05f}, 0), sdBox(p - P{0, 0.19f}, {0.11f, 0.025f}, 0.02f)));
    }
    if (name == "ButtonPeek") {
        // An eye: the outline of an almond, and its pupil.
        float almond = std::max(sdCircle(p - P{0, 0.14f}, 0.26f), sdCircle(p - P{0, -0.14f}, 0.26f));
        return opUnion(std::abs(almond) - 0.03f, sdCircle(p, 0.07f));
    }
    return 1;
}

struct MenuButton {
    std::string_view name, bare;
    ButtonLook look;
};
const std::array<MenuButton, 5> kButtons{{{"ButtonLocal", "ButtonLocal#bare", {kPlayerOneTop, kPlayerOneBottom}},
                                          {"ButtonDefier", "ButtonDefier#bare", {0x7DBEFF, 0x2D73E0}},
                                          {"ButtonComputer", "ButtonComputer#bare", {kPlayerTwoTop, kPlayerTwoBottom}},
                                          {"ButtonPeek", "ButtonPeek#bare", {0x86E8D6, 0x17A386}},
                                          {"ButtonNames", "ButtonNames#bare", {0xC9C2D6, 0x8A829A}}}};

void paintMenuButton(Painter& pt, const MenuButton& b, bool icon) {
    paintButtonBody(pt, b.look);
    if (!icon) return;
    float s = std::min(pt.halfExtent().x, pt.halfExtent().y) * 2 * 0.95f;
    // On a wide button the icon sits at the left end, where a caption would not reach.
    P at{pt.halfExtent().x > pt.halfExtent().y * 1.6f ? -pt.halfExtent().x + s * 0.55f : 0, 0};
    auto sd = [&](P p) { return twoPlayerIcon(b.name, (p - at + P{0, 0.025f}) * (1 / s)) * s; };
    pt.fill([&](P p) { return sd(p - P{0, 0.015f}); }, rgb(0x000000, 0.22f));
    pt.fill(sd, rgb(0xFFFFFF));
}

// A name field: a white inset box inside a frame of the player's colour.
void paintNameField(Painter& pt, std::uint32_t border) {
    P half = pt.halfExtent();
    P outer = half - P{0.03f, 0.05f};
    float r = outer.y * 0.55f;
    pt.glow([&](P p) { return sdBox(p - P{0, 0.02f}, outer, r); }, rgb(0x000000, 0.3f), 0.05f);
    pt.fill([&](P p) { return sdBox(p, outer, r); }, rgb(border));
    const float px = pt.scale();
    P inner = outer - P{0.05f, 0.05f};
    pt.paint([&](P p) {
        float d = sdBox(p, inner, r * 0.8f);
        float a = cover(d * px);
        if (a <= 0) return F4{};
        // A soft inner shadow at the top: the field is sunk into its frame.
        return withAlpha(shade(rgb(0xFFFDF8), -0.12f * (1 - smoothstep(0, 0.09f, p.y + inner.y))), a);
    });
}

// The banner of the player to play: a wide ribbon in a light tint of their colour, edged
// in the colour itself, with a gloss, and cubes for their number (one for player 1 at
// the left, two for player 2 at the right). Light enough everywhere for its dark ink to
// read at 4.5:1: the violet, darker, takes more white than the orange.
void paintTurnBanner(Painter& pt, int player) {
    const std::uint32_t vivid = player == 1 ? kPlayerOneBottom : kPlayerTwoBottom;
    const F4 top = mix(rgb(player == 1 ? kPlayerOneTop : kPlayerTwoTop), rgb(0xFFFFFF), 0.3f);
    const F4 bottom = mix(rgb(vivid), rgb(0xFFFFFF), player == 1 ? 0.2f : 0.45f);
    P half = pt.halfExtent();
    P body = half - P{0.04f, 0.07f};
    float r = body.y * 0.6f;
    pt.glow([&](P p) { return sdBox(p - P{0, 0.04f}, body, r); }, rgb(0x000000, 0.32f), 0.08f);
    const float px = pt.scale();
    pt.paint([&](P p) {
        float d = sdBox(p, body, r);
        float a = cover(d * px);
        if (a <= 0) return F4{};
        F4 c = mix(top, bottom, clamp01((p.y + body.y) / (2 * body.y)));
        if (d > -0.03f) c = shade(rgb(vivid), p.y < 0 ? 0.2f : -0.15f);
        return withAlpha(c, a);
    });
    pt.glow([&](P p) { return sdBox(p + P{0, body.y * 0.55f}, {body.x - r, body.y * 0.14f}, body.y * 0.14f); }, rgb(0xFFFFFF, 0.35f),
            0.05f);
    const float s = body.y * 0.22f;
    for (int i = 0; i < player; ++i) {
        float x = player == 1 ? -body.x + r * 0.75f : body.x - r * 0.75f - (i == 0 ? 0 : s * 2.6f);
        P at{x, body.y * 0.1f};
        pt.fill([=](P p) { return sdBox(p - at - P{0, s * 0.2f}, {s, s}, s * 0.35f); }, rgb(0x000000, 0.2f));
        pt.fill([=](P p) { return sdBox(p - at, {s, s}, s * 0.35f); }, rgb(vivid));
    }
}

}  // namespace

const std::vector<NamedArt>& twoPlayerArt() {
    static const std::vector<NamedArt> all = [] {
        std::vector<NamedArt> a;
        auto plain = [](std::function<void(Painter&)> f) { return [f](Painter& pt, const ArtOptions&) { f(pt); }; };
        a.push_back({"MultiBackground", plain(paintDuelBackdrop)});
        for (const auto& b : kButtons) {
            a.push_back({b.name, plain([b](Painter& pt) { paintMenuButton(pt, b, true); })});
            a.push_back({b.bare, plain([b](Painter& pt) { paintMenuButton(pt, b, false); })});
        }
        a.push_back({"NameFieldPlayer1", plain([](Painter& pt) { paintNameField(pt, kPlayerOneBottom); })});
        a.push_back({"NameFieldPlayer2", plain([](Painter& pt) { paintNameField(pt, kPlayerTwoBottom); })});
        a.push_back({"TurnPlayer1", plain([](Painter& pt) { paintTurnBanner(pt, 1); })});
        a.push_back({"TurnPlayer2", plain([](Painter& pt) { paintTurnBanner(pt, 2); })});
        return a;
    }();
    return all;
}

}  // namespace fe::art
