// Timed sequences: eager start, waits in scaled seconds, ownership and errors.
#include "probe.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace test;

namespace {

// Owner of the sequences below, which write their progress into steps through a raw pointer. That
// pointer is valid only while the component lives, so they must not resume after it is destroyed.
struct Seq : eng::ComponentOf<Seq> {
    static constexpr const char* kTypeName = "Seq";
    std::vector<std::string> steps;
};

// The tag is taken by value because a coroutine copies its parameters into its own frame; a
// reference to the caller's temporary would dangle after the wait. The frame number in the second
// note shows when it resumed.
eng::Task waitThenNote(Seq* s, double seconds, std::string tag) {
    s->steps.push_back(tag + ":before");
    co_await eng::Wait{seconds};
    s->steps.push_back(tag + ":after@" + std::to_string(s->engine().time().frameCount));
}

// The co_return is what makes this function a coroutine, since it has no wait.
eng::Task noWait(Seq* s) {
    s->steps.push_back("ran");
    co_return;
}

// The wait comes first so that the exception is raised while a frame runs, not inside
// startSequence().
eng::Task throwsAfterFrame(Seq* s) {
    co_await eng::NextFrame{};
    s->steps.push_back("about to throw");
    throw std::runtime_error("boom");
}

eng::Task child(Seq* s) {
    co_await eng::Wait{0.1};
    s->steps.push_back("child done");
}

eng::Task parent(Seq* s) {
    s->steps.push_back("parent start");
    co_await child(s);
    s->steps.push_back("parent resumed@" + std::to_string(s->engine().time().frameCount));
}

// The flag is read through the pointer each time the condition is tested, so it must outlive the
// sequence.
eng::Task untilFlag(Seq* s, bool* flag) {
    co_await eng::WaitUntil{[flag] { return *flag; }};
    s->steps.push_back("flag seen@" + std::to_string(s->engine().time().frameCount));
}

}  // namespace

// At 1/60 s per frame, 0.5 s is 30 frames, so a start at frame 3 resumes at frame 33. Repeated
// adding of 1/60 may miss the end time by a rounding error, and that must not shift the wake by a
// frame.
TEST(Sequence, RunsToFirstWaitInsideTheCallAndResumesAfterExactlyItsWait) {
    eng::Engine e;
    frames(e, 3);  // start at frame 3, time 0.05
    auto& s = e.create("o").add<Seq>();
    eng::SequenceId id = s.startSequence(waitThenNote(&s, 0.5, "a"));
    EXPECT_NE(id, 0u);
    ASSERT_EQ(s.steps, std::vector<std::string>{"a:before"});
    frames(e, 29);
    EXPECT_EQ(s.steps.size(), 1u) << "resumed before 0.5 s had passed";
    frames(e, 1);
    ASSERT_EQ(s.steps.size(), 2u);
    EXPECT_EQ(s.steps[1], "a:after@33");
    EXPECT_EQ(e.runningSequences(), 0u);
}

// An id of 0 means that the sequence has already ended and there is nothing left to stop.
TEST(Sequence, WithoutAWaitEndsInsideTheCall) {
    eng::Engine e;
    auto& s = e.create("o").add<Seq>();
    EXPECT_EQ(s.startSequence(noWait(&s)), 0u);
    EXPECT_EQ(s.steps, std::vector<std::string>{"ran"});
    EXPECT_EQ(e.runningSequences(), 0u);
}

// Even a wait of zero seconds suspends: resuming inside the call would have noted frame 0 instead
// of 1.
TEST(Sequence, ZeroWaitAndNextFrameResumeInTheNextFrame) {
    eng::Engine e;
    auto& s = e.create("o").add<Seq>();
    s.startSequence(waitThenNote(&s, 0, "z"));
    frames(e, 1);
    ASSERT_EQ(s.steps.size(), 2u);
    EXPECT_EQ(s.steps[1], "z:after@1");
}

// Notes into a record the test owns, so that what a killed sequence did or did not do
// can still be read once its owner is gone; its guard notes when its locals are destroyed.
eng::Task waitThenNoteOutside(std::vector<std::string>* record, double seconds, std::string tag) {
    // Declared before the wait, so it is alive in the coroutine frame while the sequence is
    // suspended. Its destructor runs both at a normal end and at a kill; an unwound note with no
    // after note means a kill.
    struct Guard {
        std::vector<std::string>* record;
        std::string tag;
        ~Guard() { record->push_back(tag + ":unwound"); }
    } guard{record, tag};
    record->push_back(tag + ":before");
    co_await eng::Wait{seconds};
    record->push_back(tag + ":after");
}

TEST(Sequence, DestroyingTheOwnerKillsItsSequencesWithoutRunningTheRest) {
    eng::Engine e;
    auto& obj = e.create("o");
    auto& s = obj.add<Seq>();
    auto& other = e.create("p").add<Seq>();
    std::vector<std::string> dead, alive;
    s.startSequence(waitThenNoteOutside(&dead, 0.1, "dead"));
    other.startSequence(waitThenNoteOutside(&alive, 0.1, "alive"));
    e.destroy(obj);
    frames(e, 1);  // removed at the end of this frame
    EXPECT_EQ(e.findByName("o"), nullptr);
    // Killed: its locals destroyed, the rest never run, even once its wait is over.
    EXPECT_EQ(dead, (std::vector<std::string>{"dead:before", "dead:unwound"}));
    // The wait of 0.1 s is over after 6 frames, so by frame 11 the other owner's sequence has
    // finished, and the killed one would have too.
    frames(e, 10);
    EXPECT_EQ(dead, (std::vector<std::string>{"dead:before", "dead:unwound"}));
    EXPECT_EQ(alive, (std::vector<std::string>{"alive:before", "alive:after", "alive:unwound"}));
    EXPECT_EQ(e.runningSequences(), 0u);
}

// The parent is switched off, not the object that owns the sequence, so deactivation must reach
// down the tree. Ten frames are well past the 3 that the wait needs.
TEST(Sequence, DeactivatingTheObjectStopsItsSequences) {
    eng::Engine e;
    auto& root = e.create("root");
    auto& s = e.create("child", &root).add<Seq>();
    s.startSequence(waitThenNote(&s, 0.05, "x"));
    root.setActive(false);
    frames(e, 10);
    EXPECT_EQ(s.steps.size(), 1u);
    EXPECT_EQ(e.runningSequences(), 0u);
}

// Frames keep counting while scaled time stands still. The flag is set after frame 60 and seen at
// 61; the 0.1 s wait has lost nothing and gained nothing, so it ends 6 frames after the scale
// returns to 1, at frame 67.
TEST(Sequence, TimeScaleZeroStopsWaitsButNotFrameSteps) {
    eng::Engine e;
    auto& s = e.create("o").add<Seq>();
    s.startSequence(waitThenNote(&s, 0.1, "w"));
    bool flag = false;
    s.startSequence(untilFlag(&s, &flag));
    e.setTimeScale(0);
    frames(e, 60);
    EXPECT_EQ(s.steps.size(), 1u) << "a scaled wait ended while time was stopped";
    flag = true;
    frames(e, 1);
    ASSERT_EQ(s.steps.size(), 2u);
    EXPECT_EQ(s.steps[1], "flag seen@61");
    e.setTimeScale(1);
    frames(e, 6);
    ASSERT_EQ(s.steps.size(), 3u);
    EXPECT_EQ(s.steps[2], "w:after@67");
}

// The child's 0.1 s ends at frame 6, and the parent goes on in that same frame, not one later.
TEST(Sequence, AwaitingAChildResumesWhenTheChildEnds) {
    eng::Engine e;
    auto& s = e.create("o").add<Seq>();
    s.startSequence(parent(&s));
    EXPECT_EQ(s.steps, std::vector<std::string>{"parent start"});
    frames(e, 6);
    ASSERT_EQ(s.steps.size(), 3u);
    EXPECT_EQ(s.steps[1], "child done");
    EXPECT_EQ(s.steps[2], "parent resumed@6");
}

TEST(Sequence, AnExceptionEndsThatSequenceOnlyAndIsLoggedWithTheComponent) {
    eng::Engine e;
    auto& s = e.create("thrower").add<Seq>();
    s.startSequence(throwsAfterFrame(&s));
    s.startSequence(waitThenNote(&s, 0.05, "other"));
    frames(e, 5);
    // The throw comes at frame 1, and the second sequence of the same component still resumes at
    // frame 3.
    EXPECT_EQ(s.steps, (std::vector<std::string>{"other:before", "about to throw", "other:after@3"}));
    auto log = e.log().take();
    // One line must name the component type, its object and the exception text, so that the source
    // can be found from the log alone.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("Seq"), std::string::npos);
    EXPECT_NE(log[0].find("thrower"), std::string::npos);
    EXPECT_NE(log[0].find("boom"), std::string::npos);
}

TEST(Sequence, StoppingOneSequenceLeavesTheOthers) {
    eng::Engine e;
    auto& s = e.create("o").add<Seq>();
    auto a = s.startSequence(waitThenNote(&s, 0.05, "a"));
    s.startSequence(waitThenNote(&s, 0.05, "b"));
    // Stopped before its first frame, so only the part that ran inside startSequence() is noted.
    s.stopSequence(a);
    frames(e, 3);
    EXPECT_EQ(s.steps, (std::vector<std::string>{"a:before", "b:before", "b:after@3"}));
}

namespace {
// The condition captures a plain pointer so that it adds no share of its own. The parameter in the
// coroutine frame holds the only share and keeps the integer alive while the condition is tested.
eng::Task holdUntil(std::shared_ptr<int> owned) {
    co_await eng::WaitUntil{[p = owned.get()] { return *p > 0; }};
    ++*owned;
}
}  // namespace

TEST(Sequence, KillingASequenceAtAWaitReleasesWhatItsLocalsOwn) {
    eng::Engine e;
    auto owned = std::make_shared<int>(0);
    auto& obj = e.create("o");
    obj.add<Seq>().startSequence(holdUntil(owned));
    // One share is the test's and the other the suspended sequence's.
    EXPECT_EQ(owned.use_count(), 2);
    frames(e, 2);
    e.destroy(obj);
    frames(e, 1);
    EXPECT_EQ(owned.use_count(), 1);
    // Still 0: the kill released the share without running the increment after the wait.
    EXPECT_EQ(*owned, 0);
}

namespace {
eng::Task realtimeWait(double seconds) { co_await eng::WaitRealtime{seconds}; }
// Never ends by itself; it stops only when it is stopped or destroyed from outside.
eng::Task everyFrame() {
    for (;;) co_await eng::NextFrame{};
}
}  // namespace

// The frame loop sleeps until this wake: too late a wake delays the game, none at all
// would leave it asleep.
TEST(Sequence, NextTimedWakeIsTheSoonestTimedEndInRealSeconds) {
    eng::Engine e;
    // No value means that nothing timed is pending, which differs from 0.0, a wake due at the next
    // frame.
    EXPECT_FALSE(e.nextTimedWake()) << "nothing runs";
    auto& s = e.create("o").add<Seq>();
    bool flag = false;
    s.startSequence(untilFlag(&s, &flag));
    s.startSequence(everyFrame());
    frames(e, 1);
    EXPECT_FALSE(e.nextTimedWake()) << "waits for a condition or a frame are not timed";

    s.startSequence(waitThenNote(&s, 2.0, "late"));
    s.startSequence(parent(&s));  // its child waits 0.1 s
    ASSERT_TRUE(e.nextTimedWake());
    EXPECT_NEAR(*e.nextTimedWake(), 0.1, 1e-9) << "a child's wait counts for its parent";
    frames(e, 1);
    EXPECT_NEAR(*e.nextTimedWake(), 0.1 - test::kDt, 1e-9);
    frames(e, 10);
    // Both waits began at the same moment and 11 frames have passed, so the child's 6 are over and
    // the longer wait has about 1.82 s left.
    EXPECT_NEAR(*e.nextTimedWake(), 2.0 - 11 * test::kDt, 1e-9) << "the child's wait ended";

    e.setTimeScale(0.5);
    // The remaining scaled time is divided by the scale: about 1.82 s at half speed takes about
    // 3.63 real seconds.
    EXPECT_NEAR(*e.nextTimedWake(), 2 * (2.0 - 11 * test::kDt), 1e-9) << "scaled seconds at half speed";
    e.setTimeScale(0);
    EXPECT_FALSE(e.nextTimedWake()) << "paused: a scaled wait never ends";
    s.startSequence(realtimeWait(3.0));
    EXPECT_NEAR(*e.nextTimedWake(), 3.0, 1e-9) << "real seconds run while paused";
    e.setTimeScale(1);

    e.create("new").add<Seq>();
    EXPECT_EQ(e.nextTimedWake(), 0.0) << "a new component starts at the next frame";
    // Lets the new component start; otherwise its wake of 0.0 would hide the delayed destroy
    // checked next.
    frames(e, 1);
    e.destroy(e.create("later"), 0.05);
    EXPECT_NEAR(*e.nextTimedWake(), 0.05, 1e-9) << "a delayed destroy";
    e.registerScene("Next", [](eng::Engine&) {});
    e.loadScene("Next");
    // The load is sooner than the destroy still pending at 0.05 s, so it decides the wake.
    EXPECT_EQ(e.nextTimedWake(), 0.0) << "a scene load is due at the next frame";
}
