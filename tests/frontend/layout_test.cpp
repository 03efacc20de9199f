// Placement, drawing order and the routing of presses between the UI and the world.
#include "frontend/input.h"
#include "frontend/reach.h"
#include "frontend/scene_layout.h"
#include "frontend/sprite_art.h"

#include "showcase_scene.h"

#include "engine/engine.h"
#include "engine/panel_blocker.h"
#include "engine/primitives.h"
#include "engine/shared_value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// One frame at 60 per second, so the loops of 60 frames below let one second pass and those of 40
// frames two thirds of a second.
constexpr double kDt = 1.0 / 60;

// Gives object names, not sprite names, in drawing order from back to front, so one comparison
// checks both what is shown and what covers what.
std::vector<std::string> drawnNames(const fe::DrawList& l) {
    std::vector<std::string> out;
    for (const auto& d : l.items) out.push_back(d.object->name());
    return out;
}

// The orthographic size is half the visible height: 8 shows 16 units, and 9 across in a 9:16
// frame. A frame of 540 x 960 thus has 60 pixels per unit, the factor behind the expected numbers
// below. From z -10, an object with a larger z is farther away.
eng::GameObject& camera(eng::Engine& e) {
    auto& cam = e.create("Main Camera");
    cam.setTag("MainCamera");
    cam.localPosition = {0, 0, -10};
    cam.add<eng::Camera>().orthographicSize = 8;
    return cam;
}

// Leaves the size unset, which the layout reads as one world unit per axis. Callers change the
// returned object before they lay the scene out.
eng::GameObject& worldSprite(eng::Engine& e, const char* name, float z, int order = 0) {
    auto& o = e.create(name);
    o.localPosition = {0, 0, z};
    auto& sr = o.add<eng::SpriteRenderer>();
    sr.sprite = "Rouge";
    sr.sortingOrder = order;
    return o;
}

// The parent must be a canvas or stand under one. The size stays 0, which counts as 100 canvas
// units per axis, or as one world unit on a canvas in world units.
eng::GameObject& uiImage(eng::Engine& e, const char* name, eng::GameObject& parent) {
    auto& o = e.create(name, &parent);
    o.add<eng::Image>().sprite = "Panel";
    return o;
}

}  // namespace

TEST(Layout, TheFrameIsTheLargest9By16RectangleCentredInTheOutput) {
    // The side that runs out first sets the size and the other side's surplus is halved. For 800 x
    // 960 the width is 960 * 9 / 16 = 540, which leaves (800 - 540) / 2 = 130 on each side.
    struct Case {
        int w, h;
        fe::Viewport expected;
    } cases[] = {
        {540, 960, {0, 0, 540, 960}},
        {800, 960, {130, 0, 540, 960}},      // wide window: bars left and right
        {540, 1200, {0, 120, 540, 960}},     // tall window: bars above and below
        {1080, 1920, {0, 0, 1080, 1920}},    // high density
        {0, 0, {0, 0, 1, 1}},                // minimised: still a frame to draw in
    };
    for (const auto& c : cases) {
        fe::Viewport v = fe::letterbox(c.w, c.h);
        EXPECT_FLOAT_EQ(v.x, c.expected.x) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(v.y, c.expected.y) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(v.w, c.expected.w) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(v.h, c.expected.h) << c.w << "x" << c.h;
    }
}

// The controls' frame keeps clear of the screen's edges (a notch, a home bar): the
// largest 9:16 rectangle inside the safe area, centred there.
TEST(Layout, TheSafeFrameIsTheLargest9By16RectangleInsideTheInsets) {
    // Frames fall on whole pixels. On 390 x 844 the height is 390 * 16 / 9 = 693.3, so 693, and
    // the offset (844 - 693) / 2 = 75.5 becomes 75. With 47 kept free above and 34 below, 763
    // remain, so y is 47 + (763 - 693) / 2 = 82. In the third case the width 616 * 9 / 16 = 346.5
    // becomes 347.
    struct Case {
        int w, h;
        fe::Insets insets;
        fe::Viewport expected;
    } cases[] = {
        {390, 844, {}, {0, 75, 390, 693}},                   // a tall phone: room above and below
        {390, 844, {47, 0, 34, 0}, {0, 82, 390, 693}},       // its notch and home bar: centred between them
        {360, 640, {24, 0, 0, 0}, {6, 24, 347, 616}},        // a status bar on a 9:16 screen: narrower
        {768, 1024, {}, {96, 0, 576, 1024}},                 // a 3:4 tablet
    };
    for (const auto& c : cases) {
        const fe::Viewport v = fe::safeFrame(c.w, c.h, c.insets);
        EXPECT_FLOAT_EQ(v.x, c.expected.x) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(v.y, c.expected.y) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(v.w, c.expected.w) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(v.h, c.expected.h) << c.w << "x" << c.h;
    }
}

// On a screen taller (or wider) than the frame, what spans the frame from edge to edge
// on an axis spans the screen on that axis, press area included; the rest keeps its
// place in the frame, and the world shows past the frame's edges.
TEST(Layout, PicturesThatSpanTheFrameSpanTheWholeScreen) {
    eng::Engine e;
    camera(e);
    auto& backdrop = worldSprite(e, "backdrop", 5);
    // The frame used below has about 43.3 pixels per unit, so this is about 398 x 710 pixels: wide
    // enough for the screen's 390, but too short for its 844 unless the layout stretches it.
    backdrop.localScale = {9.2f, 16.4f, 1};  // a little larger than the 9 x 16 the camera shows
    auto& above = worldSprite(e, "above", 0);
    // Its unit square covers y 8.5 to 9.5 while the camera's view ends at 8. On the screen its
    // centre lands near pixel row 32, within the 75 rows above the frame.
    above.localPosition = {0, 9, 0};  // past the frame's top edge
    auto& canvas = e.create("Canvas");
    canvas.add<eng::Canvas>();
    auto& veil = uiImage(e, "veil", canvas);
    // Exactly the reference canvas of 1080 x 1920, so it spans both axes. The button on it gives
    // it a press area, which has to grow along with the picture.
    veil.size = {1080, 1920};
    veil.add<eng::Button>();
    auto& banner = uiImage(e, "banner", canvas);
    banner.size = {1080, 200};
    // It reaches from 760 to 960, so it touches the frame's top edge, yet it spans the frame in
    // width only and must not be stretched in height.
    banner.localPosition = {0, 860, 0};
    auto& button = uiImage(e, "button", canvas);
    button.size = {300, 150};
    button.add<eng::Button>();
    e.runFrame(kDt);

    const fe::Viewport screen{0, 0, 390, 844};
    const fe::Viewport frame = fe::safeFrame(390, 844, {});  // 390 x 693 at y 75
    // The same scene is laid out twice: with the whole screen as the area to fill, and with the
    // frame alone as the baseline for what must not change.
    const fe::DrawList wide = fe::layoutScene(e, frame, screen);
    const fe::DrawList framed = fe::layoutScene(e, frame);
    // Returns a pointer into the list it is given, so that list has to outlive the result. Null
    // means the object was not drawn.
    auto item = [](const fe::DrawList& l, const char* name) -> const fe::DrawItem* {
        for (const auto& d : l.items)
            if (d.object->name() == name) return &d;
        return nullptr;
    };
    auto control = [](const fe::DrawList& l, const char* name) -> const fe::Control* {
        for (const auto& c : l.controls)
            if (c.object->name() == name) return &c;
        return nullptr;
    };
    for (const char* name : {"backdrop", "veil"}) {
        SCOPED_TRACE(name);
        const fe::DrawItem* d = item(wide, name);
        ASSERT_NE(d, nullptr);
        // The checks are inequalities because a picture may overshoot the screen; what matters is
        // that no strip at an edge stays bare.
        EXPECT_LE(d->cy - d->h / 2, 0.f);
        EXPECT_GE(d->cy + d->h / 2, 844.f);
        EXPECT_LE(d->cx - d->w / 2, 0.f);
        EXPECT_GE(d->cx + d->w / 2, 390.f);
    }
    const fe::Control* veilPress = control(wide, "veil");
    ASSERT_NE(veilPress, nullptr);
    EXPECT_TRUE(veilPress->y0 <= 0 && veilPress->y1 >= 844) << "a press in the room above the frame meets the veil";
    // Spanning the frame's width only: as wide as the screen, as tall as it was.
    const fe::DrawItem* band = item(wide, "banner");
    ASSERT_NE(band, nullptr);
    EXPECT_FLOAT_EQ(band->h, item(framed, "banner")->h);
    EXPECT_FLOAT_EQ(band->cy, item(framed, "banner")->cy);
    // Inside the frame, nothing moves.
    for (const char* name : {"button"}) {
        // Compared exactly, without a tolerance: an object that spans no axis must go through the
        // same arithmetic whether or not a screen is given.
        const fe::DrawItem *a = item(wide, name), *b = item(framed, name);
        ASSERT_TRUE(a && b);
        EXPECT_TRUE(a->cx == b->cx && a->cy == b->cy && a->w == b->w && a->h == b->h) << name;
    }
    EXPECT_TRUE(control(wide, "button")->y0 == control(framed, "button")->y0);
    // The world past the frame's edge is drawn on the screen, not on the frame alone.
    EXPECT_NE(item(wide, "above"), nullptr);
    EXPECT_EQ(item(framed, "above"), nullptr);
    EXPECT_FALSE(fe::sameLook(wide, framed));
}

// Sideways, the screen only asks to be turned: one message, no control.
TEST(Layout, TheTurnScreenShowsItsMessageAndTakesNoPress) {
    const fe::DrawList l = fe::turnPhoneLayout({0, 0, 844, 390}, "Turn your phone upright to play.", {0, 0, 0, 1});
    EXPECT_TRUE(l.controls.empty());
    ASSERT_FALSE(l.items.empty());
    // The first item is drawn at the back and has to cover the whole sideways screen; the message
    // comes last, so nothing is drawn over it.
    EXPECT_EQ(l.items.front().w, 844.f);
    EXPECT_EQ(l.items.front().h, 390.f);
    EXPECT_EQ(l.items.back().kind, fe::DrawItem::Kind::Text);
    EXPECT_EQ(l.items.back().name, "Turn your phone upright to play.");
}

TEST(Layout, WorldSpritesSitWhereTheCameraSeesThemAtTheirScale) {
    eng::Engine e;
    camera(e);
    auto& o = worldSprite(e, "cell", 0);
    o.localPosition = {-2.5f, -1.6f, 0};
    o.localScale = {0.5f, 2, 1};
    auto& sized = worldSprite(e, "sized", 0);
    // Only the width is given, so each axis is checked on its own: 3 units make 180 pixels, and
    // the 0 falls back to 1 unit, 60 pixels.
    sized.size = {3, 0};
    auto l = fe::layoutScene(e, {0, 0, 540, 960});
    ASSERT_EQ(l.items.size(), 2u);
    // 8 units above and below the centre: 60 pixels per unit.
    EXPECT_FLOAT_EQ(l.items[0].cx, 270 - 2.5f * 60);
    // World y grows upwards and output y downwards, so a cell 1.6 units below the centre is at 480
    // + 96 = 576.
    EXPECT_FLOAT_EQ(l.items[0].cy, 480 + 1.6f * 60);
    EXPECT_FLOAT_EQ(l.items[0].w, 30);
    EXPECT_FLOAT_EQ(l.items[0].h, 120);
    EXPECT_FLOAT_EQ(l.items[1].w, 180) << "size replaces the unit square";
    EXPECT_FLOAT_EQ(l.items[1].h, 60) << "a size of 0 on an axis means 1";
}

TEST(Layout, UiSitsOnTheReferenceFrameWhateverTheOutputSize) {
    eng::Engine e;
    auto& canvas = e.create("Canvas");
    canvas.add<eng::Canvas>();
    // If this offset counted, everything on the canvas would shift by 250 pixels, as one canvas
    // unit is half a pixel at this height.
    canvas.localPosition = {500, 500, 0};  // a canvas's own place does not move its frame
    auto& panel = uiImage(e, "panel", canvas);
    panel.localPosition = {270, -480, 0};
    panel.size = {540, 0};
    auto l = fe::layoutScene(e, {130, 0, 540, 960});
    ASSERT_EQ(l.items.size(), 1u);
    // The frame's left edge, half its width, then 270 canvas units at half a pixel each: 130 + 270
    // + 135 = 535.
    EXPECT_FLOAT_EQ(l.items[0].cx, 130 + 270 + 135);
    EXPECT_FLOAT_EQ(l.items[0].cy, 480 + 240);
    EXPECT_FLOAT_EQ(l.items[0].w, 270);
    EXPECT_FLOAT_EQ(l.items[0].h, 50) << "a size of 0 on an axis means 100 canvas units";
}

TEST(Layout, DrawingOrderNearerLaterExplicitOrderThenSceneOrderUiOverWorld) {
    eng::Engine e;
    camera(e);
    auto& topCanvas = e.create("TopCanvas");
    // The canvas that belongs on top is created first, so creation order alone would give the
    // wrong picture.
    topCanvas.add<eng::Canvas>().sortingOrder = 5;
    auto& panel = uiImage(e, "topPanel", topCanvas);
    uiImage(e, "topChild", panel);
    worldSprite(e, "far", 3);
    worldSprite(e, "nearB", 0);
    // Created after nearB at the same depth, but its lower sorting order puts it behind. It is
    // still drawn after "far", whose order is higher, so depth is compared before sorting order.
    worldSprite(e, "nearFirst", 0, -1);
    worldSprite(e, "nearest", -1);
    auto& lowCanvas = e.create("LowCanvas");
    lowCanvas.add<eng::Canvas>().sortingOrder = 0;
    uiImage(e, "lowPanel", lowCanvas);
    auto l = fe::layoutScene(e, {0, 0, 540, 960});
    std::vector<std::string> expected{"far", "nearFirst", "nearB", "nearest", "lowPanel", "topPanel", "topChild"};
    EXPECT_EQ(drawnNames(l), expected);
}

TEST(Layout, HiddenThingsAreNotDrawn) {
    eng::Engine e;
    camera(e);
    worldSprite(e, "shown", 0);
    worldSprite(e, "inactive", 0).setActive(false);
    worldSprite(e, "disabled", 0).get<eng::SpriteRenderer>()->enabled = false;
    worldSprite(e, "clear", 0).get<eng::SpriteRenderer>()->color.a = 0;
    // In a frame of this shape the camera sees 4.5 units to each side, so x = 100 is far outside
    // the view.
    worldSprite(e, "offscreen", 0).localPosition = {100, 0, 0};
    // A position or scale that is not finite must drop the sprite instead of passing such numbers
    // on to the drawing.
    worldSprite(e, "nowhere", 0).localPosition = {NAN, 0, 0};
    worldSprite(e, "flat", 0).localScale = {INFINITY, 1, 1};
    auto& tmpl = e.createTemplate("template");
    tmpl.add<eng::SpriteRenderer>().sprite = "Rouge";
    // An overlay sprite with an Animator is hidden while no state plays; the next object, with an
    // overlay sprite but no Animator, is drawn all the time. This pair shows that the animator
    // decides, not the sprite alone.
    auto& overlay = worldSprite(e, "idleOverlay", 0);
    overlay.get<eng::SpriteRenderer>()->sprite = "ExplodeAnim";
    auto& anim = overlay.add<eng::Animator>();
    auto& plainOverlay = worldSprite(e, "overlayWithoutAnimator", 0);
    plainOverlay.get<eng::SpriteRenderer>()->sprite = "IceAnim";
    EXPECT_EQ(drawnNames(fe::layoutScene(e, {0, 0, 540, 960})), (std::vector<std::string>{"shown", "overlayWithoutAnimator"}));
    anim.play("ExplodeBlockSpriteAnim");
    e.runFrame(kDt);
    EXPECT_EQ(drawnNames(fe::layoutScene(e, {0, 0, 540, 960})),
              (std::vector<std::string>{"shown", "idleOverlay", "overlayWithoutAnimator"}))
        << "an overlay shows while its state plays";
    // One second is longer than the state lasts, so the overlay has to vanish by itself without
    // being disabled.
    for (int i = 0; i < 60; ++i) e.runFrame(kDt);
    EXPECT_EQ(drawnNames(fe::layoutScene(e, {0, 0, 540, 960})), (std::vector<std::string>{"shown", "overlayWithoutAnimator"}));
}

TEST(Layout, AStateMovesItsObjectAndTheChildrenWithIt) {
    eng::Engine e;
    auto& canvas = e.create("CanvasQuit");
    canvas.add<eng::Canvas>();
    auto& panel = uiImage(e, "Image", canvas);
    auto& anim = panel.add<eng::Animator>();
    auto& child = e.create("Confirm", &panel);
    // The offset is relative to the panel. Once the panel rests at the centre, 200 canvas units
    // down are 100 pixels, hence the expected 580. The button has no motion of its own and is
    // reachable only because its parent has moved.
    child.localPosition = {0, -200, 0};
    child.add<eng::Image>().sprite = "Button";
    child.add<eng::Button>();
    auto l = fe::layoutScene(e, {0, 0, 540, 960});
    EXPECT_TRUE(l.items.empty()) << "a panel waits off screen before its first state";
    EXPECT_TRUE(l.controls.empty()) << "and its buttons cannot be reached";
    anim.play("QuitScreen");
    for (int i = 0; i < 60; ++i) e.runFrame(kDt);
    l = fe::layoutScene(e, {0, 0, 540, 960});
    ASSERT_EQ(l.items.size(), 2u);
    EXPECT_FLOAT_EQ(l.items[1].cy, 480 + 100);
    ASSERT_EQ(l.controls.size(), 1u);
    anim.play("UnQuitScreen");
    // Both lists must be empty again: an invisible button left among the controls would still
    // catch presses.
    for (int i = 0; i < 60; ++i) e.runFrame(kDt);
    l = fe::layoutScene(e, {0, 0, 540, 960});
    EXPECT_TRUE(l.items.empty());
    EXPECT_TRUE(l.controls.empty());
}

TEST(Layout, AButtonWithItsOwnLabelDropsItsIcon) {
    eng::Engine e;
    auto& canvas = e.create("Canvas");
    canvas.add<eng::Canvas>();
    auto& next = uiImage(e, "Next", canvas);
    next.get<eng::Image>()->sprite = "ButtonNext";
    next.add<eng::Button>();
    auto& label = e.create("Text", &next);
    auto& text = label.add<eng::Text>();
    text.text = "Suivant";
    auto l = fe::layoutScene(e, {0, 0, 540, 960});
    ASSERT_EQ(l.items.size(), 2u);
    // For an image the item's name is the sprite to draw, for a text it is the string itself. The
    // inequality on the next line rules out a labelledVariant that just returns its argument.
    EXPECT_EQ(l.items[0].name, fe::labelledVariant("ButtonNext"));
    EXPECT_NE(l.items[0].name, "ButtonNext");
    EXPECT_EQ(l.items[1].kind, fe::DrawItem::Kind::Text);
    // The label object stays active with an empty string, so the choice of icon depends on there
    // being text to show, not on a child being there.
    text.text.clear();
    l = fe::layoutScene(e, {0, 0, 540, 960});
    ASSERT_EQ(l.items.size(), 1u);
    EXPECT_EQ(l.items[0].name, "ButtonNext");
}

TEST(Layout, AScrollViewShowsItsContentOnlyInsideItsRectangle) {
    eng::Engine e;
    auto& canvas = e.create("Canvas");
    canvas.add<eng::Canvas>();
    auto& scroll = e.create("ScrollView", &canvas);
    // 960 canvas units are 480 pixels, centred on 480, which gives the clip range 240 to 720
    // checked below.
    scroll.size = {1080, 960};  // the middle half of the frame's height
    scroll.add<eng::ScrollView>();
    auto& content = e.create("Content", &scroll);
    auto& inside = uiImage(e, "inside", content);
    inside.add<eng::Button>();
    auto& below = uiImage(e, "below", content);
    // Its centre is at 480 + 400 = 880: outside the view's rectangle but still within the 960
    // pixels of the frame. Only the scroll view can therefore be what takes its button away.
    below.localPosition = {0, -800, 0};
    below.add<eng::Button>();
    auto l = fe::layoutScene(e, {0, 0, 540, 960});
    // Both images stay in the list, with the clip range on each to hide what lies outside. The
    // controls are cut differently: a button wholly out of view is left out.
    ASSERT_EQ(l.items.size(), 2u);
    for (const auto& d : l.items) {
        EXPECT_TRUE(d.clipped) << d.object->name();
        EXPECT_FLOAT_EQ(d.clipY0, 240);
        EXPECT_FLOAT_EQ(d.clipY1, 720);
    }
    ASSERT_EQ(l.controls.size(), 1u) << "a button scrolled out of view cannot be pressed";
    EXPECT_EQ(l.controls[0].object->name(), "inside");
    EXPECT_FALSE(fe::controlAt(l, 270, 880)) << "nor can it be where it would be without the view";
}

TEST(Layout, TextScalesWithTheFrameAndWrapsAtItsWidth) {
    eng::Engine e;
    auto& canvas = e.create("Canvas");
    canvas.add<eng::Canvas>();
    auto& label = e.create("Label", &canvas);
    label.size = {800, 200};
    label.add<eng::Text>().fontSize = 96;
    label.get<eng::Text>()->text = "Été";
    auto l = fe::layoutScene(e, {0, 0, 540, 960});
    ASSERT_EQ(l.items.size(), 1u);
    // Half a pixel per canvas unit applies to the font and the wrap width alike: 96 gives 48 and
    // 800 gives 400. The accented text must come through unchanged.
    EXPECT_FLOAT_EQ(l.items[0].fontPx, 48);
    EXPECT_FLOAT_EQ(l.items[0].wrapPx, 400);
    EXPECT_EQ(l.items[0].name, "Été");
}

TEST(Layout, ACanvasInWorldUnitsPlacesSizesAndMovesItsChildrenAsTheWorldDoes) {
    eng::Engine e;
    auto& low = e.create("Low");
    low.add<eng::Canvas>().sortingOrder = 5;
    uiImage(e, "lowPanel", low);
    auto& canvas = e.create("Dialogue");
    auto& c = canvas.add<eng::Canvas>();
    // From here the children's positions and sizes are read in world units, 60 pixels each instead
    // of half a pixel. The sorting order of 8 places the canvas between the two screen canvases at
    // 5 and 10.
    c.worldUnits = true;
    c.sortingOrder = 8;
    auto& portrait = uiImage(e, "portrait", canvas);
    portrait.localPosition = {-2.8f, 0.9f, 0};
    portrait.localScale = {6.5f, 6.5f, 1};
    auto& banner = uiImage(e, "banner", canvas);
    banner.localPosition = {0, 1.4f, 0};
    banner.size = {7.5f, 0};
    auto& text = e.create("text", &banner);
    text.localScale = {0.14f, 0.14f, 1};
    // The width is divided by the object's own scale so that the product is 7 world units: 50 *
    // 0.14 = 7, or 420 pixels to wrap at.
    text.size = {7 / 0.14f, 0};
    auto& t = text.add<eng::Text>();
    t.text = "Salut !";
    t.fontSize = 49;
    auto& high = e.create("High");
    high.add<eng::Canvas>().sortingOrder = 10;
    uiImage(e, "highPanel", high);

    // 960 output pixels for 16 world units: 60 pixels a world unit, 0.5 a canvas unit.
    auto l = fe::layoutScene(e, {0, 0, 540, 960});
    EXPECT_EQ(drawnNames(l), (std::vector<std::string>{"lowPanel", "portrait", "banner", "text", "highPanel"}))
        << "drawn by sorting order among the screen canvases";
    ASSERT_EQ(l.items.size(), 5u);
    const auto& p = l.items[1];
    EXPECT_FLOAT_EQ(p.cx, 270 - 2.8f * 60);
    EXPECT_FLOAT_EQ(p.cy, 480 - 0.9f * 60);
    EXPECT_FLOAT_EQ(p.w, 6.5f * 60) << "a size of 0 means one world unit";
    EXPECT_FLOAT_EQ(l.items[2].w, 7.5f * 60);
    EXPECT_FLOAT_EQ(l.items[3].wrapPx, 7 * 60) << "wrapped at the width in world units";
    EXPECT_NEAR(l.items[3].fontPx, 52 * 0.5f, 1e-3) << "49 points at scale 0.14 read as the intro's sign";
    EXPECT_EQ(e.find("Dialogue/portrait")->position().x, -2.8f) << "the engine's world position is the table's";

    // A motion's offset is in canvas units here too: a sign arriving from one canvas
    // height above starts off the frame.
    banner.add<eng::Animator>().play("Panneau_Arrive");
    // Laid out without running a frame, so this sees the motion's very start. The text goes with
    // its parent, leaving lowPanel, portrait and highPanel.
    l = fe::layoutScene(e, {0, 0, 540, 960});
    EXPECT_EQ(l.items.size(), 3u) << "the banner and its text start above the frame";
}

// ---- routing presses ----

struct Routing : ::testing::Test {
    eng::Engine e;
    // Records the handlers called by the scene's buttons, in order, so a test can tell which
    // button answered and how often.
    showcase::Clicks* clicks = nullptr;
    fe::Viewport frame;
    // A snapshot that presses are routed against. After a change to the scene, call layout()
    // again, or a press meets the controls as they were before.
    fe::DrawList drawn;

    void SetUp() override {
        clicks = &showcase::build(e);
        e.runFrame(kDt);
        layout(800, 960);  // a wide window: bars left and right
    }
    void layout(int w, int h) {
        frame = fe::letterbox(w, h);
        // The engine is told the frame's size, not the window's, so its screen coordinates leave
        // out the bars. cellPoint() relies on this when it adds the frame's origin back.
        e.setScreenSize(static_cast<int>(frame.w), static_cast<int>(frame.h));
        drawn = fe::layoutScene(e, frame);
    }
    // Output pixels of a canvas point.
    std::pair<float, float> canvasPoint(float x, float y) const {
        // Canvas points count from the frame's centre with y upwards, 1920 units to the frame's
        // height. In the 800 x 960 window, (0, 300) becomes (130 + 270, 480 - 150) = (400, 330).
        return {frame.x + frame.w / 2 + x * frame.h / 1920, frame.y + frame.h / 2 - y * frame.h / 1920};
    }
    std::pair<float, float> cellPoint(int c, int r) const {
        eng::Vec2 s = e.mainCamera()->worldToScreen(showcase::cellPosition(c, r));
        // The camera answers from the frame's bottom left; output pixels count from the window's
        // top left, so y is turned over and the frame's origin added.
        return {frame.x + s.x, frame.y + frame.h - s.y};
    }
    // Presses and releases at a point, one frame each; what the engine saw of the press.
    bool pressAt(std::pair<float, float> p, eng::Vec3* world = nullptr) {
        // True means the press reached the world; false means that a control took it or that it
        // hit nothing. The router lives for one press only, so tests that follow the keyboard from
        // one press to the next keep a router of their own.
        fe::InputRouter in(e);
        in.press(drawn, p.first, p.second);
        e.runFrame(kDt);
        // Read before the release and the second frame, since this tells about the frame in which
        // the press began.
        bool began = e.pointer().pressBegan;
        if (world) *world = e.pointer().world;
        in.release();
        e.runFrame(kDt);
        return began;
    }
};

TEST_F(Routing, APressOnAButtonGoesToItAloneAndOneOnTheGridToTheWorld) {
    EXPECT_FALSE(pressAt(canvasPoint(showcase::paletteX(1), showcase::kPaletteY)));
    EXPECT_EQ(clicks->got, std::vector<std::string>{"Rouge"});

    eng::Vec3 world;
    EXPECT_TRUE(pressAt(cellPoint(3, 2), &world));
    // One pixel is 1/60 of a unit, about 0.017, so the tolerance allows for a shift of just one
    // pixel.
    EXPECT_NEAR(world.x, 0.5f, 0.02f);
    EXPECT_NEAR(world.y, 0.4f, 0.02f);
    EXPECT_EQ(e.raycast2D({world.x, world.y})->name(), "3.2");
    EXPECT_EQ(clicks->got.size(), 1u) << "no button took the grid's press";
}

TEST_F(Routing, APressOnTheBarsOrOnARefusingButtonReachesNothing) {
    // Half of frame.x is 65, the middle of the left bar, which is 130 pixels wide.
    EXPECT_FALSE(pressAt({frame.x / 2, 480}));
    e.find("Canvas/PaletteBleu")->get<eng::Button>()->interactable = false;
    // The draw list has to be rebuilt after the button changes. The press that follows must also
    // not fall through to the world: a button that refuses still covers what is behind it.
    layout(800, 960);
    EXPECT_FALSE(pressAt(canvasPoint(showcase::paletteX(0), showcase::kPaletteY)));
    EXPECT_TRUE(clicks->got.empty());
}

TEST_F(Routing, TheTopmostControlTakesThePressAndAPanelThatLeftTakesNothing) {
    auto& quit = *e.find("CanvasQuit");
    quit.setActive(true);
    e.find("CanvasQuit/Image")->get<eng::Animator>()->play("QuitScreen");
    for (int i = 0; i < 40; ++i) e.runFrame(kDt);
    // A button of the panel (a higher canvas) over a world cell.
    auto& under = e.create("Under", e.find("Canvas"));
    under.localPosition = {170, -150, 0};
    // Bound to another handler than the panel's button at the same point, so the recorded name
    // shows which of the two answered. It is created later, yet its canvas is the lower one, so it
    // must lose while the panel is open.
    under.add<eng::Button>().bind(*e.find("Target"), "Clicks", "Hint");
    layout(800, 960);
    EXPECT_FALSE(pressAt(canvasPoint(170, -150)));
    EXPECT_EQ(clicks->got, std::vector<std::string>{"Next"});

    e.find("CanvasQuit/Image")->get<eng::Animator>()->play("UnQuitScreen");
    for (int i = 0; i < 40; ++i) e.runFrame(kDt);
    layout(800, 960);
    EXPECT_FALSE(pressAt(canvasPoint(170, -150)));
    EXPECT_EQ(clicks->got, (std::vector<std::string>{"Next", "Hint"})) << "once the panel is gone, the button below answers";
}

TEST_F(Routing, AClickReachesOnlyAControlThatIsDrawnOnTheFrameOnTopAndTakesClicks) {
    auto& quit = *e.find("CanvasQuit");
    quit.setActive(true);
    e.find("CanvasQuit/Image")->get<eng::Animator>()->play("QuitScreen");
    for (int i = 0; i < 40; ++i) e.runFrame(kDt);
    // Under the open panel's "Next" button, on the lower canvas.
    auto& covered = e.create("Covered", e.find("Canvas"));
    covered.localPosition = {170, -150, 0};
    covered.add<eng::Button>().bind(*e.find("Target"), "Clicks", "Hint");
    auto& away = e.create("Away", e.find("Canvas"));
    // The frame ends 960 canvas units below the centre, so at -1500 this button is wholly outside
    // it.
    away.localPosition = {0, -1500, 0};
    away.add<eng::Button>().bind(*e.find("Target"), "Clicks", "Hint");
    e.find("Canvas/PaletteBleu")->get<eng::Button>()->interactable = false;
    e.find("Canvas/ButtonHint")->setActive(false);
    struct Case {
        const char* path;
        bool reachable;
        const char* why;
    } cases[] = {
        {"Canvas/PaletteRouge", true, ""},
        {"CanvasQuit/Image/ButtonNext", true, ""},
        {"Canvas/Covered", false, "covered by CanvasQuit/Image/ButtonNext"},
        {"Canvas/Away", false, "off-screen"},
        {"Canvas/ButtonHint", false, "not drawn"},
        {"Canvas/PaletteBleu", false, "not interactable"},
        {"Canvas/Title", false, "not drawn"},  // no button at all
    };
    for (const auto& c : cases) {
        // Works from the engine's present state instead of the stored draw list, so the changes
        // above need no layout() call.
        fe::Reach r = fe::reach(e, *e.find(c.path));
        EXPECT_EQ(r.reachable, c.reachable) << c.path;
        EXPECT_EQ(r.why, c.why) << c.path;
    }
    // A panel on its way in, still below the frame, covers nothing and is not reached.
    e.find("CanvasQuit/Image")->get<eng::Animator>()->play("QuitScreen");
    // Playing the state again sends the panel back to its start, and a single frame hardly moves
    // it. The button it covered in the table above is thus free again.
    e.runFrame(kDt);
    EXPECT_FALSE(fe::reach(e, *e.find("CanvasQuit/Image/ButtonNext")).reachable);
    EXPECT_TRUE(fe::reach(e, covered).reachable);
}

TEST_F(Routing, APressOnATextFieldGivesItTheKeyboardUntilAPressElsewhere) {
    auto& field = e.create("Field", e.find("Canvas"));
    field.localPosition = {0, 300, 0};
    field.size = {300, 120};
    auto& in = field.add<eng::TextInput>();
    in.allowed = "0123456789";
    in.characterLimit = 1;
    e.runFrame(kDt);
    layout(800, 960);
    // One router serves the whole test, because typing has to go on after the press that gave the
    // field the keyboard.
    fe::InputRouter router(e);
    EXPECT_FALSE(router.typeText("4")) << "no field has the keyboard before a press";

    const auto at = canvasPoint(0, 300);
    router.press(drawn, at.first, at.second);
    e.runFrame(kDt);
    EXPECT_FALSE(e.pointer().pressBegan) << "the field's press never reaches the world";
    EXPECT_TRUE(in.focused);
    // The result tells whether a field has the keyboard, not whether the text changed. From "x4"
    // only the 4 is allowed; the 5 is then refused by the limit of one character, yet that call
    // returns true as well.
    EXPECT_TRUE(router.typeText("x4"));
    EXPECT_TRUE(router.typeText("5"));
    EXPECT_EQ(in.text, "4");
    // The caret belongs to the drawn text only, so the list must be rebuilt to show it while
    // in.text stays "4".
    drawn = fe::layoutScene(e, frame);
    const auto shown = std::find_if(drawn.items.begin(), drawn.items.end(), [&](const fe::DrawItem& d) { return d.object == &field; });
    ASSERT_NE(shown, drawn.items.end());
    EXPECT_EQ(shown->name, "4|") << "the caret follows the text while the field has the keyboard";
    // A page's input that holds the whole text: the field keeps what its rules allow of it.
    EXPECT_TRUE(router.replaceText("x97"));
    EXPECT_EQ(in.text, "9");
    EXPECT_TRUE(router.backspace());
    EXPECT_EQ(in.text, "");
    router.release();

    const auto cell = cellPoint(3, 2);
    router.press(drawn, cell.first, cell.second);
    // Checked without running a frame: the press itself takes the keyboard away at once, so no key
    // typed in between can still reach the field.
    EXPECT_FALSE(in.focused);
    EXPECT_FALSE(router.typing());
    EXPECT_FALSE(router.replaceText("3")) << "no field has the keyboard";
    EXPECT_EQ(in.text, "");
    router.release();

    router.press(drawn, at.first, at.second);
    ASSERT_TRUE(router.typing());
    field.setActive(false);
    EXPECT_FALSE(router.typing()) << "a field that is hidden loses the keyboard";
    EXPECT_FALSE(in.focused);
}

TEST_F(Routing, UnderAScreenCoverThePressGoesToTheWorldAndAfterItToTheButton) {
    auto& veilCanvas = e.create("VeilCanvas");
    // Order 8 puts the cover above the palette's canvas. It has no button; its ScreenCover is what
    // sends the press on to the world, past the palette button drawn beneath it.
    veilCanvas.add<eng::Canvas>().sortingOrder = 8;
    auto& veil = e.create("Voile", &veilCanvas);
    veil.size = {1080, 1920};
    veil.add<eng::Image>().sprite = "Veil";
    veil.add<eng::ScreenCover>();
    layout(800, 960);
    EXPECT_TRUE(pressAt(canvasPoint(showcase::paletteX(1), showcase::kPaletteY))) << "the world has the press";
    EXPECT_TRUE(clicks->got.empty());

    veil.setActive(false);
    layout(800, 960);
    EXPECT_FALSE(pressAt(canvasPoint(showcase::paletteX(1), showcase::kPaletteY)));
    EXPECT_EQ(clicks->got, std::vector<std::string>{"Rouge"});
}

TEST_F(Routing, EscapeCancelsThePanelOnTopOrElsePerformsTheBackButton) {
    fe::InputRouter in(e);
    EXPECT_TRUE(in.escapeKey());
    // The key only sets the action going; the handler's record is read after a frame has run.
    e.runFrame(kDt);
    EXPECT_EQ(clicks->got, std::vector<std::string>{"Quit"});

    // An open panel takes Escape: its cancel answers, the back button under it does not.
    auto& quit = *e.find("CanvasQuit");
    auto& blocker = eng::PanelBlocker::build(e, quit);
    // Names the panel, the states in which it counts as open and the button that Escape stands
    // for. That button must answer as if pressed, hence "Retry" in the record.
    blocker.watch(*e.find("CanvasQuit/Image"), {"QuitScreen"}, e.find("CanvasQuit/Image/ButtonRetry"));
    quit.setActive(true);
    e.find("CanvasQuit/Image")->get<eng::Animator>()->play("QuitScreen");
    e.runFrame(kDt);
    EXPECT_TRUE(in.escapeKey());
    e.runFrame(kDt);
    EXPECT_EQ(clicks->got, (std::vector<std::string>{"Quit", "Retry"}));

    // An open panel without a cancel keeps Escape and stays open.
    e.find("CanvasQuit/Image")->get<eng::Animator>()->play("UnQuitScreen");
    auto& other = e.create("Other", &quit);
    other.add<eng::Animator>().play("NewWinAnim");
    blocker.watch(other, {"NewWinAnim"}, nullptr);
    e.runFrame(kDt);
    // False here means that nothing was performed. The count stays at 2 after the next frame, so
    // the key was not passed on to the back button under the panel.
    EXPECT_FALSE(in.escapeKey());
    e.runFrame(kDt);
    EXPECT_EQ(clicks->got.size(), 2u);

    other.setActive(false);
    // The button itself stays active; only its tag is taken away, which is how the back button is
    // recognised. The panel without a cancel is hidden first, as it would hold the key back by
    // itself.
    e.find("Canvas/ButtonQuit")->setTag("Untagged");
    EXPECT_FALSE(in.escapeKey()) << "a screen without a back button ignores the key";
}

TEST(Keys, ScreenPositionsCountFromTheBottomLeftOfTheFrame) {
    fe::Viewport f{130, 20, 540, 960};
    // Points exactly on the frame's edges count as inside, as the two opposite corners show. For
    // (400, 500) the result is 400 - 130 = 270 and, counted up from the bottom edge at 980, 480.
    struct Case {
        float x, y;
        bool inside;
        float sx, sy;
    } cases[] = {{130, 980, true, 0, 0}, {670, 20, true, 540, 960}, {400, 500, true, 270, 480}, {129, 500, false, 0, 0}, {400, 10, false, 0, 0}};
    for (const auto& c : cases) {
        auto s = fe::toEngineScreen(f, c.x, c.y);
        ASSERT_EQ(s.has_value(), c.inside) << c.x << "," << c.y;
        // A point outside has no position to compare, so the zeros in those two cases only fill
        // the table.
        if (s) {
            EXPECT_FLOAT_EQ(s->x, c.sx);
            EXPECT_FLOAT_EQ(s->y, c.sy);
        }
    }
}
