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
    const Control* c = controlAt(drawn, x, y);
    focus(c && c->textInput && c->interactable ? c->object : nullptr);
    if (c) {
        // A control that refuses clicks still covers what is under it.
        if (c->interactable && c->object->get<eng::Button>()) {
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

void InputRouter::focus(eng::GameObject* field) {
    if (eng::TextInput* old = focusedInput()) old->focused = false;
    focused_ = 0;
    if (!field) return;
    if (auto* in = field->get<eng::TextInput>()) {
        in->focused = true;
        focused_ = field->id();
    }
}

eng::TextInput* InputRouter::focusedInput() {
    if (!focused_) return nullptr;
    eng::GameObject* o = engine_.findById(focused_);
    eng::TextInput* in = o ? o->get<eng::TextInput>() : nullptr;
    if (!in || !in->enabled || !in->interactable || !o->activeInHierarchy()) {
        if (in) in->focused = false;
        focused_ = 0;
        return nullptr;
    }
    return in;
}

bool InputRouter::typing() { return focusedInput() != nullptr; }

bool InputRouter::typeText(std::string_view typed) {
    eng::TextInput* in = focusedInput();
    if (!in) return false;
    in->typeText(typed);
    return true;
}

bool InputRouter::backspace() {
    eng::TextInput* in = focusedInput();
    if (!in) return false;
    in->backspace();
    return true;
}

void InputRouter::endTyping() { focus(nullptr); }

}  // namespace fe
