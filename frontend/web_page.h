// The window's ties to the browser page in the WebAssembly build: the canvas follows the
// page's size, the browser's back gesture reaches the game, the animation frame drives
// the loop, and a small query interface lets the page's tests see what is on screen.
#pragma once

#ifdef __EMSCRIPTEN__

#include "scene_layout.h"

#include <functional>

struct SDL_Window;

namespace eng {
class Engine;
}

namespace fe {

// Gives the window the page's size in CSS pixels when it changed; SDL sizes the
// canvas's backing store at the device's pixel ratio.
void followPageSize(SDL_Window* window);
// True once after each back gesture of the browser.
[[nodiscard]] bool backRequested();
// Hands the loop to the browser's animation frames; never returns.
[[noreturn]] void runInBrowser(std::function<bool()> iterate, eng::Engine& engine, const DrawList& drawn,
                               SDL_Window* window);

}  // namespace fe

#endif
