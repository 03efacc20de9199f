// The blocker under open panels.
#include "panel_blocker.h"

#include "engine.h"
#include "primitives.h"

#include <algorithm>

namespace eng {

void PanelBlocker::watch(GameObject& panel, std::vector<std::string> openStates, GameObject* cancel) {
    // Both objects are kept by id, not by pointer, and looked up again at use, so a panel that can
    // no longer be found is passed over.
    panels_.push_back({panel.id(), std::move(openStates), cancel ? cancel->id() : 0});
}

const PanelBlocker::Watched* PanelBlocker::topOpen() const {
    const Watched* best = nullptr;
    double bestAt = 0;
    for (const Watched& w : panels_) {
        const GameObject* p = engine().findById(w.panel);
        if (!p || p->pendingDestroy() || !p->activeInHierarchy()) continue;
        // A panel watched without open states keeps time 0, so an animated panel whose state
        // started later than that ranks above it.
        double at = 0;
        if (!w.openStates.empty()) {
            const auto* anim = p->get<Animator>();
            if (!anim || std::find(w.openStates.begin(), w.openStates.end(), anim->lastState()) == w.openStates.end())
                continue;
            at = anim->startedAtUnscaled();
        }
        // On equal times the panel watched later wins, because >= lets it replace the earlier one.
        if (!best || at >= bestAt) best = &w, bestAt = at;
    }
    return best;
}

bool PanelBlocker::open() const { return gameObject().activeInHierarchy() && topOpen() != nullptr; }

GameObject* PanelBlocker::cancelOfOpen() const {
    const Watched* w = gameObject().activeInHierarchy() ? topOpen() : nullptr;
    return w && w->cancel ? engine().findById(w->cancel) : nullptr;
}

const PanelBlocker* PanelBlocker::top(const Engine& engine) {
    const PanelBlocker* best = nullptr;
    int bestOrder = 0;
    engine.forEachObject([&](GameObject& o) {
        const auto* b = o.get<PanelBlocker>();
        if (!b || !b->enabled || o.pendingDestroy() || !b->open()) return;
        // A blocker with no enabled screen canvas on or above it counts as order 0; equal orders
        // go to the object visited last.
        int order = canvasOrderOf(o).value_or(0);
        if (!best || order >= bestOrder) best = b, bestOrder = order;
    });
    return best;
}

PanelBlocker& PanelBlocker::build(Engine& engine, GameObject& canvas) {
    auto& blocker = engine.create("Blocker", &canvas);
    blocker.size = {1080, 1920};
    auto& image = blocker.add<Image>();
    image.sprite = "Blocker";
    image.color = {0, 0, 0, 0};
    // Bound to nothing: a press on it is taken and refused.
    blocker.add<Button>();
    // Starts hidden and transparent; update() switches it on once a watched panel is open.
    blocker.setActive(false);
    auto& b = canvas.add<PanelBlocker>();
    b.Blocker = &blocker;
    return b;
}

void PanelBlocker::update() {
    if (!Blocker) return;
    const bool isOpen = topOpen() != nullptr;
    // The step is the share of the fade this frame covers: 0.05 s gives a third, so a full fade
    // takes about three such frames.
    const float step = static_cast<float>(engine().time().unscaledDeltaTime / kFadeSeconds);
    dim_ = std::clamp(dim_ + (isOpen ? step : -step), 0.f, 1.f);
    // It blocks from the frame the panel opens; the dim fades in and out around that.
    Blocker->setActive(isOpen || dim_ > 0);
    // During the fade-out the object stays active for its dim, but its button is already disabled.
    if (auto* button = Blocker->get<Button>()) button->enabled = isOpen;
    if (auto* image = Blocker->get<Image>()) image->color = {0, 0, 0, kDimAlpha * dim_};
}

void PanelBlocker::inspect(Inspector& in) {
    in.field("Blocker", Blocker);
    in.readOnly("Open", [this] { return Value{open()}; });
}

}  // namespace eng
