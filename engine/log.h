// The diagnostic log: plain text lines, captured for the simulator and tests, and
// passed on to any sinks (standard error, the log file). Only a bounded tail of lines is
// kept in memory, so a long session does not grow without end; every line still reaches
// the sinks.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace eng {

class Log {
public:
    using Sink = std::function<void(const std::string&)>;
    // At least this many of the latest lines stay readable through all() and take();
    // at most twice as many are held.
    static constexpr std::size_t kKept = 2000;

    void write(const std::string& line);
    void addSink(Sink sink) { sinks_.push_back(std::move(sink)); }
    // Lines written since the last call that are still kept (when more than kKept came
    // in between, the oldest of them are gone).
    [[nodiscard]] std::vector<std::string> take();
    // The kept tail, oldest first.
    [[nodiscard]] const std::vector<std::string>& all() const { return all_; }
    // How many lines fell out of the kept tail so far.
    [[nodiscard]] std::size_t dropped() const noexcept { return dropped_; }

private:
    std::vector<std::string> all_;
    std::size_t taken_ = 0;
    std::size_t dropped_ = 0;
    std::vector<Sink> sinks_;
};

}  // namespace eng
