// The reach of a click.
#include "reach.h"

#include "engine/engine.h"

namespace fe {

// Judges a click at the centre of the control's rectangle alone: one spanning x 100 to 300 is
// tested at 200. The checks run in order and the first failure gives the reason, so a covered
// control that is also not interactable reports the cover.
Reach reach(const DrawList& drawn, const eng::GameObject& control) {
    const Control* own = nullptr;
    for (const Control& c : drawn.controls)
        if (c.object == &control) own = &c;
    if (!own) {
        // A control missing from the layout may be hidden by a cover, which is a more useful
        // reason than "not drawn".
        const eng::Engine& e = control.engine();
        if (control.activeInHierarchy() && e.covered(control))
            if (const eng::GameObject* cover = e.topCover()) return {false, "covered by " + cover->path()};
        return {false, "not drawn"};
    }
    const float x = (own->x0 + own->x1) / 2, y = (own->y0 + own->y1) / 2;
    const Viewport& v = drawn.viewport;
    if (x < v.x || y < v.y || x > v.x + v.w || y > v.y + v.h) return {false, "off-screen"};
    const Control* top = controlAt(drawn, x, y);
    if (top && top->object != &control) return {false, "covered by " + top->object->path()};
    if (!own->interactable) return {false, "not interactable"};
    return {true, {}};
}

Reach reach(const eng::Engine& engine, const eng::GameObject& control) {
    const Viewport frame{0, 0, static_cast<float>(engine.screenWidth()), static_cast<float>(engine.screenHeight())};
    return reach(layoutScene(engine, frame), control);
}

}  // namespace fe
