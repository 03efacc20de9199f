// Where the game's window goes: its first size from the display, and the size,
// position and fullscreen state kept from the last run, taken again only while they
// still fit a connected display. Pure computation and a small text file; no SDL.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fe {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct WindowPlace {
    Rect rect;  // window points, in the desktop's coordinates
    bool fullscreen = false;
    friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};

// Height part of a display's usable area the first window takes, at 9:16.
inline constexpr double kFirstHeightPart = 0.9;
inline constexpr int kMinWindowW = 180, kMinWindowH = 320;

// The first window on a display's usable area: 90 % of its height at 9:16 (narrower
// when the area is too narrow for that), centred, wholly inside it.
[[nodiscard]] Rect firstWindow(const Rect& usable);
// Whether a window rectangle lies wholly inside one of the displays' usable areas and
// is at least the smallest window.
[[nodiscard]] bool fitsADisplay(const Rect& window, const std::vector<Rect>& usable);
// The kept place when it still fits, else the first window on the first display.
[[nodiscard]] WindowPlace chooseWindow(const std::optional<WindowPlace>& kept, const std::vector<Rect>& usable);

// The kept place, one line "x y w h fullscreen" in <stateDir>/window.txt; nullopt when
// absent or not of that shape.
[[nodiscard]] std::optional<WindowPlace> readWindowPlace(const std::filesystem::path& stateDir);
// Writes it (through a temporary file, so a crash never leaves half a line); an error
// text, empty on success.
std::string writeWindowPlace(const std::filesystem::path& stateDir, const WindowPlace& place);

}  // namespace fe
