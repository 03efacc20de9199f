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

// Fits a label to its rectangle in two stages. fitText first lays the whole text out at each pixel
// size from the nominal one down and returns at the first that fits; failing that, it keeps the
// last size tried and cuts lines and characters instead. words feeds breakLines, which packs words
// into lines, and joined turns the lines into one string. renderText is a separate step: given the
// fit's text and px, it draws the lines that were measured.
constexpr char kEllipsis[] = "\xE2\x80\xA6";  // "…"

int widthOf(TTF_Font* f, const std::string& s) {
    int w = 0, h = 0;
    if (s.empty() || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Drops the last UTF-8 character.
void popChar(std::string& s) {
    while (!s.empty()) {
        unsigned char c = static_cast<unsigned char>(s.back());
        s.pop_back();
        // UTF-8 continuation bytes look like 10xxxxxx, so the loop runs on through them and stops
        // once the lead byte is gone: "…" loses A6, 80, then E2.
        if ((c & 0xC0) != 0x80) break;
    }
}

// French sets a space before ? ! : ; and inside « »: a line never starts with those
// marks nor ends with «, so each stays with its word, space included.
bool closingMark(const std::string& w) {
    static constexpr std::string_view kMarks[] = {"?", "!", ":", ";", "\xC2\xBB", "?!", "!?", "!!", "?\xC2\xBB", "!\xC2\xBB"};
    for (std::string_view m : kMarks)
        if (w == m) return true;
    return false;
}

// Each '\n' becomes an entry of its own, and runs of spaces vanish because an empty word is not
// pushed. "« Oui » ?" comes out as a single entry, so no break can fall inside it.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::string cur;
    bool glue = false;  // the last word was an opening «: the next one joins it
    auto push = [&] {
        if (cur.empty()) return;
        // A mark right after a line break starts its own entry: appended to the "\n" entry, it
        // would stop breakLines from recognising the break.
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
    bool fresh = true;
    for (const std::string& w : words(text)) {
        if (w == "\n") {
            lines.push_back(line);
            line.clear();
            fresh = true;
            continue;
        }
        std::string tryLine = fresh ? w : line + " " + w;
        // A word too wide by itself is still accepted on a fresh line, so `widest` may exceed
        // `maxW`; that is how fitText learns that it must try a smaller size.
        if (!fresh && static_cast<float>(widthOf(f, tryLine)) > maxW) {
            lines.push_back(line);
            line = w;
        } else {
            line = tryLine;
        }
        fresh = false;
    }
    // Empty text still gives one empty line, so callers can use the last line without checking. A
    // single trailing '\n' adds no line, while "A\n\nB" gives three.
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

FittedText fitText(Fonts& fonts, const DrawItem& item) {
    FittedText fit;
    fit.text = item.name;
    const int nominal = std::max(4, static_cast<int>(std::lround(item.fontPx)));
    fit.px = nominal;
    TTF_Font* font = fonts.get(item.font, nominal);
    if (!font) return fit;
    fit.bounded = item.wrapPx > 0;
    if (!fit.bounded) {
        int w = 0;
        // No label reaches this width, so only a '\n' breaks the lines here.
        auto lines = breakLines(font, item.name, 1e9f, w);
        fit.lines = static_cast<int>(lines.size());
        fit.w = static_cast<float>(w);
        fit.h = static_cast<float>(TTF_FontLineSkip(font) * fit.lines);
        return fit;
    }
    const float maxW = item.w, maxH = item.h;
    // Decided once at the nominal size: shrinking the font later does not turn a one-line label
    // into a wrapping one. With a line skip of 30 the rectangle must be at least 60 high, unless
    // the text has its own '\n'.
    fit.wrapping = maxH >= 2.f * static_cast<float>(TTF_FontLineSkip(font)) || item.name.find('\n') != std::string::npos;
    // Rounded up so the size stays at or above the minimum scale: 21 px gives 12.6, hence 13.
    const int smallest = std::max(4, static_cast<int>(std::ceil(static_cast<float>(nominal) * kMinFontScale)));
    for (int px = nominal; px >= smallest; --px) {
        TTF_Font* f = fonts.get(item.font, px);
        if (!f) break;
        int widest = 0;
        std::vector<std::string> lines = fit.wrapping ? breakLines(f, item.name, maxW, widest)
                                                      : std::vector<std::string>{item.name};
        if (!fit.wrapping) widest = widthOf(f, item.name);
        // The first line takes the font's height and each further one a line skip: height 24, skip
        // 28 and three lines make 24 + 56 = 80.
        const float h = static_cast<float>(TTF_FontHeight(f) + TTF_FontLineSkip(f) * (static_cast<int>(lines.size()) - 1));
        fit.px = px;
        fit.text = joined(lines);
        fit.lines = static_cast<int>(lines.size());
        fit.w = static_cast<float>(widest);
        fit.h = h;
        fit.shrunk = px < nominal;
        // Text is measured in whole pixels but the rectangle may be fractional; the half pixel
        // lets a width of 100 fit in 99.6.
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
        // Inverts the height formula above: with 90 px, height 24 and skip 28, 66 / 28 gives 2,
        // plus the first line makes 3. At least one line is kept even when the rectangle is too
        // low for it.
        const int room = std::max(1, static_cast<int>((maxH - static_cast<float>(TTF_FontHeight(f))) /
                                                      static_cast<float>(TTF_FontLineSkip(f))) + 1);
        if (static_cast<int>(lines.size()) > room) lines.resize(static_cast<std::size_t>(room)), cut = true;
    } else {
        lines = {item.name};
    }
    auto tooWide = [&](const std::string& l) { return static_cast<float>(widthOf(f, l)) > maxW; };
    for (auto& l : lines)
        if (tooWide(l)) cut = true;
    // When a single line fails by its height alone, nothing is cut: the text stays whole and
    // `fits` ends false.
    if (cut) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // The last line is measured with the ellipsis already attached, so adding it
            // afterwards cannot push the line past the width unless the ellipsis alone is too
            // wide. Other lines are trimmed without a mark.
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
    fit.fits = fit.w <= maxW + 0.5f && fit.h <= maxH + 0.5f;
    return fit;
}

SDL_Surface* renderText(Fonts& fonts, const std::string& font, int px, const std::string& text, int wrapPx) {
    TTF_Font* f = fonts.get(font, px);
    if (!f || text.empty()) return nullptr;
    const SDL_Color white{255, 255, 255, 255};
    TTF_SetFontWrappedAlign(f, TTF_WRAPPED_ALIGN_CENTER);
    // The plain call does not break at '\n', so such text needs the wrapped one. A negative width
    // is raised to 0 before the cast, which would otherwise make it a huge unsigned number.
    if (wrapPx > 0 || text.find('\n') != std::string::npos)
        return TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, static_cast<Uint32>(std::max(0, wrapPx)));
    return TTF_RenderUTF8_Blended(f, text.c_str(), white);
}

}  // namespace fe
