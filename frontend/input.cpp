// Routing presses between the UI and the world.
#include "input.h"

#include "engine/engine.h"
#include "engine/primitives.h"
#include "engine/shared_value.h"

namespace fe {

std::optional<eng::Vec2> toEngineScreen(const Viewport& f, float x, float y) {
    if (x < f.x || y < f.y || x > f.x + f.w || y > f.y + f.h) return std::nullopt;
    return eng::Vec2{x - f.x, f.h - (y - f.y)};
}

void InputRouter::press(const DrawList& drawn, float x, float y) {
    if (const Control* c = controlAt(drawn, x, y)) {
        // A control that refuses clicks still covers what is under it.
        if (c->interactable) {
            engine_.queuePointerDown(*c->object);
            engine_.queueClick(*c->object);
            control_ = c->object->id();
        }
        return;
    }
    if (auto screen = toEngineScreen(drawn.viewport, x, y)) {
        engine_.queueScreenPress(*screen);
        worldPress_ = true;
    }
}

void InputRouter::release() {
    if (control_) {
        if (eng::GameObject* o = engine_.findById(control_)) engine_.queuePointerUp(*o);
        control_ = 0;
    }
    if (worldPress_) {
        engine_.queueRelease();
        worldPress_ = false;
    }
}

bool InputRouter::quitKey() {
    eng::GameObject* quit = engine_.findWithTagFirst("QuitButton");
    if (!quit || !quit->get<eng::Button>()) return false;
    engine_.queueClick(*quit);
    return true;
}

bool InputRouter::toggleSound() {
    eng::SharedValueBase* sound = eng::SharedValues::find("MusicButton.Sound");
    if (!sound) return false;
    const eng::Value v = sound->get();
    const bool* on = std::get_if<bool>(&v);
    return on && sound->set(eng::Value{!*on});
}

}  // namespace fe
