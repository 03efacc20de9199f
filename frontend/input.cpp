// Routing presses between the UI and the world.
#include "input.h"

#include "engine/engine.h"
#include "engine/inspector.h"
#include "engine/panel_blocker.h"
#include "engine/primitives.h"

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

std::optional<bool> InputRouter::key(const DrawList&, std::string_view name) {
    if (name == "Escape") return escapeKey();
    if (name == "M") return soundKey();
    return std::nullopt;
}

bool InputRouter::escapeKey() {
    if (const eng::PanelBlocker* blocker = eng::PanelBlocker::top(engine_)) {
        eng::GameObject* cancel = blocker->cancelOfOpen();
        if (!cancel || !cancel->get<eng::Button>()) return false;
        engine_.queueClick(*cancel);
        return true;
    }
    eng::GameObject* back = engine_.findWithTagFirst("QuitButton");
    if (!back || !back->get<eng::Button>()) return false;
    engine_.queueClick(*back);
    return true;
}

bool InputRouter::soundKey() {
    eng::Component* button = nullptr;
    engine_.forEachObject([&](eng::GameObject& o) {
        if (button || o.pendingDestroy()) return;
        if (eng::Component* c = o.getByTypeName("MusicButton"); c && c->enabled) button = c;
    });
    if (!button) return false;
    eng::Inspector in;
    button->inspect(in);
    const auto* op = in.findOp("MuteSoundGame");
    if (!op) return false;
    (*op)("");
    return true;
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
