// Routing presses between the UI and the world.
#include "input.h"

#include "engine/engine.h"
#include "engine/inspector.h"
#include "engine/panel_blocker.h"
#include "reach.h"

#include <algorithm>
#include "engine/primitives.h"

namespace fe {

// Window pixels count y downwards from the window's top, the result upwards from the viewport's
// bottom. With f.y = 50 and f.h = 800, y = 250 becomes 600. Points on the edges count as inside;
// the bars around the picture give nullopt.
std::optional<eng::Vec2> toEngineScreen(const Viewport& f, float x, float y) {
    if (x < f.x || y < f.y || x > f.x + f.w || y > f.y + f.h) return std::nullopt;
    return eng::Vec2{x - f.x, f.h - (y - f.y)};
}

void InputRouter::press(const DrawList& drawn, float x, float y) {
    const Control* c = controlAt(drawn, x, y);
    focus(c && c->textInput && c->interactable ? c->object : nullptr);
    // A press never seen released ends its drag first.
    if (maybeDrag_ && maybeDrag_->dragging)
        if (eng::GameObject* area = engine_.findById(maybeDrag_->area))
            engine_.queueDrag(*area, eng::DragPhase::End, maybeDrag_->last);
    maybeDrag_.reset();
    if (eng::GameObject* area = dragAreaAt(drawn, x, y)) {
        eng::Vec2 at = toCanvasUnits(drawn.viewport, x, y);
        maybeDrag_ = MaybeDrag{area->id(), drawn.viewport, at, at, false, 0};
    }
    if (c) {
        // A control that refuses clicks still covers what is under it; its button refuses
        // the click itself, so that the game can answer a press on what is not on offer.
        if (c->object->get<eng::Button>()) {
            if (c->interactable) {
                engine_.queuePointerDown(*c->object);
                if (maybeDrag_) maybeDrag_->clickOnRelease = c->object->id();
                else engine_.queueClick(*c->object);
                control_ = c->object->id();
            } else {
                engine_.queueClick(*c->object);
            }
        }
        return;
    }
    // The empty part of a drag area belongs to it, not to what lies under it.
    if (maybeDrag_) return;
    // The whole screen is the game's: a press beside the frame goes to the world too, at
    // a screen position past the frame's edge.
    const Viewport& s = drawn.screen;
    const bool onScreen = x >= s.x && y >= s.y && x <= s.x + s.w && y <= s.y + s.h;
    const Viewport& f = drawn.viewport;
    if (auto screen = onScreen ? std::optional<eng::Vec2>{eng::Vec2{x - f.x, f.h - (y - f.y)}} : toEngineScreen(f, x, y)) {
        engine_.queueScreenPress(*screen);
        worldPress_ = true;
        worldFrame_ = drawn.viewport;
    }
}

void InputRouter::motion(float x, float y) {
    // A press that went to the world follows the pointer, off the frame too (the engine's
    // screen positions simply run past its edges there).
    if (worldPress_) {
        const Viewport& f = worldFrame_;
        engine_.queueScreenMove({x - f.x, f.h - (y - f.y)});
    }
    if (!maybeDrag_) return;
    MaybeDrag& d = *maybeDrag_;
    eng::GameObject* area = engine_.findById(d.area);
    if (!area) {
        maybeDrag_.reset();
        return;
    }
    eng::Vec2 at = toCanvasUnits(d.frame, x, y);
    if (!d.dragging) {
        float dx = at.x - d.start.x, dy = at.y - d.start.y;
        if (dx * dx + dy * dy < kDragThreshold * kDragThreshold) return;
        // Now a drag: the button under the press is let go without a click.
        d.dragging = true;
        d.clickOnRelease = 0;
        if (control_) {
            if (eng::GameObject* o = engine_.findById(control_)) engine_.queuePointerUp(*o);
            control_ = 0;
        }
        engine_.queueDrag(*area, eng::DragPhase::Begin, d.start);
    }
    d.last = at;
    engine_.queueDrag(*area, eng::DragPhase::Move, at);
}

// Drops only the click still waiting for a release. A running drag still gets its End and a held
// button its pointer up; a click queued at the press stays queued.
void InputRouter::cancel() {
    if (maybeDrag_) maybeDrag_->clickOnRelease = 0;
    release();
}

// Lets go of whatever is held and does nothing when nothing is. A drag's End and a waiting click
// exclude each other, because motion() clears clickOnRelease when the drag begins.
void InputRouter::release() {
    if (maybeDrag_) {
        MaybeDrag d = *maybeDrag_;
        maybeDrag_.reset();
        if (eng::GameObject* area = engine_.findById(d.area); area && d.dragging)
            engine_.queueDrag(*area, eng::DragPhase::End, d.last);
        if (eng::GameObject* button = d.clickOnRelease ? engine_.findById(d.clickOnRelease) : nullptr)
            engine_.queueClick(*button);
    }
    if (control_) {
        if (eng::GameObject* o = engine_.findById(control_)) engine_.queuePointerUp(*o);
        control_ = 0;
    }
    if (worldPress_) {
        engine_.queueRelease();
        worldPress_ = false;
    }
}

std::optional<bool> InputRouter::key(const DrawList& drawn, std::string_view name) {
    if (name == "Escape") return escapeKey();
    if (name == "M") return soundKey();
    if (name.size() == 1 && name[0] >= '1' && name[0] <= '5') return paletteKey(drawn, name[0] - '0');
    struct Step {
        std::string_view name;
        int dc, dr;
    } steps[] = {{"Left", -1, 0}, {"Right", 1, 0}, {"Up", 0, 1}, {"Down", 0, -1}};
    for (const Step& s : steps)
        if (name == s.name) {
            const eng::GameObject* grid = engine_.find("0.0");
            if (!grid) return false;  // no grid on this screen
            if (!cursorCell()) cursorC_ = -1;  // a cursor left on another scene's grid
            cursorGrid_ = grid->id();
            if (cursorC_ < 0) cursorC_ = 0, cursorR_ = 0;
            else cursorC_ = std::clamp(cursorC_ + s.dc, 0, 5), cursorR_ = std::clamp(cursorR_ + s.dr, 0, 5);
            return true;
        }
    if (name == "Return" || name == "Space") return tapKey(drawn);
    return std::nullopt;
}

bool InputRouter::paletteKey(const DrawList& drawn, int k) {
    // The palette's buttons as the player sees them, left to right.
    eng::GameObject* palette = engine_.find("Palette");
    if (!palette || !palette->activeInHierarchy()) return false;
    std::vector<const Control*> buttons;
    for (const Control& c : drawn.controls)
        if (c.object->parent() == palette) buttons.push_back(&c);
    // Sorted by left edge, since the draw list need not follow screen order: key 2 takes the
    // second button from the left.
    std::sort(buttons.begin(), buttons.end(), [](const Control* a, const Control* b) { return a->x0 < b->x0; });
    if (k > static_cast<int>(buttons.size())) return false;
    eng::GameObject& b = *buttons[static_cast<std::size_t>(k - 1)]->object;
    if (Reach r = reach(drawn, b); !r.reachable) {
        // A colour not on offer refuses the key as it refuses the mouse.
        if (r.why != "not interactable") return false;
        engine_.queueClick(b);
        return true;
    }
    engine_.queuePointerDown(b);
    engine_.queueClick(b);
    control_ = b.id();
    // Marks the press as held by a key, so that afterFrame() lets it go instead of a mouse
    // release.
    keyTap_ = true;
    return true;
}

bool InputRouter::tapKey(const DrawList& drawn) {
    const eng::GameObject* cell = cursorCell();
    if (!cell) return false;
    for (const DrawItem& d : drawn.items) {
        if (d.object != cell || d.ui) continue;
        // Where the mouse would press: a control over the cube takes it (an open panel's
        // blocker), and the world never sees it.
        if (controlAt(drawn, d.cx, d.cy)) return false;
        auto screen = toEngineScreen(drawn.viewport, d.cx, d.cy);
        if (!screen) return false;
        engine_.queueScreenPress(*screen);
        worldPress_ = true;
        keyTap_ = true;
        return true;
    }
    return false;
}

// Called after the engine's frame, so a key tap is held for that frame and its release is queued
// for a later one.
void InputRouter::afterFrame() {
    if (!keyTap_) return;
    keyTap_ = false;
    release();
}

const eng::GameObject* InputRouter::cursorCell() const {
    if (cursorC_ < 0) return nullptr;
    const eng::GameObject* grid = engine_.find("0.0");
    if (!grid || grid->id() != cursorGrid_) return nullptr;
    return engine_.find(std::to_string(cursorC_) + "." + std::to_string(cursorR_));
}

std::string InputRouter::cursor() const {
    return cursorCell() ? std::to_string(cursorC_) + "." + std::to_string(cursorR_) : std::string();
}

const DrawItem* InputRouter::shownCursorItem(const DrawList& list) const {
    const eng::GameObject* cell = cursorCell();
    if (!cell) return nullptr;
    for (const DrawItem& d : list.items)
        if (d.object == cell && !d.ui && d.kind == DrawItem::Kind::Sprite)
            return controlAt(list, d.cx, d.cy) ? nullptr : &d;
    return nullptr;
}

bool InputRouter::cursorShown(const DrawList& list) const { return shownCursorItem(list) != nullptr; }

void InputRouter::drawCursor(DrawList& list) const {
    const DrawItem* d = shownCursorItem(list);
    if (!d) return;
    DrawItem ring = *d;
    ring.name = "#cursor";
    ring.w = ring.restW = d->restW * 1.08f;
    ring.h = ring.restH = d->restH * 1.08f;
    ring.rotation = 0;
    ring.color = {1, 1, 1, 1};
    ring.fill = 1;
    ring.night = 0;
    const auto at = list.items.begin() + (d - list.items.data()) + 1;
    list.items.insert(at, std::move(ring));
}

bool InputRouter::escapeKey() {
    if (const eng::PanelBlocker* blocker = eng::PanelBlocker::top(engine_)) {
        eng::GameObject* cancel = blocker->cancelOfOpen();
        if (!cancel || !cancel->get<eng::Button>()) return false;
        engine_.queueClick(*cancel);
        return true;
    }
    // The way back a player could press: one under a veil (a dialogue's) is not it.
    for (eng::GameObject* back : engine_.findWithTag("QuitButton")) {
        if (!back->get<eng::Button>() || engine_.covered(*back)) continue;
        engine_.queueClick(*back);
        return true;
    }
    return false;
}

bool InputRouter::soundKey() {
    eng::Component* button = nullptr;
    engine_.forEachObject([&](eng::GameObject& o) {
        // The visit continues after a match, so this test keeps the first enabled button found.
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

// Clears the old field's flag before setting the new one, so this router leaves at most one field
// focused, also when the same field is pressed again.
void InputRouter::focus(eng::GameObject* field) {
    if (eng::TextInput* old = focusedInput()) old->focused = false;
    focused_ = 0;
    if (!field) return;
    if (auto* in = field->get<eng::TextInput>()) {
        in->focused = true;
        focused_ = field->id();
    }
}

// Checks the field afresh on each call, because the game may have removed, hidden or disabled it
// since. Focus is then dropped, and typing(), typeText() and backspace() all see that.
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

bool InputRouter::replaceText(std::string_view typed) {
    eng::TextInput* in = focusedInput();
    if (!in) return false;
    while (in->backspace()) {
    }
    in->typeText(typed);
    return true;
}

eng::GameObject* InputRouter::typingField() { return focusedInput() ? engine_.findById(focused_) : nullptr; }

void InputRouter::endTyping() { focus(nullptr); }

}  // namespace fe
