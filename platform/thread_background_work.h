// The game's background-work service: one worker thread that runs the queued jobs in
// order, off the frame loop. Leaving cancels what has not run and joins the thread.
#pragma once

#include "engine/background_work.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace plat {

class ThreadBackgroundWork : public eng::BackgroundWork {
public:
    ThreadBackgroundWork();
    ~ThreadBackgroundWork() override;
    ThreadBackgroundWork(const ThreadBackgroundWork&) = delete;
    ThreadBackgroundWork& operator=(const ThreadBackgroundWork&) = delete;

    std::shared_ptr<eng::BackgroundJob> run(eng::BackgroundJob::Work work) override;

private:
    void loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<eng::BackgroundJob>> queue_;
    std::shared_ptr<eng::BackgroundJob> running_;
    bool leaving_ = false;
    std::thread worker_;  // last: it starts once the rest is ready
};

}  // namespace plat
