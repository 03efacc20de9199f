// Fitting a label into its rectangle. A label with a width is bounded: it keeps to its
// rectangle by shrinking its font, down to kMinFontScale of its size, and past that by
// ending in an ellipsis. A bounded label whose rectangle holds two lines at its size is
// a wrapping label: it breaks between words and shrinks until its lines fit; any other
// bounded label stays on one line. A label without a width is drawn as it is.
//
// And what makes a label legible where it is drawn: its margin inside its button's face
// and its contrast with what lies under it (WCAG 2's relative luminance and ratio).
#pragma once

#include "raster.h"
#include "scene_layout.h"
#include "sprite_art.h"

#include <map>
#include <string>
#include <vector>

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

// WCAG 2 relative luminance of an sRGB colour, 0 (black) to 1 (white); alpha ignored.
[[nodiscard]] float relativeLuminance(const eng::Color& c);
// WCAG 2 contrast ratio of two opaque colours, 1 to 21. Body text needs 4.5.
[[nodiscard]] float contrastRatio(const eng::Color& a, const eng::Color& b);
inline constexpr float kTextContrast = 4.5f;

// The inked pixels of a fitted text as the renderer draws it (its lines centred), as
// points from the text's centre in pixels, every `step` pixels.
[[nodiscard]] std::vector<P> inkOf(Fonts& fonts, const std::string& font, const FittedText& fit, int step = 2);
// The margin a caption's letters keep inside its button's picture: a part of the text's
// pixel size (a fifth of an em: padding that grows with the letters).
inline constexpr float kCaptionMargin = 0.2f;

// What the frame shows under a drawn text: the camera's backdrop and every sprite drawn
// before the text, blended as the renderer blends them, sampled on a grid over the
// text's box; the contrast is the median over the grid (a gloss or an edge under a few
// letters does not decide it). Sprites are painted once per name and size.
class Backdrop {
public:
    explicit Backdrop(ArtOptions art = {}) : art_(art) {}
    // The contrast of text item `text` of `list` with what lies under its box, centred on
    // the item, w x h pixels.
    [[nodiscard]] float contrast(const DrawList& list, std::size_t text, float w, float h);
    // The colour under one point of output pixels, below item `below` (items before it).
    [[nodiscard]] eng::Color under(const DrawList& list, std::size_t below, float x, float y);
    // How far, in whole pixels up to `most`, the ink (points from (cx, cy)) keeps from the
    // edge of sprite item `picture`'s opaque part: 0 when a letter leaves it.
    [[nodiscard]] float clearance(const DrawItem& picture, const std::vector<P>& ink, float cx, float cy, float most);

private:
    const Bitmap& sprite(const std::string& name, int w, int h);
    ArtOptions art_;
    std::map<std::string, Bitmap> painted_;
};

// A text in white, its lines centred. With `wrapPx` 0 it breaks only at its '\n', so a
// fitted text keeps the lines its fit chose (SDL_ttf's own breaking, given a width,
// measures the lines after the first differently and may break them again). nullptr
// when the font or the text cannot be drawn; the caller frees the surface.
[[nodiscard]] SDL_Surface* renderText(Fonts& fonts, const std::string& font, int px, const std::string& text, int wrapPx = 0);

}  // namespace fe
