// The background-work service of the simulator and the tests.
#include "background_work.h"

namespace eng {

std::shared_ptr<BackgroundJob> InlineBackgroundWork::run(BackgroundJob::Work work) {
    auto job = std::make_shared<BackgroundJob>(std::move(work));
    queued_.push_back(job);
    return job;
}

void InlineBackgroundWork::poll() {
    // Jobs queued while these run wait for the next frame.
    auto jobs = std::move(queued_);
    queued_.clear();
    for (auto& job : jobs) job->execute();
}

}  // namespace eng
