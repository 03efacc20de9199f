// Turns the scene graph into an ordered list of things to draw on the 9:16 frame, and
// the UI controls under the pointer. Pure computation: no SDL, so the drawing order,
// the placement and the hit test can be tested headless.
//
// Conventions between the scenes and the frontend:
// - World objects (not under a screen-space canvas) are in world units seen by the main
//   camera: orthographic, looking along +z, orthographicSize is half the visible
//   height. A sprite is a rectangle of 1 x 1 world unit times the object's scale, or
//   of `size` when it is set (per axis, 0 means 1), centred on the object's position.
//   Lower z is nearer the camera and drawn later; at equal z a lower
//   SpriteRenderer.sortingOrder is drawn first, then scene order decides.
// - UI: an object under a Canvas with screenSpace set is in canvas units. The canvas
//   spans a 1080 x 1920 reference frame, origin at its centre, y up, whatever the
//   canvas object's own position; `size` is the rectangle in canvas units (per axis,
//   0 means 100). Screen-space canvases draw over the world, by Canvas.sortingOrder
//   then scene order; within one, children over parents in scene order. What lies
//   under a ScrollView shows, and answers presses, only inside the scroll view's rectangle.
// - A canvas in world units (Canvas.worldUnits) is drawn like the other screen canvases,
//   but its children's positions, scales and sizes are world units (120 canvas units
//   each; per axis, 0 means 1), so they read as the scene's table has them. Their text
//   is fontSize x the object's scale x kWorldUnitTextRatio reference pixels.
// - Controls under an active ScreenCover of a higher canvas answer no press.
// - Text: fontSize is in reference-frame pixels (1920 to the frame's height) times the
//   object's scale; centred on the object; wrapped at size.x when size.x is set.
// - Sprite names are the contract (see sprite_art.h); an unknown name draws a neutral
//   rounded rectangle, an empty one nothing. Image.fillAmount below 1 shows only the
//   bottom part. Colours multiply the sprite, their alpha blends. A button with a
//   text child drops its icon, the text saying what it does.
// - Animation states (animation_catalogue.h) offset, scale, rotate, fade and tint an
//   object and its children. "Fondu" hides a cube under the night cube until "UnFondu";
//   the backdrop states darken. Overlay and splash sprites on an object with an
//   animator show only while a state plays on it.
// - Inactive objects, disabled components and templates are not drawn.
#pragma once

#include "engine/math.h"

#include <string>
#include <vector>

namespace eng {
class Engine;
class GameObject;
}  // namespace eng

namespace fe {

inline constexpr float kCanvasWidth = 1080;
inline constexpr float kCanvasHeight = 1920;
// Text under a canvas in world units: a 49-point line at scale 0.14 reads as the intro's
// sign text (52 reference pixels).
inline constexpr float kWorldUnitTextRatio = 52.f / (49.f * 0.14f);

// A rectangle of output pixels, y down (SDL's convention).
struct Viewport {
    float x = 0, y = 0, w = 540, h = 960;
};

// The largest 9:16 rectangle centred in an output of w x h pixels.
[[nodiscard]] Viewport letterbox(int outputW, int outputH);

// What the screen's edges keep for themselves (a phone's notch, its home bar), in output
// pixels from each side.
struct Insets {
    float top = 0, right = 0, bottom = 0, left = 0;
};
// The frame the controls keep their layout in: the largest 9:16 rectangle inside the
// output less its insets, centred there. The rest of the output is still the game's: see
// layoutScene.
[[nodiscard]] Viewport safeFrame(int outputW, int outputH, const Insets& insets);

struct DrawItem {
    enum class Kind { Sprite, Text };
    Kind kind = Kind::Sprite;
    const eng::GameObject* object = nullptr;
    std::string name;       // the sprite, or the text
    float cx = 0, cy = 0;   // centre in output pixels
    float w = 0, h = 0;     // drawn size in pixels, the animation's scale included
    float restW = 0, restH = 0;  // the size without the animation's scale
    float rotation = 0;     // degrees, clockwise on the screen
    eng::Color color;       // multiplies the sprite, alpha included
    float fill = 1;         // the part shown from the bottom
    float night = 0;        // how far the night cube covers the sprite
    float fontPx = 0;       // text only
    float wrapPx = 0;       // text only; 0 means no wrapping
    std::string font;       // text only
    bool ui = false;
    // Inside a scroll view: only the part within these output pixels shows.
    bool clipped = false;
    float clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;
};

// A UI button as the player can reach it, in output pixels.
struct Control {
    eng::GameObject* object = nullptr;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool interactable = false;
    bool textInput = false;  // a text field: a press gives it the keyboard
    // The drag area it lies in (a press on it may become that area's drag), or nullptr.
    eng::GameObject* dragArea = nullptr;
    int stack = 0;  // higher lies over lower, among controls and drag areas alike
};

// A scroll view a drag can move (eng::ScrollView::takesDrags), as the player can reach
// it, in output pixels.
struct DragArea {
    eng::GameObject* object = nullptr;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int stack = 0;
};

struct DrawList {
    Viewport viewport;  // the 9:16 frame
    Viewport screen;    // the whole output, the frame inside it
    bool hasCamera = false;
    eng::Color background{0.1f, 0.1f, 0.15f, 1};  // the camera's
    // False while the scene has not run its first frame (eng::Engine::sceneStarting): it
    // shows what it was built with, not yet its texts and stored settings.
    bool settled = true;
    std::vector<DrawItem> items;       // back to front
    std::vector<Control> controls;     // bottom to top
    std::vector<DragArea> dragAreas;   // bottom to top
    std::vector<std::string> unknownStates;  // states played that no catalogue knows
};

[[nodiscard]] DrawList layoutScene(const eng::Engine& engine, const Viewport& viewport);
// The same on a screen larger than the frame: the world shows past the frame's edges as
// far as the screen goes, and every picture that spans the frame from edge to edge on an
// axis (a backdrop, a panel's veil, a banner) spans the screen on that axis instead, its
// press area with it. What lies inside the frame keeps its place.
[[nodiscard]] DrawList layoutScene(const eng::Engine& engine, const Viewport& viewport, const Viewport& screen);
// What the renderer paints under everything at output row `y`: the camera's background
// as a soft vertical gradient down the screen, lighter at the top.
[[nodiscard]] eng::Color cameraBackdropAt(const DrawList& list, float y);
// Whether two layouts draw the same picture: same frame, background and items in the
// same order with the same placement, colour and content. The window redraws only
// when this changes.
[[nodiscard]] bool sameLook(const DrawList& a, const DrawList& b);

// The screen that asks for a phone held sideways to be turned upright: `message` on a
// panel in the middle of the whole screen, over the puzzle's backdrop. It has no
// control: nothing takes a press until the phone is turned back.
[[nodiscard]] DrawList turnPhoneLayout(const Viewport& screen, const std::string& message, eng::Color background);

// The topmost control under a point of output pixels, or nullptr. A press there belongs
// to that control even when it is not interactable: it never reaches the world.
[[nodiscard]] const Control* controlAt(const DrawList& list, float x, float y);
// The drag area a press at a point of output pixels would begin a drag in: the one the
// topmost control there lies in, or else the topmost area there that no control lies
// over; nullptr when none.
[[nodiscard]] eng::GameObject* dragAreaAt(const DrawList& list, float x, float y);
// A point of output pixels in canvas units: from the frame's centre, y up.
[[nodiscard]] eng::Vec2 toCanvasUnits(const Viewport& frame, float x, float y);

}  // namespace fe
