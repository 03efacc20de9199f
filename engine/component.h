// Components: the behaviour attached to scene objects. The engine calls awake when a
// component comes into being, start before its first update, update every frame while
// its object is active, and onDestroy when it is removed.
#pragma once

#include "inspector.h"
#include "math.h"
#include "task.h"

#include <memory>

namespace eng {

class Engine;
class GameObject;

using SequenceId = unsigned long long;

// One step of a drag of the primary pointer. Positions are in the units the dragged
// object is laid out in: canvas units from its canvas's centre under a screen canvas,
// world units elsewhere; y up.
struct DragEvent {
    Vec2 position;            // where the pointer is now
    Vec2 delta;               // since the previous step of the same drag (0 at its beginning)
    double unscaledTime = 0;  // the engine's unscaled time of the frame the step is handled in
};

class Component {
public:
    Component() = default;
    // Copies carry the fields, never the owner, the life-cycle state or the sequences.
    Component(const Component& o) : enabled(o.enabled) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    [[nodiscard]] virtual const char* typeName() const = 0;
    [[nodiscard]] virtual std::unique_ptr<Component> clone() const = 0;

    virtual void awake() {}
    virtual void start() {}
    virtual void update() {}
    virtual void onDestroy() {}
    // Pointer pressed or released on this control (UI events).
    virtual void onPointerDown() {}
    virtual void onPointerUp() {}
    // A click on `control` (this object or one under it) was refused because its button
    // is not interactable: the player pressed something not on offer.
    virtual void onClickRefused(GameObject& /*control*/) {}
    // Drags: an object takes the drags begun on it or on anything under it when one of
    // its components says so here; every component of that object then sees the
    // beginning, each move and the end, in the order they are attached.
    [[nodiscard]] virtual bool takesDrags() const { return false; }
    virtual void onBeginDrag(const DragEvent&) {}
    virtual void onDrag(const DragEvent&) {}
    virtual void onEndDrag(const DragEvent&) {}
    // Another object's 3D collider entered, stays in, or left this object's trigger zone
    // (or this object entered another's zone).
    virtual void onTriggerEnter(GameObject&) {}
    virtual void onTriggerStay(GameObject&) {}
    virtual void onTriggerExit(GameObject&) {}
    // A scene finished loading (after its objects have awoken).
    virtual void onSceneLoaded(const std::string&) {}
    virtual void inspect(Inspector&) {}

    [[nodiscard]] GameObject& gameObject() const { return *object_; }
    [[nodiscard]] Engine& engine() const;

    // Starts a sequence owned by this component; it has already run to its first wait.
    // Returns 0 when the sequence ended inside the call.
    SequenceId startSequence(Task task);
    void stopSequence(SequenceId id);
    void stopAllSequences();

    bool enabled = true;
    // Whether its start call has been made.
    [[nodiscard]] bool started() const { return started_; }

private:
    friend class Engine;
    friend class GameObject;
    GameObject* object_ = nullptr;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    bool pendingDestroy_ = false;
    unsigned long long order_ = 0;  // creation order: the update order
};

// Base for concrete components: gives the type name and the copy used by templates.
// A component declares `static constexpr const char* kTypeName = "GameGrid";`. Base is
// an abstract component class that several concrete components share.
template <class Derived, class Base = Component>
class ComponentOf : public Base {
public:
    using Base::Base;
    const char* typeName() const override { return Derived::kTypeName; }
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace eng
