// The window's first and kept places.
#include "window_place.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fe {

// Chooses where the window opens and carries that place from one run to the next through a small
// file. A place read back is used only if fitsADisplay accepts it; an absent or malformed file
// leads to the same fallback as a place that no longer fits, a new window centred on the first
// display.
Rect firstWindow(const Rect& usable) {
    int h = static_cast<int>(std::floor(usable.h * kFirstHeightPart));
    int w = static_cast<int>(std::lround(h * 9.0 / 16.0));
    const int maxW = static_cast<int>(std::floor(usable.w * kFirstHeightPart));
    // An area of 400 x 1000 first gives 506 x 900; the width is then held to 360 and the height
    // follows as 640.
    if (w > maxW) {
        w = maxW;
        h = static_cast<int>(std::lround(w * 16.0 / 9.0));
    }
    w = std::max(w, 1), h = std::max(h, 1);
    return {usable.x + (usable.w - w) / 2, usable.y + (usable.h - h) / 2, w, h};
}

bool fitsADisplay(const Rect& r, const std::vector<Rect>& usable) {
    if (r.w < kMinWindowW || r.h < kMinWindowH) return false;
    return std::any_of(usable.begin(), usable.end(), [&](const Rect& d) {
        // Edges may touch, but a window spanning two displays fails, since one area must hold it
        // all.
        return r.x >= d.x && r.y >= d.y && r.x + r.w <= d.x + d.w && r.y + r.h <= d.y + d.h;
    });
}

WindowPlace chooseWindow(const std::optional<WindowPlace>& kept, const std::vector<Rect>& usable) {
    if (kept && fitsADisplay(kept->rect, usable)) return *kept;
    WindowPlace p;
    p.rect = usable.empty() ? Rect{0, 0, 540, 960} : firstWindow(usable.front());
    // A fullscreen choice is kept even when the windowed size no longer fits.
    p.fullscreen = kept && kept->fullscreen;
    return p;
}

std::optional<WindowPlace> readWindowPlace(const std::filesystem::path& stateDir) {
    std::ifstream in(stateDir / "window.txt");
    if (!in) return std::nullopt;
    std::string line;
    std::getline(in, line, '\n');
    if (line.size() > 200) return std::nullopt;
    std::istringstream words(line);
    int v[5];
    for (int& n : v) {
        std::string w;
        if (!(words >> w)) return std::nullopt;
        auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), n);
        // The end check refuses a number with a tail, such as "12px"; `ec` catches one that
        // overflows an int.
        if (ec != std::errc{} || end != w.data() + w.size()) return std::nullopt;
    }
    std::string extra;
    if (words >> extra || (v[4] != 0 && v[4] != 1)) return std::nullopt;
    return WindowPlace{{v[0], v[1], v[2], v[3]}, v[4] == 1};
}

std::string writeWindowPlace(const std::filesystem::path& stateDir, const WindowPlace& p) {
    std::error_code ec;
    std::filesystem::create_directories(stateDir, ec);
    const auto tmp = stateDir / "window.txt.new";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << p.rect.x << ' ' << p.rect.y << ' ' << p.rect.w << ' ' << p.rect.h << ' ' << (p.fullscreen ? 1 : 0) << '\n';
        // Flushing brings out buffered write errors before the old file is replaced, and also
        // reports a file that could not be opened. The block then closes the stream ahead of the
        // rename.
        if (!out.flush()) return "cannot write " + tmp.string();
    }
    std::filesystem::rename(tmp, stateDir / "window.txt", ec);
    return ec ? "cannot keep the window's place: " + ec.message() : std::string();
}

}  // namespace fe
