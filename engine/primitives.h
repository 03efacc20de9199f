// The engine's built-in components: drawing, UI controls, animation, sound, colliders
// and the camera. They hold state the frontend draws and plays; the game's own logic
// never depends on how they are drawn.
#pragma once

#include "component.h"
#include "math.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

class SpriteRenderer : public ComponentOf<SpriteRenderer> {
public:
    static constexpr const char* kTypeName = "SpriteRenderer";
    std::string sprite;
    Color color;
    int sortingOrder = 0;
    void inspect(Inspector& in) override;
};

class Text : public ComponentOf<Text> {
public:
    static constexpr const char* kTypeName = "Text";
    std::string text;
    int fontSize = 14;
    Color color{0.1f, 0.1f, 0.15f, 1};
    std::string font;  // empty: the game's default font
    void inspect(Inspector& in) override;
};

class Image : public ComponentOf<Image> {
public:
    static constexpr const char* kTypeName = "Image";
    std::string sprite;
    Color color;
    float fillAmount = 1;
    void inspect(Inspector& in) override;
};

// A button calls its bound operation (a component's operation, by name, on a target
// object) when clicked while active and interactable.
class Button : public ComponentOf<Button> {
public:
    static constexpr const char* kTypeName = "Button";
    bool interactable = true;
    void bind(GameObject& target, std::string component, std::string operation);
    void unbind();
    [[nodiscard]] bool bound() const { return !operation_.empty(); }
    [[nodiscard]] const std::string& boundOperation() const { return operation_; }
    // The id of the object the operation is called on (0 when unbound).
    [[nodiscard]] unsigned long long boundTarget() const { return target_; }
    // Performs a click now; false when refused (inactive, not interactable, unbound, or
    // the bound operation could not be found).
    bool click();
    void inspect(Inspector& in) override;

private:
    unsigned long long target_ = 0;
    std::string component_;
    std::string operation_;
};

// Calls bound operations (a component's operation, by name, on a target object) when
// the pointer is pressed on this control and when that press is released, wherever the
// release happens; for controls that act while held.
class EventTrigger : public ComponentOf<EventTrigger> {
public:
    static constexpr const char* kTypeName = "EventTrigger";
    void bindDown(GameObject& target, std::string component, std::string operation);
    void bindUp(GameObject& target, std::string component, std::string operation);
    void onPointerDown() override;
    void onPointerUp() override;

private:
    struct Binding {
        unsigned long long target = 0;
        std::string component, operation;
    };
    void call(const Binding& b);
    Binding down_, up_;
};

// A one-line text field. `setText` is the program's direct set (it keeps to the limit
// only); keyboard entry goes through `typeText` and `backspace`, which also keep to
// `allowed`. The frontend gives the keyboard to the input the player clicked last and
// shows `text`, or `placeholder` while it is empty, in `fontSize` and `color`.
class TextInput : public ComponentOf<TextInput> {
public:
    static constexpr const char* kTypeName = "TextInput";
    std::string text;
    std::string placeholder;
    int characterLimit = 0;  // 0: no limit, in characters
    std::string allowed;     // the characters keyboard entry may add; empty: any printable
    bool interactable = true;
    bool focused = false;    // keyboard entry goes here
    int fontSize = 40;
    Color color{0.1f, 0.1f, 0.15f, 1};
    void setText(const std::string& t);
    // Appends typed or pasted UTF-8 text: control characters (line ends, tabs), bytes
    // that are not UTF-8 and characters outside `allowed` are dropped, and entry stops
    // at the limit. False when nothing was added.
    bool typeText(std::string_view typed);
    // Removes the last character; false when the text is empty.
    bool backspace();
    [[nodiscard]] int characters() const;
    void inspect(Inspector& in) override;
};

// A scrolling view: its `content` (a child taller than the view's own size) is placed so
// that normalised position y 1 shows the content's top and 0 its bottom. A drag moves
// it (when the content is taller than the view), and its release lets it glide on.
// With `contentDriven` set, another component (a pager) places the content: the view
// neither lays it out nor lets it glide, and a drag moves the content itself, in its
// parent's units, along the enabled axes.
class ScrollView : public ComponentOf<ScrollView> {
public:
    static constexpr const char* kTypeName = "ScrollView";
    Vec2 normalizedPosition{0, 1};  // 0..1 on each axis; y 1 is the top
    Vec2 velocity;                  // normalised units per unscaled second
    bool horizontal = false;
    bool vertical = true;
    bool contentDriven = false;
    GameObject* content = nullptr;
    // Places the content for the current position; done every frame by update().
    void layout();
    void update() override;
    // Whether a drag can move anything: a driven content, or one taller than the view.
    [[nodiscard]] bool takesDrags() const override;
    void onBeginDrag(const DragEvent& ev) override;
    void onDrag(const DragEvent& ev) override;
    void onEndDrag(const DragEvent& ev) override;
    void inspect(Inspector& in) override;

private:
    [[nodiscard]] float travel() const;
    float dragSpeed_ = 0;  // normalised units per unscaled second of the last move
    double lastDragTime_ = 0;
};

// A canvas groups UI; screen-space canvases are drawn over the world, by sorting order.
// A canvas in world units places and sizes its children in the main camera's world
// units (kCanvasUnitsPerWorldUnit canvas units each) instead of canvas units, and is
// still drawn with the other screen canvases by its sorting order.
class Canvas : public ComponentOf<Canvas> {
public:
    static constexpr const char* kTypeName = "Canvas";
    static constexpr float kCanvasUnitsPerWorldUnit = 120;
    // Half the reference frame's height in those world units (1920 canvas units tall):
    // the camera size that shows the frame's world units as the world's own.
    static constexpr float kReferenceHalfHeight = 8;
    bool screenSpace = true;
    bool worldUnits = false;
    int sortingOrder = 0;
    GameObject* worldCamera = nullptr;
    void inspect(Inspector& in) override;
};

// While its object is active, it covers the whole screen for presses: the controls of
// every canvas of a lower sorting order than its own canvas (and of the world) take no
// click; in the window the press goes to the world instead, where the game reads it.
class ScreenCover : public ComponentOf<ScreenCover> {
public:
    static constexpr const char* kTypeName = "ScreenCover";
};

// The sorting order of the screen-space canvas `obj` is drawn on (the outermost enabled
// one on it or above it), or nullopt for an object of the world.
[[nodiscard]] std::optional<int> canvasOrderOf(const GameObject& obj);

// Where an object stands in the main camera's world: an object of the world, its
// position; under a screen canvas, the world point the camera shows where the object is
// drawn: its offset from the canvas's centre in canvas units over
// kCanvasUnitsPerWorldUnit (under a canvas in world units, the offset as it is), scaled by
// the camera's size over kReferenceHalfHeight, from the camera's centre.
[[nodiscard]] Vec3 worldPointOf(const GameObject& obj);
// Moves an object so that worldPointOf gives `world` (its z is kept).
void placeAtWorldPoint(GameObject& obj, Vec3 world);

// Calls the operation `operation` of the component `component` on `target`, as a button
// bound to it would. False (and logged) when there is no such object, component or
// operation; an exception inside it is reported as the engine reports them.
bool invokeOperation(GameObject* target, const std::string& component, const std::string& operation);

// Plays animation states by name. A replay restarts the state from its first frame.
// "Fondu" and "UnFondu" also set the alpha of the object's sprite colour (to kFadedAlpha
// and back to 1), as the night reads it.
class Animator : public ComponentOf<Animator> {
public:
    static constexpr const char* kTypeName = "Animator";
    static constexpr float kFadedAlpha = 0.25f;
    void play(const std::string& state);
    [[nodiscard]] const std::string& lastState() const { return last_; }
    [[nodiscard]] int plays() const { return plays_; }
    [[nodiscard]] int plays(const std::string& state) const;
    [[nodiscard]] const std::map<std::string, int>& counts() const { return counts_; }
    // Scaled and unscaled engine time at which the last state started.
    [[nodiscard]] double startedAt() const { return startedAt_; }
    [[nodiscard]] double startedAtUnscaled() const { return startedAtUnscaled_; }
    float speed = 1;
    void inspect(Inspector& in) override;

private:
    std::string last_;
    int plays_ = 0;
    std::map<std::string, int> counts_;
    double startedAt_ = 0;
    double startedAtUnscaled_ = 0;
};

// Feedback drawn on an object that nothing of the game reads back: it changes no tag,
// animation state, sound or rule, only how the frontend draws the object. Times are
// scaled engine time, as the animations'.
class Feedback : public ComponentOf<Feedback> {
public:
    static constexpr const char* kTypeName = "Feedback";
    // The picked choice: lifted, with a ring round it. `raisedAt` is when it last changed.
    bool raised = false;
    double raisedAt = -1e9;
    // A choice not on offer: drawn greyed.
    bool greyed = false;
    // A refusal: the object and its children shake briefly from `shakenAt`.
    double shakenAt = -1e9;
    // A change of sprite drawn late (a ripple): while its animator has played no state
    // since (`heldPlays` states in all), the object shows `heldSprite` until
    // `heldUntil`, and the state that came with the change starts then.
    std::string heldSprite;
    double heldFrom = 0, heldUntil = 0;
    int heldPlays = -1;

    // Raises or lowers it at `now`; the same value again changes nothing.
    void setRaised(bool on, double now);
    void shake(double now) { shakenAt = now; }
    // Draws `previous` until `now + delay` for the change just made on the object (its
    // sprite set, its state played).
    void holdSprite(const std::string& previous, double now, double delay);
    void inspect(Inspector& in) override;
};

// Plays `state` on the animator of `obj`, or with `orChild` on the first animator found
// on it or under it. False when there is no object or no animator.
bool playState(GameObject* obj, const std::string& state, bool orChild = false);

// Plays one-shot clips and a looping clip. A muted source plays nothing.
class AudioSource : public ComponentOf<AudioSource> {
public:
    static constexpr const char* kTypeName = "AudioSource";
    std::string clip;
    float volume = 1;
    bool mute = false;
    bool loop = false;
    void playOneShot(const std::string& clipName, float volumeScale = 1);
    void play();
    void stop();
    [[nodiscard]] bool isPlaying() const { return playing_; }
    void inspect(Inspector& in) override;

private:
    bool playing_ = false;
};

// An axis-aligned box in the object's plane, hit by 2D ray tests.
class Collider2D : public ComponentOf<Collider2D> {
public:
    static constexpr const char* kTypeName = "Collider2D";
    Vec2 size{1, 1};
    Vec2 offset;
    [[nodiscard]] bool contains(Vec2 world) const;
};

// An axis-aligned box in 3D; a trigger box reports what enters, stays and leaves it.
class Collider3D : public ComponentOf<Collider3D> {
public:
    static constexpr const char* kTypeName = "Collider3D";
    Vec3 size{1, 1, 1};
    Vec3 offset;
    bool isTrigger = false;
    [[nodiscard]] bool overlaps(const Collider3D& o) const;
    // Distance along the ray to the box's entry, or a negative value when missed.
    [[nodiscard]] float rayHit(Vec3 origin, Vec3 dir) const;
};

// An orthographic camera looking along +z. Screen coordinates are pixels from the
// bottom-left corner of the screen.
class Camera : public ComponentOf<Camera> {
public:
    static constexpr const char* kTypeName = "Camera";
    float orthographicSize = 5;  // half the visible height, in world units
    float nearClip = 0.3f;
    Color background{0.1f, 0.1f, 0.15f, 1};
    [[nodiscard]] Vec2 worldToScreen(Vec3 world) const;
    [[nodiscard]] Vec3 screenToWorld(Vec2 screen, float z = 0) const;
    // The point on the near plane under a screen position.
    [[nodiscard]] Vec3 nearPlanePoint(Vec2 screen) const;
    void inspect(Inspector& in) override;
};

}  // namespace eng
