// The worker thread.
#include "platform/thread_background_work.h"

namespace plat {

// Runs jobs one at a time: run() queues a job and wakes loop(), which takes it from the front. The
// mutex guards the queue, the running job and the leaving flag.
ThreadBackgroundWork::ThreadBackgroundWork() : worker_([this] { loop(); }) {}

ThreadBackgroundWork::~ThreadBackgroundWork() {
    {
        std::lock_guard lock(mutex_);
        leaving_ = true;
        for (auto& job : queue_) job->cancel();
        if (running_) running_->cancel();
    }
    wake_.notify_all();
    worker_.join();
}

std::shared_ptr<eng::BackgroundJob> ThreadBackgroundWork::run(eng::BackgroundJob::Work work) {
    auto job = std::make_shared<eng::BackgroundJob>(std::move(work));
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(job);
    }
    wake_.notify_one();
    return job;
}

void ThreadBackgroundWork::loop() {
    for (;;) {
        std::shared_ptr<eng::BackgroundJob> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return leaving_ || !queue_.empty(); });
            // An empty queue here means leaving_ is set; jobs cancelled on leaving still pass
            // through execute() first.
            if (queue_.empty()) return;
            job = std::move(queue_.front());
            queue_.pop_front();
            running_ = job;
        }
        // Runs without the mutex, so run() can queue and the destructor can cancel meanwhile.
        job->execute();
        std::lock_guard lock(mutex_);
        running_.reset();
    }
}

}  // namespace plat
