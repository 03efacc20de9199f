// Small builders for scene content: UI objects in canvas units and world sprites.
#pragma once

#include "engine/engine.h"
#include "engine/primitives.h"

#include <string>

namespace shared {

// An object under `parent` at (x, y) canvas units, `w` x `h` in size.
eng::GameObject& uiObject(eng::Engine& e, const std::string& name, eng::GameObject& parent, float x, float y, float w,
                          float h);
eng::GameObject& image(eng::Engine& e, const std::string& name, eng::GameObject& parent, float x, float y, float w,
                       float h, const std::string& sprite);
// An image with a button and an animator (for its press animation).
eng::GameObject& button(eng::Engine& e, const std::string& name, eng::GameObject& parent, float x, float y, float w,
                        float h, const std::string& sprite);
eng::GameObject& label(eng::Engine& e, const std::string& name, eng::GameObject& parent, float x, float y, float w,
                       float h, const std::string& text, int fontSize);
// A sprite in the world with an animator; a template when `isTemplate`.
eng::GameObject& worldSprite(eng::Engine& e, const std::string& name, const std::string& sprite, bool isTemplate);
// The main camera the screens share: orthographic, 8 world units above and below.
eng::GameObject& mainCamera(eng::Engine& e);
// The camera of the screens with a 6 x 6 grid: nearer, so that a cell is a finger's
// target on the smallest phone (44 CSS pixels of a 360 x 640 screen), and centred a
// little above the grid's middle so that the grid sits between the screen's top and
// bottom controls.
inline constexpr float kGridCameraSize = 6.7f;  // world units above and below the centre
inline constexpr float kGridCameraY = 0.95f;    // world y of the centre
// A screen whose grid lies elsewhere between its controls centres the camera on another y.
eng::GameObject& gridCamera(eng::Engine& e, float centreY = kGridCameraY);
// Canvas units (from the frame's centre, y up) where the grid camera shows a world y.
[[nodiscard]] constexpr float gridCanvasY(float worldY, float centreY = kGridCameraY) {
    return (worldY - centreY) * eng::Canvas::kCanvasUnitsPerWorldUnit * eng::Canvas::kReferenceHalfHeight / kGridCameraSize;
}

}  // namespace shared
