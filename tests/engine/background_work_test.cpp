// The background-work service of the simulator and tests: a job finishes at the start of
// the next frame, a cancelled one never runs, and a throwing one is done without result.
#include "engine/background_work.h"
#include "engine/engine.h"

#include <gtest/gtest.h>

namespace {

TEST(BackgroundWork, AJobQueuedInAFrameIsDoneAtTheNextFrame) {
    eng::Engine e;
    int ran = 0;
    auto job = e.services().background->run([&ran](const std::atomic<bool>&) { ++ran; });
    EXPECT_FALSE(job->done());
    e.runFrame(1.0 / 60);
    EXPECT_TRUE(job->done());
    EXPECT_FALSE(job->failed());
    EXPECT_EQ(ran, 1);
    e.runFrame(1.0 / 60);
    EXPECT_EQ(ran, 1) << "a job runs once";
}

TEST(BackgroundWork, ACancelledJobNeverRunsAndAThrowingOneLeavesNoResult) {
    eng::InlineBackgroundWork work;
    int ran = 0;
    auto cancelled = work.run([&ran](const std::atomic<bool>&) { ++ran; });
    auto throwing = work.run([](const std::atomic<bool>&) { throw std::runtime_error("no"); });
    auto later = work.run([&ran](const std::atomic<bool>& stop) { ran += stop ? 100 : 10; });
    cancelled->cancel();
    work.poll();
    EXPECT_TRUE(cancelled->done());
    EXPECT_TRUE(throwing->failed());
    EXPECT_TRUE(later->done());
    EXPECT_EQ(ran, 10);
}

}  // namespace
