// The content the puzzle scenes share, built one way: the world backdrops, the grid's
// templates, the canvases, the move counter, the palette, the hud's quit and sound
// buttons and the overlay's panels. The story, try-it, editor and two-player scenes
// call these with what differs between them; what each builds is the same object for
// object (names, order, components, placement) wherever they share it.
// World units are the camera's (8 above and below the centre); UI is in canvas units
// (a 1080 x 1920 frame, origin at the centre).
#pragma once

#include "engine/engine.h"

#include <array>
#include <optional>
#include <string>

namespace game {

class GridMachine;

namespace kit {

struct Backdrop {
    eng::GameObject& background;      // "Background", the whole screen behind everything
    eng::GameObject& cubeBackground;  // "CubeBackground", the tray under the 6 x 6 cells
};
Backdrop backdrop(eng::Engine& e);
// The whole-screen "Background" alone, for a screen without a grid.
eng::GameObject& background(eng::Engine& e);

// The grid's object "Grid", just in front of the backdrops; with a sound source when
// the grid's sounds are heard.
eng::GameObject& gridObject(eng::Engine& e, bool heard);

// The cell templates "Cube0".."Cube<lastCode>" into `templates` by code, each with its
// kind's sprite and tag and a collider over its whole square. A code with no kind (5)
// gets `blankSprite` and the tag "EditorCube" when given, and no template otherwise.
void cellTemplates(eng::Engine& e, std::array<eng::GameObject*, 15>& templates, int lastCode,
                   const std::string* blankSprite = nullptr);
// The five splash templates "BlobBleu".."BlobBlanc"; drawn at `sortingOrder` when given.
void splashTemplates(eng::Engine& e, std::array<eng::GameObject*, 5>& splashes,
                     std::optional<int> sortingOrder = std::nullopt);

// What a grid's scene gives it: the backdrops, the cell templates up to `lastCode`,
// the specials' effect templates when `specials`, and the splashes.
void gridTemplates(eng::Engine& e, GridMachine& grid, const Backdrop& backdrop, int lastCode, bool specials);

// The backdrops, then the "Grid" object with the grid component `Grid` (and the
// components `Alongside`, in that order), then its templates: the cells up to
// `lastCode`, the specials' effects when `specials`, the splashes.
template <class Grid, class... Alongside>
Grid& puzzleGrid(eng::Engine& e, int lastCode, bool specials, bool heard) {
    const auto behind = backdrop(e);
    auto& object = gridObject(e, heard);
    auto& grid = object.add<Grid>();
    (object.add<Alongside>(), ...);
    gridTemplates(e, grid, behind, lastCode, specials);
    return grid;
}

// A root object with a screen canvas at `sortingOrder`.
eng::GameObject& canvas(eng::Engine& e, const std::string& name, int sortingOrder);
// The overlay "CanvasQuit" the panels slide in on, over the game's canvas.
eng::GameObject& overlay(eng::Engine& e);

// The move counter "NbreCoups" over the grid, animated as moves are spent.
eng::GameObject& moveCounter(eng::Engine& e, eng::GameObject& canvas);

// What a press on a button calls: an operation of a component on `target`; with no
// target, of the story's panel `Buttons` component, added to the button itself.
struct Press {
    eng::GameObject* target = nullptr;
    const char* component = "Buttons";
    const char* operation = "";
};
// A press handled by the button's own `Buttons` component.
inline Press flow(const char* operation) { return {nullptr, "Buttons", operation}; }
eng::GameObject& pressButton(eng::Engine& e, const std::string& name, eng::GameObject& parent, float x, float y,
                             float w, float h, const std::string& sprite, const Press& press);
// A button's caption "Text", centred on it; showing the text of `key` when given.
eng::GameObject& caption(eng::Engine& e, eng::GameObject& button, float w, float h, int fontSize,
                         const char* key = nullptr);

// The hud's way back "ButtonQuit" at the top left, tagged as the screen's back button.
eng::GameObject& quitButton(eng::Engine& e, eng::GameObject& canvas);
// The sound switch "ButtonSound".
eng::GameObject& soundButton(eng::Engine& e, eng::GameObject& parent, float x, float y);

// A panel of the overlay: a "Panel" image that slides in by its animator.
eng::GameObject& panel(eng::Engine& e, const std::string& name, eng::GameObject& parent, float x, float y, float w,
                       float h);

// The quit question "Image": the question "Text" (keyed when `questionKey` is given),
// and the answers "Confirm" ("ButtonYes") and "Cancel" ("ButtonNo"), each press handled by
// its own `Buttons`, each with its "Text".
struct QuitPanel {
    eng::GameObject &panel, &question, &confirm, &yes, &cancel, &no;
};
QuitPanel quitPanel(eng::Engine& e, eng::GameObject& overlay, const char* questionKey, const char* confirmOperation);

// The defeat panel: its message "Text", the retry button (with its "Text") at the
// right and the way out at the left.
struct DefeatPanel {
    eng::GameObject &panel, &message, &retry, &retryText, &leave;
};
struct DefeatButtons {
    const char* retryName;
    Press retry;
    const char* leaveName;
    const char* leaveSprite;
    Press leave;
};
DefeatPanel defeatPanel(eng::Engine& e, eng::GameObject& overlay, const std::string& name,
                        const DefeatButtons& buttons);

// The palette "Palette" under `canvas`, with its sound source.
eng::GameObject& paletteObject(eng::Engine& e, eng::GameObject& canvas);
// The selected colour's small image "CurrentPalette" at (currentX, -470), between the
// grid's bottom row and the palette, then the five colour
// buttons on `palette`, bound to its component `component`, each with its splash, frost
// and freeze ("Gel") overlays; the freeze overlays go to `gel` by plain cell code.
// Returns "CurrentPalette".
eng::GameObject& paletteButtons(eng::Engine& e, eng::GameObject& canvas, eng::GameObject& palette,
                                const char* component, float currentX, std::array<eng::GameObject*, 5>& gel);

// The whole palette with its component `C` (which shows the selected colour on its
// `CurrentPalette`); `gel` is the grid's.
template <class C>
C& palette(eng::Engine& e, eng::GameObject& canvas, std::array<eng::GameObject*, 5>& gel, float currentX) {
    auto& object = paletteObject(e, canvas);
    auto& component = object.add<C>();
    component.CurrentPalette = &paletteButtons(e, canvas, object, C::kTypeName, currentX, gel);
    return component;
}

}  // namespace kit
}  // namespace game
