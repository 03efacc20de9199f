// The game's window: a resizable portrait window, the frame loop at the display's
// refresh, drawing, sound and input, until the window is closed or the game quits.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace eng {
class Engine;
}

namespace fe {

struct WindowOptions {
    bool fullscreen = false;
    bool symbols = true;
    // Where the window's place is kept between runs (window_place.h); empty: not kept.
    std::filesystem::path stateDir;
};

// What the window needs from the desktop platform.
struct WindowHooks {
    std::function<std::vector<std::string>()> takeNotices;  // notices shown since the last call
    std::function<bool()> quitRequested;                    // the game asked to quit
    std::function<std::string(const std::string&)> text;    // the game's text of a key, in its language
};

// Longest frame time given to the engine, in seconds: after a stall the game slows
// down rather than jumping ahead.
inline constexpr double kMaxFrameTime = 1.0 / 20;
// Longest time given to the engine in one frame after the page's loop slept (nothing
// moved meanwhile, so nothing jumps), in seconds; a hidden tab may sleep far longer.
inline constexpr double kMaxSleptTime = 60;

// Runs the loaded scene in a window; the process exit status.
int runWindow(eng::Engine& engine, const WindowOptions& options, const WindowHooks& hooks);

// The desktop clipboard through SDL (valid while the video subsystem runs).
[[nodiscard]] std::string readClipboard();
void writeClipboard(const std::string& text);

}  // namespace fe
