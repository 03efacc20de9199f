// Input: button clicks, presses and their world position, ray tests, trigger zones.
#include "probe.h"

#include <gtest/gtest.h>

using namespace test;

namespace {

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
    for (const auto& c : cases) {
        if (c.bound) b.bind(target, "Counter", "Hit");
        else b.unbind();
        b.interactable = c.interactable;
        parent.setActive(c.parentActive);
        int before = counter.clicks;
        auto r = e.queueClick(obj);
        frames(e, 1);
        EXPECT_TRUE(r->dispatched) << c.what;
        EXPECT_EQ(r->accepted, c.accepted) << c.what;
        EXPECT_EQ(counter.clicks - before, c.accepted ? 1 : 0) << c.what;
    }
}

TEST(Input, AButtonBoundToAMissingOperationIsRefusedAndLogged) {
    eng::Engine e;
    auto& obj = e.create("button");
    obj.add<Counter>();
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
    cam.add<eng::Camera>().orthographicSize = 8;
    e.setScreenSize(540, 960);
    e.queuePress({-2.5f, -1.6f});
    frames(e, 1);
    EXPECT_TRUE(e.pointer().pressBegan);
    EXPECT_FLOAT_EQ(e.pointer().world.x, -2.5f);
    EXPECT_FLOAT_EQ(e.pointer().world.y, -1.6f);
    EXPECT_NEAR(e.pointer().screen.x, 270 - 2.5 * 60, 1e-3);  // 960 px over 16 units
    EXPECT_NEAR(e.pointer().screen.y, 480 - 1.6 * 60, 1e-3);
    frames(e, 1);
    EXPECT_FALSE(e.pointer().pressBegan);

    e.queueScreenPress({270 + 60, 480});
    frames(e, 1);
    EXPECT_NEAR(e.pointer().world.x, 1, 1e-4);
    EXPECT_NEAR(e.pointer().world.y, 0, 1e-4);
    auto* c = e.mainCamera();
    ASSERT_NE(c, nullptr);
    EXPECT_NEAR(c->nearPlanePoint({270, 480}).z, -9.7, 1e-4);
}

TEST(Input, RayTest2DFindsTheTopmostActiveColliderUnderAPoint) {
    eng::Engine e;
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

    frames(e, 1);
    item.localPosition = {0.5f, 0, 0};
    frames(e, 2);
    item.localPosition = {3, 0, 0};
    frames(e, 1);
    EXPECT_EQ(counter.contacts, (std::vector<std::string>{"enter item", "stay item", "exit item"}));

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
    auto canvas = [&](const char* name, int order) -> eng::GameObject& {
        auto& o = e.create(name);
        o.add<eng::Canvas>().sortingOrder = order;
        return o;
    };
    auto control = [&](const char* name, eng::GameObject* parent) -> eng::GameObject& {
        auto& o = e.create(name, parent);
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
    cover.enabled = true;
    e.create("HighVeil", &panel).add<eng::ScreenCover>();
    e.create("WorldVeil").add<eng::ScreenCover>();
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
    e.queuePointerDown(obj);
    frames(e, 1);
    e.queuePointerUp(obj);
    frames(e, 1);
    EXPECT_EQ(c.downs, 0);
    EXPECT_EQ(c.ups, 0);
}
