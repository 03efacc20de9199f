// Fitting a label into its rectangle. A label with a width is bounded: it keeps to its
// rectangle by shrinking its font, down to kMinFontScale of its size, and past that by
// ending in an ellipsis. A bounded label whose rectangle holds two lines at its size is
// a wrapping label: it breaks between words and shrinks until its lines fit; any other
// bounded label stays on one line. A label without a width is drawn as it is.
#pragma once

#include "scene_layout.h"

#include <string>

struct SDL_Surface;

namespace fe {

class Fonts;

inline constexpr float kMinFontScale = 0.6f;

struct FittedText {
    std::string text;  // what is drawn: lines joined by '\n', maybe cut with "…"
    int px = 0;        // the font's pixel size
    int lines = 1;
    float w = 0, h = 0;  // the drawn text's size in pixels
    bool bounded = false;
    bool wrapping = false;
    bool shrunk = false;
    bool ellipsized = false;
    bool fits = true;  // inside the rectangle (always, for an unbounded label)
};

// The fit of a text item of a layout (its rectangle is the item's w x h).
[[nodiscard]] FittedText fitText(Fonts& fonts, const DrawItem& item);

// A text in white, its lines centred. With `wrapPx` 0 it breaks only at its '\n', so a
// fitted text keeps the lines its fit chose (SDL_ttf's own breaking, given a width,
// measures the lines after the first differently and may break them again). nullptr
// when the font or the text cannot be drawn; the caller frees the surface.
[[nodiscard]] SDL_Surface* renderText(Fonts& fonts, const std::string& font, int px, const std::string& text, int wrapPx = 0);

}  // namespace fe
