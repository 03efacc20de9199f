// The frame order, deferred destruction, and objects made during a frame.
#include "probe.h"

#include <gtest/gtest.h>

using namespace test;

namespace {

// Checks the engine's frame by letting components append a word to a shared trace and comparing
// the whole sequence. This recorder writes on its update, removal and click, and the click also
// asks for a scene load, so one object exercises several phases. Its trace must be set before the
// first frame, as it is used without a null check. The Probe objects take their trace and label
// from static fields when they are added, so tests set those just before and clear them after.
struct Recorder : eng::ComponentOf<Recorder> {
    static constexpr const char* kTypeName = "Recorder";
    std::vector<std::string>* trace = nullptr;
    void update() override { trace->push_back("update"); }
    void onDestroy() override { trace->push_back("destroy"); }
    void inspect(eng::Inspector& in) override {
        in.op("Click", [this] {
            trace->push_back("click");
            engine().loadSceneAsync("Next", true);
        });
    }
};

// Waits before its first entry, so merely starting it records nothing. The loop has no end of its
// own and keeps a raw pointer, so the recorder must stay alive while it runs.
eng::Task sequenceStep(Recorder* r) {
    for (;;) {
        co_await eng::NextFrame{};
        r->trace->push_back("sequence");
    }
}

}  // namespace

TEST(Frame, PhasesRunInOrderClicksUpdatesSequencesLoadsThenRemoval) {
    std::vector<std::string> trace;
    eng::Engine e;
    e.registerScene("Next", [&](eng::Engine& en) {
        trace.push_back("load");
        en.create("fresh");
    });
    auto& obj = e.create("rec");
    auto& rec = obj.add<Recorder>();
    rec.trace = &trace;
    obj.add<eng::Button>().bind(obj, "Recorder", "Click");
    rec.startSequence(sequenceStep(&rec));
    Probe::nextTrace = &trace;
    Probe::nextLabel = "victim";
    auto& victim = e.create("victim").add<Probe>();
    // Cleared before the killer is made, which keeps the killer's own entries out of the trace.
    Probe::nextTrace = nullptr;
    auto& killer = e.create("killer").add<Probe>();
    killer.onUpdate = [&victim](Probe& p) {
        // The count reads 1 during the first frame, so this fires in the third, the same frame in
        // which the load completes.
        if (p.engine().time().frameCount == 3) p.engine().destroy(victim.gameObject());
    };
    // Uses up the first frame, whose awake and start entries would blur the comparison.
    frames(e, 1);
    trace.clear();

    e.queueClick(obj);
    frames(e, 1);  // the click asks for a background load: it cannot finish in the same frame
    EXPECT_EQ(trace, (std::vector<std::string>{"click", "update", "victim:update", "sequence"}));
    trace.clear();
    frames(e, 1);
    // The victim was created before the killer and has already updated when it is destroyed. Its
    // removal still comes after the sequence and the load.
    EXPECT_EQ(trace, (std::vector<std::string>{"update", "victim:update", "sequence", "load", "victim:destroy"}));
}

TEST(Frame, DestructionIsDeferredToTheEndOfTheFrame) {
    std::vector<std::string> trace;
    eng::Engine e;
    Probe::nextTrace = &trace;
    Probe::nextLabel = "v";
    e.create("victim").add<Probe>();
    Probe::nextTrace = nullptr;
    auto& killer = e.create("killer").add<Probe>();
    bool stillFound = false;
    killer.onUpdate = [&](Probe& p) {
        if (p.engine().time().frameCount != 2) return;
        p.engine().destroy(*p.engine().findByName("victim"));
        // Looked up right after the destroy call, in the same frame, where the object must still
        // be found.
        stillFound = p.engine().findByName("victim") != nullptr;
    };
    frames(e, 2);
    EXPECT_TRUE(stillFound);
    EXPECT_EQ(e.findByName("victim"), nullptr);
    EXPECT_EQ(trace, (std::vector<std::string>{"v:awake", "v:start", "v:update", "v:update", "v:destroy"}));
}

TEST(Frame, ObjectsMadeDuringAFrameFirstUpdateInTheNext) {
    std::vector<std::string> trace;
    eng::Engine e;
    auto& maker = e.create("maker").add<Probe>();
    maker.onUpdate = [&](Probe& p) {
        if (p.engine().time().frameCount != 1) return;
        Probe::nextTrace = &trace;
        Probe::nextLabel = "made";
        p.engine().create("made").add<Probe>();
        Probe::nextTrace = nullptr;
    };
    frames(e, 1);
    // Awake runs at once when the component is added, while start and the first update wait for
    // frame 2.
    EXPECT_EQ(trace, std::vector<std::string>{"made:awake"});
    frames(e, 1);
    EXPECT_EQ(trace, (std::vector<std::string>{"made:awake", "made:start", "made:update"}));
}

TEST(Frame, UpdatesFollowCreationOrderAndSkipInactiveAndDisabled) {
    std::vector<std::string> trace;
    eng::Engine e;
    Probe::nextTrace = &trace;
    for (const char* n : {"a", "b", "c", "d"}) {
        Probe::nextLabel = n;
        e.create(n).add<Probe>();
    }
    Probe::nextTrace = nullptr;
    // Two different ways to be skipped: b has its whole object switched off, c only its component.
    // Neither gets a start, and both remaining starts come before the first update.
    e.findByName("b")->setActive(false);
    e.findByName("c")->get<Probe>()->enabled = false;
    trace.clear();
    frames(e, 1);
    EXPECT_EQ(trace, (std::vector<std::string>{"a:start", "d:start", "a:update", "d:update"}));
}

TEST(Frame, AnExceptionInOneComponentIsLoggedWhileTheOthersGoOn) {
    eng::Engine e;
    auto& bad = e.create("bad").add<Probe>();
    bad.onUpdate = [](Probe&) { throw std::runtime_error("update failed"); };
    // Created after the failing one, so its update in each frame comes after the throw. Three
    // frames give three increments and three log entries.
    auto& good = e.create("good").add<Probe>();
    good.onUpdate = [](Probe& p) { ++p.counter; };
    frames(e, 3);
    EXPECT_EQ(good.counter, 3);
    auto log = e.log().take();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_NE(log[0].find("Probe"), std::string::npos);
    EXPECT_NE(log[0].find("\"bad\""), std::string::npos);
    EXPECT_NE(log[0].find("update failed"), std::string::npos);
}

TEST(Frame, TimeAdvancesByScaledFrameTime) {
    eng::Engine e;
    frames(e, 30);
    // Thirty frames of 1/60 second make 0.5. At half scale the next thirty add 0.25 to the scaled
    // clock but another 0.5 to the unscaled one.
    EXPECT_NEAR(e.time().time, 0.5, 1e-9);
    e.setTimeScale(0.5);
    frames(e, 30);
    EXPECT_NEAR(e.time().time, 0.75, 1e-9);
    EXPECT_NEAR(e.time().unscaledTime, 1.0, 1e-9);
    EXPECT_EQ(e.time().frameCount, 60);
}

TEST(Frame, DelayedDestroyHappensAfterItsDelay) {
    eng::Engine e;
    auto& o = e.create("later");
    e.destroy(o, 0.5);
    // Half a second is thirty frames: after 29 the object is still there, and the next one removes
    // it.
    frames(e, 29);
    EXPECT_NE(e.findByName("later"), nullptr);
    frames(e, 1);
    EXPECT_EQ(e.findByName("later"), nullptr);
}
