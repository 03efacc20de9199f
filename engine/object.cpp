// Scene objects: hierarchy, activation, transforms and components.
#include "object.h"

#include "engine.h"

#include <algorithm>

namespace eng {

namespace {
// Keeps the object tree, derives world positions and scales from local ones, and passes changes of
// activation to the engine. setActive() and setParent() both note whether the object was active in
// its hierarchy, change the state, then give the old answer to onHierarchyActiveChanged(), which
// wakes components or stops sequences. Paths, positions and effective activity are not cached but
// worked out from the parent chain at each call.
std::vector<std::string_view> splitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // The <= keeps a final empty part: "a/" yields "a" and "".
    while (start <= path.size()) {
        auto slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

// Siblings may share a name, so a dead end falls back to the next match: with two children A, only
// the second holding B, "A/B" is still found.
GameObject* descend(const GameObject& from, const std::vector<std::string_view>& parts, std::size_t i) {
    if (i == parts.size()) return const_cast<GameObject*>(&from);
    for (auto* ch : from.children())
        if (ch->name() == parts[i])
            if (auto* hit = descend(*ch, parts, i + 1)) return hit;
    return nullptr;
}
}  // namespace

GameObject::GameObject(Engine& engine, Id id, std::string name) : engine_(&engine), id_(id), name_(std::move(name)) {}

GameObject::~GameObject() { *self_ = nullptr; }

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return !template_;
}

void GameObject::setActive(bool on) {
    if (on == active_) return;
    bool was = activeInHierarchy();
    active_ = on;
    onHierarchyActiveChanged(was);
}

void GameObject::onHierarchyActiveChanged(bool wasActive) {
    bool now = activeInHierarchy();
    if (wasActive == now) return;
    if (now) {
        std::vector<GameObject*> stack{this};
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            // A branch switched off by its own flag stays asleep until that flag is set.
            if (!o->active_) continue;
            for (auto& c : o->components_)
                if (!c->awoken_ && !c->destroyed_) engine_->awakeNow(*c);
            for (auto* ch : o->children_) stack.push_back(ch);
        }
    } else {
        // Deactivating an object stops the sequences of everything under it.
        engine_->killSequencesOf(*this);
    }
}

void GameObject::setParent(GameObject* p) {
    if (p == parent_ || p == this) return;
    for (GameObject* a = p; a; a = a->parent_)
        if (a == this) return;  // would make a cycle
    // Must be read before detaching, while the old parent chain is intact.
    bool was = activeInHierarchy();
    engine_->detach(*this);
    parent_ = p;
    if (p) {
        p->children_.push_back(this);
        scene_ = p->scene_;
        template_ = p->template_;
    } else if (auto* roots = engine_->rootsOf(scene_)) {
        roots->push_back(this);
    }
    onHierarchyActiveChanged(was);
}

GameObject* GameObject::find(std::string_view path) const {
    if (path.empty()) return const_cast<GameObject*>(this);
    return descend(*this, splitPath(path), 0);
}

std::string GameObject::path() const {
    std::string p = name_;
    for (const GameObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
    return p;
}

// Scale applies per axis, without rotation: a parent at x 10 with scale 2 puts a child of local x
// 3 at 10 + 2 * 3 = 16.
Vec3 GameObject::position() const {
    if (!parent_) return localPosition;
    Vec3 pp = parent_->position();
    Vec3 ps = parent_->lossyScale();
    return {pp.x + ps.x * localPosition.x, pp.y + ps.y * localPosition.y, pp.z + ps.z * localPosition.z};
}

void GameObject::setPosition(Vec3 world) {
    if (!parent_) {
        localPosition = world;
        return;
    }
    Vec3 pp = parent_->position();
    Vec3 ps = parent_->lossyScale();
    // Reverses position(), as in (16 - 10) / 2 = 3; an axis with zero scale gets 0 instead of a
    // division by zero.
    auto div = [](float a, float b) { return b == 0 ? 0.f : a / b; };
    localPosition = {div(world.x - pp.x, ps.x), div(world.y - pp.y, ps.y), div(world.z - pp.z, ps.z)};
}

Vec3 GameObject::lossyScale() const {
    Vec3 s = localScale;
    for (const GameObject* o = parent_; o; o = o->parent_) s = {s.x * o->localScale.x, s.y * o->localScale.y, s.z * o->localScale.z};
    return s;
}

Component* GameObject::getByTypeName(std::string_view type) const {
    for (auto& c : components_)
        if (!c->destroyed_ && type == c->typeName()) return c.get();
    return nullptr;
}

void GameObject::attach(std::unique_ptr<Component> c) {
    c->object_ = this;
    Component& ref = *c;
    components_.push_back(std::move(c));
    // Components of a template are neither registered nor woken here. Those of an inactive object
    // are registered now and wake once it becomes active.
    if (template_) return;
    engine_->registerComponent(ref);
    if (activeInHierarchy()) engine_->awakeNow(ref);
}

}  // namespace eng
