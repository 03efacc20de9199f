// Fuzz target: the simulator's command language on the game's scenes. Each input line
// is a command; long waits are cut short so that an input runs in a bounded time.
#include "app/simulator.h"
#include "fuzz/memory_game.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Frames a command may run at most (10 s of game time).
constexpr double kMostFrames = 600;

bool tooLong(const std::string& line) {
    const auto space = line.find(' ');
    const std::string cmd = line.substr(0, space);
    if (cmd != "frames" && cmd != "wait" && cmd != "net") return false;
    if (space == std::string::npos) return false;
    const double n = std::strtod(line.c_str() + space + 1, nullptr);
    return !(n * (cmd == "wait" ? 60 : 1) <= kMostFrames) || cmd == "net";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::MemoryGame game;
    eng::Engine& engine = game.engine;
    eng::MemoryPlatform& platform = game.platform;
    sim::Simulator simulator(engine, platform);
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    int commands = 0;
    while (start < text.size() && commands < 40) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.rfind("snapshot", 0) == 0 || line.rfind("quit", 0) == 0 || tooLong(line)) continue;
        bool failed = false;
        (void)simulator.execute(line, failed);
        ++commands;
    }
    return 0;
}
