// Whether a player's click can reach a control: the one hit test the window's input
// and the simulator's press share.
#pragma once

#include "scene_layout.h"

#include <string>

namespace eng {
class Engine;
class GameObject;
}  // namespace eng

namespace fe {

struct Reach {
    bool reachable = false;
    // Why a click cannot reach it: "not drawn", "off-screen", "covered by PATH" (a
    // control on top, or an active screen cover over its canvas) or "not interactable";
    // empty when it can.
    std::string why;
};

// Whether a click at the centre of `control`'s drawn rectangle would go to it in the
// layout `drawn`: it is drawn as a control, its centre is inside the frame, it is the
// topmost control there, and its button takes clicks.
[[nodiscard]] Reach reach(const DrawList& drawn, const eng::GameObject& control);
// The same against the engine's current frame at its screen size.
[[nodiscard]] Reach reach(const eng::Engine& engine, const eng::GameObject& control);

}  // namespace fe
