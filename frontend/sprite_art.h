// The game's sprites, painted procedurally by name at the size they are shown. The
// names are the contract with the scenes; every picture here is our own.
#pragma once

#include "raster.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fe {

struct ArtOptions {
    bool symbols = true;  // print each plain colour's symbol on cubes, palette and crunch cells
};

// What a cube looks like once night has faded it: the same for every kind.
inline constexpr std::string_view kNightSprite = "#night";
// The ring round a picked choice (drawn kRingScale times its size, over it).
inline constexpr std::string_view kRingSprite = "#ring";
inline constexpr float kRingScale = 1.2f;
// The pill behind a short notice.
inline constexpr std::string_view kNoticeSprite = "#notice";

// The sprite `name` painted at w x h pixels (each at least 1), or nullopt when the game
// has no sprite of that name.
[[nodiscard]] std::optional<Bitmap> paintSprite(std::string_view name, int w, int h, const ArtOptions& options = {});
// What an unknown sprite name shows: a neutral rounded rectangle.
[[nodiscard]] Bitmap paintFallback(int w, int h);
// A mark drawn on a sprite as a picture of its own, so that a label on the sprite can
// keep clear of it (the star of a level won): its sprite, and its centre from the
// sprite's centre and its size, in parts of the sprite's height, y up.
struct SpriteBadge {
    std::string_view sprite;
    float dx, dy, size;
};
[[nodiscard]] std::optional<SpriteBadge> spriteBadge(std::string_view name);
// Text the renderer prints over a sprite (the move counter's digit, the title of the
// logo), white with a soft shadow.
struct SpriteLabel {
    std::string_view text;
    float size;  // the text's height as a part of the sprite's height
    float dy;    // where its centre sits below the sprite's centre, same unit
};
[[nodiscard]] std::optional<SpriteLabel> spriteLabel(std::string_view name);
// A picture a button sprite paints beside its label (the answers' check mark and cross,
// at the left of a button wide enough for a word): its box in pixels from the sprite's
// centre, y down, for the sprite drawn w x h pixels.
struct SpriteIcon {
    float x0, y0, x1, y1;
};
[[nodiscard]] std::optional<SpriteIcon> spriteIcon(std::string_view name, float w, float h);
// Where a label keeps on a sprite drawn w x h pixels: the insets from each side, in
// pixels, that leave the picture's rim, its rounded ends and its icon clear by a
// margin of kLabelMargin of the sprite's shorter side.
struct LabelRoom {
    float left, right, top, bottom;
};
inline constexpr float kLabelMargin = 0.1f;
[[nodiscard]] LabelRoom labelRoom(std::string_view name, float w, float h);
// The sprite to draw for a button that carries a text label of its own: icon buttons
// keep their colour and shape but leave the icon out; other names are unchanged.
[[nodiscard]] std::string labelledVariant(std::string_view name);
// The sprite drawn for a choice not on offer: the same picture, greyed ("NAME#grey").
[[nodiscard]] std::string greyedVariant(std::string_view name);
// Overlays and splashes: on an object with an animator they show only while a state
// plays; placed without an animator they show as they are.
[[nodiscard]] bool isEffectSprite(std::string_view name);
// Every name paintSprite knows, the night cube included.
[[nodiscard]] const std::vector<std::string_view>& knownSprites();

}  // namespace fe
