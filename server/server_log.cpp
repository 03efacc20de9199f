// The log's queue and its writer thread.
#include "server/server_log.h"

#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace srv {

struct ServerLog::State {
    int fd = -1;
    std::size_t capacity = 0;
    std::mutex mutex;
    std::condition_variable wake, written;
    std::deque<std::string> queue;
    long long queued = 0;   // lines ever queued
    long long done = 0;     // lines ever written (or given up on: a broken output)
    long long dropped = 0;  // dropped since the last report
    long long droppedTotal = 0;
    bool closing = false;
    bool hurry = false;  // someone waits in flush(): write now

    // Lines wait up to kBatch for company, or until kBatchLines are queued: one wake-up
    // and one write for many requests, instead of a wake-up for every one.
    static constexpr std::chrono::milliseconds kBatch{20};
    static constexpr std::size_t kBatchLines = 256;

    ~State() {
        if (fd >= 0) ::close(fd);
    }

    // Writes all of `text`; false when the output is gone (closed pipe, full disk).
    bool put(const std::string& text) const {
        std::size_t at = 0;
        while (at < text.size()) {
            ssize_t n = ::write(fd, text.data() + at, text.size() - at);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            at += static_cast<std::size_t>(n);
        }
        return true;
    }

    void run() {
        std::unique_lock lock(mutex);
        while (true) {
            wake.wait(lock, [&] { return closing || !queue.empty(); });
            if (queue.empty()) return;  // closing and drained
            wake.wait_for(lock, kBatch, [&] { return closing || hurry || queue.size() >= kBatchLines; });
            hurry = false;
            std::deque<std::string> lines;
            lines.swap(queue);
            long long lost = dropped;
            dropped = 0;
            lock.unlock();
            std::string text;
            for (auto& l : lines) {
                text += l;
                text += '\n';
            }
            if (lost > 0) text += "dropped " + std::to_string(lost) + " log lines: the output was not keeping up\n";
            (void)put(text);  // a broken output loses its lines; the server goes on
            lock.lock();
            done += static_cast<long long>(lines.size());
            written.notify_all();
        }
    }
};

ServerLog::ServerLog(std::FILE* out, std::size_t capacity) : state_(std::make_shared<State>()) {
    // Lines go to a descriptor of their own, written directly: nothing is ever left in
    // stdio's buffer for exit() to flush into a blocked output, and a writer left behind
    // never writes to a number the process has since given to another file.
    std::fflush(out);
    state_->fd = ::dup(::fileno(out));
    state_->capacity = capacity;
    std::thread([s = state_] { s->run(); }).detach();
}

ServerLog::~ServerLog() {
    (void)flush(kCloseWait);
    std::lock_guard lock(state_->mutex);
    state_->closing = true;
    state_->wake.notify_all();
}

void ServerLog::write(std::string_view line) {
    std::lock_guard lock(state_->mutex);
    if (state_->queue.size() >= state_->capacity) {
        ++state_->dropped;
        ++state_->droppedTotal;
        return;
    }
    state_->queue.emplace_back(line);
    ++state_->queued;
    // The writer sleeps until the first line, then gathers for a moment.
    if (state_->queue.size() == 1 || state_->queue.size() == State::kBatchLines) state_->wake.notify_one();
}

bool ServerLog::flush(std::chrono::milliseconds limit) {
    std::unique_lock lock(state_->mutex);
    const long long target = state_->queued;
    state_->hurry = true;
    state_->wake.notify_one();
    return state_->written.wait_for(lock, limit, [&] { return state_->done >= target; });
}

long long ServerLog::dropped() const {
    std::lock_guard lock(state_->mutex);
    return state_->droppedTotal;
}

}  // namespace srv
