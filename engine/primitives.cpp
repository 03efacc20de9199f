// The engine's built-in components.
#include "primitives.h"

#include "engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace eng {

namespace {
void colorField(Inspector& in, const std::string& name, Color& c) {
    // The getter holds a reference to the colour and formats it at each read, so it shows the
    // current value but must not be called after the component is gone.
    in.readOnly(name, [&c] {
        char buf[48];
        // Clamping comes before scaling so that each channel fits two hex digits: 0.5 gives 127.5,
        // rounded to 128 and printed as 80, while an unclamped 1.2 would give 306 and print three
        // digits.
        auto ch = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", ch(c.r), ch(c.g), ch(c.b), ch(c.a));
        return Value{std::string(buf)};
    });
}
}  // namespace

void SpriteRenderer::inspect(Inspector& in) {
    in.field("sprite", sprite);
    in.field("sortingOrder", sortingOrder);
    colorField(in, "color", color);
}

void Text::inspect(Inspector& in) {
    in.field("text", text);
    in.field("fontSize", fontSize);
    colorField(in, "color", color);
}

void Image::inspect(Inspector& in) {
    in.field("sprite", sprite);
    in.field("fillAmount", fillAmount);
    colorField(in, "color", color);
}

// The target is kept by id and the component by type name, and both are looked up at each click. A
// target that has been freed by then leads to a log line, not to a dangling pointer.
void Button::bind(GameObject& target, std::string component, std::string operation) {
    target_ = target.id();
    component_ = std::move(component);
    operation_ = std::move(operation);
}

void Button::unbind() {
    target_ = 0;
    component_.clear();
    operation_.clear();
}

bool Button::click() {
    // A button that is disabled, unbound or hidden refuses the click silently; a binding that
    // leads nowhere is logged below, as it points to a mistake in the setup.
    if (!enabled || !interactable || operation_.empty() || !gameObject().activeInHierarchy()) return false;
    Engine& e = engine();
    GameObject* target = e.findById(target_);
    Component* c = target ? target->getByTypeName(component_) : nullptr;
    if (!c) {
        e.log().write("Button \"" + gameObject().path() + "\": no " + component_ + " to call " + operation_ + " on");
        return false;
    }
    // The inspector is filled afresh for this click. The operation found below points into it, so
    // it has to live until the call returns.
    Inspector in;
    c->inspect(in);
    const Inspector::Operation* op = in.findOp(operation_);
    if (!op) {
        e.log().write("Button \"" + gameObject().path() + "\": " + component_ + " has no operation " + operation_);
        return false;
    }
    try {
        (*op)(std::string());
    } catch (...) {
        // The exception stops here and goes to the engine's report with the component and
        // operation. The click still returns true, since the operation was found and started.
        e.reportException(*c, operation_.c_str(), std::current_exception());
    }
    return true;
}

void Button::inspect(Inspector& in) {
    in.field("interactable", interactable);
    in.readOnly("operation", [this] { return Value{component_.empty() ? operation_ : component_ + "." + operation_}; });
}

void TextInput::setText(const std::string& t) {
    text = t;
    if (characterLimit <= 0) return;
    // Cut at a character boundary: count UTF-8 lead bytes.
    int chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Continuation bytes have the form 10xxxxxx and are not counted. With a limit of 2, "aéb"
        // is four bytes: the lead bytes at 0 and 1 raise the count to 2, the one at 3 finds it at
        // the limit, and the text is cut to its first 3 bytes, "aé".
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && chars++ == characterLimit) {
            text.resize(i);
            break;
        }
    }
}

void EventTrigger::bindDown(GameObject& target, std::string component, std::string operation) {
    down_ = {target.id(), std::move(component), std::move(operation)};
}

void EventTrigger::bindUp(GameObject& target, std::string component, std::string operation) {
    up_ = {target.id(), std::move(component), std::move(operation)};
}

void EventTrigger::onPointerDown() { call(down_); }
void EventTrigger::onPointerUp() { call(up_); }

void EventTrigger::call(const Binding& b) {
    // An empty operation means that this half of the trigger is not bound, which is normal and not
    // logged.
    if (b.operation.empty()) return;
    Engine& e = engine();
    GameObject* target = e.findById(b.target);
    Component* c = target ? target->getByTypeName(b.component) : nullptr;
    Inspector in;
    if (c) c->inspect(in);
    const Inspector::Operation* op = c ? in.findOp(b.operation) : nullptr;
    if (!op) {
        e.log().write("EventTrigger \"" + gameObject().path() + "\": no " + b.component + "." + b.operation);
        return;
    }
    (*op)(std::string());
}

namespace {
// Length of the UTF-8 sequence starting at s[i], or 0 when the bytes there are not one.
std::size_t utf8Length(std::string_view s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The high bits of the first byte give the length: 0xC3 shifted right by 5 is 6, so two bytes
    // follow the two-byte form. A continuation byte in first place matches no form and gives 0.
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    // The length is checked against the end of the string before the loop reads the following
    // bytes, so a sequence cut off at the end counts as invalid.
    if (n == 0 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    // Overlong forms of ASCII are not characters either.
    if (n == 2 && b < 0xC2) return 0;
    return n;
}
}  // namespace

int TextInput::characters() const {
    int chars = 0;
    for (unsigned char c : text) chars += (c & 0xC0) != 0x80 ? 1 : 0;
    return chars;
}

// Appends the characters of `typed` that pass the filters, in order, and returns whether at least
// one was added. Refused characters are skipped without ending the input; only a full field ends
// it.
bool TextInput::typeText(std::string_view typed) {
    bool added = false;
    int chars = characters();
    for (std::size_t i = 0; i < typed.size();) {
        const std::size_t n = utf8Length(typed, i);
        // One bad byte is skipped and decoding resumes at the next, so the valid characters after
        // it are still taken.
        if (n == 0) {
            ++i;
            continue;
        }
        const std::string_view ch = typed.substr(i, n);
        i += n;
        const auto first = static_cast<unsigned char>(ch[0]);
        // Control characters, such as tab, newline and delete, are dropped; they are all single
        // bytes, so longer sequences need no such test.
        if (n == 1 && (first < 0x20 || first == 0x7F)) continue;
        // The whole sequence is searched for, so a multi-byte character matches only as a unit. An
        // empty `allowed` admits everything.
        if (!allowed.empty() && allowed.find(ch) == std::string::npos) continue;
        // What fits is kept: with a limit of 5 and 4 characters present, typing "xyz" adds the x
        // and returns true.
        if (characterLimit > 0 && chars >= characterLimit) break;
        text.append(ch);
        ++chars;
        added = true;
    }
    return added;
}

bool TextInput::backspace() {
    if (text.empty()) return false;
    // Steps back over continuation bytes to the lead byte, so a whole character goes at once: "aé"
    // is 3 bytes, the search stops at index 1, and "a" remains.
    std::size_t end = text.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return true;
}

void TextInput::inspect(Inspector& in) {
    in.field("text", text);
    in.field("characterLimit", characterLimit);
    in.field("interactable", interactable);
    in.field("focused", focused);
    in.op("SetText", Inspector::Operation([this](const std::string& t) { setText(t); }));
}

// How far the content can move: the height by which it exceeds the view, or 0 when it fits.
// Content of 1000 in a view of 400 travels 600.
float ScrollView::travel() const {
    if (!content) return 0;
    float view = gameObject().size.y, tall = content->size.y;
    return tall > view ? tall - view : 0;
}

void ScrollView::layout() {
    if (!content || contentDriven) return;
    // Position 1 shows the top and 0 the bottom. With a travel of 600 the content's y runs from
    // -300 at 1, through 0 at 0.5, to 300 at 0.
    content->localPosition.y = (1 - 2 * normalizedPosition.y) * travel() / 2;
}

bool ScrollView::takesDrags() const { return content && (contentDriven || (vertical && travel() > 0)); }

void ScrollView::onBeginDrag(const DragEvent& ev) {
    // Grabbing the view stops a flick still under way, and the old drag speed must not leak into
    // this drag's release.
    velocity = {};
    dragSpeed_ = 0;
    lastDragTime_ = ev.unscaledTime;
}

void ScrollView::onDrag(const DragEvent& ev) {
    if (!content) return;
    // Driven content moves by the raw pointer delta, with no clamping and no normalised position;
    // onEndDrag() and update() likewise leave its velocity and placement alone.
    if (contentDriven) {
        if (horizontal) content->localPosition.x += ev.delta.x;
        if (vertical) content->localPosition.y += ev.delta.y;
        return;
    }
    float t = travel();
    if (!vertical || t <= 0) return;
    // The content follows the pointer: moving it up by the whole travel goes from the
    // top (1) to the bottom (0).
    float before = normalizedPosition.y;
    // With a travel of 600, dragging up by 150 from the top gives 1 - 150 / 600 = 0.75.
    normalizedPosition.y = std::clamp(before - ev.delta.y / t, 0.f, 1.f);
    double dt = ev.unscaledTime - lastDragTime_;
    // Events with the same time stamp keep the previous speed, which avoids a division by zero.
    // The speed comes from the clamped position, so pushing against an end measures 0.
    if (dt > 0) dragSpeed_ = static_cast<float>((normalizedPosition.y - before) / dt);
    lastDragTime_ = ev.unscaledTime;
    layout();
}

void ScrollView::onEndDrag(const DragEvent& ev) {
    // Movement carried by the release event is applied first. It also renews the last drag time,
    // so the stillness test below sees a pointer that was moving.
    if (ev.delta.x != 0 || ev.delta.y != 0) onDrag(ev);
    // A pointer held still before its release lets go of a content at rest.
    constexpr double kStillSeconds = 0.1;
    if (!contentDriven && ev.unscaledTime - lastDragTime_ <= kStillSeconds) velocity.y = dragSpeed_;
    dragSpeed_ = 0;
}

void ScrollView::update() {
    if (contentDriven) return;
    // Laid out even at rest, so that a position written from elsewhere, such as through the
    // inspector's "y" field, reaches the content.
    layout();
    // Velocity in normalised units per second, decaying as a flick does.
    double dt = engine().time().unscaledDeltaTime;
    if (velocity.x == 0 && velocity.y == 0) return;
    if (horizontal) normalizedPosition.x = std::clamp(normalizedPosition.x + velocity.x * static_cast<float>(dt), 0.f, 1.f);
    if (vertical) normalizedPosition.y = std::clamp(normalizedPosition.y + velocity.y * static_cast<float>(dt), 0.f, 1.f);
    // The power of the elapsed time makes the decay independent of frame rate: after one second
    // 13.5% of the speed is left, whether it passed in one step or sixty.
    float decay = static_cast<float>(std::pow(0.135, dt));
    velocity = {velocity.x * decay, velocity.y * decay};
    // Decay alone would approach zero without a clear end; the cut-off lets the early return above
    // take over.
    if (std::abs(velocity.x) < 1e-3f) velocity.x = 0;
    if (std::abs(velocity.y) < 1e-3f) velocity.y = 0;
}

void ScrollView::inspect(Inspector& in) {
    in.field("x", normalizedPosition.x);
    in.field("y", normalizedPosition.y);
    in.field("vx", velocity.x);
    in.field("vy", velocity.y);
    in.field("contentDriven", contentDriven);
}

void Canvas::inspect(Inspector& in) {
    in.field("sortingOrder", sortingOrder);
    in.field("screenSpace", screenSpace);
    in.field("worldUnits", worldUnits);
    in.field("worldCamera", worldCamera);
}

namespace {

// The screen canvas an object is drawn on (the outermost enabled one at or above it).
const GameObject* screenCanvasOf(const GameObject& obj) {
    const GameObject* canvasObject = nullptr;
    for (const GameObject* o = &obj; o; o = o->parent())
        if (const auto* c = o->get<Canvas>(); c && c->enabled && c->screenSpace) canvasObject = o;
    return canvasObject;
}

// How the frame's units (canvas units over kCanvasUnitsPerWorldUnit, from the frame's
// centre) meet the main camera's world: world units per frame unit, and the world point
// at the frame's centre. A camera of the reference size at the origin makes them one.
struct FrameInWorld {
    float k = 1;
    Vec2 centre;
};
// Without a main camera the defaults apply: factor 1 and centre at the origin. A camera with twice
// the reference half height gives a factor of 2, so the same frame offset spans twice the world
// distance.
FrameInWorld frameInWorld(const GameObject& obj) {
    const Camera* cam = obj.engine().mainCamera();
    if (!cam) return {};
    const Vec3 c = cam->gameObject().position();
    return {cam->orthographicSize / Canvas::kReferenceHalfHeight, {c.x, c.y}};
}

}  // namespace

// An object under no screen canvas is already in the world, so its own position is returned.
// Otherwise its offset from the canvas is converted to world units and added to the camera's
// centre, with z set to 0.
Vec3 worldPointOf(const GameObject& obj) {
    const GameObject* canvasObject = screenCanvasOf(obj);
    if (!canvasObject) return obj.position();
    Vec3 offset = obj.position() - canvasObject->position();
    const bool worldUnits = canvasObject->get<Canvas>()->worldUnits;
    const FrameInWorld f = frameInWorld(obj);
    // A canvas measured in world units needs only the camera factor; other canvases are first
    // divided down from canvas units.
    float k = (worldUnits ? 1.f : 1.f / Canvas::kCanvasUnitsPerWorldUnit) * f.k;
    return {f.centre.x + offset.x * k, f.centre.y + offset.y * k, 0};
}

void placeAtWorldPoint(GameObject& obj, Vec3 world) {
    const GameObject* canvasObject = screenCanvasOf(obj);
    const Vec3 now = worldPointOf(obj);
    // The object is moved by the difference between where it appears and where it should appear,
    // so the canvas and parent positions need not be undone one by one.
    Vec3 step = world - now;
    if (canvasObject) {
        // From world units to the units the object is placed in, through every scale above it.
        const bool worldUnits = canvasObject->get<Canvas>()->worldUnits;
        // The same factor as in worldPointOf(), here divided out; the two must stay in step. If k
        // is 0.01, a world step of 2 becomes 200 units.
        const float k = frameInWorld(obj).k * (worldUnits ? 1.f : 1.f / Canvas::kCanvasUnitsPerWorldUnit);
        step = {step.x / k, step.y / k, 0};
    }
    Vec2 scale{1, 1};
    // Only the ancestors' scales count, as an object's own scale does not affect its
    // localPosition. Under parents scaled 2 and 3, a step of 12 becomes a local step of 2.
    for (const GameObject* p = obj.parent(); p; p = p->parent()) scale = {scale.x * p->localScale.x, scale.y * p->localScale.y};
    // A zero scale cannot be undone, so the step is left undivided on that axis and no infinity
    // enters the position.
    if (scale.x != 0) step.x /= scale.x;
    if (scale.y != 0) step.y /= scale.y;
    obj.localPosition = {obj.localPosition.x + step.x, obj.localPosition.y + step.y, obj.localPosition.z};
}

// Calls an operation by name with an empty argument, as a button's click does. True means it was
// found and started, even if it then threw; a null target returns false without a log line.
bool invokeOperation(GameObject* target, const std::string& component, const std::string& operation) {
    if (!target) return false;
    Engine& e = target->engine();
    Component* c = target->getByTypeName(component);
    Inspector in;
    if (c) c->inspect(in);
    const Inspector::Operation* op = c ? in.findOp(operation) : nullptr;
    if (!op) {
        e.log().write("\"" + target->path() + "\": no " + component + " operation " + operation);
        return false;
    }
    try {
        (*op)(std::string());
    } catch (...) {
        e.reportException(*c, operation.c_str(), std::current_exception());
    }
    return true;
}

// The walk goes on to the root and later finds replace earlier ones, so the outermost canvas
// decides: an inner order of 5 under an outer 2 gives 2. No enabled screen canvas gives no value,
// which differs from order 0.
std::optional<int> canvasOrderOf(const GameObject& obj) {
    std::optional<int> order;
    for (const GameObject* o = &obj; o; o = o->parent())
        if (const auto* c = o->get<Canvas>(); c && c->enabled && c->screenSpace) order = c->sortingOrder;
    return order;
}

void Animator::play(const std::string& state) {
    // A cell fading at nightfall keeps its faded colour until it fades back in, whatever
    // else it plays meanwhile: the fade is the sprite colour's alpha, which the game reads.
    if (state == "Fondu" || state == "UnFondu")
        if (auto* sr = gameObject().get<SpriteRenderer>()) sr->color.a = state == "Fondu" ? kFadedAlpha : 1.f;
    // Playing the state that is already last counts as a new play and restarts both clocks, the
    // scaled one and the one that runs on while the game is paused.
    last_ = state;
    ++plays_;
    ++counts_[state];
    startedAt_ = engine().time().time;
    startedAtUnscaled_ = engine().time().unscaledTime;
}

bool playState(GameObject* obj, const std::string& state, bool orChild) {
    if (!obj) return false;
    // With `orChild` the object itself is tried first, then its descendants depth first, inactive
    // ones included; only the first animator found plays.
    Animator* a = orChild ? obj->getInChildren<Animator>() : obj->get<Animator>();
    if (!a) return false;
    a->play(state);
    return true;
}

int Animator::plays(const std::string& state) const {
    // Looked up with find() so that asking about a state never played adds no entry.
    auto it = counts_.find(state);
    return it == counts_.end() ? 0 : it->second;
}

void Animator::inspect(Inspector& in) {
    in.readOnly("state", [this] { return Value{last_}; });
    in.readOnly("plays", [this] { return Value{static_cast<long long>(plays_)}; });
    in.field("speed", speed);
    in.op("Play", Inspector::Operation([this](const std::string& s) { play(s); }));
}

void Feedback::setRaised(bool on, double now) {
    // Repeating the current state keeps raisedAt, so callers may set it every frame without
    // restarting the time since the change.
    if (raised == on) return;
    raised = on;
    raisedAt = now;
}

void Feedback::holdSprite(const std::string& previous, double now, double delay) {
    const Animator* a = gameObject().get<Animator>();
    heldSprite = previous;
    heldFrom = now;
    // A negative delay counts as 0, so the hold never ends before it starts.
    heldUntil = now + std::max(0.0, delay);
    // The play count at the start of the hold lets a later reader tell whether the animator has
    // played since; -1 stands for no animator, as a real count starts at 0.
    heldPlays = a ? a->plays() : -1;
}

void Feedback::inspect(Inspector& in) {
    in.field("raised", raised);
    in.field("greyed", greyed);
    in.readOnly("heldSprite", [this] { return Value{heldSprite}; });
}

void AudioSource::playOneShot(const std::string& clipName, float volumeScale) {
    if (mute || !enabled || clipName.empty()) return;
    // The scale multiplies the source's own volume, 0.5 * 0.4 giving 0.2, and a one-shot is
    // recorded as not looping. It leaves playing_ untouched.
    engine().recordSound({gameObject().path(), clipName, volume * volumeScale, false});
}

void AudioSource::play() {
    // Set even when muted or without a clip: isPlaying then reads true although no sound is
    // recorded.
    playing_ = true;
    if (!mute && !clip.empty()) engine().recordSound({gameObject().path(), clip, volume, loop});
}

void AudioSource::stop() { playing_ = false; }

void AudioSource::inspect(Inspector& in) {
    in.field("clip", clip);
    in.field("volume", volume);
    in.field("mute", mute);
    in.field("loop", loop);
    in.readOnly("isPlaying", [this] { return Value{playing_}; });
}

bool Collider2D::contains(Vec2 world) const {
    Vec3 p = gameObject().position();
    Vec3 s = gameObject().lossyScale();
    float cx = p.x + offset.x * s.x, cy = p.y + offset.y * s.y;
    // A mirrored object has a negative scale, which would turn the half size negative and make the
    // box contain nothing: size 2 at scale -3 must give 3, not -3. Points on the edge count as
    // inside.
    float hw = std::abs(size.x * s.x) / 2, hh = std::abs(size.y * s.y) / 2;
    return world.x >= cx - hw && world.x <= cx + hw && world.y >= cy - hh && world.y <= cy + hh;
}

namespace {
struct Box {
    Vec3 lo, hi;
};
// The world box is aligned to the axes, built from position, scale and scaled offset. Taking
// absolute half sizes keeps lo at or below hi on each axis, which overlaps() and rayHit() rely on.
Box boxOf(const Collider3D& c) {
    Vec3 p = c.gameObject().position();
    Vec3 s = c.gameObject().lossyScale();
    Vec3 centre{p.x + c.offset.x * s.x, p.y + c.offset.y * s.y, p.z + c.offset.z * s.z};
    Vec3 half{std::abs(c.size.x * s.x) / 2, std::abs(c.size.y * s.y) / 2, std::abs(c.size.z * s.z) / 2};
    return {centre - half, centre + half};
}
}  // namespace

bool Collider3D::overlaps(const Collider3D& o) const {
    Box a = boxOf(*this), b = boxOf(o);
    // The boxes meet only if their ranges meet on all three axes; boxes that merely touch count as
    // overlapping.
    return a.lo.x <= b.hi.x && b.lo.x <= a.hi.x && a.lo.y <= b.hi.y && b.lo.y <= a.hi.y && a.lo.z <= b.hi.z &&
           b.lo.z <= a.hi.z;
}

// Narrows the stretch of the ray that lies within the box's range on each axis in turn; what is
// left at the end is inside the box. Returns the entry distance in multiples of `dir`, or -1 for a
// miss. From z = -10 along (0, 0, 1), a box with z from -1 to 1 is entered at 9 if x and y lie
// within it.
float Collider3D::rayHit(Vec3 origin, Vec3 dir) const {
    Box b = boxOf(*this);
    // Starting at 0 limits the test to what lies ahead: a box behind the origin ends at a negative
    // distance and misses, and an origin inside the box gives 0.
    float tmin = 0, tmax = std::numeric_limits<float>::max();
    const float o[3] = {origin.x, origin.y, origin.z}, d[3] = {dir.x, dir.y, dir.z};
    const float lo[3] = {b.lo.x, b.lo.y, b.lo.z}, hi[3] = {b.hi.x, b.hi.y, b.hi.z};
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to these two faces never crosses them, so it misses unless it starts
        // between them; this also avoids dividing by zero.
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return -1;
            continue;
        }
        float t1 = (lo[i] - o[i]) / d[i], t2 = (hi[i] - o[i]) / d[i];
        // With a negative direction the far face comes out first, so the two are put in order.
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return -1;
    }
    return tmin;
}

Vec2 Camera::worldToScreen(Vec3 world) const {
    const Engine& e = engine();
    float h = static_cast<float>(e.screenHeight()), w = static_cast<float>(e.screenWidth());
    // The orthographic size is half the visible height, and the width follows the screen's shape:
    // size 3 on an 800 by 600 screen shows 4 units either side, so a point 4 right of the camera
    // lands at x = 800.
    float halfH = orthographicSize, halfW = orthographicSize * w / h;
    Vec3 c = gameObject().position();
    return {(world.x - c.x + halfW) / (2 * halfW) * w, (world.y - c.y + halfH) / (2 * halfH) * h};
}

// The inverse of worldToScreen(): on that screen (400, 300) gives the camera's own x and y. A
// screen point has no depth, so the caller supplies z.
Vec3 Camera::screenToWorld(Vec2 screen, float z) const {
    const Engine& e = engine();
    float h = static_cast<float>(e.screenHeight()), w = static_cast<float>(e.screenWidth());
    float halfH = orthographicSize, halfW = orthographicSize * w / h;
    Vec3 c = gameObject().position();
    return {c.x - halfW + screen.x / w * 2 * halfW, c.y - halfH + screen.y / h * 2 * halfH, z};
}

Vec3 Camera::nearPlanePoint(Vec2 screen) const {
    return screenToWorld(screen, gameObject().position().z + nearClip);
}

void Camera::inspect(Inspector& in) {
    in.field("orthographicSize", orthographicSize);
}

}  // namespace eng
