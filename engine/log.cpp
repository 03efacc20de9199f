// The diagnostic log.
#include "log.h"

#include <algorithm>

namespace eng {

void Log::write(const std::string& line) {
    // Dropping the oldest half at once keeps each write amortised constant time.
    if (all_.size() >= 2 * kKept) {
        all_.erase(all_.begin(), all_.begin() + static_cast<std::ptrdiff_t>(kKept));
        taken_ = taken_ > kKept ? taken_ - kKept : 0;
        dropped_ += kKept;
    }
    all_.push_back(line);
    for (auto& s : sinks_) s(line);
}

std::vector<std::string> Log::take() {
    std::vector<std::string> out(all_.begin() + static_cast<std::ptrdiff_t>(taken_), all_.end());
    taken_ = all_.size();
    return out;
}

}  // namespace eng
