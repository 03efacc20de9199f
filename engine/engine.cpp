// The engine's frame loop, object store, scene loading, input and sequences.
#include "engine.h"

#include "background_work.h"

#include "memory_services.h"
#include "primitives.h"
#include "social.h"
#include "shared_value.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace eng {

namespace {
// Owns the scenes, objects and components and moves them forward one frame at a time in runFrame.
// A frame advances the clock and services, turns queued input into pointer state and callbacks,
// runs starts, updates and sequences, and then carries out loads and removals. Calls made in
// between mostly queue work or set marks, so the component and sequence lists do not shrink while
// the frame walks them. Work that waits is tied to object ids rather than pointers, since its
// object may be gone by the time it is handled.
constexpr double kTimeEpsilon = 1e-9;
}

// A component that takes part in the frame: enabled, on an active object, not going.
bool Engine::live(const Component* c) {
    return !c->destroyed_ && !c->pendingDestroy_ && c->enabled && !c->gameObject().pendingDestroy() &&
           c->gameObject().activeInHierarchy();
}

// The task is a coroutine that may ask for its own end while it executes. killed records that
// request, and running tells the stop methods to leave the coroutine frame alone until control has
// come back to runSequences.
struct Engine::Sequence {
    SequenceId id = 0;
    Component* owner = nullptr;
    Task task;
    bool killed = false;
    bool running = false;
};

// Each service the caller leaves null is replaced by an in-memory one that the engine owns. The
// ones passed in are held as plain pointers, so they must outlive their use here.
Engine::Engine(Services services) : services_(services) {
    if (!services_.plain) services_.plain = (ownPlain_ = std::make_unique<MemoryStore>()).get();
    if (!services_.secure) services_.secure = (ownSecure_ = std::make_unique<MemoryStore>()).get();
    if (!services_.resources) services_.resources = (ownResources_ = std::make_unique<MemoryResources>()).get();
    if (!services_.http) services_.http = (ownHttp_ = std::make_unique<MemoryHttp>()).get();
    if (!services_.platform) services_.platform = (ownPlatform_ = std::make_unique<MemoryPlatform>()).get();
    if (!services_.settings) services_.settings = (ownSettings_ = std::make_unique<MemorySettings>()).get();
    if (!services_.social) services_.social = (ownSocial_ = std::make_unique<MemorySocial>()).get();
    if (!services_.background) services_.background = (ownBackground_ = std::make_unique<InlineBackgroundWork>()).get();
    // An unnamed scene with handle 0 takes the root objects created before any load; loadedScenes
    // leaves it out because its name is empty.
    scenes_.push_back(SceneState{"", 0, {}});
    persistent_.handle = kPersistentScene;
}

Engine::~Engine() {
    // Sequences go first, while the components their coroutines may refer to still exist.
    sequences_.clear();
    for (auto& o : objects_)
        for (auto& c : o->components_)
            if (c->awoken_ && !c->destroyed_) {
                c->destroyed_ = true;
                // A destructor must not let an exception out, so a throwing onDestroy is dropped
                // and the remaining components still get their call.
                try {
                    c->onDestroy();
                } catch (...) {
                }
            }
    objects_.clear();
}

// A null entry means no change, so one service can be swapped without naming the others.
void Engine::setServices(const Services& s) {
    if (s.plain) services_.plain = s.plain;
    if (s.secure) services_.secure = s.secure;
    if (s.resources) services_.resources = s.resources;
    if (s.http) services_.http = s.http;
    if (s.platform) services_.platform = s.platform;
    if (s.settings) services_.settings = s.settings;
    if (s.social) services_.social = s.social;
    if (s.background) services_.background = s.background;
}

// ---- scenes ----

void Engine::registerScene(const std::string& name, SceneBuilder build) {
    // Registering a known name replaces its builder but keeps its build position, so loads by
    // index still reach the same scene name.
    for (auto& [n, b] : builders_)
        if (n == name) {
            b = std::move(build);
            return;
        }
    builders_.emplace_back(name, std::move(build));
    buildOrder_.push_back(name);
}

bool Engine::hasScene(const std::string& name) const {
    return std::any_of(builders_.begin(), builders_.end(), [&](auto& b) { return b.first == name; });
}

void Engine::loadScene(const std::string& name) {
    if (!hasScene(name)) {
        log_.write("Scene '" + name + "' couldn't be loaded: it is not a scene of the build");
        return;
    }
    // The load is carried out at the end of a frame, when no component is executing; a second
    // request before then replaces this one.
    pendingLoad_ = name;
}

void Engine::loadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildOrder_.size())) {
        log_.write("Scene at build position " + std::to_string(buildIndex) + " couldn't be loaded: no such position");
        return;
    }
    loadScene(buildOrder_[static_cast<std::size_t>(buildIndex)]);
}

std::shared_ptr<AsyncLoad> Engine::loadSceneAsync(const std::string& name, bool additive) {
    auto load = std::make_shared<AsyncLoad>();
    load->scene = name;
    load->additive = additive;
    load->requestedFrame = time_.frameCount;
    if (!hasScene(name)) {
        log_.write("Scene '" + name + "' couldn't be loaded: it is not a scene of the build");
        return load;  // never done, as an engine would leave it
    }
    asyncLoads_.push_back(load);
    return load;
}

bool Engine::loadSceneNow(const std::string& name) {
    // Refused during a frame, because unloading frees components that the frame's loops still
    // point to.
    if (!hasScene(name) || inFrame_) return false;
    pendingLoad_.clear();
    unloadAll(false);
    buildScene(name, false);
    return true;
}

std::string Engine::activeScene() const { return scenes_.empty() ? std::string() : scenes_.front().name; }

std::vector<std::string> Engine::loadedScenes() const {
    std::vector<std::string> out;
    for (auto& s : scenes_)
        if (!s.name.empty()) out.push_back(s.name);
    return out;
}

// Persistent objects go too, and shared values and the clock return to their beginnings. The id
// counter is left running, so an id kept from before the reset does not match a new object.
void Engine::resetWorld() {
    pendingLoad_.clear();
    asyncLoads_.clear();
    delayedDestroy_.clear();
    unloadAll(true);
    scenes_.clear();
    scenes_.push_back(SceneState{"", 0, {}});
    targetScene_ = 0;
    SharedValues::resetAll();
    time_ = Time{};
    storesReported_ = false;
}

void Engine::buildScene(const std::string& name, bool additive) {
    auto it = std::find_if(builders_.begin(), builders_.end(), [&](auto& b) { return b.first == name; });
    if (it == builders_.end()) return;
    if (!additive) scenes_.clear();
    scenes_.push_back(SceneState{name, nextSceneHandle_++, {}});
    sceneStarting_ = true;
    int saved = targetScene_;
    // Parentless objects made by the builder join the scene named by targetScene_. An additive
    // build puts the former target back afterwards; a full one leaves the new scene as the target.
    targetScene_ = scenes_.back().handle;
    bool wasBuilding = building_;
    // While this is set, awakeNow only queues components. Their awake calls come after the builder
    // returns and can therefore look up objects that were created later in the same scene.
    building_ = true;
    try {
        it->second(*this);
    } catch (const std::exception& e) {
        // A builder that throws does not undo its work: the objects it made so far stay, awake and
        // get the scene-loaded call.
        log_.write("Scene '" + name + "' failed to build: " + e.what());
    }
    building_ = wasBuilding;
    targetScene_ = additive ? saved : scenes_.front().handle;
    if (!building_) awakePending();
    notifySceneLoaded(name);
}

void Engine::notifySceneLoaded(const std::string& name) {
    // The count is taken beforehand, so components added by these callbacks are not notified.
    // Indexing keeps working when such an addition makes the vector reallocate.
    std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (!c->awoken_ || c->destroyed_ || !c->object_->activeInHierarchy()) continue;
        try {
            c->onSceneLoaded(name);
        } catch (...) {
            reportException(*c, "onSceneLoaded", std::current_exception());
        }
    }
}

void Engine::unloadAll(bool includePersistent) {
    for (auto& o : objects_)
        if (includePersistent || o->scene_ != kPersistentScene) markDestroy(*o);
    removeDestroyed();
}

std::vector<GameObject*>* Engine::rootsOf(int scene) {
    if (scene == kPersistentScene) return &persistent_.roots;
    for (auto& s : scenes_)
        if (s.handle == scene) return &s.roots;
    return nullptr;
}

// ---- objects ----

GameObject& Engine::makeObject(const std::string& name, GameObject* parent, bool isTemplate) {
    auto obj = std::make_unique<GameObject>(*this, nextId_++, name);
    // The reference stays valid when objects_ grows, since the vector moves its unique_ptrs and
    // not the objects.
    GameObject& ref = *obj;
    objects_.push_back(std::move(obj));
    ref.template_ = isTemplate || (parent && parent->template_);
    if (parent) {
        ref.parent_ = parent;
        ref.scene_ = parent->scene_;
        parent->children_.push_back(&ref);
    } else {
        ref.scene_ = targetScene_;
        // Template roots are kept apart from scene roots, so forEachObject and the searches built
        // on it do not meet them, and awakeNow skips their components.
        if (ref.template_) {
            templates_.push_back(&ref);
        } else if (auto* roots = rootsOf(targetScene_)) {
            roots->push_back(&ref);
        }
    }
    return ref;
}

GameObject& Engine::create(const std::string& name, GameObject* parent) { return makeObject(name, parent, false); }

GameObject& Engine::createTemplate(const std::string& name) { return makeObject(name, nullptr, true); }

GameObject& Engine::copyTree(const GameObject& src, GameObject* parent, bool isTemplate,
                             std::vector<Component*>& made) {
    GameObject& copy = makeObject(src.name_, parent, isTemplate);
    copy.tag_ = src.tag_;
    copy.active_ = src.active_;
    copy.localPosition = src.localPosition;
    copy.localScale = src.localScale;
    copy.size = src.size;
    for (auto& c : src.components_) {
        if (c->destroyed_) continue;
        auto cc = c->clone();
        // clone copies the fields but not the owner, so the new component has to be tied to its
        // object here. Registration is left to the caller, which gets the components in made,
        // parents before children.
        cc->object_ = &copy;
        made.push_back(cc.get());
        copy.components_.push_back(std::move(cc));
    }
    for (auto* ch : src.children_) copyTree(*ch, &copy, isTemplate, made);
    return copy;
}

GameObject& Engine::instantiate(const GameObject& original, Vec3 position, GameObject* parent) {
    std::vector<Component*> made;
    GameObject& copy = copyTree(original, parent, false, made);
    if (parent) copy.setPosition(position);
    else copy.localPosition = position;
    // All copies are registered before the first awake, so each awake finds the complete tree with
    // its components listed. Those on inactive objects are registered but not awoken here.
    for (auto* c : made) registerComponent(*c);
    for (auto* c : made)
        if (c->object_->activeInHierarchy()) awakeNow(*c);
    return copy;
}

void Engine::registerComponent(Component& c) {
    // Rising numbers record creation order, which removeDestroyed uses to order the onDestroy
    // calls; components_ itself gives the update order.
    c.order_ = nextOrder_++;
    components_.push_back(&c);
}

void Engine::awakeNow(Component& c) {
    if (c.awoken_ || c.object_->template_) return;
    if (building_) {
        // The search keeps a component from being queued twice when it is reached by more than one
        // path during a build.
        if (std::find(pendingAwake_.begin(), pendingAwake_.end(), &c) == pendingAwake_.end()) pendingAwake_.push_back(&c);
        return;
    }
    // Set before the call, so an awake that leads back here is not run a second time.
    c.awoken_ = true;
    try {
        c.awake();
    } catch (...) {
        reportException(c, "awake", std::current_exception());
    }
}

void Engine::awakePending() {
    // The list is moved out first, so anything queued by an awake call goes into a fresh list and
    // cannot disturb this loop.
    auto pending = std::move(pendingAwake_);
    pendingAwake_.clear();
    for (auto* c : pending)
        if (!c->destroyed_ && c->object_->activeInHierarchy()) awakeNow(*c);
}

void Engine::destroy(GameObject& obj) { markDestroy(obj); }

void Engine::destroy(GameObject& obj, double delaySeconds) {
    if (delaySeconds <= 0) return markDestroy(obj);
    // The due time is in scaled time: at time scale 0.5, a delay of 1 s takes 2 real seconds, and
    // at 0 it does not run down. The id is stored because the object may be removed earlier by
    // other means.
    delayedDestroy_.emplace_back(obj.id_, time_.time + delaySeconds);
}

void Engine::destroy(Component& c) {
    if (c.destroyed_ || c.pendingDestroy_) return;
    c.pendingDestroy_ = true;
    anyDestroyed_ = true;
    stopSequences(c);
}

void Engine::markDestroy(GameObject& obj) {
    if (obj.pendingDestroy_) return;
    // The mark stops sequences at once but frees nothing: pointers to the object hold until
    // removeDestroyed. The early return above also ends the recursion at a subtree whose root is
    // already marked.
    obj.pendingDestroy_ = true;
    anyDestroyed_ = true;
    for (auto& c : obj.components_) stopSequences(*c);
    for (auto* ch : obj.children_) markDestroy(*ch);
}

void Engine::detach(GameObject& obj) {
    auto drop = [&](std::vector<GameObject*>& v) { v.erase(std::remove(v.begin(), v.end(), &obj), v.end()); };
    if (obj.parent_) {
        drop(obj.parent_->children_);
        obj.parent_ = nullptr;
    } else if (obj.template_) {
        drop(templates_);
    } else if (auto* roots = rootsOf(obj.scene_)) {
        drop(*roots);
    }
}

void Engine::removeDestroyed() {
    if (!anyDestroyed_) return;
    // Cleared before the callbacks, so that an onDestroy which marks something raises it again for
    // the next pass.
    anyDestroyed_ = false;
    // Only what is marked now goes; what an onDestroy marks goes in the next pass.
    std::vector<GameObject*> dyingObjects;
    std::vector<Component*> dying;
    for (auto& o : objects_) {
        if (o->pendingDestroy_) dyingObjects.push_back(o.get());
        for (auto& c : o->components_)
            if (o->pendingDestroy_ || c->pendingDestroy_ || c->destroyed_) dying.push_back(c.get());
    }
    // onDestroy calls follow creation order, not the order of objects in the store.
    std::sort(dying.begin(), dying.end(), [](auto* a, auto* b) { return a->order_ < b->order_; });
    for (auto* c : dying) {
        // A component that was never awoken is removed without an onDestroy call, so awake and
        // onDestroy stay paired.
        bool wasAwake = c->awoken_ && !c->destroyed_;
        c->destroyed_ = true;
        stopSequences(*c);
        if (!wasAwake) continue;
        try {
            c->onDestroy();
        } catch (...) {
            reportException(*c, "onDestroy", std::current_exception());
        }
    }
    // Finished sequences are erased before their owners are freed, since each holds a plain
    // pointer to its owner.
    std::erase_if(sequences_, [](auto& s) { return s->killed && !s->running; });
    // Sorted again, now by address, because the binary search below compares pointers and creation
    // order would make it miss entries.
    std::sort(dying.begin(), dying.end());
    auto isDying = [&](Component* c) { return std::binary_search(dying.begin(), dying.end(), c); };
    std::erase_if(components_, isDying);
    // Detaching needs the parent links, so it must come before the objects are erased at the end.
    for (auto* o : dyingObjects) detach(*o);
    std::sort(dyingObjects.begin(), dyingObjects.end());
    auto objectDying = [&](GameObject* o) { return std::binary_search(dyingObjects.begin(), dyingObjects.end(), o); };
    for (auto& o : objects_)
        if (!objectDying(o.get())) std::erase_if(o->components_, [&](auto& c) { return isDying(c.get()); });
    std::erase_if(objects_, [&](auto& o) { return objectDying(o.get()); });
}

void Engine::dontDestroyOnLoad(GameObject& obj) {
    // The whole tree moves, even when a child was passed in: a child left in the scene would be
    // unloaded apart from its parent.
    GameObject* root = &obj;
    while (root->parent_) root = root->parent_;
    if (root->scene_ == kPersistentScene || root->template_) return;
    detach(*root);
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->scene_ = kPersistentScene;
        for (auto* ch : o->children_) stack.push_back(ch);
    }
    persistent_.roots.push_back(root);
}

// ---- look-ups ----

void Engine::forEachObject(const std::function<void(GameObject&)>& fn) const {
    // Depth first with a stack of its own, in place of recursion. Children are pushed in reverse
    // to be visited in sibling order: a root with children A and C, where A holds B, gives root,
    // A, B, C. The callback must not add or remove roots, as that would invalidate the loop over
    // them.
    std::vector<GameObject*> stack;
    auto walk = [&](const std::vector<GameObject*>& roots) {
        for (auto* r : roots) {
            stack.push_back(r);
            while (!stack.empty()) {
                GameObject* o = stack.back();
                stack.pop_back();
                fn(*o);
                for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
            }
        }
    };
    for (auto& s : scenes_) walk(s.roots);
    walk(persistent_.roots);
}

std::vector<GameObject*> Engine::roots() const {
    std::vector<GameObject*> out;
    for (auto& s : scenes_) out.insert(out.end(), s.roots.begin(), s.roots.end());
    out.insert(out.end(), persistent_.roots.begin(), persistent_.roots.end());
    return out;
}

std::vector<GameObject*> Engine::persistentRoots() const { return persistent_.roots; }

GameObject* Engine::find(std::string_view path) const {
    if (path.empty()) return nullptr;
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    // Roots get the first chance, then objects at any depth in walk order. A match on the first
    // name whose remaining path fails does not end the search, and inactive objects are considered
    // too.
    for (auto* r : roots())
        if (r->name_ == first)
            if (auto* hit = r->find(rest)) return hit;
    GameObject* found = nullptr;
    forEachObject([&](GameObject& o) {
        if (!found && o.name_ == first) found = o.find(rest);
    });
    return found;
}

GameObject* Engine::findByName(std::string_view name) const {
    GameObject* found = nullptr;
    forEachObject([&](GameObject& o) {
        if (!found && o.name_ == name) found = &o;
    });
    return found;
}

std::vector<GameObject*> Engine::findWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    forEachObject([&](GameObject& o) {
        // Unlike find and findByName, the tag searches skip inactive objects, so hiding an object
        // also takes it out of counts made by tag.
        if (o.tag_ == tag && o.activeInHierarchy()) out.push_back(&o);
    });
    return out;
}

GameObject* Engine::findWithTagFirst(std::string_view tag) const {
    GameObject* found = nullptr;
    forEachObject([&](GameObject& o) {
        if (!found && o.tag_ == tag && o.activeInHierarchy()) found = &o;
    });
    return found;
}

GameObject* Engine::findById(GameObject::Id id) const {
    for (auto& o : objects_)
        if (o->id_ == id) return o.get();
    return nullptr;
}

Component* Engine::findComponent(std::string_view typeName) const {
    Component* found = nullptr;
    forEachObject([&](GameObject& o) {
        if (!found) found = o.getByTypeName(typeName);
    });
    return found;
}

// ---- input ----

Camera* Engine::mainCamera() const {
    Camera* any = nullptr;
    Camera* tagged = nullptr;
    // An enabled camera tagged "MainCamera" wins wherever it stands in the walk; otherwise the
    // first enabled one on an active object serves. The result is null when there is none.
    forEachObject([&](GameObject& o) {
        if (tagged || !o.activeInHierarchy()) return;
        if (auto* c = o.get<Camera>(); c && c->enabled) {
            if (o.tag_ == "MainCamera") tagged = c;
            else if (!any) any = c;
        }
    });
    return tagged ? tagged : any;
}

// There is one slot for a press, so a later press queued before the same frame replaces it,
// whether given in world or screen units.
void Engine::queuePress(Vec2 world) {
    queuedPress_ = true;
    queuedWorldPress_ = true;
    queuedWorld_ = world;
}

void Engine::queueScreenPress(Vec2 screen) {
    queuedPress_ = true;
    queuedWorldPress_ = false;
    queuedScreen_ = screen;
}

void Engine::queueRelease() { queuedRelease_ = true; }

void Engine::queueMove(Vec2 world) {
    // A move after a queued press belongs to that press; otherwise to the one held now,
    // which a release queued later ends only after it.
    if (queuedPress_) moveAfterPress_ = QueuedMove{true, world};
    else if (!queuedRelease_) moveBeforeRelease_ = QueuedMove{true, world};
}

void Engine::queueScreenMove(Vec2 screen) {
    if (queuedPress_) moveAfterPress_ = QueuedMove{false, screen};
    else if (!queuedRelease_) moveBeforeRelease_ = QueuedMove{false, screen};
}

void Engine::applyMove(const QueuedMove& m) {
    // A move without a held pointer is dropped. This is why runFrame applies one move before the
    // release and the other after the press.
    if (!pointer_.held) return;
    Camera* cam = mainCamera();
    if (m.world) {
        pointer_.world = {m.at.x, m.at.y, 0};
        pointer_.screen = cam ? cam->worldToScreen(pointer_.world) : m.at;
    } else {
        pointer_.screen = m.at;
        pointer_.world = cam ? cam->screenToWorld(m.at) : Vec3{m.at.x, m.at.y, 0};
    }
    pointer_.moved = true;
}

std::shared_ptr<ClickResult> Engine::queueClick(GameObject& obj) {
    // The result is shared with the caller, who can read it after the next frame has filled in
    // dispatched and accepted.
    auto r = std::make_shared<ClickResult>();
    queuedClicks_.emplace_back(obj.id_, r);
    return r;
}

void Engine::queuePointerDown(GameObject& obj) { queuedPointer_.emplace_back(obj.id_, true); }
void Engine::queuePointerUp(GameObject& obj) { queuedPointer_.emplace_back(obj.id_, false); }

void Engine::queueDrag(GameObject& obj, DragPhase phase, Vec2 position) {
    // Consecutive moves collapse into the latest position. No distance is lost, because
    // dispatchDrags measures from the last delivered point: from x 0, moves to 10 and then 30
    // arrive as one step of 30.
    if (phase == DragPhase::Move && !queuedDrags_.empty() && queuedDrags_.back().phase == DragPhase::Move) {
        queuedDrags_.back().position = position;
        return;
    }
    queuedDrags_.push_back({obj.id_, phase, position});
}

GameObject* Engine::dragTarget() const { return dragTarget_ ? findById(dragTarget_) : nullptr; }

void Engine::deliverDrag(GameObject& target, DragPhase phase, const DragEvent& ev) {
    std::vector<Component*> cs;
    // Handlers may add components to this object and make its vector reallocate, so the loop runs
    // over a copy of the pointers. Removed components stay in memory until the sweep, which keeps
    // the flags below readable.
    for (auto& c : target.components_) cs.push_back(c.get());
    for (auto* c : cs) {
        if (!c->awoken_ || c->destroyed_ || !c->enabled) continue;
        try {
            if (phase == DragPhase::Begin) c->onBeginDrag(ev);
            else if (phase == DragPhase::Move) c->onDrag(ev);
            else c->onEndDrag(ev);
        } catch (...) {
            reportException(*c, phase == DragPhase::Begin ? "onBeginDrag" : phase == DragPhase::Move ? "onDrag" : "onEndDrag",
                            std::current_exception());
        }
    }
}

void Engine::dispatchDrags() {
    auto drags = std::move(queuedDrags_);
    queuedDrags_.clear();
    for (const QueuedDrag& d : drags) {
        if (d.phase == DragPhase::Begin) {
            // A new drag closes the one still open, sending an end at its last position with a
            // zero delta, so a begin is not left without its end while the old target lives.
            if (GameObject* old = dragTarget(); old && !old->pendingDestroy_)
                deliverDrag(*old, DragPhase::End, DragEvent{dragLast_, {}, time_.unscaledTime});
            dragTarget_ = 0;
            GameObject* o = findById(d.object);
            if (!o || o->pendingDestroy_ || !o->activeInHierarchy() || covered(*o)) continue;
            // The drag goes to the nearest object, from the pressed one upwards, with a component
            // that takes drags. If the climb passes the root without finding one, no drag starts
            // and later moves are ignored.
            auto takes = [](const GameObject& g) {
                for (auto& c : g.components_)
                    if (c->awoken_ && !c->destroyed_ && c->enabled && c->takesDrags()) return true;
                return false;
            };
            while (o && !takes(*o)) o = o->parent_;
            if (!o) continue;
            dragTarget_ = o->id_;
            dragLast_ = d.position;
            deliverDrag(*o, DragPhase::Begin, DragEvent{d.position, {}, time_.unscaledTime});
            continue;
        }
        GameObject* target = dragTarget();
        if (!target || target->pendingDestroy_) {
            dragTarget_ = 0;
            continue;
        }
        // The delta is taken before dragLast_ moves on: from (10, 5) to (14, 3) it is (4, -2).
        DragEvent ev{d.position, {d.position.x - dragLast_.x, d.position.y - dragLast_.y}, time_.unscaledTime};
        dragLast_ = d.position;
        // Cleared before delivery, so during onEndDrag the engine already reports no drag in
        // progress, and a throwing handler cannot leave it open.
        if (d.phase == DragPhase::End) dragTarget_ = 0;
        deliverDrag(*target, d.phase, ev);
    }
}

const GameObject* Engine::topCover() const {
    const GameObject* top = nullptr;
    std::optional<int> topOrder;
    forEachObject([&](GameObject& o) {
        const auto* cover = o.get<ScreenCover>();
        if (!cover || !cover->enabled || !o.activeInHierarchy()) return;
        // A cover in the world lies under every canvas and covers no control.
        if (auto order = canvasOrderOf(o); order && (!topOrder || *order > *topOrder)) topOrder = order, top = &o;
    });
    return top;
}

std::optional<int> Engine::coverOrder() const {
    const GameObject* top = topCover();
    return top ? canvasOrderOf(*top) : std::nullopt;
}

bool Engine::coveredBy(std::optional<int> cover, const GameObject& control) {
    if (!cover) return false;
    // Only a lower canvas order counts as covered: under a cover of order 5, a control at 4 is
    // blocked and one at 5 or 6 is not. A control without a canvas order lies beneath any such
    // cover.
    auto order = canvasOrderOf(control);
    return !order || *order < *cover;
}

bool Engine::covered(const GameObject& control) const { return coveredBy(coverOrder(), control); }

GameObject* Engine::raycast2D(Vec2 world) const {
    GameObject* best = nullptr;
    float bestZ = 0;
    forEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        auto* col = o.get<Collider2D>();
        if (!col || !col->enabled || !col->contains(world)) return;
        float z = o.position().z;
        // The smallest z is taken as nearest. Equal depths go to the object met later in the walk,
        // so a later sibling wins over an earlier one.
        if (!best || z <= bestZ) best = &o, bestZ = z;
    });
    return best;
}

GameObject* Engine::raycast3D(Vec3 origin, Vec3 dir) const {
    GameObject* best = nullptr;
    float bestT = 0;
    forEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        auto* col = o.get<Collider3D>();
        if (!col || !col->enabled || col->isTrigger) return;
        // A negative distance means the ray missed. The smallest distance wins, ties keep the
        // first object met, and trigger zones do not stop the ray.
        float t = col->rayHit(origin, dir);
        if (t >= 0 && (!best || t < bestT)) best = &o, bestT = t;
    });
    return best;
}

void Engine::dispatchTriggers() {
    std::vector<Collider3D*> all;
    bool anyTrigger = false;
    forEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        if (auto* c = o.get<Collider3D>(); c && c->enabled) {
            all.push_back(c);
            anyTrigger = anyTrigger || c->isTrigger;
        }
    });
    // Pairs hold the zone's id first and the other object's second. They are compared with the
    // pairs of the previous frame: one missing now is an exit, a new one an enter, and one in both
    // a stay.
    std::vector<std::pair<GameObject::Id, GameObject::Id>> now;
    if (anyTrigger)
        for (auto* zone : all) {
            if (!zone->isTrigger) continue;
            for (auto* other : all)
                if (other != zone && &other->gameObject() != &zone->gameObject() && zone->overlaps(*other))
                    now.emplace_back(zone->gameObject().id_, other->gameObject().id_);
        }
    auto notify = [&](GameObject::Id a, GameObject::Id b, int kind) {
        GameObject* oa = findById(a);
        GameObject* ob = findById(b);
        // If either object has been freed since the last frame, neither side is notified, so an
        // exit does not follow such a removal.
        if (!oa || !ob) return;
        for (auto [self, other] : {std::pair{oa, ob}, std::pair{ob, oa}}) {
            std::vector<Component*> cs;
            for (auto& c : self->components_) cs.push_back(c.get());
            for (auto* c : cs) {
                if (!c->awoken_ || c->destroyed_ || !c->enabled) continue;
                try {
                    if (kind == 0) c->onTriggerEnter(*other);
                    else if (kind == 1) c->onTriggerStay(*other);
                    else c->onTriggerExit(*other);
                } catch (...) {
                    reportException(*c, "trigger", std::current_exception());
                }
            }
        }
    };
    auto has = [](const auto& v, const auto& p) { return std::find(v.begin(), v.end(), p) != v.end(); };
    // Exits are sent before enters and stays, so a component tracking a single occupant lets go of
    // the old one first. With no zones left, now is empty and the remaining contacts still get
    // their exits.
    for (auto& p : contacts_)
        if (!has(now, p)) notify(p.first, p.second, 2);
    for (auto& p : now) notify(p.first, p.second, has(contacts_, p) ? 1 : 0);
    contacts_ = std::move(now);
}

// ---- sequences ----

SequenceId Engine::startSequence(Component& owner, Task task) {
    if (!task.valid()) return 0;
    // The body has already run up to its first wait. If it finished there, nothing remains to
    // schedule, but an error it stored must still be logged.
    if (task.done()) {
        if (auto e = task.handle().promise().error) reportException(owner, "sequence", e);
        return 0;
    }
    if (owner.destroyed_) return 0;
    auto seq = std::make_unique<Sequence>();
    seq->id = nextSequence_++;
    seq->owner = &owner;
    seq->task = std::move(task);
    timeWait(seq->task.handle());
    SequenceId id = seq->id;
    sequences_.push_back(std::move(seq));
    return id;
}

void Engine::stopSequence(SequenceId id) {
    for (auto& s : sequences_)
        if (s->id == id) {
            // The entry stays in the list and is only flagged, as runSequences may be looping over
            // it. A coroutine that stops itself must not be freed while executing; runSequences
            // resets it after it returns.
            s->killed = true;
            if (!s->running) s->task.reset();
        }
}

void Engine::stopSequences(const Component& owner) {
    for (auto& s : sequences_)
        if (s->owner == &owner) {
            s->killed = true;
            if (!s->running) s->task.reset();
        }
}

void Engine::killSequencesOf(GameObject& obj) {
    for (auto& c : obj.components_) stopSequences(*c);
    for (auto* ch : obj.children_) killSequencesOf(*ch);
}

std::size_t Engine::runningSequences() const {
    return static_cast<std::size_t>(std::count_if(sequences_.begin(), sequences_.end(), [](auto& s) { return !s->killed; }));
}

// Gives the seconds of unscaled time until the engine next has timed work: 0 means the next frame,
// and no value means nothing timed is waiting. Frame and Until waits, once stamped by timeWait, do
// not count.
std::optional<double> Engine::nextTimedWake() const {
    if (!pendingLoad_.empty() || !asyncLoads_.empty()) return 0.0;
    // A component made since the last frame starts in the next one (as runFrame picks them).
    for (const Component* c : components_)
        if (!c->started_ && c->awoken_ && live(c)) return 0.0;
    std::optional<double> soonest;
    auto in = [&soonest](double seconds) { soonest = std::max(0.0, soonest ? std::min(*soonest, seconds) : seconds); };
    auto scaledAt = [&](double at) {
        // Turns a scaled moment into unscaled seconds: at time 10 with scale 0.5, a wake at 11 is
        // 2 s away. At scale 0 the moment does not come nearer, so it is left out.
        if (time_.timeScale > 0) in((at - time_.time) / time_.timeScale);
    };
    for (const auto& [id, at] : delayedDestroy_) scaledAt(at);
    for (const auto& s : sequences_) {
        if (s->killed || !s->task.valid()) continue;
        // A parent waiting on a child has no time of its own, so the chain is followed down to the
        // innermost wait.
        for (Task::Handle h = s->task.handle(); h && !h.done(); h = h.promise().child) {
            const auto& p = h.promise();
            if (p.fresh) in(0);  // not yet timed: the next frame times it
            else if (p.kind == Task::WaitKind::Seconds) scaledAt(p.wakeAt);
            else if (p.kind == Task::WaitKind::Realtime) in(p.wakeAt - time_.unscaledTime);
            else if (p.kind == Task::WaitKind::Child && (!p.child || p.child.done())) in(0);
            if (p.kind != Task::WaitKind::Child) break;
        }
    }
    return soonest;
}

void Engine::timeWait(Task::Handle h) {
    for (; h; h = h.promise().child) {
        auto& p = h.promise();
        if (p.fresh) {
            // Each wait is stamped once, with the frame and clock at which it began. Stamping it
            // again in later frames would keep pushing its end away.
            p.fresh = false;
            p.suspendFrame = time_.frameCount;
            if (p.kind == Task::WaitKind::Seconds) p.wakeAt = time_.time + p.seconds;
            if (p.kind == Task::WaitKind::Realtime) p.wakeAt = time_.unscaledTime + p.seconds;
        }
        if (p.kind != Task::WaitKind::Child) break;
    }
}

bool Engine::advance(Task::Handle h) {
    auto& p = h.promise();
    // A wait begun in this frame cannot end in it, so even a wait of 0 seconds lasts until the
    // next frame.
    bool later = time_.frameCount > p.suspendFrame;
    switch (p.kind) {
    case Task::WaitKind::Child:
        // The innermost coroutine is advanced first. When it finishes, its parent resumes within
        // the same call, so nesting adds no extra frame.
        if (p.child && !p.child.done() && !advance(p.child)) return false;
        break;
    case Task::WaitKind::Seconds:
        // The small tolerance absorbs rounding in summed frame times: ten steps of 0.1 add up to
        // 0.9999999999999999, and a wait until 1.0 would otherwise take an eleventh frame.
        if (!later || time_.time + kTimeEpsilon < p.wakeAt) return false;
        break;
    case Task::WaitKind::Realtime:
        if (!later || time_.unscaledTime + kTimeEpsilon < p.wakeAt) return false;
        break;
    case Task::WaitKind::Frame:
        if (!later) return false;
        break;
    case Task::WaitKind::Until:
        if (!later || !p.until || !(*p.until)()) return false;
        break;
    case Task::WaitKind::None:
        break;
    }
    // Reset before resuming, because the body records its next wait in the same promise.
    p.kind = Task::WaitKind::None;
    h.resume();
    if (!h.done()) timeWait(h);
    return h.done();
}

void Engine::runSequences() {
    // Sequences started by these bodies lie beyond this count and first advance in the next frame.
    // The pointer taken below survives growth of the vector, as it holds unique_ptrs.
    std::size_t n = sequences_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Sequence* s = sequences_[i].get();
        if (s->killed || !s->task.valid()) continue;
        s->running = true;
        bool finished = false;
        try {
            finished = advance(s->task.handle());
        } catch (...) {
            reportException(*s->owner, "sequence", std::current_exception());
            finished = true;
        }
        s->running = false;
        if (finished) {
            // Errors stored in the promise are read before the reset below, which frees the
            // promise along with the coroutine.
            if (auto e = s->task.handle().promise().error) reportException(*s->owner, "sequence", e);
            s->killed = true;
        }
        if (s->killed) s->task.reset();
    }
    std::erase_if(sequences_, [](auto& s) { return s->killed && !s->running; });
}

void Engine::refuseClick(GameObject& control) {
    std::vector<Component*> cs;
    // Gathers the control's components and then those of its ancestors before calling any, so
    // handlers that change the tree do not affect who is told.
    for (GameObject* o = &control; o; o = o->parent())
        for (auto& c : o->components_) cs.push_back(c.get());
    for (auto* c : cs) {
        if (!c->awoken_ || c->destroyed_ || !c->enabled) continue;
        try {
            c->onClickRefused(control);
        } catch (...) {
            reportException(*c, "onClickRefused", std::current_exception());
        }
    }
}

void Engine::reportException(const Component& c, const char* where, std::exception_ptr e) {
    std::string what = "unknown exception";
    try {
        // An exception_ptr cannot be inspected directly; rethrowing it gives access to the message
        // when it derives from std::exception.
        if (e) std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        what = ex.what();
    } catch (...) {
    }
    std::string path = c.object_ ? c.object_->path() : std::string("?");
    log_.write(std::string("Exception in ") + c.typeName() + " (" + where + ") on \"" + path + "\": " + what);
}

// ---- the frame ----

void Engine::runFrame(double dt) {
    inFrame_ = true;
    // Remembers whether the scene was fresh at the start, so the flag raised by a scene built
    // within this frame is not cleared before that scene has run once.
    const bool sceneStarting = sceneStarting_;
    time_.frameCount++;
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += dt;

    if (services_.http) services_.http->poll();
    if (services_.background) services_.background->poll();
    // Social calls complete from the transfers that just advanced, so a sequence waiting
    // on one sees it in this same frame.
    if (services_.social) services_.social->poll(time_.unscaledTime);

    // Input for the frame.
    pointer_.pressBegan = false;
    pointer_.released = false;
    pointer_.moved = false;
    // Input is applied as move, release, press, move. A held pointer thus ends at its last
    // position, and a release and a new press can share one frame, leaving the pointer held again.
    if (moveBeforeRelease_) applyMove(*std::exchange(moveBeforeRelease_, std::nullopt));
    if (queuedRelease_) {
        queuedRelease_ = false;
        if (pointer_.held) pointer_.released = true;
        pointer_.held = false;
    }
    if (queuedPress_) {
        queuedPress_ = false;
        Camera* cam = mainCamera();
        if (queuedWorldPress_) {
            pointer_.world = {queuedWorld_.x, queuedWorld_.y, 0};
            pointer_.screen = cam ? cam->worldToScreen(pointer_.world)
                                  : Vec2{queuedWorld_.x, queuedWorld_.y};
        } else {
            pointer_.screen = queuedScreen_;
            pointer_.world = cam ? cam->screenToWorld(queuedScreen_) : Vec3{queuedScreen_.x, queuedScreen_.y, 0};
        }
        pointer_.pressBegan = true;
        pointer_.held = true;
    }
    if (moveAfterPress_) applyMove(*std::exchange(moveAfterPress_, std::nullopt));
    dispatchTriggers();

    // Start of the components that existed when the frame began, before anything can
    // reach them: a control pressed in its first frame finds its component started.
    std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c->started_ || !c->awoken_ || !live(c)) continue;
        c->started_ = true;
        try {
            c->start();
        } catch (...) {
            reportException(*c, "start", std::current_exception());
        }
    }

    // UI clicks and pointer events.
    auto clicks = std::move(queuedClicks_);
    queuedClicks_.clear();
    for (auto& [id, result] : clicks) {
        result->dispatched = true;
        GameObject* o = findById(id);
        Button* b = o && !o->pendingDestroy_ ? o->get<Button>() : nullptr;
        result->accepted = b && !covered(*o) && b->click();
        // onClickRefused is sent only for a visible, uncovered, enabled button that is not
        // interactable. A click on a covered or vanished control fails silently, with accepted
        // left false.
        if (!result->accepted && b && b->enabled && !b->interactable && !covered(*o) && o->activeInHierarchy())
            refuseClick(*o);
    }
    auto pointerEvents = std::move(queuedPointer_);
    queuedPointer_.clear();
    for (auto& [id, down] : pointerEvents) {
        GameObject* o = findById(id);
        if (!o || !o->activeInHierarchy() || covered(*o)) continue;
        std::vector<Component*> cs;
        for (auto& c : o->components_) cs.push_back(c.get());
        for (auto* c : cs) {
            if (!c->awoken_ || c->destroyed_ || !c->enabled) continue;
            try {
                if (down) c->onPointerDown();
                else c->onPointerUp();
            } catch (...) {
                reportException(*c, down ? "onPointerDown" : "onPointerUp", std::current_exception());
            }
        }
    }
    dispatchDrags();

    // Update of the components that existed when the frame began.
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        // A component whose start has not run yet is skipped. The count from the start pass is
        // reused, so components created in this frame's callbacks get both start and update from
        // the next frame on.
        if (!c->started_ || !live(c)) continue;
        try {
            c->update();
        } catch (...) {
            reportException(*c, "update", std::current_exception());
        }
    }

    runSequences();
    // The scene built before this frame has started and run once; a load below starts anew.
    if (sceneStarting) sceneStarting_ = false;

    // Background loads finished: activate them.
    if (!asyncLoads_.empty()) {
        // Works on a copy, since entries are erased inside the loop and a scene being built may
        // ask for another load.
        auto loads = asyncLoads_;
        for (auto& l : loads) {
            // A load requested in this frame waits for a later one, and one whose activation is
            // held back stays in the list until it is allowed.
            if (l->isDone || !l->allowSceneActivation || time_.frameCount <= l->requestedFrame) continue;
            std::erase(asyncLoads_, l);
            if (!l->additive) unloadAll(false);
            buildScene(l->scene, l->additive);
            // Set after the scene is built; sequences have already run in this frame, so one
            // waiting for it carries on in the next.
            l->isDone = true;
        }
    }

    if (!delayedDestroy_.empty()) {
        // Entries not yet due are gathered at the front and due ones at the back, so the due ones
        // can be handled and erased as one range.
        auto due = std::partition(delayedDestroy_.begin(), delayedDestroy_.end(),
                                  [&](auto& d) { return time_.time + kTimeEpsilon < d.second; });
        for (auto it = due; it != delayedDestroy_.end(); ++it)
            if (auto* o = findById(it->first)) markDestroy(*o);
        delayedDestroy_.erase(due, delayedDestroy_.end());
    }
    removeDestroyed();

    if (!pendingLoad_.empty()) {
        // The request is emptied before building, so a loadScene made by an awake in the new scene
        // is kept for the end of the next frame.
        std::string name = std::exchange(pendingLoad_, {});
        unloadAll(false);
        buildScene(name, false);
    }
    checkStores();
    inFrame_ = false;
}

void Engine::checkStores() {
    if (storesReported_) return;
    bool plainOk = !services_.plain || services_.plain->durable();
    bool secureOk = !services_.secure || services_.secure->durable();
    if (plainOk && secureOk) return;
    // Set before the callback, so the notice comes once even if the callback throws; resetWorld
    // allows it again.
    storesReported_ = true;
    log_.write(std::string("preferences: the ") + (plainOk ? "encrypted" : secureOk ? "plain" : "plain and encrypted") +
               " store cannot keep this run's values; the player is told once");
    if (storesNotDurable_) storesNotDurable_(*this);
}

}  // namespace eng
