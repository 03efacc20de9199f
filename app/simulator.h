// The headless simulator: runs the engine frame by frame at 1/60 s from a scenario of
// text commands and answers each with one JSON object on one line.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

namespace eng {
class Engine;
class MemoryPlatform;
}  // namespace eng
namespace fe {
class InputRouter;
}  // namespace fe

namespace sim {

inline constexpr double kFrameTime = 1.0 / 60.0;

class Simulator {
public:
    // Renders the current frame to a PNG file; returns an error text, empty on success.
    using SnapshotFn = std::function<std::string(eng::Engine&, const std::string& file)>;

    Simulator(eng::Engine& engine, eng::MemoryPlatform& platform);
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    void setSnapshot(SnapshotFn fn) { snapshot_ = std::move(fn); }
    // Called before the encrypted store is read or written by a command, so that a
    // scenario can use it before the game's initialiser has run.
    void setSecureOpener(std::function<void()> fn) { openSecure_ = std::move(fn); }
    // Runs one command line. Returns the JSON answer, or an empty text for a line that
    // is blank or a comment. `failed` tells whether the command failed.
    std::string execute(const std::string& line, bool& failed);
    [[nodiscard]] bool quitRequested() const { return quit_; }
    // Runs a whole scenario, flushing after each answer; the exit status.
    int run(std::istream& in, std::ostream& out);

private:
    std::string dispatch(const std::string& cmd, std::string rest);

    eng::Engine& engine_;
    eng::MemoryPlatform& platform_;
    SnapshotFn snapshot_;
    std::function<void()> openSecure_;
    bool quit_ = false;
    // The keyboard as the window has it (its cell cursor lives here).
    std::unique_ptr<fe::InputRouter> keys_;
    std::size_t soundsSeen_ = 0;
    std::size_t noticesSeen_ = 0;
    std::size_t openedSeen_ = 0;
};

}  // namespace sim
