// The window's ties to the browser page in the WebAssembly build: the canvas follows the
// page's size, the browser's back gesture reaches the game, the animation frame paces
// the loop, and a small query interface lets the page's tests see what is on screen.
#pragma once

#ifdef __EMSCRIPTEN__

#include "scene_layout.h"

#include <functional>
#include <string>

struct SDL_Window;

namespace eng {
class Engine;
}

namespace fe {

class InputRouter;

// Gives the window the page's size in CSS pixels when it changed; SDL sizes the
// canvas's backing store at the device's pixel ratio.
void followPageSize(SDL_Window* window);
// What the screen's edges keep (env(safe-area-inset-*)), in output pixels.
[[nodiscard]] Insets pageInsets();
// A phone held sideways: the page is wider than tall, under 500 CSS pixels tall, on a
// touch screen, and not because a keyboard took half of it. The game asks to be turned.
[[nodiscard]] bool phoneTurned();
// The page's hidden text input, which opens a phone's keyboard: true while it has the
// focus, and then every key and every typed text reach the game's field through it.
[[nodiscard]] bool pageTakesText();
// Once a pass: the page's input lets go of the focus when the game's field did (a press
// elsewhere, the field hidden), and follows the field when it moves.
void followTextEntry();
// True once after each back gesture of the browser.
[[nodiscard]] bool backRequested();
// After the pass that did a back gesture's Escape or in which the game quit: `leave`
// (the game quit, or back came on its first screen with nothing to close) goes back in
// the browser's history, out of the page; otherwise the page stays and the next back
// is the game's again.
void answerBack(bool leave);
// The main menu is on screen (the first screen of the game, below any panel).
[[nodiscard]] bool atMainMenu(const eng::Engine& engine);
// Lets the page's queries see the engine and the layout on screen, which presses meet.
void servePage(eng::Engine& engine, const DrawList& drawn, SDL_Window* window, InputRouter& input);
// Notes on the page when the first frame was drawn (Module.prismaFirstFrameAt, in ms of
// performance.now(): from the start of the page's navigation).
void markFirstFrame();
// Counts the loop's passes and the frames it painted, for the page's tests and
// benchmark (Module.prismaPasses, Module.prismaPainted).
void notePass(bool painted);
// After each pass of the loop: gives the browser its turn until the next animation
// frame, or, with `sleepSeconds` > 0, until input arrives or that time has passed (the
// stores copy themselves to IndexedDB as they write).
void afterPass(double sleepSeconds);
// Hands a text to the browser's share sheet (the Web Share API); false when the page has
// none, and the caller uses the clipboard. The sheet opens in the click's frame, while the
// press still counts as the player's.
bool shareText(const std::string& text);

}  // namespace fe

#endif
