// The dialogue's objects on the level selection: a canvas in world units above the level
// page and its buttons, below the quit panel and the launch sign.
#pragma once

#include "engine/engine.h"

namespace game {

inline constexpr int kDialogueCanvasOrder = 8;

// Builds "Dialogue" and the five interlude templates; `buttons` receives the book button.
void buildDialogue(eng::Engine& e, eng::GameObject& buttons);

}  // namespace game
