// Pure computation that may take longer than a frame, run off the frame loop. The game
// runs it on a worker thread; the simulator and the tests finish each job at the next
// frame, so that scenarios stay deterministic. The work shares nothing with the scene:
// it gets its inputs by value and leaves its result where the job's owner reads it
// once `done` is true.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace eng {

class BackgroundJob {
public:
    using Work = std::function<void(const std::atomic<bool>& stop)>;
    explicit BackgroundJob(Work work) : work_(std::move(work)) {}

    // The work has returned: what it wrote may be read.
    [[nodiscard]] bool done() const noexcept { return done_.load(std::memory_order_acquire); }
    // Asks the work to stop early (it reads the flag); a job not yet begun never runs.
    void cancel() noexcept { stop_.store(true, std::memory_order_relaxed); }
    [[nodiscard]] bool cancelled() const noexcept { return stop_.load(std::memory_order_relaxed); }

    // The work threw: it is done, and left no result.
    [[nodiscard]] bool failed() const noexcept { return done() && failed_; }

    // For the service that runs it.
    void execute() noexcept {
        try {
            if (!cancelled()) work_(stop_);
        } catch (...) {
            failed_ = true;
        }
        work_ = nullptr;
        done_.store(true, std::memory_order_release);
    }

private:
    Work work_;
    bool failed_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};
};

class BackgroundWork {
public:
    virtual ~BackgroundWork() = default;
    // Queues the work; jobs run one at a time in the order given.
    virtual std::shared_ptr<BackgroundJob> run(BackgroundJob::Work work) = 0;
    // The engine calls it at the start of each frame.
    virtual void poll() {}
};

// Runs the jobs queued before a frame at the start of that frame, on the frame loop.
class InlineBackgroundWork : public BackgroundWork {
public:
    std::shared_ptr<BackgroundJob> run(BackgroundJob::Work work) override;
    void poll() override;

private:
    std::vector<std::shared_ptr<BackgroundJob>> queued_;
};

}  // namespace eng
