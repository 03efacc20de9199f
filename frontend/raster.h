// A small software painter for procedural sprites: shapes are signed distance
// functions, painted with analytic anti-aliasing into an RGBA image.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace fe {

// An image in 8-bit RGBA with straight alpha, rows from the top.
struct Bitmap {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    [[nodiscard]] const std::uint8_t* at(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * w + x) * 4]; }
};

struct P {
    float x = 0, y = 0;
    P operator+(P o) const { return {x + o.x, y + o.y}; }
    P operator-(P o) const { return {x - o.x, y - o.y}; }
    P operator*(float k) const { return {x * k, y * k}; }
};
inline float dot(P a, P b) { return a.x * b.x + a.y * b.y; }
inline float len(P a) { return std::sqrt(dot(a, a)); }
inline P absP(P a) { return {std::abs(a.x), std::abs(a.y)}; }
inline P rotate(P p, float radians) {
    float c = std::cos(radians), s = std::sin(radians);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}

// Straight-alpha colour, channels 0..1.
struct F4 {
    float r = 0, g = 0, b = 0, a = 0;
};
inline F4 rgb(std::uint32_t hex, float a = 1) {
    return {((hex >> 16) & 255) / 255.f, ((hex >> 8) & 255) / 255.f, (hex & 255) / 255.f, a};
}
inline F4 withAlpha(F4 c, float a) { return {c.r, c.g, c.b, c.a * a}; }
inline F4 mix(F4 a, F4 b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// k > 0 moves towards white, k < 0 towards black.
inline F4 shade(F4 c, float k) {
    if (k >= 0) return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a};
    return {c.r * (1 + k), c.g * (1 + k), c.b * (1 + k), c.a};
}

inline float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
inline float smoothstep(float e0, float e1, float x) {
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// Signed distances in the shape's own units; negative inside.
inline float sdCircle(P p, float r) { return len(p) - r; }
inline float sdBox(P p, P half, float radius) {
    P q = absP(p) - half + P{radius, radius};
    P m{std::max(q.x, 0.f), std::max(q.y, 0.f)};
    return len(m) + std::min(std::max(q.x, q.y), 0.f) - radius;
}
inline float sdEllipse(P p, P radii) {
    // Scaled-circle approximation: exact on the axes, close enough for anti-aliasing.
    float k = len({p.x / radii.x, p.y / radii.y});
    return (k - 1) * std::min(radii.x, radii.y);
}
inline float sdSegment(P p, P a, P b, float r) {
    P pa = p - a, ba = b - a;
    float h = clamp01(dot(pa, ba) / dot(ba, ba));
    return len(pa - ba * h) - r;
}
float sdPolygon(P p, const std::vector<P>& v);
// A five-pointed star pointing to -y (up in image coordinates); r outer radius,
// rf the inner radius as a fraction of it.
float sdStar5(P p, float r, float rf);
// A heart of height about 1.1 with its point at the origin and its lobes towards -y.
float sdHeart(P p);
// A rounded cone: a circle of radius r1 at the origin joined to a circle of radius r2
// at distance h towards -y.
float sdUnevenCapsule(P p, float r1, float r2, float h);
inline float opUnion(float a, float b) { return std::min(a, b); }
inline float opSmoothUnion(float a, float b, float k) {
    float h = clamp01(0.5f + 0.5f * (b - a) / k);
    return b + (a - b) * h - k * h * (1 - h);
}
inline float opSubtract(float a, float b) { return std::max(a, -b); }

// Coverage of a pixel by a shape whose distance is d pixels.
inline float cover(float dPixels) { return clamp01(0.5f - dPixels); }

// Paints layers over each other. Sprite space: the shorter side of the image spans one
// unit, the origin is the centre, y grows downwards.
class Painter {
public:
    Painter(int w, int h) : w_(w), h_(h), scale_(static_cast<float>(std::max(1, std::min(w, h)))), px_(static_cast<std::size_t>(w) * h * 4, 0.f) {}

    [[nodiscard]] int width() const { return w_; }
    [[nodiscard]] int height() const { return h_; }
    // Pixels per sprite unit.
    [[nodiscard]] float scale() const { return scale_; }
    // Half the image size in sprite units.
    [[nodiscard]] P halfExtent() const { return {w_ / (2 * scale_), h_ / (2 * scale_)}; }

    // fn(point in sprite units) returns the colour there, its alpha already including
    // the shape's coverage; painted over what is there. Only the pixels between `lo` and
    // `hi` (sprite units) are visited when they are given.
    template <class Fn>
    void paint(Fn&& fn, P lo = {-1e9f, -1e9f}, P hi = {1e9f, 1e9f}) {
        auto px = [this](float u, float half) { return u * scale_ + half; };
        int x0 = std::max(0, static_cast<int>(std::floor(px(lo.x, w_ * 0.5f))));
        int y0 = std::max(0, static_cast<int>(std::floor(px(lo.y, h_ * 0.5f))));
        int x1 = std::min(w_, static_cast<int>(std::ceil(std::min(px(hi.x, w_ * 0.5f), 1e9f))));
        int y1 = std::min(h_, static_cast<int>(std::ceil(std::min(px(hi.y, h_ * 0.5f), 1e9f))));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                P p{(x + 0.5f - w_ * 0.5f) / scale_, (y + 0.5f - h_ * 0.5f) / scale_};
                F4 c = fn(p);
                if (c.a <= 0) continue;
                float a = clamp01(c.a);
                float* d = &px_[(static_cast<std::size_t>(y) * w_ + x) * 4];
                d[0] = c.r * a + d[0] * (1 - a);
                d[1] = c.g * a + d[1] * (1 - a);
                d[2] = c.b * a + d[2] * (1 - a);
                d[3] = a + d[3] * (1 - a);
            }
    }
    // A shape of one colour; `sd` gives the distance in sprite units.
    template <class Sd>
    void fill(Sd&& sd, F4 colour) {
        paint([&](P p) { return withAlpha(colour, cover(sd(p) * scale_)); });
    }
    // A soft shape: fully on at distance -blur/2, off at +blur/2 (sprite units).
    template <class Sd>
    void glow(Sd&& sd, F4 colour, float blur, P lo = {-1e9f, -1e9f}, P hi = {1e9f, 1e9f}) {
        paint([&](P p) { return withAlpha(colour, 1 - smoothstep(-blur * 0.5f, blur * 0.5f, sd(p))); }, lo, hi);
    }

    [[nodiscard]] Bitmap finish() const;

private:
    int w_, h_;
    float scale_;
    std::vector<float> px_;  // premultiplied RGBA
};

}  // namespace fe
