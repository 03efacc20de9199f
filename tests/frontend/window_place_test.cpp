// The window's first size and its kept place: the placement rules as a table, then the
// real game under virtual X servers of common sizes, and with no display at all.
#include "frontend/window_place.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/support/ci.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty text, so a run that wrote no log reaches
// placeInLog as "" and comes back as nullopt rather than as an error here.
std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

// The process id keeps test processes running side by side apart. A folder left under the same
// name is deleted first, so no window.txt from an earlier case can decide where the next window
// opens.
fs::path scratch(const std::string& what) {
    fs::path dir = fs::temp_directory_path() / ("prisma-" + what + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Starts the game on the start-up screen under a virtual X server of `screen` (such as
// "1366x768"), lets it draw its first frame, closes it; the log of the run.
std::string runOnScreen(const fs::path& dir, const std::string& screen) {
    std::ofstream script(dir / "run.sh");
    // The state folder outlives the run, so a second call with the same `dir` finds the place the
    // first one kept. That is also why the old log is deleted before the start: its "first frame"
    // line would end the wait at once. The wait lasts at most 200 × 0.1 s = 20 s, then the game is
    // told to stop whether it drew or not.
    script << "export SDL_VIDEODRIVER=x11 XDG_STATE_HOME='" << (dir / "state").string() << "'\n"
           << "log=\"$XDG_STATE_HOME/prismaloop/log.txt\"\n"
           << "rm -f \"$log\"\n"
           << "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" '" PRISMA_GAME_BINARY "' --data-dir '"
           << (dir / "data").string() << "' &\n"
           << "pid=$!\n"
           << "for i in $(seq 200); do grep -q 'first frame' \"$log\" 2>/dev/null && break; sleep 0.1; done\n"
           << "kill -TERM $pid\nwait $pid\n";
    // Closed before the shell reads it; otherwise part of the script could still sit in the
    // stream's buffer.
    script.close();
    std::string run = "timeout 60 xvfb-run -a -s '-screen 0 " + screen + "x24' sh '" + (dir / "run.sh").string() +
                      "' > '" + (dir / "run.out").string() + "' 2>&1";
    // The script ends with `wait $pid`, so its status is the game's own: 0 means the game answered
    // the TERM signal by exiting normally.
    EXPECT_EQ(std::system(run.c_str()), 0) << readFile(dir / "run.out");
    return readFile(dir / "state" / "prismaloop" / "log.txt");
}

// The window's place as the log gives it.
std::optional<fe::WindowPlace> placeInLog(const std::string& log) {
    std::smatch m;
    // Only the position may carry a minus sign. The match results point into `log`, which outlives
    // them here.
    if (!std::regex_search(log, m, std::regex(R"(Window: (\d+)x(\d+) points at (-?\d+),(-?\d+)( fullscreen)?)"))) return std::nullopt;
    // The log gives the size before the position, while Rect takes x, y, w, h; hence groups 3, 4,
    // 1, 2. Group 5 takes part in the match only when the line ends in " fullscreen".
    return fe::WindowPlace{{std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[1]), std::stoi(m[2])}, m[5].matched};
}

}  // namespace

TEST(WindowPlace, TheFirstWindowIsNineTenthsOfTheUsableHeightAt9By16CentredAndOnScreen) {
    // For 1366x768: 90 % of 768 is 691.2, cut to 691; the width is 691 × 9 / 16 = 388.7, rounded
    // to 389; the spare 977 and 77 halve to 488 and 38, rounded down. The usable area's own origin
    // is then added, as in 27 + 53 = 80 under the panel. In the narrow case the width leads: 90 %
    // of 300 is 270, and 270 × 16 / 9 gives a height of 480.
    struct Case {
        fe::Rect usable, expected;
    } cases[] = {
        {{0, 0, 1366, 768}, {488, 38, 389, 691}},
        {{0, 0, 1920, 1080}, {686, 54, 547, 972}},
        {{0, 27, 1920, 1053}, {693, 80, 533, 947}},     // a panel at the top
        {{1920, 0, 1080, 1920}, {1974, 96, 972, 1728}},  // a second display, in portrait
        {{0, 0, 300, 1000}, {15, 260, 270, 480}},     // too narrow for 90 % of the height
    };
    for (const auto& c : cases) {
        fe::Rect r = fe::firstWindow(c.usable);
        EXPECT_EQ(r, c.expected) << c.usable.w << "x" << c.usable.h << " -> " << r.x << "," << r.y << " " << r.w << "x" << r.h;
        // A window below the minimum height is let off the fit check, since an area can be too
        // small to hold 90 % of itself at an allowed size.
        EXPECT_TRUE(fe::fitsADisplay(r, {c.usable}) || r.h < fe::kMinWindowH);
    }
}

TEST(WindowPlace, AKeptPlaceIsTakenOnlyWhileItFitsAConnectedDisplay) {
    const std::vector<fe::Rect> laptop{{0, 0, 1366, 768}};
    const std::vector<fe::Rect> two{{0, 0, 1366, 768}, {1366, 0, 1920, 1080}};
    // What every refused place must fall back to: the first window of the laptop's only display.
    const fe::WindowPlace first{fe::firstWindow(laptop[0]), false};
    // The place at 1500,40 ends at 2040,1000, inside the second display (x 1366 to 3286, height
    // 1080) but wholly outside the laptop's. In the last case only the rectangle is replaced: the
    // fullscreen flag survives a place that no longer fits.
    struct Case {
        std::optional<fe::WindowPlace> kept;
        std::vector<fe::Rect> displays;
        fe::WindowPlace expected;
    } cases[] = {
        {std::nullopt, laptop, first},
        {fe::WindowPlace{{100, 50, 400, 700}, false}, laptop, {{100, 50, 400, 700}, false}},
        {fe::WindowPlace{{100, 50, 400, 700}, true}, laptop, {{100, 50, 400, 700}, true}},
        // On the second display, which has been unplugged since.
        {fe::WindowPlace{{1500, 40, 540, 960}, false}, two, {{1500, 40, 540, 960}, false}},
        {fe::WindowPlace{{1500, 40, 540, 960}, false}, laptop, first},
        {fe::WindowPlace{{100, -76, 540, 960}, false}, laptop, first},  // runs off the top
        {fe::WindowPlace{{100, 50, 100, 150}, false}, laptop, first},   // smaller than the game allows
        {fe::WindowPlace{{1500, 40, 540, 960}, true}, laptop, {first.rect, true}},
    };
    for (const auto& c : cases) {
        fe::WindowPlace p = fe::chooseWindow(c.kept, c.displays);
        EXPECT_EQ(p, c.expected) << (c.kept ? c.kept->rect.x : -1) << "," << (c.kept ? c.kept->rect.y : -1);
    }
}

TEST(WindowPlace, TheKeptPlaceIsReadBackAndABrokenFileIsIgnored) {
    fs::path dir = scratch("window-file");
    EXPECT_FALSE(fe::readWindowPlace(dir)) << "no file yet";
    // The negative x must survive the round trip. Reading does not judge whether a place fits a
    // display; that is left to chooseWindow.
    const fe::WindowPlace p{{-20, 40, 500, 900}, true};
    // The returned text is empty on success.
    ASSERT_EQ(fe::writeWindowPlace(dir, p), "");
    EXPECT_EQ(fe::readWindowPlace(dir), p);
    // A good file is four whole numbers and a flag of 0 or 1. These have too few or too many
    // fields, a flag of 5, letters, a fraction left after the 0, and a number beyond a 32-bit int.
    for (const char* text : {"", "1 2 3", "1 2 3 4 5", "1 2 3 4 0 9", "a b c d 0", "1 2 3 4 0.5", "99999999999 2 3 4 0"}) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // it is read back.
        std::ofstream(dir / "window.txt") << text << "\n";
        EXPECT_FALSE(fe::readWindowPlace(dir)) << "\"" << text << "\"";
    }
    fs::remove_all(dir);
}

TEST(Window, OnALaptopScreenTheWindowIsWhollyVisibleAndItsPlaceIsKeptForTheNextRun) {
    PRISMA_REQUIRE(have("xvfb-run"), "xvfb-run is missing (scripts/bootstrap installs it)");
    struct Case {
        const char* screen;
        int w, h;
    } cases[] = {{"1366x768", 1366, 768}, {"1920x1080", 1920, 1080}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        fs::path dir = scratch("window-place");
        auto place = placeInLog(runOnScreen(dir, c.screen));
        ASSERT_TRUE(place);
        // Nothing else runs on the virtual screen, no panel and no window manager, so the usable
        // area is the whole screen.
        EXPECT_EQ(place->rect, fe::firstWindow({0, 0, c.w, c.h}));
        EXPECT_GE(place->rect.y, 0);
        EXPECT_LE(place->rect.y + place->rect.h, c.h);
        EXPECT_EQ(fe::readWindowPlace(dir / "state" / "prismaloop"), (fe::WindowPlace{place->rect, false}))
            << "the place is kept at exit";

        // A place moved by the player comes back; one that no longer fits does not.
        ASSERT_EQ(fe::writeWindowPlace(dir / "state" / "prismaloop", {{30, 20, 360, 640}, false}), "");
        // This place ends at y = 660, inside both screens, so the game must open there and not at
        // its first-run place.
        EXPECT_EQ(placeInLog(runOnScreen(dir, c.screen)), (fe::WindowPlace{{30, 20, 360, 640}, false}));
        // The top edge is on the screen but the bottom is not: at 768 high, 668 + 640 = 1308.
        // Being partly visible is not enough to keep a place.
        ASSERT_EQ(fe::writeWindowPlace(dir / "state" / "prismaloop", {{30, c.h - 100, 360, 640}, false}), "");
        EXPECT_EQ(placeInLog(runOnScreen(dir, c.screen)), (fe::WindowPlace{fe::firstWindow({0, 0, c.w, c.h}), false}));
        if (!HasFailure()) fs::remove_all(dir);
    }
}

TEST(Window, WithNoDisplayTheGameSaysSoAndStopsWithStatusOne) {
    fs::path dir = scratch("window-none");
    // SDL_VIDEODRIVER is cleared as well as the display names, because a driver forced there, such
    // as dummy, would let the game run without a display. The state folder is set so that the run
    // leaves the player's own alone.
    std::string run = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_STATE_HOME='" + (dir / "state").string() +
                      "' timeout 30 '" PRISMA_GAME_BINARY "' --data-dir '" + (dir / "data").string() + "' > '" +
                      (dir / "out").string() + "' 2> '" + (dir / "err").string() + "'";
    int rc = std::system(run.c_str());
    // std::system returns a wait status, not an exit code; the code can be read only once the
    // shell is known to have exited normally.
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 1) << "124 is the timeout's: a hidden run";
    EXPECT_NE(readFile(dir / "err").find("no display"), std::string::npos) << readFile(dir / "err");
    fs::remove_all(dir);
}
