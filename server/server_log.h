// The server's log: whole lines from any thread, written by a thread of its own, so a
// slow or blocked output never holds a request. The queue is bounded: when it is full a
// line is dropped and counted, and the count is logged once the output takes lines
// again. Never given a query, a key, a digest or a token.
#pragma once

#include <chrono>
#include <cstdio>
#include <memory>
#include <string_view>

namespace srv {

class ServerLog {
public:
    static constexpr std::size_t kDefaultCapacity = 8192;  // lines

    explicit ServerLog(std::FILE* out = stdout, std::size_t capacity = kDefaultCapacity);
    // Waits at most `closeWait` for the queue to drain; a writer still blocked then is
    // left behind (it owns its state) rather than held for.
    ~ServerLog();
    ServerLog(const ServerLog&) = delete;
    ServerLog& operator=(const ServerLog&) = delete;

    // Queues one line; never blocks on the output.
    void write(std::string_view line);
    // Waits until every line queued before the call is written, at most `limit`; false
    // when the output did not take them in time.
    bool flush(std::chrono::milliseconds limit = std::chrono::milliseconds(2000));
    // Lines dropped so far because the queue was full.
    [[nodiscard]] long long dropped() const;

    static constexpr std::chrono::milliseconds kCloseWait{300};

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace srv
