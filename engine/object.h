// Scene objects: name, tag, active flag, parent and children, position and scale, and
// the components attached to them. Objects are owned by the engine.
#pragma once

#include "component.h"
#include "math.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Engine;
class ObjectRef;

class GameObject {
public:
    using Id = unsigned long long;

    GameObject(Engine& engine, Id id, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    [[nodiscard]] Id id() const { return id_; }
    [[nodiscard]] Engine& engine() const { return *engine_; }

    [[nodiscard]] const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    [[nodiscard]] const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }

    [[nodiscard]] bool activeSelf() const { return active_; }
    [[nodiscard]] bool activeInHierarchy() const;
    void setActive(bool on);

    [[nodiscard]] GameObject* parent() const { return parent_; }
    [[nodiscard]] const std::vector<GameObject*>& children() const { return children_; }
    // Re-parents, keeping the local position (nullptr: becomes a root of its scene).
    void setParent(GameObject* p);
    // A child by relative path ("Bot/ButtonNextLvl"), active or not.
    [[nodiscard]] GameObject* find(std::string_view path) const;
    // Names from the root, joined by "/".
    [[nodiscard]] std::string path() const;

    Vec3 localPosition;
    Vec3 localScale{1, 1, 1};
    // Size of a UI rectangle or a sprite in local units; 0 means the default of 1.
    Vec2 size;
    [[nodiscard]] Vec3 position() const;
    void setPosition(Vec3 world);
    [[nodiscard]] Vec3 lossyScale() const;

    template <class T, class... A>
    T& add(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    template <class T>
    [[nodiscard]] T* get() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    template <class T>
    [[nodiscard]] T* getInChildren() const {
        if (auto* t = get<T>()) return t;
        for (auto* ch : children_)
            if (auto* t = ch->getInChildren<T>()) return t;
        return nullptr;
    }
    [[nodiscard]] Component* getByTypeName(std::string_view type) const;
    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    [[nodiscard]] bool pendingDestroy() const { return pendingDestroy_; }
    [[nodiscard]] bool isTemplate() const { return template_; }
    [[nodiscard]] int scene() const { return scene_; }

private:
    friend class Engine;
    friend class ObjectRef;
    void attach(std::unique_ptr<Component> c);
    void onHierarchyActiveChanged(bool wasActive);

    Engine* engine_;
    Id id_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool active_ = true;
    bool pendingDestroy_ = false;
    bool template_ = false;
    int scene_ = 0;  // handle of the scene it belongs to; kPersistentScene when it survives loads
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    // Shared with every ObjectRef to this object; cleared when the object is freed.
    std::shared_ptr<GameObject*> self_ = std::make_shared<GameObject*>(this);
};

// A reference to an object that reads as null once the object is destroyed (from the
// end of the frame in which it was destroyed, when the engine frees it). An object
// that survives scene loads holds scene objects through it, and so does anything else
// that may outlive its target; a raw pointer to a scene object may not outlive the
// scene. Copies share the target; the reference never keeps the object alive.
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(GameObject* object) : self_(object ? object->self_ : nullptr) {}  // NOLINT: implicit on purpose
    ObjectRef(GameObject& object) : self_(object.self_) {}                     // NOLINT

    [[nodiscard]] GameObject* get() const noexcept { return self_ ? *self_ : nullptr; }
    operator GameObject*() const noexcept { return get(); }  // NOLINT: reads as the pointer or null
    GameObject* operator->() const noexcept { return get(); }

private:
    std::shared_ptr<GameObject*> self_;
};

}  // namespace eng
