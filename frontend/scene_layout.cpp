// Placement and drawing order of the scene graph on the frame.
#include "scene_layout.h"

#include "animation_catalogue.h"
#include "sprite_art.h"

#include "engine/engine.h"
#include "engine/primitives.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

namespace fe {

namespace {

// What the backdrop's colours are multiplied by once fully darkened for the night.
constexpr eng::Color kDimTint{0.36f, 0.38f, 0.62f, 1};

// What an object hands down to its children: layoutScene fills one per active object, starting
// from the parent's entry, and later reads them again to sort by canvas.
struct Node {
    bool ui = false;
    bool worldUnits = false;  // under a canvas in world units
    const eng::GameObject* canvas = nullptr;  // the screen-space canvas it belongs to
    eng::Vec2 pos;                            // world units, or canvas units
    float z = 0;
    float zScale = 1;
    // Kept apart so that an item knows both its current and its rest size; the renderer makes
    // textures at the second and stretches them to the first.
    eng::Vec2 scale{1, 1};      // the animation's scale included
    eng::Vec2 restScale{1, 1};  // without it
    float rotation = 0;         // degrees, counter-clockwise
    float alpha = 1;
    float dim = 0;
    bool clipped = false;  // under a scroll view: the rectangle below, in output pixels
    float cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
    eng::GameObject* dragArea = nullptr;  // the nearest scroll view at or above that takes drags
    // A button that carries a text label: its picture's name and rectangle in output
    // pixels, which its labels keep inside (labelRoom).
    bool labelled = false;
    std::string sprite;
    float bx = 0, by = 0, bw = 0, bh = 0;
};

// The two keys order world items. UI items carry them too but are sorted by their canvas instead.
struct Keyed {
    DrawItem item;
    float z = 0;
    int sortingOrder = 0;
};

eng::Color multiply(eng::Color a, eng::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Blends from white towards kDimTint: dim 0 leaves colours alone, and 0.5 gives 0.68, 0.69, 0.81.
// Alpha is untouched, so dimming does not make anything transparent.
eng::Color dimTint(float dim) {
    return {1 + (kDimTint.r - 1) * dim, 1 + (kDimTint.g - 1) * dim, 1 + (kDimTint.b - 1) * dim, 1};
}

// An exact 0 stands for a size that was not set.
float orDefault(float v, float d) { return v == 0 ? d : v; }

}  // namespace

// Cross-multiplying compares the output's shape with 9:16 without dividing. 1920 x 1080 is wider,
// so the height is kept and the width is 607.5 rounded to 608, at x 656. 1080 x 2400 is taller and
// gives 1080 x 1920 at y 240. Sizes below 1 count as 1.
Viewport letterbox(int outputW, int outputH) {
    float w = static_cast<float>(std::max(1, outputW)), h = static_cast<float>(std::max(1, outputH));
    Viewport v;
    if (w * 16 > h * 9) {
        v.h = h;
        v.w = std::round(h * 9 / 16);
    } else {
        v.w = w;
        v.h = std::round(w * 16 / 9);
    }
    v.x = std::floor((w - v.w) / 2);
    v.y = std::floor((h - v.h) / 2);
    return v;
}

// Fits the frame in what the insets leave, then moves it back by the left and top ones. 390 x 844
// with 47 above and 34 below leaves 763 rows; the frame is 390 x 693, at 35 + 47 = 82. Insets
// larger than the output leave one pixel.
Viewport safeFrame(int outputW, int outputH, const Insets& in) {
    const float w = std::max(1.f, static_cast<float>(outputW) - in.left - in.right);
    const float h = std::max(1.f, static_cast<float>(outputH) - in.top - in.bottom);
    Viewport v = letterbox(static_cast<int>(w), static_cast<int>(h));
    v.x += std::floor(in.left);
    v.y += std::floor(in.top);
    return v;
}

DrawList layoutScene(const eng::Engine& engine, const Viewport& vp) { return layoutScene(engine, vp, vp); }

namespace {

// Stretches a rectangle that spans the frame on an axis to span the screen on it.
void reachScreenEdges(const Viewport& f, const Viewport& s, float& x0, float& y0, float& x1, float& y1) {
    constexpr float kSlack = 0.5f;  // pixels: rounding of a rectangle meant to fit the frame
    // Each axis is tested alone. With a frame from 656 to 1264 on a 1920 screen, a rectangle with
    // the frame's edges becomes 0 to 1920. One that already hung 10 pixels over the frame keeps
    // that overhang past the screen's edge.
    if (x0 <= f.x + kSlack && x1 >= f.x + f.w - kSlack)
        x0 = std::min(x0, f.x) - (f.x - s.x), x1 = std::max(x1, f.x + f.w) + (s.x + s.w) - (f.x + f.w);
    if (y0 <= f.y + kSlack && y1 >= f.y + f.h - kSlack)
        y0 = std::min(y0, f.y) - (f.y - s.y), y1 = std::max(y1, f.y + f.h) + (s.y + s.h) - (f.y + f.h);
}

}  // namespace

// One walk over the scene computes each node from its parent's and collects pictures, texts,
// controls and drag areas. Sorting follows, then removal of what a screen cover blocks, then stack
// numbers shared by controls and drag areas. `vp` sets scale and placement; `screen` decides what
// is off the picture and how far spanning rectangles stretch.
DrawList layoutScene(const eng::Engine& engine, const Viewport& vp, const Viewport& screen) {
    DrawList out;
    out.viewport = vp;
    out.screen = screen;
    const bool beyond = screen.x < vp.x || screen.y < vp.y || screen.x + screen.w > vp.x + vp.w || screen.y + screen.h > vp.y + vp.h;
    out.settled = !engine.sceneStarting();
    const eng::Camera* cam = engine.mainCamera();
    out.hasCamera = cam != nullptr;
    float ppu = 0;  // output pixels per world unit
    eng::Vec2 camPos;
    if (cam) {
        out.background = cam->background;
        // The orthographic size is half the view's height: a frame 1600 pixels high at size 5
        // gives 160 pixels per unit. The lower bound prevents a division by zero.
        ppu = vp.h / (2 * std::max(0.01f, cam->orthographicSize));
        eng::Vec3 c = cam->gameObject().position();
        camPos = {c.x, c.y};
    }
    const float ppc = vp.h / kCanvasHeight;  // output pixels per canvas unit
    const double now = engine.time().time;

    // Pointers and references to entries are held while new ones are added, which an unordered_map
    // allows; a container that moves its elements would break `parent` and `node`.
    std::unordered_map<const eng::GameObject*, Node> nodes;
    std::vector<Keyed> world, ui;
    std::vector<std::pair<Control, long>> controls;
    std::vector<std::pair<DragArea, long>> dragAreas;
    std::unordered_map<const eng::GameObject*, std::pair<int, long>> canvasOrder;  // sorting order, seq
    long seq = 0;

    engine.forEachObject([&](eng::GameObject& o) {
        // Counted before the early returns, so it is the object's place in scene order and breaks
        // ties between canvases and between controls.
        ++seq;
        if (!o.activeInHierarchy()) return;
        const Node* parent = nullptr;
        if (o.parent()) {
            auto it = nodes.find(o.parent());
            // A parent must be visited before its children: without its node, the child is left
            // out along with its own subtree.
            if (it == nodes.end()) return;
            parent = &it->second;
        }
        Look look;
        const eng::Animator* anim = o.get<eng::Animator>();
        if (anim && anim->enabled) {
            look = lookOf(*anim, now);
            if (look.unknown) out.unknownStates.push_back(anim->lastState());
            // Before the first state has played, the picture's name chooses the starting pose,
            // with an Image preferred over a SpriteRenderer.
            if (anim->lastState().empty()) {
                const auto* sr = o.get<eng::SpriteRenderer>();
                const auto* im = o.get<eng::Image>();
                const std::string& sprite = im ? im->sprite : sr ? sr->sprite : anim->lastState();
                if (auto rest = poseBeforeFirstState(sprite)) look.pose = *rest;
            }
        }
        // Drawing-only feedback: a sprite change drawn late (its motion waits with it), the
        // lift and ring of a picked choice, a refusal's shake, a greyed choice.
        const eng::Feedback* feedback = o.get<eng::Feedback>();
        if (feedback && !feedback->enabled) feedback = nullptr;
        bool held = false;
        // The hold applies while the play count is the one it was made for, so a newer animation
        // is not delayed by it. The clock is set back by the hold's length: held from 2.0 to 2.3,
        // time 2.5 shows the animation as at 2.2. The old sprite stays until 2.3.
        if (feedback && anim && anim->enabled && feedback->heldPlays >= 0 && feedback->heldPlays == anim->plays() &&
            feedback->heldUntil > feedback->heldFrom) {
            look = lookOf(*anim, now - (feedback->heldUntil - feedback->heldFrom));
            held = now < feedback->heldUntil && !feedback->heldSprite.empty();
        }
        Pose pose = look.pose;
        FeedbackLook extra;
        if (feedback) {
            extra = feedbackOf(*feedback, now);
            pose.offset = {pose.offset.x + extra.offset.x, pose.offset.y + extra.offset.y};
        }
        // A held sprite comes before the greyed variant, and is returned as it is.
        auto shownSprite = [&](const std::string& sprite) {
            if (held) return feedback->heldSprite;
            return feedback && feedback->greyed ? greyedVariant(sprite) : sprite;
        };
        Node n;
        const eng::Canvas* canvas = o.get<eng::Canvas>();
        // A canvas below another one is laid out as an ordinary child. One under a world object
        // starts afresh from the frame's centre, though it still inherits alpha, dimming, rotation
        // and clipping.
        bool startsCanvas = canvas && canvas->enabled && canvas->screenSpace && !(parent && parent->ui);
        // Motion offsets are canvas units under any canvas, world-unit ones included.
        const float offsetUnit = parent && parent->worldUnits ? eng::Canvas::kCanvasUnitsPerWorldUnit : 1;
        // Under a world-unit canvas the parent's scale already contains the conversion factor, so
        // the offset is divided by it here and comes out in canvas units again.
        eng::Vec2 local{o.localPosition.x + pose.offset.x / offsetUnit, o.localPosition.y + pose.offset.y / offsetUnit};
        eng::Vec2 ls{o.localScale.x, o.localScale.y};
        if (startsCanvas) {
            n.ui = true;
            n.canvas = &o;
            n.pos = pose.offset;
            n.scale = pose.scale;
            // Putting the factor in the scale turns children's world-unit positions and sizes into
            // canvas units with no special case further down.
            if (canvas->worldUnits) {
                const float k = eng::Canvas::kCanvasUnitsPerWorldUnit;
                n.worldUnits = true;
                n.scale = {n.scale.x * k, n.scale.y * k};
                n.restScale = {k, k};
            }
            canvasOrder[&o] = {canvas->sortingOrder, seq};
        } else if (parent) {
            n.ui = parent->ui;
            n.worldUnits = parent->worldUnits;
            n.canvas = parent->canvas;
            // The parent's animated scale moves its children as well: parent at 10 with scale 2
            // and a child at 3 gives 16. Rotation is added up separately and does not change this
            // position.
            n.pos = {parent->pos.x + parent->scale.x * local.x, parent->pos.y + parent->scale.y * local.y};
            n.z = parent->z + parent->zScale * o.localPosition.z;
            n.zScale = parent->zScale * o.localScale.z;
            n.scale = {parent->scale.x * ls.x * pose.scale.x, parent->scale.y * ls.y * pose.scale.y};
            n.restScale = {parent->restScale.x * ls.x, parent->restScale.y * ls.y};
        } else {
            n.pos = local;
            n.z = o.localPosition.z;
            n.zScale = o.localScale.z;
            n.scale = {ls.x * pose.scale.x, ls.y * pose.scale.y};
            n.restScale = ls;
        }
        if (parent) {
            n.alpha = parent->alpha;
            n.dim = parent->dim;
            n.rotation = parent->rotation;
            n.clipped = parent->clipped;
            n.cx0 = parent->cx0, n.cy0 = parent->cy0, n.cx1 = parent->cx1, n.cy1 = parent->cy1;
            n.dragArea = parent->dragArea;
        }
        // Alphas multiply, so 0.5 inside 0.5 gives 0.25. Dimming takes the stronger value, so a
        // dimmed child in a dimmed parent is not darkened twice.
        n.alpha *= pose.alpha;
        n.dim = std::max(n.dim, look.dim);
        n.rotation += pose.rotation;
        // A reference to the stored entry, not to `n`: changes made below through `self` show in
        // `node` too.
        const Node& node = nodes[&o] = n;

        // Returns after the node is stored, so a canvas under a world object is still laid out
        // when there is no camera.
        if (node.ui == false && !cam) return;
        // Where the object's rectangle lands, in output pixels.
        float unit = node.ui ? ppc : ppu;
        float defaultSize = node.ui && !node.worldUnits ? 100 : 1;
        float sw = orDefault(o.size.x, defaultSize), sh = orDefault(o.size.y, defaultSize);
        float cx, cy;
        // Scene y grows upwards and pixel y downwards, hence the minus signs. UI is measured from
        // the frame's centre and ignores the camera.
        if (node.ui) {
            cx = vp.x + vp.w / 2 + node.pos.x * ppc;
            cy = vp.y + vp.h / 2 - node.pos.y * ppc;
        } else {
            cx = vp.x + vp.w / 2 + (node.pos.x - camPos.x) * ppu;
            cy = vp.y + vp.h / 2 - (node.pos.y - camPos.y) * ppu;
        }
        // A mirrored object has a negative scale; the absolute value keeps its box usable for hit
        // tests and clipping.
        float w = std::abs(sw * node.scale.x) * unit, h = std::abs(sh * node.scale.y) * unit;
        float rw = std::abs(sw * node.restScale.x) * unit, rh = std::abs(sh * node.restScale.y) * unit;
        // The view changes its own entry, so its own picture and control are cut to the rectangle
        // as well as its children's.
        if (const auto* sv = o.get<eng::ScrollView>(); sv && sv->enabled) {
            // Its content is seen through its rectangle only.
            Node& self = nodes[&o];
            float x0 = cx - w / 2, y0 = cy - h / 2, x1 = cx + w / 2, y1 = cy + h / 2;
            // Nested views intersect: 60 to 160 inside 0 to 100 leaves 60 to 100.
            if (self.clipped) x0 = std::max(x0, self.cx0), y0 = std::max(y0, self.cy0), x1 = std::min(x1, self.cx1), y1 = std::min(y1, self.cy1);
            self.clipped = true;
            self.cx0 = x0, self.cy0 = y0, self.cx1 = x1, self.cy1 = y1;
            if (node.ui && sv->takesDrags() && x0 < x1 && y0 < y1) {
                self.dragArea = &o;
                dragAreas.emplace_back(DragArea{&o, x0, y0, x1, y1, 0}, seq);
            }
        }

        const auto* button = o.get<eng::Button>();
        const auto* field = o.get<eng::TextInput>();
        if (button && !button->enabled) button = nullptr;
        if (field && !field->enabled) field = nullptr;
        // Controls that are not interactable are listed too, so they still catch a press over what
        // lies beneath them. Nearly invisible ones are not.
        if (node.ui && (button || field) && node.alpha > 0.01f) {
            Control c;
            c.object = &o;
            c.x0 = cx - w / 2, c.x1 = cx + w / 2, c.y0 = cy - h / 2, c.y1 = cy + h / 2;
            if (node.clipped) {
                c.x0 = std::max(c.x0, node.cx0), c.y0 = std::max(c.y0, node.cy0);
                c.x1 = std::min(c.x1, node.cx1), c.y1 = std::min(c.y1, node.cy1);
            }
            if (beyond && node.rotation == 0) reachScreenEdges(vp, screen, c.x0, c.y0, c.x1, c.y1);
            c.interactable = button ? button->interactable : field->interactable;
            c.textInput = field != nullptr;
            c.dragArea = node.dragArea;
            // A control scrolled wholly out of its view has no area left and is dropped.
            if (c.x0 < c.x1 && c.y0 < c.y1) controls.emplace_back(c, seq);
        }
        // Comes after the node and the control are recorded. Children are visited separately and
        // find their parent whether or not it is drawn.
        if (node.alpha <= 0.002f) return;
        // A NaN fails every comparison, so the off-screen test below would let it through.
        if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(w) || !std::isfinite(h)) return;
        bool offFrame = cx + w / 2 < screen.x || cx - w / 2 > screen.x + screen.w || cy + h / 2 < screen.y ||
                        cy - h / 2 > screen.y + screen.h;
        // A rotated item may reach beyond its box; only whole items far off the frame are skipped.
        if (offFrame && node.rotation == 0) return;

        eng::Color tint = multiply(pose.tint, dimTint(node.dim));
        // An effect's picture shows while its animation plays; without an enabled animator it is
        // shown as it stands.
        bool hiddenEffect = anim && anim->enabled && !look.playing;
        // Starts an item with what its pictures and texts have in common. The angle changes sign
        // because nodes turn counter-clockwise and SDL turns clockwise.
        auto base = [&](DrawItem::Kind kind, std::string name, eng::Color colour) {
            DrawItem d;
            d.kind = kind;
            d.object = &o;
            d.name = std::move(name);
            d.cx = cx, d.cy = cy, d.w = w, d.h = h, d.restW = rw, d.restH = rh;
            d.rotation = -node.rotation;
            d.color = multiply(colour, tint);
            d.color.a *= node.alpha;
            d.night = look.night;
            d.ui = node.ui;
            d.clipped = node.clipped;
            d.clipX0 = node.cx0, d.clipY0 = node.cy0, d.clipX1 = node.cx1, d.clipY1 = node.cy1;
            return d;
        };
        auto push = [&](DrawItem d, int sortingOrder) {
            if (d.color.a <= 0.002f) return;
            if (beyond && d.kind == DrawItem::Kind::Sprite && d.rotation == 0) {
                float x0 = d.cx - d.w / 2, y0 = d.cy - d.h / 2, x1 = d.cx + d.w / 2, y1 = d.cy + d.h / 2;
                reachScreenEdges(vp, screen, x0, y0, x1, y1);
                // The rest size grows by the same ratio, so the animation's scale is kept: a
                // sprite 600 wide with a rest width of 500, stretched to 1800, gets a rest width
                // of 1500.
                const float kw = d.w > 0 ? (x1 - x0) / d.w : 1, kh = d.h > 0 ? (y1 - y0) / d.h : 1;
                d.cx = (x0 + x1) / 2, d.cy = (y0 + y1) / 2, d.w = x1 - x0, d.h = y1 - y0;
                d.restW *= kw, d.restH *= kh;
            }
            Keyed k{std::move(d), node.z, sortingOrder};
            (node.ui ? ui : world).push_back(std::move(k));
        };
        if (const auto* sr = o.get<eng::SpriteRenderer>(); sr && sr->enabled && !sr->sprite.empty()) {
            eng::Color colour = sr->color;
            // The engine lowers a faded cube's alpha for the game to read; the night cube
            // is what shows the fade here.
            if (colour.a == eng::Animator::kFadedAlpha && anim && anim->plays("Fondu") > 0) colour.a = 1;
            if (!(isEffectSprite(sr->sprite) && hiddenEffect)) push(base(DrawItem::Kind::Sprite, shownSprite(sr->sprite), colour), sr->sortingOrder);
        }
        if (const auto* im = o.get<eng::Image>(); im && im->enabled && !im->sprite.empty()) {
            if (!(isEffectSprite(im->sprite) && hiddenEffect)) {
                // Looks at direct children for an active, non-empty text, because a labelled
                // button may use another variant of its picture.
                bool labelled = o.get<eng::Button>() && std::any_of(o.children().begin(), o.children().end(), [](const eng::GameObject* c) {
                    const auto* t = c->get<eng::Text>();
                    return t && t->enabled && !t->text.empty() && c->activeInHierarchy();
                });
                if (labelled) {
                    // Saved for the label, which is visited later as a child. The rectangle is the
                    // one before any stretch to the screen's edges, and the name is the plain
                    // sprite's.
                    Node& self = nodes[&o];
                    self.labelled = true;
                    self.sprite = im->sprite;
                    self.bx = cx, self.by = cy, self.bw = w, self.bh = h;
                }
                DrawItem d = base(DrawItem::Kind::Sprite, shownSprite(labelled ? labelledVariant(im->sprite) : im->sprite), im->color);
                d.fill = std::clamp(im->fillAmount, 0.f, 1.f);
                // Pictures drawn over it: the ring round a picked choice, a badge.
                std::vector<DrawItem> over;
                // Copied from the picture so that it follows its place, rotation and clip, but
                // with full fill, no night and its own white, faded by both alphas.
                if (extra.ring > 0.002f) {
                    DrawItem ring = d;
                    ring.name = std::string(kRingSprite);
                    ring.w *= kRingScale, ring.h *= kRingScale, ring.restW *= kRingScale, ring.restH *= kRingScale;
                    ring.fill = 1;
                    ring.night = 0;
                    ring.color = {1, 1, 1, d.color.a * extra.ring};
                    over.push_back(std::move(ring));
                }
                if (auto badge = spriteBadge(im->sprite)) {
                    DrawItem b = d;
                    b.name = std::string(badge->sprite);
                    const float rad = -node.rotation * 3.14159265f / 180;
                    // Offsets are fractions of the height and turn with the picture. At height
                    // 100, dx and dy of 0.5 put the badge 50 right and 50 up; after a quarter turn
                    // counter-clockwise it is 50 left and 50 up. Sizing by height keeps it square
                    // on a wide button.
                    const float bx = badge->dx * d.h, by = -badge->dy * d.h;  // output pixels, y down
                    b.cx = d.cx + bx * std::cos(rad) - by * std::sin(rad);
                    b.cy = d.cy + bx * std::sin(rad) + by * std::cos(rad);
                    b.w = b.h = badge->size * d.h;
                    b.restW = b.restH = badge->size * d.restH;
                    b.fill = 1;
                    over.push_back(std::move(b));
                }
                // The picture goes in before its ring and badge. They share its sort keys, and the
                // stable sort keeps them on top.
                push(std::move(d), 0);
                for (auto& item : over) push(std::move(item), 0);
            }
        }
        if (field) {
            // The typed text, or the greyed placeholder, with a caret while it has the keyboard.
            const bool empty = field->text.empty();
            std::string shown = empty ? field->placeholder : field->text;
            // A focused empty field shows the caret alone, without the placeholder.
            if (field->focused) shown = empty ? std::string("|") : shown + "|";
            eng::Color colour = field->color;
            if (empty && !field->focused) colour.a *= 0.45f;
            if (!shown.empty()) {
                DrawItem d = base(DrawItem::Kind::Text, std::move(shown), colour);
                // For a world object the two ppc factors cancel, leaving font size times scale
                // times pixels per world unit.
                d.fontPx = static_cast<float>(field->fontSize) * ppc * std::abs(node.ui ? node.scale.y : node.scale.y * ppu / ppc);
                d.font = "";
                push(std::move(d), 0);
            }
        }
        if (const auto* tx = o.get<eng::Text>(); tx && tx->enabled && !tx->text.empty()) {
            DrawItem d = base(DrawItem::Kind::Text, tx->text, tx->color);
            // On a world-unit canvas the conversion factor in the scale is divided out and
            // kWorldUnitTextRatio used instead, since font sizes there do not scale like
            // positions.
            float k = std::abs(node.worldUnits ? node.scale.y / eng::Canvas::kCanvasUnitsPerWorldUnit * kWorldUnitTextRatio
                               : node.ui   ? node.scale.y
                                           : node.scale.y * ppu / ppc);
            d.fontPx = static_cast<float>(tx->fontSize) * ppc * k;
            d.wrapPx = o.size.x > 0 ? o.size.x * std::abs(node.scale.x) * unit : 0;
            d.font = tx->font;
            // A label on its button keeps to the room the button's picture leaves it (clear
            // of its rim, its rounded ends and its icon), shrinking to fit there.
            if (const Node* p = parent; p && p->labelled && d.wrapPx > 0 && std::abs(cx - p->bx) < p->bw / 2 &&
                                        std::abs(cy - p->by) < p->bh / 2) {
                const LabelRoom room = labelRoom(p->sprite, p->bw, p->bh);
                // Intersects the label's box with the button less its margins. A button from 100
                // to 300 with 20 kept on the left and 50 on the right leaves 120 to 250, so a
                // label as wide as the button is centred at 185 and 130 wide.
                const float x0 = std::max(cx - w / 2, p->bx - p->bw / 2 + room.left);
                const float x1 = std::min(cx + w / 2, p->bx + p->bw / 2 - room.right);
                const float y0 = std::max(cy - h / 2, p->by - p->bh / 2 + room.top);
                const float y1 = std::min(cy + h / 2, p->by + p->bh / 2 - room.bottom);
                // If the margins leave nothing, the label keeps its own box. The test also rules
                // out a zero width or height before the divisions.
                if (x1 > x0 && y1 > y0) {
                    const float kx = (x1 - x0) / w, ky = (y1 - y0) / h;
                    d.cx = (x0 + x1) / 2, d.cy = (y0 + y1) / 2;
                    d.w = x1 - x0, d.h = y1 - y0;
                    d.restW *= kx, d.restH *= ky;
                    d.wrapPx = d.w;
                }
            }
            push(std::move(d), 0);
        }
    });

    // Larger z is farther away and is drawn first. Ties go by sorting order, then by scene order,
    // which the stable sort preserves.
    std::stable_sort(world.begin(), world.end(), [](const Keyed& a, const Keyed& b) {
        if (a.z != b.z) return a.z > b.z;
        return a.sortingOrder < b.sortingOrder;
    });
    auto canvasKey = [&](const DrawItem& d) {
        const Node& n = nodes.at(d.object);
        // A UI node gets its canvas from the object that started it, which was entered in
        // canvasOrder at the same time, so these lookups succeed.
        return canvasOrder.at(n.canvas);
    };
    // Pairs compare sorting order first, then scene order: (1, 9) comes before (2, 3). Within a
    // canvas, children stay after their parents and cover them.
    std::stable_sort(ui.begin(), ui.end(), [&](const Keyed& a, const Keyed& b) { return canvasKey(a.item) < canvasKey(b.item); });
    // What an active screen cover lies over takes no press: it goes to the world.
    const std::optional<int> cover = engine.coverOrder();
    std::erase_if(controls, [&](const auto& c) { return eng::Engine::coveredBy(cover, *c.first.object); });
    std::erase_if(dragAreas, [&](const auto& a) { return eng::Engine::coveredBy(cover, *a.first.object); });
    std::stable_sort(controls.begin(), controls.end(), [&](const auto& a, const auto& b) {
        return canvasOrder.at(nodes.at(a.first.object).canvas) < canvasOrder.at(nodes.at(b.first.object).canvas);
    });
    // Controls and drag areas stack by canvas, then scene order (children over parents).
    auto stackKey = [&](const eng::GameObject* o, long at) { return std::pair{canvasOrder.at(nodes.at(o).canvas), at}; };
    std::stable_sort(dragAreas.begin(), dragAreas.end(), [&](const auto& a, const auto& b) {
        return stackKey(a.first.object, a.second) < stackKey(b.first.object, b.second);
    });
    {
        // Merges two lists already sorted by the same key, numbering from 1 upwards so that a
        // control and a drag area can be compared. On a tie, when one object is both, the area is
        // numbered first and the control lies above it.
        std::size_t i = 0, j = 0;
        int next = 0;
        while (i < controls.size() || j < dragAreas.size()) {
            bool control = j == dragAreas.size() ||
                           (i < controls.size() && stackKey(controls[i].first.object, controls[i].second) <
                                                       stackKey(dragAreas[j].first.object, dragAreas[j].second));
            (control ? controls[i++].first.stack : dragAreas[j++].first.stack) = ++next;
        }
    }
    // World items go first, so the UI covers them whatever their z.
    out.items.reserve(world.size() + ui.size());
    for (auto& k : world) out.items.push_back(std::move(k.item));
    for (auto& k : ui) out.items.push_back(std::move(k.item));
    for (auto& c : controls) out.controls.push_back(c.first);
    for (auto& a : dragAreas) out.dragAreas.push_back(a.first);
    return out;
}

// Mixes in 12 percent white at the top, fading to none at the bottom: a channel of 0.5 is 0.56 at
// the top and 0.53 halfway. Rows outside the screen take the nearest edge's colour.
eng::Color cameraBackdropAt(const DrawList& list, float y) {
    const Viewport& v = list.screen;  // the gradient runs down the whole screen
    const eng::Color c = list.background;
    const float t = v.h > 0 ? std::clamp((y - v.y) / v.h, 0.f, 1.f) : 0.f;
    const float k = 0.12f * (1 - t);
    return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, 1};
}

namespace {
bool sameColour(const eng::Color& a, const eng::Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
// Values are compared exactly, so the smallest movement counts as a change. A new DrawItem field
// that affects drawing must be added here, or sameLook will miss it.
bool sameItem(const DrawItem& a, const DrawItem& b) {
    return a.kind == b.kind && a.object == b.object && a.name == b.name && a.cx == b.cx && a.cy == b.cy && a.w == b.w &&
           a.h == b.h && a.restW == b.restW && a.restH == b.restH && a.rotation == b.rotation &&
           sameColour(a.color, b.color) && a.fill == b.fill && a.night == b.night && a.fontPx == b.fontPx &&
           a.wrapPx == b.wrapPx && a.font == b.font && a.ui == b.ui && a.clipped == b.clipped && a.clipX0 == b.clipX0 &&
           a.clipY0 == b.clipY0 && a.clipX1 == b.clipX1 && a.clipY1 == b.clipY1;
}
}  // namespace

// Compares what is painted, in painting order. Controls, drag areas and the settled flag are left
// out, so equal looks do not mean equal hit tests.
bool sameLook(const DrawList& a, const DrawList& b) {
    for (auto [va, vb] : {std::pair{a.viewport, b.viewport}, std::pair{a.screen, b.screen}})
        if (va.x != vb.x || va.y != vb.y || va.w != vb.w || va.h != vb.h) return false;
    if (a.hasCamera != b.hasCamera || !sameColour(a.background, b.background)) return false;
    if (a.items.size() != b.items.size()) return false;
    for (std::size_t i = 0; i < a.items.size(); ++i)
        if (!sameItem(a.items[i], b.items[i])) return false;
    return true;
}

// Built by hand without a scene, and with no controls to press. On a 1000 x 400 screen the shorter
// side is 400: the panel is 640 x 240, the smaller of 800 and 640 wide, and the text gets 512 x
// 144 at 36 px.
DrawList turnPhoneLayout(const Viewport& screen, const std::string& message, eng::Color background) {
    DrawList out;
    out.screen = out.viewport = screen;
    out.background = background;
    const float side = std::min(screen.w, screen.h);
    DrawItem backdrop;  // the puzzle's own backdrop, over the whole screen
    backdrop.name = "Background";
    backdrop.cx = screen.x + screen.w / 2, backdrop.cy = screen.y + screen.h / 2;
    backdrop.w = backdrop.restW = screen.w;
    backdrop.h = backdrop.restH = screen.h;
    backdrop.ui = true;
    DrawItem panel;
    panel.name = "Panel";
    panel.cx = screen.x + screen.w / 2, panel.cy = screen.y + screen.h / 2;
    panel.w = panel.restW = std::min(screen.w * 0.8f, side * 1.6f);
    panel.h = panel.restH = side * 0.6f;
    panel.ui = true;
    DrawItem text = panel;
    text.kind = DrawItem::Kind::Text;
    text.name = message;
    text.color = {0.1f, 0.1f, 0.15f, 1};
    text.w = text.restW = text.wrapPx = panel.w * 0.8f;
    text.h = text.restH = panel.h * 0.6f;
    text.fontPx = side * 0.09f;
    text.font = "Bold";
    // Painting order: the backdrop would hide the other two if it came later.
    out.items = {backdrop, panel, text};
    return out;
}

// Searches from the end because the last control is the topmost. It also returns one that is not
// interactable, so the caller must check. The pointer is into `list` and lasts as long as its
// controls are unchanged.
const Control* controlAt(const DrawList& list, float x, float y) {
    for (auto it = list.controls.rbegin(); it != list.controls.rend(); ++it)
        if (x >= it->x0 && x <= it->x1 && y >= it->y0 && y <= it->y1) return &*it;
    return nullptr;
}

// A drag begun on a button inside a scroll view goes to that view. Otherwise the topmost area at
// the point takes it, unless a control outside any view is stacked above, which gives null.
eng::GameObject* dragAreaAt(const DrawList& list, float x, float y) {
    const Control* c = controlAt(list, x, y);
    if (c && c->dragArea) return c->dragArea;
    for (auto it = list.dragAreas.rbegin(); it != list.dragAreas.rend(); ++it)
        if (x >= it->x0 && x <= it->x1 && y >= it->y0 && y <= it->y1) return !c || it->stack > c->stack ? it->object : nullptr;
    return nullptr;
}

// The reverse of layoutScene's UI placement: the frame's centre gives (0, 0) and its top edge
// gives y = kCanvasHeight / 2. The frame's height must not be zero.
eng::Vec2 toCanvasUnits(const Viewport& f, float x, float y) {
    const float ppc = f.h / kCanvasHeight;
    return {(x - f.x - f.w / 2) / ppc, -(y - f.y - f.h / 2) / ppc};
}

}  // namespace fe
