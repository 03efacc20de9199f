// Input: button clicks, presses and their world position, ray tests, trigger zones.
#include "probe.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

using namespace test;

namespace {

// Tests how clicks, presses, rays, trigger contacts and drags find their object. Input is queued
// on the engine and takes effect when a frame runs, so the tests queue, run a frame and then look
// at what the receiving component noted. This counter stands at the receiving end of clicks,
// pointer events and trigger contacts, while a second recorder further down does the same for
// drags. A queued click also hands back a result object, which is to be read after that frame.
struct Counter : eng::ComponentOf<Counter> {
    static constexpr const char* kTypeName = "Counter";
    int clicks = 0, downs = 0, ups = 0;
    std::vector<std::string> contacts;
    void inspect(eng::Inspector& in) override { in.op("Hit", [this] { ++clicks; }); }
    void onPointerDown() override { ++downs; }
    void onPointerUp() override { ++ups; }
    void onTriggerEnter(eng::GameObject& o) override { contacts.push_back("enter " + o.name()); }
    void onTriggerStay(eng::GameObject& o) override { contacts.push_back("stay " + o.name()); }
    void onTriggerExit(eng::GameObject& o) override { contacts.push_back("exit " + o.name()); }
};

}  // namespace

TEST(Input, ButtonClicksAreRefusedWhenInactiveNotInteractableOrUnbound) {
    eng::Engine e;
    auto& target = e.create("target");
    auto& counter = target.add<Counter>();
    auto& parent = e.create("panel");
    auto& obj = e.create("button", &parent);
    auto& b = obj.add<eng::Button>();

    struct Case {
        const char* what;
        bool bound, interactable, parentActive;
        bool accepted;
    } cases[] = {
        {"bound and shown", true, true, true, true},
        {"not interactable", true, false, true, false},
        {"parent hidden", true, true, false, false},
        {"no bound operation", false, true, true, false},
    };
    // Each round sets the binding, the interactable flag and the parent's state anew, so no case
    // depends on the one before it.
    for (const auto& c : cases) {
        if (c.bound) b.bind(target, "Counter", "Hit");
        else b.unbind();
        b.interactable = c.interactable;
        parent.setActive(c.parentActive);
        int before = counter.clicks;
        auto r = e.queueClick(obj);
        frames(e, 1);
        // Dispatched means that the click was dealt with, which holds for refused clicks too.
        // Accepted alone tells whether the operation ran.
        EXPECT_TRUE(r->dispatched) << c.what;
        EXPECT_EQ(r->accepted, c.accepted) << c.what;
        EXPECT_EQ(counter.clicks - before, c.accepted ? 1 : 0) << c.what;
    }
}

TEST(Input, AButtonBoundToAMissingOperationIsRefusedAndLogged) {
    eng::Engine e;
    auto& obj = e.create("button");
    obj.add<Counter>();
    // The counter offers just "Hit". The wrong name does no harm until the click, which is refused
    // with one log entry naming the operation.
    obj.add<eng::Button>().bind(obj, "Counter", "Nope");
    auto r = e.queueClick(obj);
    frames(e, 1);
    EXPECT_FALSE(r->accepted);
    auto log = e.log().take();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("Nope"), std::string::npos);
}

TEST(Input, APressBeginsInExactlyOneFrameAtItsWorldAndScreenPosition) {
    eng::Engine e;
    auto& cam = e.create("Main Camera");
    cam.setTag("MainCamera");
    cam.localPosition = {0, 0, -10};
    // The size is half the visible height, so 8 shows 16 units.
    cam.add<eng::Camera>().orthographicSize = 8;
    e.setScreenSize(540, 960);
    e.queuePress({-2.5f, -1.6f});
    frames(e, 1);
    EXPECT_TRUE(e.pointer().pressBegan);
    EXPECT_FLOAT_EQ(e.pointer().world.x, -2.5f);
    EXPECT_FLOAT_EQ(e.pointer().world.y, -1.6f);
    // At 60 pixels per unit and with the centre at 270,480, the press lands at 120,384 on the
    // screen.
    EXPECT_NEAR(e.pointer().screen.x, 270 - 2.5 * 60, 1e-3);  // 960 px over 16 units
    EXPECT_NEAR(e.pointer().screen.y, 480 - 1.6 * 60, 1e-3);
    frames(e, 1);
    EXPECT_FALSE(e.pointer().pressBegan);

    // The reverse direction: 60 pixels right of the centre is one world unit.
    e.queueScreenPress({270 + 60, 480});
    frames(e, 1);
    EXPECT_NEAR(e.pointer().world.x, 1, 1e-4);
    EXPECT_NEAR(e.pointer().world.y, 0, 1e-4);
    auto* c = e.mainCamera();
    ASSERT_NE(c, nullptr);
    // The camera stands at z -10 and its near plane lies 0.3 in front of it, which gives -9.7.
    EXPECT_NEAR(c->nearPlanePoint({270, 480}).z, -9.7, 1e-4);
}

TEST(Input, RayTest2DFindsTheTopmostActiveColliderUnderAPoint) {
    eng::Engine e;
    // A smaller z is nearer the viewer. The point 0.6,0.4 lies within all three colliders, at z 1,
    // 0 and -1, while -1.5,-1.5 lies on the large one alone.
    auto& back = e.create("back");
    back.add<eng::Collider2D>().size = {4, 4};
    back.localPosition = {0, 0, 1};
    auto& cell = e.create("2.3");
    cell.add<eng::Collider2D>();
    cell.localPosition = {0.5f, 0.5f, 0};
    auto& hidden = e.create("hidden");
    hidden.add<eng::Collider2D>();
    hidden.localPosition = {0.5f, 0.5f, -1};
    hidden.setActive(false);

    EXPECT_EQ(e.raycast2D({0.6f, 0.4f}), &cell);
    EXPECT_EQ(e.raycast2D({-1.5f, -1.5f}), &back);
    EXPECT_EQ(e.raycast2D({5, 5}), nullptr);
    // Once active, the object at z -1 beats the cell at z 0 for the same point.
    hidden.setActive(true);
    EXPECT_EQ(e.raycast2D({0.6f, 0.4f}), &hidden);
}

TEST(Input, RayTest3DAndTriggerZonesReportEnterStayAndExit) {
    eng::Engine e;
    auto& zone = e.create("zone");
    auto& z = zone.add<eng::Collider3D>();
    z.isTrigger = true;
    auto& counter = zone.add<Counter>();
    auto& item = e.create("item");
    item.add<eng::Collider3D>();
    item.localPosition = {3, 0, 0};

    // The first frame passes with the item outside, so nothing is noted. Moving it in gives an
    // enter in one frame and a stay in the next, never both together, and moving it out gives the
    // exit.
    frames(e, 1);
    item.localPosition = {0.5f, 0, 0};
    frames(e, 2);
    item.localPosition = {3, 0, 0};
    frames(e, 1);
    EXPECT_EQ(counter.contacts, (std::vector<std::string>{"enter item", "stay item", "exit item"}));

    // The item is back at x 3, so a ray straight down there meets it. At x 0 there is just the
    // zone.
    EXPECT_EQ(e.raycast3D({3, 5, 0}, {0, -1, 0}), &item);
    EXPECT_EQ(e.raycast3D({0, 5, 0}, {0, -1, 0}), nullptr) << "trigger zones are not hit by rays";
}

TEST(Input, PointerDownAndUpReachTheControl) {
    eng::Engine e;
    auto& obj = e.create("control");
    auto& c = obj.add<Counter>();
    e.queuePointerDown(obj);
    frames(e, 1);
    e.queuePointerUp(obj);
    frames(e, 1);
    EXPECT_EQ(c.downs, 1);
    EXPECT_EQ(c.ups, 1);
}

TEST(Input, AnActiveScreenCoverRefusesPressesToEveryControlOfALowerCanvas) {
    eng::Engine e;
    auto& target = e.create("target");
    auto& counter = target.add<Counter>();
    // Returns a reference to an object the engine owns, so it stays valid after the lambda ends.
    auto canvas = [&](const char* name, int order) -> eng::GameObject& {
        auto& o = e.create(name);
        o.add<eng::Canvas>().sortingOrder = order;
        return o;
    };
    auto control = [&](const char* name, eng::GameObject* parent) -> eng::GameObject& {
        auto& o = e.create(name, parent);
        // The six controls share one target and one counter, which is why the loop below compares
        // the count before and after a click.
        o.add<eng::Button>().bind(target, "Counter", "Hit");
        return o;
    };
    auto& page = canvas("Page", 0);
    auto& buttons = canvas("Buttons", 5);
    auto& veilCanvas = canvas("Veil", 8);
    auto& panel = canvas("Panel", 10);
    // A canvas nested in a higher one draws with its outer canvas.
    auto& nested = e.create("Nested", &panel);
    nested.add<eng::Canvas>().sortingOrder = -3;
    auto& veil = e.create("Voile", &veilCanvas);
    auto& cover = veil.add<eng::ScreenCover>();
    // The order here matches the columns of accepted in the cases below.
    eng::GameObject* controls[] = {&control("level", &page), &control("back", &buttons), &control("same", &veilCanvas),
                                   &control("quit", &panel), &control("inner", &nested), &control("world", nullptr)};

    struct Case {
        const char* what;
        bool veilActive, coverEnabled;
        bool accepted[6];
    } cases[] = {
        {"veil up", true, true, {false, false, true, true, true, false}},
        {"veil hidden", false, true, {true, true, true, true, true, true}},
        {"cover switched off", true, false, {true, true, true, true, true, true}},
    };
    for (const auto& c : cases) {
        veil.setActive(c.veilActive);
        cover.enabled = c.coverEnabled;
        for (int i = 0; i < 6; ++i) {
            int before = counter.clicks;
            auto r = e.queueClick(*controls[i]);
            frames(e, 1);
            EXPECT_EQ(r->accepted, c.accepted[i]) << c.what << ": " << controls[i]->name();
            EXPECT_EQ(counter.clicks - before, c.accepted[i] ? 1 : 0) << c.what << ": " << controls[i]->name();
        }
    }

    // The highest cover decides; a cover in the world covers nothing.
    veil.setActive(true);
    // The last case left the cover switched off.
    cover.enabled = true;
    e.create("HighVeil", &panel).add<eng::ScreenCover>();
    e.create("WorldVeil").add<eng::ScreenCover>();
    // The new cover raises the limit from 8 to 10. The control on order 8, accepted until now, is
    // covered, while the one on order 10 is not, because a cover spares its own order.
    EXPECT_EQ(e.coverOrder(), 10);
    EXPECT_TRUE(e.covered(*controls[2]));
    EXPECT_FALSE(e.covered(*controls[3]));
}

TEST(Input, PointerEventsDoNotReachACoveredControl) {
    eng::Engine e;
    auto& page = e.create("Page");
    page.add<eng::Canvas>();
    auto& obj = e.create("control", &page);
    auto& c = obj.add<Counter>();
    auto& top = e.create("Top");
    top.add<eng::Canvas>().sortingOrder = 1;
    e.create("Veil", &top).add<eng::ScreenCover>();
    // Press and release are sent in separate frames, and neither may arrive. A lone release would
    // leave the control with an end that had no beginning.
    e.queuePointerDown(obj);
    frames(e, 1);
    e.queuePointerUp(obj);
    frames(e, 1);
    EXPECT_EQ(c.downs, 0);
    EXPECT_EQ(c.ups, 0);
}

namespace {

// Records the drags it sees, on an object that takes them (or not).
struct DragRecorder : eng::ComponentOf<DragRecorder> {
    static constexpr const char* kTypeName = "DragRecorder";
    // Tests switch this off to make the object refuse drags; the search for a target then goes on
    // to its parents.
    bool takes = true;
    std::vector<std::string> seen;
    std::vector<std::string>* alsoTo = nullptr;  // outlives the recorder
    [[nodiscard]] bool takesDrags() const override { return takes; }
    // Writes an event as one line, such as "move 15,26 d5,6 t0.0333": position, change since the
    // last event, and time. The %g format leaves out trailing zeros, so whole numbers compare as
    // plain text. Longer text would be cut at the buffer's size.
    void note(const char* what, const eng::DragEvent& ev) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "%s %g,%g d%g,%g t%.4f", what, ev.position.x, ev.position.y, ev.delta.x,
                      ev.delta.y, ev.unscaledTime);
        seen.emplace_back(buf);
        // A second copy for tests that destroy the object, since seen goes away with the recorder.
        if (alsoTo) alsoTo->emplace_back(buf);
    }
    void onBeginDrag(const eng::DragEvent& ev) override { note("begin", ev); }
    void onDrag(const eng::DragEvent& ev) override { note("move", ev); }
    void onEndDrag(const eng::DragEvent& ev) override { note("end", ev); }
};

}  // namespace

TEST(Input, ADragGoesToTheNearestObjectThatTakesDragsWithDeltasAndUnscaledTime) {
    eng::Engine e;
    e.setTimeScale(0);  // drags keep their own clock while the game is paused
    auto& area = e.create("area");
    auto& rec = area.add<DragRecorder>();
    auto& row = e.create("row", &area);
    auto& item = e.create("item", &row);
    row.add<DragRecorder>().takes = false;  // in between, but not taking drags
    // The drag is queued on the item, which has no recorder. The search passes the row, which
    // declines, and stops at the area.
    e.queueDrag(item, eng::DragPhase::Begin, {10, 20});
    frames(e, 1);
    EXPECT_EQ(e.dragTarget(), &area);
    e.queueDrag(item, eng::DragPhase::Move, {12, 20});
    e.queueDrag(item, eng::DragPhase::Move, {15, 26});  // merged with the move before
    frames(e, 1);
    e.queueDrag(item, eng::DragPhase::End, {15, 30});
    frames(e, 1);
    EXPECT_EQ(e.dragTarget(), nullptr);
    // The merged move keeps the last position, 15,26, and its delta counts from the beginning at
    // 10,20, giving 5,6. The end adds 0,4. The times are one, two and three frames of 1/60 second,
    // though the time scale is 0.
    std::vector<std::string> expected{"begin 10,20 d0,0 t0.0167", "move 15,26 d5,6 t0.0333", "end 15,30 d0,4 t0.0500"};
    EXPECT_EQ(rec.seen, expected);
    EXPECT_TRUE(row.get<DragRecorder>()->seen.empty());
}

TEST(Input, DragsThatCannotBeginOrHaveNoDragAreDropped) {
    // Each case spoils one condition on an otherwise working area and item, in an engine of its
    // own so that nothing carries over.
    struct Case {
        const char* what;
        std::function<void(eng::Engine&, eng::GameObject& area)> setUp;
    } cases[] = {
        {"no object above takes drags", [](eng::Engine&, eng::GameObject& a) { a.get<DragRecorder>()->takes = false; }},
        {"the object is hidden", [](eng::Engine&, eng::GameObject& a) { a.setActive(false); }},
        {"a screen cover lies over it",
         [](eng::Engine& e, eng::GameObject& a) {
             a.add<eng::Canvas>().sortingOrder = 1;
             auto& top = e.create("top");
             top.add<eng::Canvas>().sortingOrder = 5;
             e.create("cover", &top).add<eng::ScreenCover>();
         }},
    };
    for (const auto& c : cases) {
        eng::Engine e;
        auto& area = e.create("area");
        auto& rec = area.add<DragRecorder>();
        auto& item = e.create("item", &area);
        c.setUp(e, area);
        frames(e, 1);
        // The three phases arrive in one frame. As the beginning is refused, the move and the end
        // have no drag to belong to and must vanish too.
        e.queueDrag(item, eng::DragPhase::Begin, {0, 0});
        e.queueDrag(item, eng::DragPhase::Move, {5, 0});
        e.queueDrag(item, eng::DragPhase::End, {5, 0});
        frames(e, 1);
        EXPECT_TRUE(rec.seen.empty()) << c.what;
        EXPECT_EQ(e.dragTarget(), nullptr) << c.what;
    }
    // Moves and an end with no drag begun reach nobody.
    eng::Engine e;
    auto& area = e.create("area");
    auto& rec = area.add<DragRecorder>();
    e.queueDrag(area, eng::DragPhase::Move, {5, 0});
    e.queueDrag(area, eng::DragPhase::End, {5, 0});
    frames(e, 1);
    EXPECT_TRUE(rec.seen.empty());
}

TEST(Input, ANewDragEndsTheOldOneAndARemovedTargetEndsItsDrag) {
    eng::Engine e;
    auto& first = e.create("first");
    auto& a = first.add<DragRecorder>();
    auto& second = e.create("second");
    std::vector<std::string> secondSaw;
    second.add<DragRecorder>().alsoTo = &secondSaw;
    e.queueDrag(first, eng::DragPhase::Begin, {0, 0});
    e.queueDrag(first, eng::DragPhase::Move, {3, 0});
    // Begins while the first drag is still open, which forces that drag to end at its last known
    // position.
    e.queueDrag(second, eng::DragPhase::Begin, {7, 7});
    frames(e, 1);
    ASSERT_EQ(a.seen.size(), 3u);
    // Compares the first eight characters, "end 3,0 ", and leaves the delta and the time
    // unchecked.
    EXPECT_EQ(a.seen[2].substr(0, 8), "end 3,0 ");
    EXPECT_EQ(e.dragTarget(), &second);
    // Removes the target in the middle of its drag. Its recorder goes with it, so what it saw is
    // read from secondSaw.
    e.destroy(second);
    frames(e, 1);
    // Moves name the object they began on; the drag's own target is gone.
    e.queueDrag(first, eng::DragPhase::Move, {9, 9});
    frames(e, 1);
    EXPECT_EQ(e.dragTarget(), nullptr);
    EXPECT_EQ(secondSaw.size(), 1u) << "only its beginning";
    EXPECT_EQ(a.seen.size(), 3u) << "the old drag stays ended";
}

TEST(Input, AScrollViewFollowsADragOnlyWhenItsContentCanMove) {
    struct Case {
        // The view is 1000 high. Content of 1500 leaves 500 to travel, so a drag of 250 takes the
        // position from 1 to 0.5, and one of 5000 is held at 0. Content of 800 leaves nothing to
        // travel and stays at 1.
        const char* what;
        float contentHeight;
        bool driven;
        eng::Vec2 move;
        float normalisedY;   // after the drag (not driven)
        eng::Vec3 content;   // after the drag (driven)
    } cases[] = {
        {"content taller than the view: up by half the travel", 1500, false, {0, 250}, 0.5f, {0, 0, 0}},
        {"content that fits the view: no drag", 800, false, {0, 250}, 1.f, {0, 0, 0}},
        {"dragged beyond the end: held at the end", 1500, false, {0, 5000}, 0.f, {0, 0, 0}},
        {"driven content moves itself, vertically only", 800, true, {40, 30}, 1.f, {0, 30, 0}},
    };
    for (const auto& c : cases) {
        eng::Engine e;
        auto& viewObject = e.create("view");
        viewObject.size = {600, 1000};
        auto& view = viewObject.add<eng::ScrollView>();
        auto& content = e.create("content", &viewObject);
        content.size = {600, c.contentHeight};
        view.content = &content;
        view.contentDriven = c.driven;
        frames(e, 1);
        // Queued on the content, which takes no drags itself, so its parent, the view, receives
        // it.
        e.queueDrag(content, eng::DragPhase::Begin, {0, 0});
        frames(e, 1);
        e.queueDrag(content, eng::DragPhase::Move, c.move);
        frames(e, 1);
        EXPECT_FLOAT_EQ(view.normalizedPosition.y, c.normalisedY) << c.what;
        // The expected content position is compared in the driven case alone. There the sideways
        // 40 is dropped, the 30 upwards is kept, and the normalised position stays at 1.
        if (c.driven) {
            EXPECT_EQ(content.localPosition, c.content) << c.what;
        }
    }
}

TEST(Input, AScrollViewReleasedWhileMovingGlidesOnAndOneHeldStillDoesNot) {
    for (bool heldStill : {false, true}) {
        eng::Engine e;
        auto& viewObject = e.create("view");
        viewObject.size = {600, 1000};
        auto& view = viewObject.add<eng::ScrollView>();
        auto& content = e.create("content", &viewObject);
        content.size = {600, 3000};
        view.content = &content;
        e.queueDrag(content, eng::DragPhase::Begin, {0, 0});
        frames(e, 1);
        // Five moves of 20 units in successive frames give a steady speed of 1200 units a second.
        for (int i = 1; i <= 5; ++i) {
            e.queueDrag(content, eng::DragPhase::Move, {0, 20.f * static_cast<float>(i)});
            frames(e, 1);
        }
        // Twelve frames, a fifth of a second, without a move are enough for the speed to be
        // forgotten.
        if (heldStill) frames(e, 12);
        // Ends at the same point as the last move, so the release adds no travel and later
        // movement can come from the glide alone.
        e.queueDrag(content, eng::DragPhase::End, {0, 100});
        frames(e, 1);
        // Let go 100 units up a travel of 2000.
        const float letGo = 1 - 100.f / 2000;
        frames(e, 10);
        if (heldStill) {
            EXPECT_FLOAT_EQ(view.normalizedPosition.y, letGo);
            EXPECT_EQ(view.velocity.y, 0);
        } else {
            // The margin of 0.01 is 20 units of the 2000, so the content must glide on by more
            // than one further step of the drag.
            EXPECT_LT(view.normalizedPosition.y, letGo - 0.01f) << "glides on the way it went";
        }
    }
}
