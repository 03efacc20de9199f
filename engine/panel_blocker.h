// One panel at a time: a full-screen blocker laid under the panels of an overlay. While
// any of them is open it dims what lies below and takes every press meant for it, and
// it knows which control cancels the panel on top (what Escape presses).
#pragma once

#include "component.h"
#include "object.h"

#include <string>
#include <vector>

namespace eng {

class Engine;

// On the overlay's canvas object; `Blocker` is a child of that canvas made before the
// panels, so that the panels and their buttons lie over it.
class PanelBlocker : public ComponentOf<PanelBlocker> {
public:
    static constexpr const char* kTypeName = "PanelBlocker";
    static constexpr float kDimAlpha = 0.4f;      // black over what lies below
    static constexpr double kFadeSeconds = 0.15;  // unscaled: the dim shows while the game is paused too

    // A panel is open while its animator's last state is one of `openStates`, or, when
    // none are given, while it is active. `cancel` is the control that closes it (null:
    // the panel cannot be dismissed, Escape leaves it open).
    void watch(GameObject& panel, std::vector<std::string> openStates, GameObject* cancel);
    [[nodiscard]] bool open() const;
    // The cancel control of the open panel that opened last, or nullptr.
    [[nodiscard]] GameObject* cancelOfOpen() const;

    // The blocker of the highest canvas with an open panel, or nullptr.
    [[nodiscard]] static const PanelBlocker* top(const Engine& engine);
    [[nodiscard]] static bool anyOpen(const Engine& engine) { return top(engine) != nullptr; }

    // Makes the blocker object under `canvas` ("Blocker": a full-frame image with a
    // button bound to nothing) and the component on `canvas`.
    static PanelBlocker& build(Engine& engine, GameObject& canvas);

    void update() override;
    void inspect(Inspector& in) override;

    GameObject* Blocker = nullptr;

private:
    struct Watched {
        GameObject::Id panel = 0;
        std::vector<std::string> openStates;
        GameObject::Id cancel = 0;
    };
    // The open panel that opened last, or nullptr.
    [[nodiscard]] const Watched* topOpen() const;
    std::vector<Watched> panels_;
    float dim_ = 0;  // 0..1 of kDimAlpha
};

}  // namespace eng
