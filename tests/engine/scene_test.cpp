// Scene loads: immediate and background, surviving objects, single instances.
#include "probe.h"

#include "engine/shared_value.h"

#include <gtest/gtest.h>

using namespace test;

namespace {

// Keeps one live instance across loads; a second one removes itself on arrival.
struct Keeper : eng::ComponentOf<Keeper> {
    static constexpr const char* kTypeName = "Keeper";
    // Shared by every engine in the process, so it outlives a single test unless it is cleared.
    static inline Keeper* instance = nullptr;
    int visits = 0;
    void awake() override {
        if (instance && instance != this) {
            // Returning here keeps the duplicate from taking over instance or being marked as a
            // survivor. Destruction is deferred, so the object still exists until the end of a
            // frame.
            engine().destroy(gameObject());
            return;
        }
        instance = this;
        engine().dontDestroyOnLoad(gameObject());
    }
    void onSceneLoaded(const std::string&) override { ++visits; }
    void onDestroy() override {
        // The duplicate also gets this call when it goes; without the comparison it would clear
        // the pointer to the surviving keeper.
        if (instance == this) instance = nullptr;
    }
};

void buildWithKeeper(eng::Engine& e, const std::string& marker) {
    e.create(marker);
    e.create("Keeper").add<Keeper>();
}

struct Scenes : ::testing::Test {
    eng::Engine e;
    void SetUp() override {
        // A pointer left over from an earlier test would make this test's first keeper take itself
        // for a duplicate and destroy itself.
        Keeper::instance = nullptr;
        e.registerScene("First", [](eng::Engine& en) { buildWithKeeper(en, "in-first"); });
        e.registerScene("Second", [](eng::Engine& en) { buildWithKeeper(en, "in-second"); });
    }
};

eng::Task loadInBackground(Probe* p, std::shared_ptr<eng::AsyncLoad>* out) {
    auto load = p->engine().loadSceneAsync("Second");
    *out = load;
    // The predicate holds a raw pointer, which stays valid because the local load lives in the
    // suspended sequence and shares ownership. The handle is passed to the caller before this
    // wait, since startSequence returns here.
    co_await eng::WaitUntil{[l = load.get()] { return l->isDone; }};
    p->counter = static_cast<int>(p->engine().time().frameCount);
}

}  // namespace

TEST_F(Scenes, ImmediateLoadReplacesTheSceneAtTheEndOfTheFrame) {
    ASSERT_TRUE(e.loadSceneNow("First"));
    EXPECT_EQ(e.activeScene(), "First");
    e.loadScene("Second");
    EXPECT_NE(e.findByName("in-first"), nullptr) << "an immediate load waits for the end of the frame";
    frames(e, 1);
    EXPECT_EQ(e.findByName("in-first"), nullptr);
    EXPECT_NE(e.findByName("in-second"), nullptr);
    EXPECT_EQ(e.activeScene(), "Second");
    EXPECT_EQ(e.loadedScenes(), std::vector<std::string>{"Second"});
}

TEST_F(Scenes, BackgroundLoadFinishesAfterAtLeastOneFrameAndReportsIsDone) {
    ASSERT_TRUE(e.loadSceneNow("First"));
    auto& p = e.create("loader").add<Probe>();
    std::shared_ptr<eng::AsyncLoad> load;
    frames(e, 1);
    p.startSequence(loadInBackground(&p, &load));
    ASSERT_TRUE(load);
    EXPECT_FALSE(load->isDone);
    EXPECT_EQ(e.findByName("in-second"), nullptr);
    frames(e, 1);
    EXPECT_TRUE(load->isDone);
    EXPECT_NE(e.findByName("in-second"), nullptr);
    EXPECT_EQ(e.findByName("loader"), nullptr) << "the loader belonged to the replaced scene";
}

TEST_F(Scenes, SurvivingObjectsKeepTheirStateAndASecondInstanceRemovesItself) {
    ASSERT_TRUE(e.loadSceneNow("First"));
    Keeper* first = Keeper::instance;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->visits, 1);
    e.loadScene("Second");
    frames(e, 1);
    // The duplicate from Second awakes while the first frame is ending; a further frame lets its
    // deferred destruction take place before keepers are counted.
    frames(e, 1);
    EXPECT_EQ(Keeper::instance, first);
    // One visit for each load: the keeper is told about First, the load that created it, and about
    // Second.
    EXPECT_EQ(first->visits, 2);
    int keepers = 0;
    e.forEachObject([&](eng::GameObject& o) { keepers += o.get<Keeper>() != nullptr; });
    EXPECT_EQ(keepers, 1);
    EXPECT_EQ(e.persistentRoots().size(), 1u);
}

TEST_F(Scenes, UnknownScenesAreRefusedAndLogged) {
    EXPECT_FALSE(e.loadSceneNow("Nowhere"));
    e.loadScene("Nowhere");
    e.loadScene(7);
    frames(e, 1);
    auto log = e.log().take();
    // Three requests are refused but two lines are logged. The index 7 is out of range because
    // just two scenes are registered.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].find("Nowhere"), std::string::npos);
    EXPECT_EQ(e.buildScenes(), (std::vector<std::string>{"First", "Second"}));
}

TEST_F(Scenes, ResetWorldRemovesSurvivorsAndResetsProcessWideValues) {
    static eng::SharedValue<int> counter{"Test.Counter", 4};
    counter = 9;
    ASSERT_TRUE(e.loadSceneNow("First"));
    e.resetWorld();
    // Only onDestroy clears this pointer during a test, so null shows that the survivor was
    // properly destroyed and not just dropped.
    EXPECT_EQ(Keeper::instance, nullptr);
    EXPECT_EQ(counter(), 4);
    EXPECT_TRUE(e.persistentRoots().empty());
}
