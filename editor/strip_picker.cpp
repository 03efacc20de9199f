// The palette strip's selector and its magnifier zone.
#include "editor/strip_picker.h"

#include "editor/level_editor.h"
#include "engine/engine.h"
#include "engine/primitives.h"
#include "scene_base/values.h"

#include <algorithm>
#include <cmath>

namespace game {

std::optional<int> Raycasts::itemValue(std::string_view name) {
    static constexpr std::pair<std::string_view, int> kItems[] = {
        {"PaletteBleu", 1},   {"PaletteRouge", 2}, {"PaletteJaune", 3}, {"PaletteVert", 4},   {"PaletteBlanche", 5},
        {"ExplodeCube", 6},   {"HalloweenCube", 7}, {"CrunchBleu", 8},  {"CrunchJaune", 9},   {"CrunchBlanc", 10},
        {"CrunchVert", 11},   {"CrunchRouge", 12}, {"IceCube", 13},     {"Twister", 14},      {"CubeSecret", 0},
    };
    for (const auto& [item, value] : kItems)
        if (item == name) return value;
    return std::nullopt;
}

void Raycasts::start() {
    updateArrows();
    if (test) showBetweenArrows();
}

bool Raycasts::playerMayAct() const {
    const auto* editor = engine().findObjectOfType<LevelEditor>();
    return !editor || editor->acceptsInput();
}

eng::GameObject* Raycasts::itemUnderSelector() const {
    const eng::Vec3 from = gameObject().position();
    eng::GameObject* hit = engine().raycast3D(from, {0, -1, 0});
    if (!hit || !test || hit->parent() != test) return nullptr;
    const auto* col = hit->get<eng::Collider3D>();
    return col && col->rayHit(from, {0, -1, 0}) <= kReach ? hit : nullptr;
}

int Raycasts::indexOf(const eng::GameObject* item) const {
    if (!test || !item) return -1;
    const auto& items = test->children();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == item) return static_cast<int>(i);
    return -1;
}

void Raycasts::castRay() {
    eng::GameObject* hit = itemUnderSelector();
    if (!hit) {
        leaving_ = 0;  // the item slid off has left the ray
        return;
    }
    // While the strip slides, the item it leaves and the items before a clicked one pass by.
    if (sliding() && (hit->id() == leaving_ || (target_ && hit->id() != target_))) return;
    // The strip stops with the item centred under the selector (the ray meets its
    // collider a little off centre), so the items beside it keep between the arrows.
    if (sliding() && test) test->localPosition.x += gameObject().position().x - hit->position().x;
    CanMooveLeft = CanMooveRight = false;
    leaving_ = target_ = 0;
    current_ = hit->id();
    if (const std::optional<int> value = itemValue(hit->name())) shared::ColorSelected = *value;
    updateArrows();
}

void Raycasts::updateArrows() {
    const int i = indexOf(engine().findById(current_));
    const int last = test ? static_cast<int>(test->children().size()) - 1 : -1;
    auto set = [](eng::GameObject* arrow, bool on, bool atEnd) {
        if (!arrow) return;
        if (auto* b = arrow->get<eng::Button>()) b->interactable = on;
        // Greyed only at an end: a slide's short pause would make it blink.
        if (auto* f = arrow->get<eng::Feedback>()) f->greyed = atEnd;
    };
    // Sliding, or at an end towards it, an arrow would send the strip off its items.
    set(LeftButtonObj, !sliding() && i > 0, i <= 0);
    set(RightButtonObj, !sliding() && i >= 0 && i < last, i < 0 || i >= last);
}

void Raycasts::slide(bool towardsLeft) {
    if (sliding() || !playerMayAct()) return;
    const int i = indexOf(engine().findById(current_));
    const int last = test ? static_cast<int>(test->children().size()) - 1 : -1;
    if (i < 0 || (towardsLeft && i == 0) || (!towardsLeft && i == last)) return;
    leaving_ = current_;
    (towardsLeft ? CanMooveLeft : CanMooveRight) = true;
    updateArrows();
}

void Raycasts::MooveLeft() { slide(true); }
void Raycasts::MooveRight() { slide(false); }

void Raycasts::clickItem() {
    if (!test || sliding() || !engine().pointer().pressBegan || !playerMayAct()) return;
    const eng::Vec3 p = engine().pointer().world;
    for (eng::GameObject* item : test->children()) {
        if (!item->activeInHierarchy()) continue;
        // A faded item is on its way out of sight: not one to pick.
        if (const auto* sr = item->get<eng::SpriteRenderer>(); sr && sr->color.a < 0.5f) continue;
        const eng::Vec3 at = item->position(), scale = item->lossyScale();
        const float hw = std::abs((item->size.x > 0 ? item->size.x : 1) * scale.x) / 2;
        const float hh = std::abs((item->size.y > 0 ? item->size.y : 1) * scale.y) / 2;
        if (std::abs(p.x - at.x) > hw || std::abs(p.y - at.y) > hh) continue;
        if (item->id() == current_) return;
        target_ = item->id();
        leaving_ = current_;
        // The strip moves the item towards the selector.
        (at.x > gameObject().position().x ? CanMooveRight : CanMooveLeft) = true;
        updateArrows();
        return;
    }
}

void Raycasts::update() {
    // One physics step per frame, before the frame's sliding.
    castRay();
    clickItem();
    if (!test) return;
    const float step = kSpeed * static_cast<float>(engine().time().deltaTime);
    if (CanMooveLeft) test->localPosition.x += step;
    if (CanMooveRight) test->localPosition.x -= step;
    showBetweenArrows();
}

float Raycasts::showingReach() const {
    // Canvas units per world unit under the main camera (kCanvasUnitsPerWorldUnit at the
    // reference size), and the window's half width in world units: 540 canvas units.
    const eng::Camera* cam = engine().mainCamera();
    const float k = eng::Canvas::kCanvasUnitsPerWorldUnit * eng::Canvas::kReferenceHalfHeight /
                    (cam ? cam->orthographicSize : eng::Canvas::kReferenceHalfHeight);
    float reach = 540 / k;
    for (const eng::GameObject* arrow : {LeftButtonObj, RightButtonObj}) {
        if (!arrow || !arrow->activeInHierarchy()) continue;
        const float half = (arrow->size.x > 0 ? arrow->size.x : 100) * std::abs(arrow->localScale.x) / 2;
        reach = std::min(reach, (std::abs(arrow->localPosition.x) - half) / k);
    }
    return reach;
}

void Raycasts::showBetweenArrows() {
    const float limit = showingReach();
    const float selector = gameObject().position().x;
    for (eng::GameObject* item : test->children()) {
        auto* sr = item->get<eng::SpriteRenderer>();
        if (!sr) continue;
        const float half = std::abs((item->size.x > 0 ? item->size.x : 1) * item->lossyScale().x) / 2;
        const float reach = std::abs(item->position().x - selector) + half;
        sr->color.a = std::clamp((limit - reach) / kFade, 0.f, 1.f);
    }
}

void Raycasts::inspect(eng::Inspector& in) {
    in.field("test", test);
    in.field("LeftButtonObj", LeftButtonObj);
    in.field("RightButtonObj", RightButtonObj);
    in.field("CanMooveLeft", CanMooveLeft);
    in.field("CanMooveRight", CanMooveRight);
    in.op("MooveLeft", [this] { MooveLeft(); });
    in.op("MooveRight", [this] { MooveRight(); });
}

// ---- the magnifier ----

void collidertest::grow(eng::GameObject& item) {
    if (!Raycasts::itemValue(item.name()) || item.name() == "CubeSecret") return;
    if (item.localScale.x <= 0.6f) {
        item.localScale.x += 0.03f;
        item.localScale.y += 0.15f;
    }
}

void collidertest::onTriggerExit(eng::GameObject& other) {
    if (!Raycasts::itemValue(other.name())) return;
    ExitGO = &other;
    exited_ = other.id();
    Can_Transform = true;
}

void collidertest::update() {
    if (!Can_Transform) return;
    Can_Transform = false;
    eng::GameObject* item = engine().findById(exited_);
    ExitGO = item;
    if (item && item->localScale.x >= 0.4f) item->localScale = {kRestX, kRestY, item->localScale.z};
}

void collidertest::inspect(eng::Inspector& in) {
    in.field("ExitGO", ExitGO);
    in.field("Can_Transform", Can_Transform);
}

}  // namespace game
