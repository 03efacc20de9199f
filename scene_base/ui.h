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

}  // namespace shared
