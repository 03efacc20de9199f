// The simulator's drag command, on a pager and on objects that take no drag.
#include "app/simulator.h"
#include "engine/engine.h"
#include "engine/memory_services.h"
#include "engine/primitives.h"
#include "store/scroll_snap_store.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "Canvas/ScrollView" pages "Content/0".."Content/2"; "Canvas/Label" takes no drag.
void buildPagerScene(eng::Engine& e, bool vertical) {
    auto& canvas = e.create("Canvas");
    canvas.add<eng::Canvas>();
    auto& view = e.create("ScrollView", &canvas);
    view.size = {960, 600};
    auto& scroll = view.add<eng::ScrollView>();
    // Exactly one axis is on, so the pager gets an unambiguous direction from the view.
    scroll.horizontal = !vertical;
    scroll.vertical = vertical;
    auto& content = e.create("Content", &view);
    scroll.content = &content;
    for (int i = 0; i < 3; ++i) {
        auto& page = e.create(std::to_string(i), &content);
        page.size = {480, 600};
        page.add<eng::Image>().sprite = "StorePanel";
    }
    view.add<game::ScrollSnapStore>();
    e.create("Label", &canvas).add<eng::Text>().text = "still";
}

struct PagerSim : ::testing::Test {
    eng::MemoryPlatform platform;
    // The lambda runs at once and hands the engine a pointer to platform, so platform must be
    // declared first: members are built in this order and destroyed in reverse.
    eng::Engine engine{[this] {
        eng::Services s;
        s.platform = &platform;
        return s;
    }()};
    sim::Simulator simulator{engine, platform};

    void SetUp() override {
        engine.registerScene("Horizontal", [](eng::Engine& e) { buildPagerScene(e, false); });
        engine.registerScene("Vertical", [](eng::Engine& e) { buildPagerScene(e, true); });
    }
    // Drops the failure flag, so a test using this judges a command by its answer text alone.
    std::string run(const std::string& line) {
        bool failed = false;
        return simulator.execute(line, failed);
    }
    // Reads the page back through the simulator's field command. The searched key is 8 characters
    // long, so at + 8 is where the number starts, and stoll stops at the JSON after it.
    long long page() {
        auto answer = run("field Canvas/ScrollView ScrollSnapStore.currentPage");
        auto at = answer.find("\"value\":");
        return std::stoll(answer.substr(at + 8));
    }
};

}  // namespace

// Horizontal snap positions are 570, 90 and -390. Dragging -200 leaves the content at 370, which
// is 200 from page 0 and 280 from page 1, so page 0 stays; -300 leaves it at 270, nearer to 90;
// -900 leads to -330, nearest to -390.
TEST_F(PagerSim, ADragTurnsThePagesAsTheFingerWould) {
    struct Case {
        const char* scene;
        const char* drag;
        long long page;
    } cases[] = {
        {"Horizontal", "drag Canvas/ScrollView -200 0 0.1", 0},             // a quick flick: the nearest page
        {"Horizontal", "drag Canvas/ScrollView -300 0 0.5", 1},             // past the middle: the next page
        {"Horizontal", "drag Canvas/ScrollView/Content/2 -900 0 0.3", 2},   // on a page: the view takes it
        {"Vertical", "drag Canvas/ScrollView 0 200 0.1", 1},               // a vertical flick: the next page
        {"Vertical", "drag Canvas/ScrollView 0 200 1", 0},                 // too slow for a flick
        {"Vertical", "drag Canvas/ScrollView 0 -200 0.1", 0},              // nothing before the first page
    };
    for (const auto& c : cases) {
        // Loading the scene again for each case keeps the page reached by one drag out of the
        // next.
        ASSERT_EQ(run(std::string("scene ") + c.scene), R"({"ok":true})");
        std::string answer = run(c.drag);
        EXPECT_NE(answer.find(R"("taken":"Canvas/ScrollView")"), std::string::npos) << c.drag << ": " << answer;
        run("wait 1");
        EXPECT_EQ(page(), c.page) << c.scene << ": " << c.drag;
    }
}

// At 60 frames a second, 0.1 s gives 6 moves and 0.2 s gives 12, plus one frame each for the
// beginning and the release. A duration of zero still sends one move, hence 3 frames.
TEST_F(PagerSim, ADragTakesItsFramesAndReportsWhoTookIt) {
    ASSERT_EQ(run("scene Horizontal"), R"({"ok":true})");
    auto before = engine.time().frameCount;
    EXPECT_EQ(run("drag Canvas/ScrollView -20 0 0.1"),
              R"({"dragged":"Canvas/ScrollView","frames":8,"taken":"Canvas/ScrollView"})");
    EXPECT_EQ(engine.time().frameCount - before, 8) << "the beginning, six moves, the release";
    EXPECT_EQ(run("drag Canvas/ScrollView -20 0 0"),
              R"({"dragged":"Canvas/ScrollView","frames":3,"taken":"Canvas/ScrollView"})");
    EXPECT_EQ(run("drag Canvas/Label 0 100 0.2"), R"({"dragged":"Canvas/Label","frames":14,"taken":null})");
    // An inactive view takes no drag, yet the command still plays its 8 frames and answers with
    // null.
    engine.find("Canvas/ScrollView")->setActive(false);
    EXPECT_EQ(run("drag Canvas/ScrollView -200 0 0.1"),
              R"({"dragged":"Canvas/ScrollView","frames":8,"taken":null})");
}

TEST_F(PagerSim, AMalformedDragIsAnErrorAndMovesNothing) {
    ASSERT_EQ(run("scene Horizontal"), R"({"ok":true})");
    for (const char* line : {"drag", "drag Canvas/ScrollView", "drag Canvas/ScrollView 10", "drag Canvas/ScrollView 10 0",
                             "drag Canvas/ScrollView x 0 1", "drag Canvas/ScrollView 10 0 -1",
                             "drag Canvas/ScrollView 10 0 1 more", "drag Nowhere 10 0 1"}) {
        bool failed = false;
        std::string answer = simulator.execute(line, failed);
        EXPECT_TRUE(failed) << line;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix check.
        EXPECT_EQ(answer.rfind(R"({"error":)", 0), 0u) << line << ": " << answer;
    }
    // 570 is the first page's snap position, so any move from a rejected line would show here.
    EXPECT_EQ(engine.find("Canvas/ScrollView/Content")->localPosition.x, 570);
    EXPECT_EQ(page(), 0);
}
