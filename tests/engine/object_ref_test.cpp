// The safe reference to an object: it reads as the object while it lives and as null
// once the engine has freed it, however it went.
#include "probe.h"

#include <gtest/gtest.h>

#include <functional>

using namespace test;

namespace {

struct Refs : ::testing::Test {
    eng::Engine e;
    eng::GameObject* splash = nullptr;  // templates are never found: the builder says
    void SetUp() override {
        e.registerScene("Town", [this](eng::Engine& en) {
            en.create("Sign").setParent(&en.create("Board"));
            splash = &en.createTemplate("Splash");
        });
        e.registerScene("Map", [](eng::Engine& en) { en.create("Street"); });
        ASSERT_TRUE(e.loadSceneNow("Town"));
    }
};

}  // namespace

TEST_F(Refs, AnEmptyReferenceReadsAsNull) {
    eng::ObjectRef none, fromNull(static_cast<eng::GameObject*>(nullptr));
    EXPECT_EQ(none.get(), nullptr);
    EXPECT_EQ(fromNull.get(), nullptr);
    EXPECT_FALSE(none);
}

// Each way an object goes, and whether its reference is null right after the call
// (destruction is deferred to the end of the frame) and after one more frame.
TEST_F(Refs, ReadsAsNullOnceItsObjectIsFreed) {
    struct Case {
        const char* name;
        std::function<eng::GameObject*(Refs&)> target;
        std::function<void(eng::Engine&, eng::GameObject&)> remove;
        bool nullAtOnce;
    };
    const Case cases[] = {
        {"destroyed", [](Refs& t) { return t.e.findByName("Board"); },
         [](eng::Engine& en, eng::GameObject& o) { en.destroy(o); }, false},
        {"child of a destroyed parent", [](Refs& t) { return t.e.find("Board/Sign"); },
         [](eng::Engine& en, eng::GameObject&) { en.destroy(*en.findByName("Board")); }, false},
        {"destroyed after a delay", [](Refs& t) { return t.e.findByName("Board"); },
         [](eng::Engine& en, eng::GameObject& o) { en.destroy(o, 0.01); }, false},
        {"scene replaced", [](Refs& t) { return t.e.find("Board/Sign"); },
         [](eng::Engine& en, eng::GameObject&) { en.loadScene("Map"); }, false},
        {"template of a replaced scene", [](Refs& t) { return t.splash; },
         [](eng::Engine& en, eng::GameObject&) { ASSERT_TRUE(en.loadSceneNow("Map")); }, true},
        {"new run of the app", [](Refs& t) { return t.e.findByName("Board"); },
         [](eng::Engine& en, eng::GameObject&) { en.resetWorld(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(e.loadSceneNow("Town"));
        eng::GameObject* target = c.target(*this);
        ASSERT_NE(target, nullptr);
        eng::ObjectRef ref(target), copy;
        copy = ref;
        EXPECT_EQ(ref.get(), target);
        c.remove(e, *target);
        EXPECT_EQ(ref.get() == nullptr, c.nullAtOnce);
        frames(e, 2);
        EXPECT_EQ(ref.get(), nullptr);
        EXPECT_EQ(copy.get(), nullptr) << "copies share the target";
    }
}

// What a surviving object holds of its scene stays readable while it lives and turns
// null when a load frees it, so a tap in the next scene finds nothing to touch.
TEST_F(Refs, ASurvivingHolderSeesItsSceneObjectsGo) {
    auto& keeper = e.create("Keeper");
    e.dontDestroyOnLoad(keeper);
    eng::ObjectRef sign(e.find("Board/Sign"));
    eng::ObjectRef self(keeper);
    frames(e, 1);
    ASSERT_NE(sign.get(), nullptr);
    EXPECT_EQ(sign->name(), "Sign");
    e.loadScene("Map");
    frames(e, 1);
    EXPECT_EQ(e.activeScene(), "Map");
    EXPECT_EQ(sign.get(), nullptr);
    EXPECT_EQ(self.get(), &keeper) << "the surviving object itself is still there";
}
