// The painting kit shared by the puzzle's sprites (sprite_art.cpp) and the other
// screens' (screen_art.cpp): sprite space as in raster.h, light from the top left.
#pragma once

#include "palette.h"
#include "raster.h"
#include "sprite_art.h"

#include <cstdint>
#include <functional>
#include <numbers>
#include <string_view>
#include <vector>

namespace fe::art {

inline constexpr float kPi = std::numbers::pi_v<float>;
inline const P kLight{-0.6f, -0.8f};  // towards the light, unit length

inline F4 toF4(Rgb8 c) { return {c.r / 255.f, c.g / 255.f, c.b / 255.f, 1}; }
inline float fract(float v) { return v - std::floor(v); }

// The outward normal of a distance field, by central differences.
template <class Sd>
P normalOf(Sd&& sd, P p) {
    const float e = 0.002f;
    P n{sd(p + P{e, 0}) - sd(p - P{e, 0}), sd(p + P{0, e}) - sd(p - P{0, e})};
    float l = len(n);
    return l > 0 ? n * (1 / l) : P{0, -1};
}

// A rounded cube of colour `body` (exactly that colour at its centre) with a shadow,
// a bevel and a gloss.
void paintCube(Painter& pt, F4 body);
// A jack-o'-lantern, `lift` units above its usual place.
void paintPumpkin(Painter& pt, float lift);
void paintSnowflake(Painter& pt, P centre, float size, F4 ink, F4 shadow);
// A spiral in the five colours (or white arms) filling a disc of `radius`.
void paintSwirl(Painter& pt, float radius, bool colours, float alpha);
// A full backdrop: a vertical gradient through three colours, a glow at the top, soft
// light spots and a vignette.
void paintBackdrop(Painter& pt, std::uint32_t top, std::uint32_t middle, std::uint32_t bottom);

struct ButtonLook {
    std::uint32_t top, bottom;
};
// A raised pill (a disc when square) whose lower lip shows its depth.
void paintButtonBody(Painter& pt, ButtonLook look);

using PaintFn = std::function<void(Painter&, const ArtOptions&)>;
struct NamedArt {
    std::string_view name;
    PaintFn paint;
};
// The sprites of the screens around the puzzle: menus, map, level selection, story.
const std::vector<NamedArt>& screenArt();
// The level editor's sprites.
const std::vector<NamedArt>& editorArt();
// The sprites of the two-player screens.
const std::vector<NamedArt>& twoPlayerArt();
// The house adverts' sprites.
const std::vector<NamedArt>& adsArt();

}  // namespace fe::art
