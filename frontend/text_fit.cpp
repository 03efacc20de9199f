// Shrinking, wrapping and cutting labels to their rectangles, measured with SDL_ttf.
#include "text_fit.h"

#include "fonts.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace fe {

namespace {

constexpr char kEllipsis[] = "\xE2\x80\xA6";  // "…"

// An empty string or a failed measure gives 0, so every caller treats such text as fitting any
// width.
int widthOf(TTF_Font* f, const std::string& s) {
    int w = 0, h = 0;
    if (s.empty() || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Drops the last UTF-8 character.
void popChar(std::string& s) {
    // Bytes come off the end until one is not a UTF-8 continuation byte (10xxxxxx). For "é" (C3
    // A9), A9 is removed and the loop goes on, then C3 is removed and it stops, so a character is
    // never left half cut.
    while (!s.empty()) {
        unsigned char c = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((c & 0xC0) != 0x80) break;
    }
}

// French sets a space before ? ! : ; and inside « »: a line never starts with those
// marks nor ends with «, so each stays with its word, space included.
bool closingMark(const std::string& w) {
    // The match is on the whole word, so only marks typed with a space before them count; "Oui?"
    // is already one ordinary word.
    static constexpr std::string_view kMarks[] = {"?", "!", ":", ";", "\xC2\xBB", "?!", "!?", "!!", "?\xC2\xBB", "!\xC2\xBB"};
    for (std::string_view m : kMarks)
        if (w == m) return true;
    return false;
}

// Splits at spaces and keeps each line break as an element "\n" of its own, which breakLines
// relies on. Runs of spaces collapse, because an empty word is never pushed.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::string cur;
    bool glue = false;  // the last word was an opening «: the next one joins it
    auto push = [&] {
        if (cur.empty()) return;
        // "« Oui ! »" comes out as a single word: "Oui" joins through glue, then "!" and "»" join
        // as closing marks. Nothing is joined onto a "\n" element, so a mark that opens a line
        // stays there.
        if (!out.empty() && out.back() != "\n" && (glue || closingMark(cur))) out.back() += " " + cur;
        else out.push_back(cur);
        glue = cur == "\xC2\xAB";
        cur.clear();
    };
    for (char c : text) {
        if (c == ' ' || c == '\n') {
            push();
            if (c == '\n') out.emplace_back("\n"), glue = false;
        } else {
            cur += c;
        }
    }
    push();
    return out;
}

// Greedy breaking between words at `maxW`; the widest line's width through `widest`.
std::vector<std::string> breakLines(TTF_Font* f, const std::string& text, float maxW, int& widest) {
    std::vector<std::string> lines;
    std::string line;
    // True until the current line has its first word. That word is accepted unmeasured, so a word
    // wider than maxW gets a line to itself and shows up in `widest` instead of being lost.
    bool fresh = true;
    for (const std::string& w : words(text)) {
        if (w == "\n") {
            // Pushed even when empty, which keeps blank lines: "A\n\nB" gives three lines.
            lines.push_back(line);
            line.clear();
            fresh = true;
            continue;
        }
        std::string tryLine = fresh ? w : line + " " + w;
        if (!fresh && static_cast<float>(widthOf(f, tryLine)) > maxW) {
            lines.push_back(line);
            line = w;
        } else {
            line = tryLine;
        }
        fresh = false;
    }
    // A trailing "\n" adds no extra line, while an empty text still gives one empty line, so
    // callers can rely on lines.back().
    if (!line.empty() || lines.empty()) lines.push_back(line);
    widest = 0;
    for (const auto& l : lines) widest = std::max(widest, widthOf(f, l));
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
    return out;
}

}  // namespace

// Tries sizes from the nominal one downwards, a pixel at a time, and returns at the first that
// fits. Each try overwrites `fit`, so after the loop it describes the last size measured, which
// the cutting stage then works at.
FittedText fitText(Fonts& fonts, const DrawItem& item) {
    FittedText fit;
    fit.text = item.name;
    const int nominal = std::max(4, static_cast<int>(std::lround(item.fontPx)));
    fit.px = nominal;
    TTF_Font* font = fonts.get(item.font, nominal);
    // Without a font the result keeps its defaults: the whole text, zero size, not bounded, and
    // `fits` true.
    if (!font) return fit;
    fit.bounded = item.wrapPx > 0;
    if (!fit.bounded) {
        int w = 0;
        // The huge width means that only the text's own "\n" breaks it.
        auto lines = breakLines(font, item.name, 1e9f, w);
        fit.lines = static_cast<int>(lines.size());
        fit.w = static_cast<float>(w);
        fit.h = static_cast<float>(TTF_FontLineSkip(font) * fit.lines);
        return fit;
    }
    const float maxW = item.w, maxH = item.h;
    // Decided once, from the line spacing at the nominal size. Shrinking does not turn a one-line
    // label into a wrapping one.
    fit.wrapping = maxH >= 2.f * static_cast<float>(TTF_FontLineSkip(font)) || item.name.find('\n') != std::string::npos;
    // Rounded up so the size never drops below the allowed scale: 24 px gives 14.4, so 15. It
    // cannot exceed the nominal size, so the loop below runs at least once.
    const int smallest = std::max(4, static_cast<int>(std::ceil(static_cast<float>(nominal) * kMinFontScale)));
    for (int px = nominal; px >= smallest; --px) {
        TTF_Font* f = fonts.get(item.font, px);
        if (!f) break;
        int widest = 0;
        std::vector<std::string> lines = fit.wrapping ? breakLines(f, item.name, maxW, widest)
                                                      : std::vector<std::string>{item.name};
        if (!fit.wrapping) widest = widthOf(f, item.name);
        // The first line takes the font's height and each further one a line skip.
        const float h = static_cast<float>(TTF_FontHeight(f) + TTF_FontLineSkip(f) * (static_cast<int>(lines.size()) - 1));
        fit.px = px;
        fit.text = joined(lines);
        fit.lines = static_cast<int>(lines.size());
        fit.w = static_cast<float>(widest);
        fit.h = h;
        fit.shrunk = px < nominal;
        // Half a pixel of overflow is tolerated, since the rectangle is fractional and the
        // measures are whole pixels.
        fit.fits = fit.w <= maxW + 0.5f && fit.h <= maxH + 0.5f;
        if (fit.fits) return fit;
    }
    // At the smallest size: cut the end until the last line fits, with an ellipsis.
    TTF_Font* f = fonts.get(item.font, fit.px);
    if (!f) return fit;
    std::vector<std::string> lines;
    int widest = 0;
    bool cut = false;
    if (fit.wrapping) {
        lines = breakLines(f, item.name, maxW, widest);
        // How many lines the height holds, at least one. With maxH 50, font height 20 and line
        // skip 22, 30 / 22 truncates to 1, plus the first line makes 2.
        const int room = std::max(1, static_cast<int>((maxH - static_cast<float>(TTF_FontHeight(f))) /
                                                      static_cast<float>(TTF_FontLineSkip(f))) + 1);
        if (static_cast<int>(lines.size()) > room) lines.resize(static_cast<std::size_t>(room)), cut = true;
    } else {
        lines = {item.name};
    }
    auto tooWide = [&](const std::string& l) { return static_cast<float>(widthOf(f, l)) > maxW; };
    for (auto& l : lines)
        if (tooWide(l)) cut = true;
    if (cut) {
        // Each line is trimmed on its own, but only the last is measured with the ellipsis it will
        // receive; an earlier line that is too wide just loses its end. If nothing else fits, the
        // ellipsis stands alone.
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const char* end = i + 1 == lines.size() ? kEllipsis : "";
            while (!lines[i].empty() && tooWide(lines[i] + end)) popChar(lines[i]);
        }
        lines.back() += kEllipsis;
    }
    widest = 0;
    for (const auto& l : lines) widest = std::max(widest, widthOf(f, l));
    fit.text = joined(lines);
    fit.lines = static_cast<int>(lines.size());
    fit.w = static_cast<float>(widest);
    fit.h = static_cast<float>(TTF_FontHeight(f) + TTF_FontLineSkip(f) * (fit.lines - 1));
    fit.ellipsized = cut;
    // Can still be false: cutting does not help when a single line is taller than the rectangle.
    fit.fits = fit.w <= maxW + 0.5f && fit.h <= maxH + 0.5f;
    return fit;
}

float relativeLuminance(const eng::Color& c) {
    auto linear = [](float v) {
        v = std::clamp(v, 0.f, 1.f);
        // The sRGB curve is undone before weighting, as luminance adds up only in linear light:
        // 0.5 becomes about 0.214. The three weights sum to 1, so white gives 1.
        return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

float contrastRatio(const eng::Color& a, const eng::Color& b) {
    const float la = relativeLuminance(a), lb = relativeLuminance(b);
    // The order of the arguments does not matter. The 0.05 keeps the divisor above zero: white on
    // black gives 1.05 / 0.05 = 21, equal colours give 1.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

std::vector<P> inkOf(Fonts& fonts, const std::string& font, const FittedText& fit, int step) {
    std::vector<P> out;
    SDL_Surface* surface = renderText(fonts, font, fit.px, fit.text);
    if (!surface) return out;
    // Converted so that byte 3 of each pixel is its alpha, whatever format SDL_ttf returned.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) return out;
    const auto* pixels = static_cast<const std::uint8_t*>(rgba->pixels);
    // A step of 0 would never advance the loops below.
    step = std::max(1, step);
    // Points are pixel centres relative to the middle of the surface: in one 4 pixels wide, x runs
    // from -1.5 to 1.5. Pixels covered by half or less are left out.
    for (int y = 0; y < rgba->h; y += step)
        for (int x = 0; x < rgba->w; x += step)
            if (pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->pitch) + static_cast<std::size_t>(x) * 4 + 3] > 127)
                out.push_back({static_cast<float>(x) + 0.5f - static_cast<float>(rgba->w) / 2,
                               static_cast<float>(y) + 0.5f - static_cast<float>(rgba->h) / 2});
    SDL_FreeSurface(rgba);
    return out;
}

const Bitmap& Backdrop::sprite(const std::string& name, int w, int h) {
    const std::string key = name + "|" + std::to_string(w) + "x" + std::to_string(h);
    auto it = painted_.find(key);
    if (it == painted_.end()) {
        std::optional<Bitmap> bm = paintSprite(name, w, h, art_);
        // An unknown name caches its fallback too. References into a std::map survive later
        // insertions, so a returned bitmap stays valid while others are painted.
        it = painted_.emplace(key, bm ? std::move(*bm) : paintFallback(w, h)).first;
    }
    return it->second;
}

// Starts from the camera's backdrop and blends the sprites over it in list order, so later items
// cover earlier ones.
eng::Color Backdrop::under(const DrawList& list, std::size_t below, float x, float y) {
    eng::Color out = cameraBackdropAt(list, y);
    for (std::size_t j = 0; j < below && j < list.items.size(); ++j) {
        const DrawItem& d = list.items[j];
        if (d.kind != DrawItem::Kind::Sprite || d.w < 1 || d.h < 1) continue;
        if (d.clipped && (x < d.clipX0 || x > d.clipX1 || y < d.clipY0 || y > d.clipY1)) continue;
        const float x0 = d.cx - d.w / 2, y0 = d.cy - d.h / 2;
        // The right and bottom edges are excluded, so sprites that touch do not both count at
        // their shared edge.
        if (x < x0 || y < y0 || x >= x0 + d.w || y >= y0 + d.h) continue;
        // Only the bottom part of a partly filled picture shows.
        if (d.fill < 1 && y < y0 + d.h * (1 - d.fill)) continue;
        // Painted at its size without the animation's scale, as the renderer paints it.
        const int bw = std::max(1, static_cast<int>(std::lround(d.restW > 1 ? d.restW : d.w)));
        const int bh = std::max(1, static_cast<int>(std::lround(d.restH > 1 ? d.restH : d.h)));
        const Bitmap& bm = sprite(d.name, bw, bh);
        // Scales from the drawn size to the bitmap's: 10 pixels into a sprite drawn 50 wide reads
        // column 20 of a bitmap 100 wide.
        const int sx = std::clamp(static_cast<int>((x - x0) / d.w * static_cast<float>(bm.w)), 0, bm.w - 1);
        const int sy = std::clamp(static_cast<int>((y - y0) / d.h * static_cast<float>(bm.h)), 0, bm.h - 1);
        const std::uint8_t* p = bm.at(sx, sy);
        // The night fade lowers the opacity; at night 1 the sprite contributes nothing.
        const float a = static_cast<float>(p[3]) / 255.f * d.color.a * (1 - d.night);
        if (a <= 0) continue;
        out.r += (static_cast<float>(p[0]) / 255.f * d.color.r - out.r) * a;
        out.g += (static_cast<float>(p[1]) / 255.f * d.color.g - out.g) * a;
        out.b += (static_cast<float>(p[2]) / 255.f * d.color.b - out.b) * a;
    }
    out.a = 1;
    return out;
}

float Backdrop::clearance(const DrawItem& d, const std::vector<P>& ink, float cx, float cy, float most) {
    // Same size rule as in under(), so both share one cached bitmap.
    const int bw = std::max(1, static_cast<int>(std::lround(d.restW > 1 ? d.restW : d.w)));
    const int bh = std::max(1, static_cast<int>(std::lround(d.restH > 1 ? d.restH : d.h)));
    const Bitmap& bm = sprite(d.name, bw, bh);
    const float x0 = d.cx - d.w / 2, y0 = d.cy - d.h / 2;
    // Opaque: the picture's own body, not its soft shadow or its anti-aliased rim.
    auto opaque = [&](float x, float y) {
        if (x < x0 || y < y0 || x >= x0 + d.w || y >= y0 + d.h) return false;
        const int sx = std::clamp(static_cast<int>((x - x0) / d.w * static_cast<float>(bm.w)), 0, bm.w - 1);
        const int sy = std::clamp(static_cast<int>((y - y0) / d.h * static_cast<float>(bm.h)), 0, bm.h - 1);
        return bm.at(sx, sy)[3] > 230;
    };
    constexpr float kDiagonal = 0.7071f;
    const P around[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {kDiagonal, kDiagonal}, {-kDiagonal, kDiagonal},
                        {kDiagonal, -kDiagonal}, {-kDiagonal, -kDiagonal}};
    // Only ever shrinks, and bounds the search for the points that follow, so they are not tested
    // further than the worst found so far. With no ink the result is `most`.
    float least = most;
    for (const P& p : ink) {
        const float x = cx + p.x, y = cy + p.y;
        float r = 0;
        // Tests the point itself at r = 0, then eight points on a circle that grows by a pixel.
        // The first radius with a miss is the result: clear at 0, 1 and 2 but not at 3 gives 3.
        for (; r < least; r += 1) {
            bool clear = opaque(x, y);
            for (const P& dir : around)
                if (clear && r > 0) clear = opaque(x + dir.x * r, y + dir.y * r);
            if (!clear) break;
        }
        least = std::min(least, r);
        if (least <= 0) break;
    }
    return least;
}

float Backdrop::contrast(const DrawList& list, std::size_t text, float w, float h) {
    const DrawItem& t = list.items[text];
    std::vector<float> ratios;
    constexpr int kCols = 9, kRows = 3;
    for (int i = 0; i < kCols; ++i)
        for (int j = 0; j < kRows; ++j) {
            // Samples sit at cell centres: for w = 90 they fall 5, 15, ... 85 pixels from the left
            // edge.
            const float x = t.cx - w / 2 + w * (static_cast<float>(i) + 0.5f) / kCols;
            const float y = t.cy - h / 2 + h * (static_cast<float>(j) + 0.5f) / kRows;
            const eng::Color bg = under(list, text, x, y);
            // The text's own alpha blends it with what it is drawn on.
            const float a = std::clamp(t.color.a, 0.f, 1.f);
            // A fully transparent text takes the background's colour and so scores 1.
            const eng::Color ink{t.color.r * a + bg.r * (1 - a), t.color.g * a + bg.g * (1 - a), t.color.b * a + bg.b * (1 - a), 1};
            ratios.push_back(contrastRatio(ink, bg));
        }
    // Only the middle element has to be in place, so a full sort is not needed. The 27 samples
    // have a true median at index 13.
    std::nth_element(ratios.begin(), ratios.begin() + static_cast<long>(ratios.size() / 2), ratios.end());
    return ratios[ratios.size() / 2];
}

SDL_Surface* renderText(Fonts& fonts, const std::string& font, int px, const std::string& text, int wrapPx) {
    TTF_Font* f = fonts.get(font, px);
    if (!f || text.empty()) return nullptr;
    const SDL_Color white{255, 255, 255, 255};
    // The alignment is a setting kept on the font itself, so it is set before each render; it
    // matters only for the wrapped call.
    TTF_SetFontWrappedAlign(f, TTF_WRAPPED_ALIGN_CENTER);
    if (wrapPx > 0 || text.find('\n') != std::string::npos)
        return TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, static_cast<Uint32>(std::max(0, wrapPx)));
    return TTF_RenderUTF8_Blended(f, text.c_str(), white);
}

}  // namespace fe
