// The real game in a real window: under a virtual X server (xvfb-run), xdotool clicks a
// palette colour and then a cell, the move shows in the log file, and the window closes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/ci.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

}  // namespace

TEST(Window, APlayerWinsALevelWithTheMouseAndClosesTheWindow) {
    PRISMA_REQUIRE(have("xvfb-run") && have("xdotool"), "xvfb-run or xdotool is missing (scripts/bootstrap installs them)");
    fs::path dir = fs::temp_directory_path() / ("prisma-window-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "res");
    // One level: all blue but the top-right cell, one move.
    {
        std::ofstream level(dir / "res" / "T.json");
        level << R"({"Levels":{"1":[)";
        for (int k = 0; k < 36; ++k) level << '"' << (k == 35 ? 2 : 1) << "\",";
        level << R"("1"]}})";
    }
    // The chapter and level to open, written into the player's stores as the level
    // selection would, through the simulator on the same data directory.
    std::string prefs = "printf 'set secure JsonResource text T\\nset plain CurrentLevel text 1\\n"
                        "set plain AvancementTest text {\"Data\":[1,0,0,0,0,0,0,0]}\\n' | " PRISMA_SIM_BINARY
                        " --data-dir '" + (dir / "data").string() + "' > '" + (dir / "sim.out").string() + "' 2>&1";
    ASSERT_EQ(std::system(prefs.c_str()), 0) << readFile(dir / "sim.out");

    std::ofstream script(dir / "drive.sh");
    script << "export SDL_VIDEODRIVER=x11 XDG_STATE_HOME='" << (dir / "state").string() << "'\n"
           << "log=\"$XDG_STATE_HOME/prismaloop/log.txt\"\n"
           // In a sanitizer build the display's libraries (the session bus, the GL
           // driver) keep small allocations until the process ends; the game's own
           // memory is checked by the in-process tests.
           << "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" '" PRISMA_GAME_BINARY "' --scene Game --data-dir '" << (dir / "data").string() << "' --resources '"
           << (dir / "res").string() << "' &\n"
           << "pid=$!\n"
           << "for i in $(seq 200); do grep -q 'first frame' \"$log\" 2>/dev/null && break; sleep 0.1; done\n"
           << "wid=$(xdotool search --onlyvisible --name 'Prisma Loop' | head -n 1)\n"
           << "echo \"window=$wid\"\n"
           // Where things are depends on the window's size, which the log gives: the
           // blue palette button at canvas (-400, -640), the cell 5.5 at world (2.5, 3.4).
           << "size=$(grep -o 'Window: [0-9]*x[0-9]*' \"$log\" | head -n 1 | cut -d' ' -f2)\n"
           << "w=${size%x*}; h=${size#*x}\n"
           << "px=$(awk -v w=$w -v h=$h 'BEGIN{printf \"%d %d\", w/2 - 400*h/1920, h/2 + 640*h/1920}')\n"
           << "cx=$(awk -v w=$w -v h=$h 'BEGIN{printf \"%d %d\", w/2 + 2.5*h/16, h/2 - 3.4*h/16}')\n"
           // Play begins a little after the scene starts and taps before it are
           // refused, so the player taps again until the move is made: each try waits
           // (polling the log) for the win test's count line, up to a second.
           << "for i in $(seq 60); do\n"
           << "  xdotool mousemove --window \"$wid\" $px click 1 mousemove --window \"$wid\" $cx click 1\n"
           << "  for j in $(seq 20); do grep -q '^0-0-36-0-0$' \"$log\" && break 2; sleep 0.05; done\n"
           << "done\n"
           // What the session sends a window it closes; SDL turns it into the same quit
           // event as the close button.
           << "kill -TERM $pid\n"
           << "wait $pid\n"
           << "echo \"exit=$?\"\n";
    script.close();
    auto started = std::chrono::steady_clock::now();
    std::string run = "timeout 120 xvfb-run -a -s '-screen 0 720x1280x24' sh '" + (dir / "drive.sh").string() + "' > '" +
                      (dir / "drive.out").string() + "' 2>&1";
    int rc = std::system(run.c_str());
    std::string out = readFile(dir / "drive.out");
    std::string log = readFile(dir / "state" / "prismaloop" / "log.txt");
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
    EXPECT_EQ(out.find("window=\n"), std::string::npos) << "no window was found\n" << out;
    EXPECT_NE(log.find("scene Game"), std::string::npos) << log;
    EXPECT_NE(log.find("Window: first frame"), std::string::npos) << log;
    EXPECT_NE(log.find("\n0-0-36-0-0\n"), std::string::npos) << "the move was not made\n" << log;
    EXPECT_NE(log.find("Window: closed"), std::string::npos) << log;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(100));
    if (!HasFailure()) fs::remove_all(dir);
}
