// Sprites of the level editor: the blank cell, the strip's secret cube and selector,
// its arrows, the reset button with its ring, and the entry fields.
#include "art_kit.h"

#include <cmath>

namespace fe::art {

namespace {

// An empty slot waiting for paint: a faint rounded square with a dashed rim.
void paintBlankCell(Painter& pt) {
    const P half = pt.halfExtent();
    const P body = half - P{0.05f, 0.05f};
    pt.fill([&](P p) { return sdBox(p, body, 0.12f); }, rgb(0xFFFFFF, 0.16f));
    pt.paint([&](P p) {
        const float d = std::abs(sdBox(p, body, 0.12f)) - 0.012f;
        const float a = cover(d * pt.scale());
        if (a <= 0) return F4{};
        // Dashes along the rim, by angle.
        const float k = fract(std::atan2(p.y, p.x) / (2 * kPi) * 16);
        return withAlpha(rgb(0xFFFFFF, 0.7f), k < 0.55f ? a : 0.f);
    });
}

// The strip's last item: a grey cube with a sparkle, a cube still to come.
void paintSecretCube(Painter& pt) {
    paintCube(pt, rgb(0x8D8A9E));
    pt.fill([](P p) { return sdStar5(p, 0.09f, 0.3f); }, rgb(0xFFFFFF, 0.85f));
}

// Points down at the item under it.
void paintSelector(Painter& pt) {
    const P half = pt.halfExtent();
    auto tri = [half](P p) {
        // A downward triangle filling the sprite, its tip at the bottom.
        const float y = (p.y + half.y) / (2 * half.y);  // 0 at the top, 1 at the bottom
        const float w = half.x * (1 - y);
        return std::max(std::abs(p.x) - w, std::abs(p.y) - half.y * 0.92f);
    };
    pt.glow([&](P p) { return tri(p - P{0, 0.02f}); }, rgb(0x000000, 0.3f), 0.04f);
    pt.fill(tri, rgb(0xFFFFFF));
}

void paintArrow(Painter& pt, bool left) {
    paintButtonBody(pt, {0xFFB36B, 0xF0763B});
    const float s = left ? 1.f : -1.f;
    pt.fill([s](P p) {
        return std::min(sdSegment(p, P{0.08f * s, -0.16f}, P{-0.08f * s, 0}, 0.045f),
                        sdSegment(p, P{-0.08f * s, 0}, P{0.08f * s, 0.16f}, 0.045f));
    }, rgb(0xFFFFFF));
}

// A round button with a circular arrow: hold to start again.
void paintResetButton(Painter& pt) {
    paintButtonBody(pt, {0x8FD3FF, 0x3C8FE0});
    pt.paint([&](P p) {
        const float angle = std::atan2(p.y, p.x);
        const float ring = std::abs(len(p) - 0.19f) - 0.04f;
        const float gap = angle > -0.9f && angle < -0.2f ? 1.f : 0.f;
        const float a = cover(ring * pt.scale()) * (1 - gap);
        return withAlpha(rgb(0xFFFFFF), a);
    });
    pt.fill([](P p) { return sdCircle(p - P{0.16f, -0.12f}, 0.06f); }, rgb(0xFFFFFF));
}

// The progress ring around the reset button.
void paintResetRing(Painter& pt) {
    const P half = pt.halfExtent();
    const float r = std::min(half.x, half.y) - 0.05f;
    pt.fill([r](P p) { return std::abs(len(p) - r) - 0.035f; }, rgb(0xFFE36E));
}

// A recessed field for typed text.
void paintField(Painter& pt) {
    const P half = pt.halfExtent();
    const P body = half - P{0.03f, 0.03f};
    const float radius = std::min(0.12f, std::min(body.x, body.y));
    // Deep enough under its white text on any backdrop.
    pt.fill([&](P p) { return sdBox(p, body, radius); }, rgb(0x5A2436, 0.72f));
    pt.paint([&](P p) {
        const float d = std::abs(sdBox(p, body, radius)) - 0.01f;
        return withAlpha(rgb(0xFFFFFF, 0.8f), cover(d * pt.scale()));
    });
}

}  // namespace

const std::vector<NamedArt>& editorArt() {
    static const std::vector<NamedArt> art = [] {
        auto plain = [](void (*f)(Painter&)) { return [f](Painter& pt, const ArtOptions&) { f(pt); }; };
        std::vector<NamedArt> a;
        a.push_back({"EditorCube", plain(paintBlankCell)});
        a.push_back({"CubeSecret", plain(paintSecretCube)});
        a.push_back({"Selector", plain(paintSelector)});
        a.push_back({"ArrowLeft", [](Painter& pt, const ArtOptions&) { paintArrow(pt, true); }});
        a.push_back({"ArrowRight", [](Painter& pt, const ArtOptions&) { paintArrow(pt, false); }});
        a.push_back({"ButtonReset", plain(paintResetButton)});
        a.push_back({"ResetRing", plain(paintResetRing)});
        a.push_back({"CountField", plain(paintField)});
        return a;
    }();
    return art;
}

}  // namespace fe::art
