// The game's worker thread: jobs finish off the frame loop in order, a cancelled job
// does not run, and leaving stops the job in progress.
#include "platform/thread_background_work.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

// Polls at one-millisecond intervals, at most 2000 times, so a job that never finishes fails the
// test instead of hanging it. The last done() call also counts a job that finished during the
// final sleep.
bool waitDone(const eng::BackgroundJob& job) {
    for (int i = 0; i < 2000 && !job.done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return job.done();
}

TEST(ThreadBackgroundWork, JobsRunInOrderOffTheCallersThread) {
    plat::ThreadBackgroundWork work;
    const std::thread::id caller = std::this_thread::get_id();
    auto order = std::make_shared<std::vector<int>>();
    // A plain bool, like the plain vector above, with no lock: the test reads both only after the
    // second job is reported done.
    auto ranElsewhere = std::make_shared<bool>(false);
    auto first = work.run([order, ranElsewhere, caller](const std::atomic<bool>&) {
        *ranElsewhere = std::this_thread::get_id() != caller;
        order->push_back(1);
    });
    auto second = work.run([order](const std::atomic<bool>&) { order->push_back(2); });
    // Waiting on the second job alone is deliberate: first->done() is then checked without a wait,
    // which holds only if jobs finish in the order they were queued.
    ASSERT_TRUE(waitDone(*second));
    EXPECT_TRUE(first->done());
    EXPECT_TRUE(*ranElsewhere);
    EXPECT_EQ(*order, (std::vector<int>{1, 2}));
}

TEST(ThreadBackgroundWork, LeavingStopsTheRunningJobAndDropsTheQueuedOnes) {
    auto started = std::make_shared<std::atomic<bool>>(false);
    auto queuedRan = std::make_shared<std::atomic<bool>>(false);
    // Declared outside the inner scope so that both handles outlive the worker and can still be
    // asked for done() after its destructor.
    std::shared_ptr<eng::BackgroundJob> running, queued;
    {
        plat::ThreadBackgroundWork work;
        // This job ends only once its stop flag turns true, so leaving the scope must raise the
        // flag.
        running = work.run([started](const std::atomic<bool>& stop) {
            *started = true;
            while (!stop) std::this_thread::yield();
        });
        queued = work.run([queuedRan](const std::atomic<bool>&) { *queuedRan = true; });
        while (!*started) std::this_thread::yield();
    }
    // No waiting here: both jobs must already be done when the destructor returns. For the queued
    // one, done() is true although its body never ran.
    EXPECT_TRUE(running->done());
    EXPECT_TRUE(queued->done());
    EXPECT_FALSE(*queuedRan);
}

}  // namespace
