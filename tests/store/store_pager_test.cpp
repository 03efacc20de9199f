// The pager on the store's offers: drags in the simulator and in the window, the arrows,
// and a press on an offer that becomes a drag and so opens no confirmation.
#include "store_fixture.h"

#include "frontend/input.h"
#include "frontend/scene_layout.h"
#include "scene_base/values.h"
#include "store/scroll_snap_store.h"

#include <nlohmann/json.hpp>

using test::StoreTest;

namespace {

const std::string kBase = "CanvasStore/Store/Store_Base";
const std::string kView = kBase + "/ScrollView";

struct StorePager : StoreTest {
    fe::Viewport frame = fe::letterbox(540, 960);

    void SetUp() override {
        StoreTest::SetUp();
        twoStepLevel();
        social.logged = true;
        secure.setString("FBID", kFbid);
        play(1);
        shared::MonnaieStat = 200;
        openStore();
        run("press Use_Indice_Store");
        run("wait 1");
        ASSERT_EQ(page(), 0);
    }
    bool reachable(const std::string& path) {
        auto controls = nlohmann::json::parse(run("controls"))["controls"];
        return std::find(controls.begin(), controls.end(), path) != controls.end();
    }
    // Output pixels of the centre of the control at `path`, as drawn now.
    std::pair<float, float> centreOf(const std::string& path) {
        const fe::DrawList drawn = fe::layoutScene(*engine, frame);
        for (const auto& c : drawn.controls)
            if (c.object == engine->find(path)) return {(c.x0 + c.x1) / 2, (c.y0 + c.y1) / 2};
        ADD_FAILURE() << path << " is not drawn as a control";
        return {0, 0};
    }
    // A player's press at `p` moved by `dx` output pixels over 10 frames, then released.
    void gesture(fe::InputRouter& router, std::pair<float, float> p, float dx) {
        router.press(fe::layoutScene(*engine, frame), p.first, p.second);
        run("frames 1");
        for (int i = 1; i <= 10; ++i) {
            router.motion(p.first + dx * static_cast<float>(i) / 10, p.second);
            run("frames 1");
        }
        router.release();
        run("frames 1");
    }
};

}  // namespace

TEST_F(StorePager, DragsAndTheArrowsTurnTheOffersPages) {
    const std::string buy = kView + "/Content/1/BuyDiamonds", ten = kView + "/Content/0/Indices10";
    EXPECT_TRUE(reachable(ten));
    EXPECT_FALSE(reachable(buy)) << "the second page is out of view";
    EXPECT_FALSE(active(kBase + "/Prev"));

    struct Step {
        const char* command;
        int page;
    } steps[] = {
        {"drag CanvasStore/Store/Store_Base/ScrollView -200 0 0.1", 0},   // a quick flick: the nearest page
        {"drag CanvasStore/Store/Store_Base/ScrollView/Content/0/Indices10 -300 0 0.4", 1},
        {"drag CanvasStore/Store/Store_Base/ScrollView 200 0 0.1", 1},
        {"press CanvasStore/Store/Store_Base/Prev", 0},
        {"press CanvasStore/Store/Store_Base/Next", 1},
    };
    for (const auto& s : steps) {
        std::string answer = run(s.command);
        EXPECT_EQ(answer.find("error"), std::string::npos) << s.command << ": " << answer;
        run("wait 1");
        EXPECT_EQ(page(), s.page) << s.command;
    }
    EXPECT_TRUE(reachable(buy));
    EXPECT_FALSE(reachable(ten));
    EXPECT_FALSE(active(kBase + "/Next")) << "nothing after the last page";
    EXPECT_TRUE(active(kBase + "/Prev"));
    EXPECT_FALSE(active("CanvasStore/Store/Valid_Screen")) << "no drag opened a confirmation";
}

TEST_F(StorePager, InTheWindowADragOnAnOfferTurnsThePageAndAPressOnItConfirms) {
    fe::InputRouter router(*engine);
    const std::string ten = kView + "/Content/0/Indices10";
    // 150 output pixels are 300 canvas units on a 960-pixel frame.
    gesture(router, centreOf(ten), -150);
    run("wait 1");
    EXPECT_EQ(page(), 1);
    EXPECT_FALSE(active("CanvasStore/Store/Valid_Screen")) << "a drag is no click";
    EXPECT_EQ(storeRequests(), 0);

    gesture(router, centreOf(kBase + "/Prev"), 0);
    run("wait 1");
    EXPECT_EQ(page(), 0);

    gesture(router, centreOf(ten), 4);  // a hand never holds quite still
    EXPECT_TRUE(active("CanvasStore/Store/Valid_Screen"));
    EXPECT_EQ(text("CanvasStore/Store/Valid_Screen/Valid_Text"), "10 hints for 130 diamonds?");
}
