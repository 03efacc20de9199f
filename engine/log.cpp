// The diagnostic log.
#include "log.h"

namespace eng {

// Appends each line to a list that is never trimmed; take() only moves the taken_ mark forward.
void Log::write(const std::string& line) {
    all_.push_back(line);
    for (auto& s : sinks_) s(line);
}

std::vector<std::string> Log::take() {
    std::vector<std::string> out(all_.begin() + static_cast<std::ptrdiff_t>(taken_), all_.end());
    taken_ = all_.size();
    return out;
}

}  // namespace eng
