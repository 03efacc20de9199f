// The engine: owns the scene objects, runs the frame loop, loads scenes, dispatches
// input and resumes timed sequences. Headless and deterministic: time advances only
// by the frame time it is given.
#pragma once

#include "log.h"
#include "math.h"
#include "object.h"
#include "random.h"
#include "services.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class Camera;
class MemoryStore;
class MemoryResources;
class MemoryHttp;
class MemoryPlatform;
class MemorySettings;
class BackgroundWork;
class MemorySocial;

struct Time {
    double time = 0;           // scaled seconds since the engine started
    double deltaTime = 0;      // scaled seconds of this frame
    double unscaledTime = 0;
    double unscaledDeltaTime = 0;
    double timeScale = 1;      // 0 pauses everything timed in scaled seconds
    long long frameCount = 0;  // number of the frame being run (first frame is 1)
};

// The primary press of this frame (touch or left mouse button).
struct PointerInput {
    bool pressBegan = false;  // a press began this frame
    bool held = false;        // the pointer is down
    bool released = false;    // the press ended this frame
    bool moved = false;       // the held pointer moved this frame (it may have ended too)
    Vec2 screen;
    Vec3 world;               // on the plane z = 0 of the main camera
};

// A scene load running in the background: done after at least one frame.
struct AsyncLoad {
    std::string scene;
    bool additive = false;
    bool allowSceneActivation = true;
    bool isDone = false;
    long long requestedFrame = 0;
};

struct SoundPlay {
    std::string source;  // path of the object carrying the audio source
    std::string clip;
    float volume = 1;
    bool loop = false;
};

enum class DragPhase { Begin, Move, End };

struct ClickResult {
    bool dispatched = false;
    bool accepted = false;
};

class Engine {
public:
    static constexpr int kPersistentScene = -1;
    using SceneBuilder = std::function<void(Engine&)>;

    explicit Engine(Services services = {});
    // Replaces the services given; null members leave the current ones.
    void setServices(const Services& services);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Scenes. Build positions follow registration order.
    void registerScene(const std::string& name, SceneBuilder build);
    [[nodiscard]] const std::vector<std::string>& buildScenes() const { return buildOrder_; }
    [[nodiscard]] bool hasScene(const std::string& name) const;
    // Replaces the loaded scenes at the end of the current frame.
    void loadScene(const std::string& name);
    void loadScene(int buildIndex);
    std::shared_ptr<AsyncLoad> loadSceneAsync(const std::string& name, bool additive = false);
    // Between frames only: replaces the loaded scenes now. False for an unknown scene.
    bool loadSceneNow(const std::string& name);
    [[nodiscard]] std::string activeScene() const;
    [[nodiscard]] std::vector<std::string> loadedScenes() const;
    // A new run of the app: removes every object, surviving ones too, and resets the
    // process-wide values.
    void resetWorld();

    // Objects. Objects made while a scene is built awake when the build is complete.
    GameObject& create(const std::string& name, GameObject* parent = nullptr);
    // A template is never updated nor found; copies are made from it.
    GameObject& createTemplate(const std::string& name);
    GameObject& instantiate(const GameObject& original, Vec3 position, GameObject* parent = nullptr);
    void destroy(GameObject& obj);
    void destroy(GameObject& obj, double delaySeconds);
    void destroy(Component& c);
    void dontDestroyOnLoad(GameObject& obj);

    // Look-ups by path or name see active and inactive objects; by tag, active only.
    [[nodiscard]] GameObject* find(std::string_view path) const;
    [[nodiscard]] GameObject* findByName(std::string_view name) const;
    [[nodiscard]] std::vector<GameObject*> findWithTag(std::string_view tag) const;
    [[nodiscard]] GameObject* findWithTagFirst(std::string_view tag) const;
    [[nodiscard]] GameObject* findById(GameObject::Id id) const;
    [[nodiscard]] Component* findComponent(std::string_view typeName) const;
    template <class T>
    [[nodiscard]] T* findObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        forEachObject([&](GameObject& o) {
            if (found || (!includeInactive && !o.activeInHierarchy())) return;
            found = o.get<T>();
        });
        return found;
    }
    // Every live object in scene order: the active scene, the other loaded scenes, then
    // the surviving objects; each root followed by its children, depth first.
    void forEachObject(const std::function<void(GameObject&)>& fn) const;
    [[nodiscard]] std::vector<GameObject*> roots() const;
    [[nodiscard]] std::vector<GameObject*> persistentRoots() const;

    // The frame.
    void runFrame(double dt);
    [[nodiscard]] bool inFrame() const { return inFrame_; }
    // A scene was built and has not yet run a frame: its components have not started, so
    // what it shows is what it was built with (texts not yet looked up, stored settings
    // not yet applied). Over at the end of its first frame.
    [[nodiscard]] bool sceneStarting() const { return sceneStarting_; }
    [[nodiscard]] const Time& time() const { return time_; }
    void setTimeScale(double s) { time_.timeScale = s < 0 ? 0 : s; }

    // Input, applied at the start of the next frame.
    void queuePress(Vec2 world);
    void queueScreenPress(Vec2 screen);
    void queueRelease();
    // The held primary press moved to a world point or a screen position. A move queued
    // after a press for the same frame lands after it; one queued before a release lands
    // before it. Moves of one frame are merged into the last; a move with no press held
    // or queued is dropped.
    void queueMove(Vec2 world);
    void queueScreenMove(Vec2 screen);
    std::shared_ptr<ClickResult> queueClick(GameObject& obj);
    void queuePointerDown(GameObject& obj);
    void queuePointerUp(GameObject& obj);
    // One drag at a time. Its beginning goes to the nearest object at or above `obj` that
    // takes drags (see Component::takesDrags) when it is active and not covered; moves
    // and the end go to that object while it lives. A beginning during a drag ends the
    // old one where it last was; moves and ends without a drag are dropped. Moves queued
    // one after another for the same frame are merged into the last.
    void queueDrag(GameObject& obj, DragPhase phase, Vec2 position);
    // The object taking the drag in progress, or nullptr.
    [[nodiscard]] GameObject* dragTarget() const;
    [[nodiscard]] const PointerInput& pointer() const { return pointer_; }
    void setScreenSize(int w, int h) { screenW_ = w, screenH_ = h; }
    [[nodiscard]] int screenWidth() const { return screenW_; }
    [[nodiscard]] int screenHeight() const { return screenH_; }
    [[nodiscard]] Camera* mainCamera() const;
    // The highest canvas order holding an active screen cover, or nullopt when nothing
    // covers the screen; and the first cover on a canvas of that order.
    [[nodiscard]] std::optional<int> coverOrder() const;
    [[nodiscard]] const GameObject* topCover() const;
    // A control lies under an active screen cover of a higher canvas: it takes no press.
    [[nodiscard]] bool covered(const GameObject& control) const;
    [[nodiscard]] static bool coveredBy(std::optional<int> cover, const GameObject& control);
    // The topmost active 2D collider under a world point (smallest z, then the last
    // in scene order), or nullptr.
    [[nodiscard]] GameObject* raycast2D(Vec2 world) const;
    // The nearest active 3D collider hit by a ray, or nullptr.
    [[nodiscard]] GameObject* raycast3D(Vec3 origin, Vec3 dir) const;

    // Sequences (owned by components; see Component::startSequence).
    SequenceId startSequence(Component& owner, Task task);
    void stopSequence(SequenceId id);
    void stopSequences(const Component& owner);
    [[nodiscard]] std::size_t runningSequences() const;
    // How long frames may stop before something the engine keeps is due, in unscaled
    // seconds from now: the soonest end of a sequence's timed wait or of a delayed
    // destroy; 0 when a scene load, a component's start or a resumption is due at the
    // next frame; nullopt
    // when nothing is timed. Waits for a frame or a condition are not timed: what they
    // wait for comes with input, a transfer or another timed change, or changes the
    // picture as it goes. While time is paused (scale 0) scaled waits are not timed.
    [[nodiscard]] std::optional<double> nextTimedWake() const;

    // Services and records.
    [[nodiscard]] Log& log() { return log_; }
    [[nodiscard]] Random& random() { return random_; }
    [[nodiscard]] const Services& services() const { return services_; }
    void recordSound(SoundPlay play) { sounds_.push_back(std::move(play)); }
    [[nodiscard]] const std::vector<SoundPlay>& sounds() const { return sounds_; }
    // Called once per run, at the end of the first frame in which a preference store
    // says it cannot keep what is written (see KeyValueStore::durable): the game tells
    // the player there.
    void onStoresNotDurable(std::function<void(Engine&)> handler) { storesNotDurable_ = std::move(handler); }
    // Logs an exception escaping a component, with the component's name.
    void reportException(const Component& c, const char* where, std::exception_ptr e);

private:
    struct Sequence;
    struct SceneState {
        std::string name;
        int handle = 0;
        std::vector<GameObject*> roots;
    };

    GameObject& makeObject(const std::string& name, GameObject* parent, bool isTemplate);
    GameObject& copyTree(const GameObject& src, GameObject* parent, bool isTemplate, std::vector<Component*>& made);
    void registerComponent(Component& c);
    void awakeNow(Component& c);
    void awakePending();
    void markDestroy(GameObject& obj);
    void removeDestroyed();
    void unloadAll(bool includePersistent);
    void buildScene(const std::string& name, bool additive);
    void detach(GameObject& obj);
    std::vector<GameObject*>* rootsOf(int scene);
    void runSequences();
    bool advance(Task::Handle h);
    void timeWait(Task::Handle h);
    void dispatchTriggers();
    void killSequencesOf(GameObject& obj);
    void notifySceneLoaded(const std::string& name);
    // Tells the components of a refused control and of its ancestors (onClickRefused).
    void refuseClick(GameObject& control);
    static bool live(const Component* c);
    void checkStores();
    friend class GameObject;
    friend class Component;

    Services services_;
    std::unique_ptr<MemoryStore> ownPlain_, ownSecure_;
    std::unique_ptr<MemoryResources> ownResources_;
    std::unique_ptr<MemoryHttp> ownHttp_;
    std::unique_ptr<MemoryPlatform> ownPlatform_;
    std::unique_ptr<MemorySettings> ownSettings_;
    std::unique_ptr<BackgroundWork> ownBackground_;
    std::unique_ptr<MemorySocial> ownSocial_;

    Log log_;
    Random random_;
    Time time_;
    bool inFrame_ = false;
    bool sceneStarting_ = false;
    bool building_ = false;
    std::vector<Component*> pendingAwake_;

    std::vector<std::string> buildOrder_;
    std::vector<std::pair<std::string, SceneBuilder>> builders_;
    std::vector<SceneState> scenes_;  // loaded scenes; the first is the active one
    SceneState persistent_;
    std::vector<GameObject*> templates_;
    int nextSceneHandle_ = 1;
    int targetScene_ = 0;  // scene that receives new root objects
    bool queuedWorldPress_ = false;
    Vec2 queuedWorld_;
    std::string pendingLoad_;
    std::vector<std::shared_ptr<AsyncLoad>> asyncLoads_;

    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
    std::vector<Component*> components_;               // creation order
    GameObject::Id nextId_ = 1;
    unsigned long long nextOrder_ = 1;
    std::vector<std::pair<GameObject::Id, double>> delayedDestroy_;
    bool anyDestroyed_ = false;

    std::vector<std::unique_ptr<Sequence>> sequences_;
    SequenceId nextSequence_ = 1;
    Component* runningOwner_ = nullptr;

    // Input for the next frame and for this one.
    bool queuedPress_ = false, queuedRelease_ = false;
    Vec2 queuedScreen_;
    struct QueuedMove {
        bool world = false;
        Vec2 at;
    };
    std::optional<QueuedMove> moveBeforeRelease_, moveAfterPress_;
    void applyMove(const QueuedMove& m);
    std::vector<std::pair<GameObject::Id, std::shared_ptr<ClickResult>>> queuedClicks_;
    std::vector<std::pair<GameObject::Id, bool>> queuedPointer_;  // true: down
    struct QueuedDrag {
        GameObject::Id object = 0;
        DragPhase phase = DragPhase::Move;
        Vec2 position;
    };
    std::vector<QueuedDrag> queuedDrags_;
    GameObject::Id dragTarget_ = 0;
    Vec2 dragLast_;
    void dispatchDrags();
    void deliverDrag(GameObject& target, DragPhase phase, const DragEvent& ev);
    PointerInput pointer_;
    int screenW_ = 540, screenH_ = 960;
    std::vector<std::pair<GameObject::Id, GameObject::Id>> contacts_;  // trigger zone, other

    std::vector<SoundPlay> sounds_;
    std::function<void(Engine&)> storesNotDurable_;
    bool storesReported_ = false;
};

}  // namespace eng
