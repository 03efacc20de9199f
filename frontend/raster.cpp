// Distance functions that need more than a line, and the painter's output.
#include "raster.h"

namespace fe {

// Keeps the smallest squared distance to an edge, so one square root at the end is enough, and
// flips the sign at each edge crossed, so the winding direction does not matter. v must not be
// empty, and neighbouring points must differ, or dot(e, e) is zero.
float sdPolygon(P p, const std::vector<P>& v) {
    float d = dot(p - v[0], p - v[0]);
    float s = 1;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        P e = v[j] - v[i], w = p - v[i];
        P b = w - e * clamp01(dot(w, e) / dot(e, e));
        d = std::min(d, dot(b, b));
        // Half-open in y, so a vertex shared by two edges is not counted twice.
        bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

float sdStar5(P p, float r, float rf) {
    p.y = -p.y;  // the formula points up in y-up space
    const P k1{0.809016994375f, -0.587785252292f};
    const P k2{-k1.x, k1.y};
    p.x = std::abs(p.x);
    // These two reflections fold the star's arms onto one, leaving a single edge to measure.
    p = p - k1 * (2 * std::max(dot(k1, p), 0.f));
    p = p - k2 * (2 * std::max(dot(k2, p), 0.f));
    p.x = std::abs(p.x);
    p.y -= r;
    P ba = P{-k1.y, k1.x} * rf - P{0, 1};
    float h = std::clamp(dot(p, ba) / dot(ba, ba), 0.f, r);
    float s = p.y * ba.x - p.x * ba.y;
    return len(p - ba * h) * (s > 0 ? 1.f : -1.f);
}

float sdHeart(P p) {
    p.y = -p.y;
    p.x = std::abs(p.x);
    if (p.y + p.x > 1) return len(p - P{0.25f, 0.75f}) - std::sqrt(2.f) / 4;
    P a = p - P{0, 1};
    float m = 0.5f * std::max(p.x + p.y, 0.f);
    P b = p - P{m, m};
    return std::sqrt(std::min(dot(a, a), dot(b, b))) * (p.x - p.y > 0 ? 1.f : -1.f);
}

// Needs |r1 - r2| <= h, or the square root below gets a negative number. With r1 0.5, r2 0.2 and h
// 0.5, b is 0.6 and a is 0.8: k below 0 measures to the first circle, above 0.4 to the second,
// between them to the slanted side.
float sdUnevenCapsule(P p, float r1, float r2, float h) {
    p.y = -p.y;
    p.x = std::abs(p.x);
    float b = (r1 - r2) / h;
    float a = std::sqrt(1 - b * b);
    float k = dot(p, P{-b, a});
    if (k < 0) return len(p) - r1;
    if (k > a * h) return len(p - P{0, h}) - r2;
    return dot(p, P{a, b}) - r1;
}

Bitmap Painter::finish() const {
    Bitmap out;
    out.w = w_;
    out.h = h_;
    out.rgba.resize(px_.size());
    for (std::size_t i = 0; i < px_.size(); i += 4) {
        float a = px_[i + 3];
        auto chan = [&](float premultiplied) {
            // Undoes the premultiplication: 0.25 at alpha 0.5 becomes 0.5, stored as 128. Zero
            // alpha would divide by zero.
            float v = a > 0 ? premultiplied / a : 0;
            return static_cast<std::uint8_t>(clamp01(v) * 255 + 0.5f);
        };
        out.rgba[i] = chan(px_[i]);
        out.rgba[i + 1] = chan(px_[i + 1]);
        out.rgba[i + 2] = chan(px_[i + 2]);
        out.rgba[i + 3] = static_cast<std::uint8_t>(clamp01(a) * 255 + 0.5f);
    }
    return out;
}

}  // namespace fe
