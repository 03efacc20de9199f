// Fitting a label into its rectangle. A label with a width is bounded: it keeps to its
// rectangle by shrinking its font, down to kMinFontScale of its size, and past that by
// ending in an ellipsis. A bounded label whose rectangle holds two lines at its size is
// a wrapping label: it breaks between words and shrinks until its lines fit; any other
// bounded label stays on one line. A label without a width is drawn as it is.
#pragma once

#include "scene_layout.h"

#include <string>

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

}  // namespace fe
