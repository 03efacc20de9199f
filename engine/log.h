// The diagnostic log: plain text lines, captured for the simulator and tests, and
// passed on to any sinks (standard error, the log file).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace eng {

class Log {
public:
    using Sink = std::function<void(const std::string&)>;

    void write(const std::string& line);
    void addSink(Sink sink) { sinks_.push_back(std::move(sink)); }
    // Lines written since the last call.
    [[nodiscard]] std::vector<std::string> take();
    [[nodiscard]] const std::vector<std::string>& all() const { return all_; }

private:
    std::vector<std::string> all_;
    std::size_t taken_ = 0;
    std::vector<Sink> sinks_;
};

}  // namespace eng
