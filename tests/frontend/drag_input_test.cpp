// Drags in the window: a press in a drag area becomes a drag once it moves far enough,
// and then clicks nothing; presses that stay presses click as before.
#include "frontend/input.h"
#include "frontend/scene_layout.h"

#include "engine/engine.h"
#include "engine/primitives.h"
#include "store/scroll_snap_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr double kDt = 1.0 / 60.0;

// Each op appends its own name to `got`, so a test can read which buttons fired and in what order.
// The lambda copies the `name` pointer, which stays valid because it points at a string literal. A
// new button in the fixture is recorded only if its name is added to this list.
struct Clicks : eng::ComponentOf<Clicks> {
    static constexpr const char* kTypeName = "Clicks";
    std::vector<std::string> got;
    void inspect(eng::Inspector& in) override {
        for (const char* name : {"Blocker", "Buy", "Arrow", "Other"}) in.op(name, [this, name] { got.emplace_back(name); });
    }
};

// A full-frame blocker button under a three-page pager (960 x 600 at the centre) whose
// first page has a "Buy" button; an "Arrow" button over the pager's right edge; an
// "Other" button below it. Positions in canvas units.
struct DragInput : ::testing::Test {
    eng::Engine e;
    Clicks* clicks = nullptr;
    eng::GameObject* content = nullptr;
    game::ScrollSnapStore* pager = nullptr;
    fe::Viewport frame = fe::letterbox(540, 960);
    fe::InputRouter router{e};

    // Makes a child of `parent` with a size and nothing to draw; `button` builds on it.
    eng::GameObject& ui(const char* name, eng::GameObject& parent, float x, float y, float w, float h) {
        auto& o = e.create(name, &parent);
        o.localPosition = {x, y, 0};
        o.size = {w, h};
        return o;
    }
    // The name serves twice: as the object's name and as the op of `Clicks` that the button calls.
    // `clicks` must already exist, which is why `SetUp` creates it before any button.
    eng::GameObject& button(const char* name, eng::GameObject& parent, float x, float y, float w, float h) {
        auto& o = ui(name, parent, x, y, w, h);
        o.add<eng::Image>().sprite = "Button";
        o.add<eng::Button>().bind(clicks->gameObject(), "Clicks", name);
        return o;
    }
    void SetUp() override {
        e.setScreenSize(540, 960);
        clicks = &e.create("Clicks").add<Clicks>();
        auto& canvas = e.create("Canvas");
        canvas.add<eng::Canvas>();
        // Sibling order matters: the blocker is made before the pager and the arrow after it, and
        // the tests expect the later one to take a press where they overlap.
        button("Blocker", canvas, 0, 0, 1080, 1920);
        auto& view = ui("ScrollView", canvas, 0, 0, 960, 600);
        auto& scroll = view.add<eng::ScrollView>();
        scroll.horizontal = true, scroll.vertical = false;
        content = &ui("Content", view, 0, 0, 0, 0);
        scroll.content = content;
        for (const char* page : {"0", "1", "2"}) ui(page, *content, 0, 0, 480, 600).add<eng::Image>().sprite = "Panel";
        button("Buy", *content->children()[0], 0, 0, 300, 200);
        pager = &view.add<game::ScrollSnapStore>();
        // Spans x from 380 to 480, so it lies wholly inside the pager, whose right edge is at 480.
        button("Arrow", canvas, 430, 0, 100, 200);
        button("Other", canvas, 0, -700, 300, 150);
        e.runFrame(kDt);
    }
    // Output pixels of a canvas point.
    [[nodiscard]] std::pair<float, float> at(float x, float y) const {
        // Canvas y grows upward and output y downward, hence the minus. The canvas is 1920 units
        // high, so in a frame of 540 x 960 at the origin a unit is half a pixel, and (430, 0)
        // becomes (485, 480).
        return {frame.x + frame.w / 2 + x * frame.h / 1920, frame.y + frame.h / 2 - y * frame.h / 1920};
    }
    // A press at canvas point (x, y), moved by (dx, dy) in `steps` frames, then released.
    void gesture(float x, float y, float dx, float dy, int steps) {
        auto p = at(x, y);
        router.press(fe::layoutScene(e, frame), p.first, p.second);
        e.runFrame(kDt);
        // Each position is worked out from the start point, so no rounding builds up: -200 in 8
        // steps visits -25, -50 and so on to exactly -200. The casts keep 1/8 from truncating to
        // 0. With `steps` at 0 the loop is skipped, nothing is divided by zero, and the gesture is
        // a plain press and release.
        for (int i = 1; i <= steps; ++i) {
            auto q = at(x + dx * static_cast<float>(i) / static_cast<float>(steps),
                        y + dy * static_cast<float>(i) / static_cast<float>(steps));
            router.motion(q.first, q.second);
            e.runFrame(kDt);
        }
        router.release();
        e.runFrame(kDt);
    }
};

}  // namespace

TEST_F(DragInput, APressThatStaysAPressClicksAndOneThatMovesFarEnoughDrags) {
    // The wobble of (15, 8) is 17 units long and must stay a press, while the drags go 150 units
    // or more.
    struct Case {
        const char* what;
        float x, y, dx, dy;
        int steps;
        std::vector<std::string> clicked;
        float contentMoved;  // canvas units, before the glide
        bool dragged;
    } cases[] = {
        {"a press on a page's button", 0, 0, 0, 0, 0, {"Buy"}, 0, false},
        {"a wobble under the threshold is still a press", 0, 0, 15, 8, 3, {"Buy"}, 0, false},
        {"a press on a page's button that moves is a drag", 0, 0, -200, 0, 8, {}, -200, true},
        {"a drag on the empty part of a page, over the blocker", 0, 250, -150, 30, 6, {}, -150, true},
        {"a button over the pager clicks at the press and never drags", 430, 0, -200, 0, 6, {"Arrow"}, 0, false},
        {"a button outside the pager", 0, -700, -200, 0, 6, {"Other"}, 0, false},
        {"the blocker outside the pager", 0, 600, -200, 0, 6, {"Blocker"}, 0, false},
    };
    for (const auto& c : cases) {
        // Every case starts from page 0 at rest: the 120 frames give the pager two seconds to
        // glide back from the previous case. Clicks are cleared and `before` is read only after
        // that.
        pager->SetExternalpage(0);
        for (int i = 0; i < 120; ++i) e.runFrame(kDt);
        clicks->got.clear();
        const float before = content->localPosition.x;
        pager->decelerationRate = 0;  // holds the content where the drag left it
        gesture(c.x, c.y, c.dx, c.dy, c.steps);
        EXPECT_EQ(clicks->got, c.clicked) << c.what;
        // The content is expected to follow the whole movement, including the part made before the
        // press became a drag: -200 for -200. The 30 units of vertical movement in the fourth case
        // change nothing, as the pager scrolls horizontally only.
        EXPECT_NEAR(content->localPosition.x - before, c.contentMoved, 0.01) << c.what;
        // With the rate at 0 the snap cannot arrive, so a drag still shows as moving here, after
        // the release.
        EXPECT_EQ(pager->moving(), c.dragged) << c.what << ": a drag ends with the snap";
        // Without this the next case's glide back to page 0 would stand still.
        pager->decelerationRate = 10;
    }
}

// A press inside the pager may still turn into a drag, so its click has to wait until the release
// settles which it was.
TEST_F(DragInput, APageButtonIsClickedAtTheReleaseNotAtThePress) {
    auto p = at(0, 0);
    router.press(fe::layoutScene(e, frame), p.first, p.second);
    e.runFrame(kDt);
    EXPECT_TRUE(clicks->got.empty());
    EXPECT_FALSE(e.pointer().pressBegan) << "a press in the pager never reaches the world";
    router.release();
    e.runFrame(kDt);
    EXPECT_EQ(clicks->got, std::vector<std::string>{"Buy"});
}

TEST_F(DragInput, ALostPointerEndsTheDragAndDropsTheWaitingClick) {
    auto p = at(0, 0);
    router.press(fe::layoutScene(e, frame), p.first, p.second);
    e.runFrame(kDt);
    // Cancelled while still a press: the click that was waiting for the release must not come
    // later.
    router.cancel();
    e.runFrame(kDt);
    EXPECT_TRUE(clicks->got.empty());

    router.press(fe::layoutScene(e, frame), p.first, p.second);
    e.runFrame(kDt);
    auto q = at(-300, 0);
    router.motion(q.first, q.second);
    e.runFrame(kDt);
    EXPECT_TRUE(pager->dragging());
    // Cancelled in mid-drag: the pager and the engine must both let go, and the pager then snaps
    // as it would after a release.
    router.cancel();
    e.runFrame(kDt);
    EXPECT_FALSE(pager->dragging());
    EXPECT_EQ(e.dragTarget(), nullptr);
    for (int i = 0; i < 120; ++i) e.runFrame(kDt);
    EXPECT_EQ(pager->currentPage(), 1) << "the drag of 300 ended on the nearest page";
    EXPECT_TRUE(clicks->got.empty());
}

TEST_F(DragInput, TheDragAreaUnderAPointFollowsTheStackOfControls) {
    // One layout serves all the cases, because no frame runs between them and nothing moves.
    const fe::DrawList drawn = fe::layoutScene(e, frame);
    struct Case {
        float x, y;
        const char* area;
    } cases[] = {
        {0, 0, "ScrollView"},      // its page's button lies in it
        {0, 250, "ScrollView"},    // over the blocker
        {430, 0, nullptr},         // the arrow lies over it
        {0, 600, nullptr},         // outside it
    };
    for (const auto& c : cases) {
        auto p = at(c.x, c.y);
        eng::GameObject* area = fe::dragAreaAt(drawn, p.first, p.second);
        // A null area is compared as "none", so a wrong answer prints a name instead of
        // dereferencing null.
        EXPECT_EQ(area ? area->name() : std::string("none"), c.area ? c.area : "none") << c.x << "," << c.y;
    }
    // `toCanvasUnits` must undo `at`: (120, -40) goes to pixel (330, 500) and back.
    auto centre = fe::toCanvasUnits(frame, at(120, -40).first, at(120, -40).second);
    EXPECT_NEAR(centre.x, 120, 0.01);
    EXPECT_NEAR(centre.y, -40, 0.01);
}

TEST_F(DragInput, AScrollViewWhoseContentFitsIsNoDragAreaAndItsButtonsClickAtThePress) {
    auto& canvas = *e.find("Canvas");
    // The list spans y from -600 to -300, between the pager above and the fixture's own "Other"
    // button below, whose top is at -625. Both buttons record the same name, but the press at -450
    // can only land on the new one.
    auto& list = ui("List", canvas, 0, -450, 600, 300);
    auto& scroll = list.add<eng::ScrollView>();
    // The rows are exactly as high as the list, 300, so there is nothing to scroll.
    auto& rows = ui("Rows", list, 0, 0, 600, 300);
    scroll.content = &rows;
    button("Other", rows, 0, 0, 300, 150);
    e.runFrame(kDt);
    const fe::DrawList drawn = fe::layoutScene(e, frame);
    auto p = at(0, -450);
    EXPECT_EQ(fe::dragAreaAt(drawn, p.first, p.second), nullptr);
    router.press(drawn, p.first, p.second);
    e.runFrame(kDt);
    EXPECT_EQ(clicks->got, std::vector<std::string>{"Other"}) << "clicked at the press, as before";
    router.release();
    e.runFrame(kDt);
    // The release must not add a second click.
    EXPECT_EQ(clicks->got.size(), 1u);

    // Once its content outgrows it, it scrolls under a drag and its buttons wait for the release.
    rows.size = {600, 900};
    clicks->got.clear();
    // A fresh layout is needed, since `drawn` was taken while the rows still fitted. At 900 high
    // they now exceed the list by 600.
    router.press(fe::layoutScene(e, frame), p.first, p.second);
    e.runFrame(kDt);
    EXPECT_TRUE(clicks->got.empty());
    auto q = at(0, -450 + 200);
    router.motion(q.first, q.second);
    e.runFrame(kDt);
    router.release();
    e.runFrame(kDt);
    EXPECT_TRUE(clicks->got.empty()) << "a drag is no click";
    EXPECT_LT(scroll.normalizedPosition.y, 1.f) << "the list followed the finger up";
}

// A press that goes to the world follows the finger: the engine's held press moves with
// it (past the frame's edge too) until the release, and a move after the release is lost.
TEST(WorldPress, TheHeldPressFollowsTheFingerUntilItsRelease) {
    eng::Engine e;
    e.setScreenSize(540, 960);
    auto& camera = e.create("Main Camera");
    camera.localPosition = {0, 0, -10};
    camera.add<eng::Camera>().orthographicSize = 8;  // 60 pixels per world unit on 540 x 960
    e.runFrame(kDt);
    const fe::Viewport frame = fe::letterbox(540, 960);
    fe::InputRouter router(e);
    router.press(fe::layoutScene(e, frame), 270, 480);  // the centre: world (0, 0)
    e.runFrame(kDt);
    ASSERT_TRUE(e.pointer().pressBegan);
    EXPECT_FALSE(e.pointer().moved);
    router.motion(330, 360);  // one unit right, two up
    e.runFrame(kDt);
    EXPECT_TRUE(e.pointer().held);
    EXPECT_TRUE(e.pointer().moved);
    EXPECT_NEAR(e.pointer().world.x, 1, 1e-4);
    EXPECT_NEAR(e.pointer().world.y, 2, 1e-4);
    e.runFrame(kDt);
    EXPECT_FALSE(e.pointer().moved) << "a frame without a move";
    // The last move and the release in one frame: the move lands first.
    router.motion(270, 1020);  // below the frame: one unit under its bottom edge
    router.release();
    e.runFrame(kDt);
    EXPECT_TRUE(e.pointer().released);
    EXPECT_TRUE(e.pointer().moved);
    EXPECT_NEAR(e.pointer().world.y, -9, 1e-4);
    router.motion(0, 0);
    e.runFrame(kDt);
    EXPECT_FALSE(e.pointer().moved) << "nothing is held";
    EXPECT_NEAR(e.pointer().world.y, -9, 1e-4);

    // On a screen taller than the frame, a press beside the frame reaches the world too.
    const fe::Viewport screen{0, 0, 540, 1170};
    const fe::Viewport tall = fe::safeFrame(540, 1170, {});  // 540 x 960 at y 105
    router.press(fe::layoutScene(e, tall, screen), 270, 45);  // 60 pixels above the frame
    e.runFrame(kDt);
    EXPECT_TRUE(e.pointer().pressBegan);
    EXPECT_NEAR(e.pointer().world.y, 9, 1e-4);
    router.release();
    e.runFrame(kDt);
    router.press(fe::layoutScene(e, tall), 270, 45);  // without the screen: outside the frame, nowhere
    e.runFrame(kDt);
    EXPECT_FALSE(e.pointer().pressBegan);
}
