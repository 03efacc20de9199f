// Dichromat simulation (Machado et al. 2009) and CIE76 distance.
#include "colour_vision.h"

#include <algorithm>
#include <cmath>

namespace fe {

namespace {

// Decodes an 8-bit sRGB channel to linear light in 0 to 1. 10 (0.0392) still falls on the straight
// segment, 11 (0.0431) on the power curve.
double toLinear(std::uint8_t v) {
    double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The clamp keeps the cast within 0 to 255, since the matrices can leave that range: pure green
// through kProtan gives red 1.052583, stored as 255, and blue -0.048116, stored as 0.
std::uint8_t toSrgb(double c) {
    c = std::clamp(c, 0.0, 1.0);
    double s = c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
    return static_cast<std::uint8_t>(std::lround(s * 255));
}

using Matrix = double[3][3];

// In all three matrices each row sums to 1 within rounding, so greys stay grey.
const Matrix kDeutan = {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}};
const Matrix kProtan = {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}};
const Matrix kTritan = {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}};

}  // namespace

Rgb8 simulate(Vision v, Rgb8 c) {
    const Matrix* m = v == Vision::Deuteranopia ? &kDeutan : v == Vision::Protanopia ? &kProtan
                    : v == Vision::Tritanopia   ? &kTritan
                                                : nullptr;
    if (!m) return c;
    double in[3] = {toLinear(c.r), toLinear(c.g), toLinear(c.b)};
    double out[3];
    for (int i = 0; i < 3; ++i) out[i] = (*m)[i][0] * in[0] + (*m)[i][1] * in[1] + (*m)[i][2] * in[2];
    return {toSrgb(out[0]), toSrgb(out[1]), toSrgb(out[2])};
}

Lab toLab(Rgb8 c) {
    double r = toLinear(c.r), g = toLinear(c.g), b = toLinear(c.b);
    double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    // The straight branch meets the cube root at the threshold and keeps dark colours finite in
    // slope. Black gives f(0) = 16/116, hence L = 0; white gives L = 100.
    auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    double fx = f(x), fy = f(y), fz = f(z);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double deltaE(Rgb8 a, Rgb8 b) {
    Lab p = toLab(a), q = toLab(b);
    return std::sqrt((p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b));
}

}  // namespace fe
