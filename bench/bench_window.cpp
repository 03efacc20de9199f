// CPU of the real game's window under a virtual X server with software rendering: an
// idle main menu, an idle level, and a level while a move plays out. The main thread
// only (its user and system time from /proc), against wall time. Needs xvfb-run, and
// xdotool for the move.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

bool have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

// Runs the game on `scene`, waits `settle` seconds, then measures `seconds` of it; with
// `move`, a palette colour and a cell are clicked as the measure starts. The main
// thread's CPU seconds per wall second, or a negative value when the run failed.
double mainThreadLoad(const std::string& scene, bool move, double settle, double seconds) {
    fs::path dir = fs::temp_directory_path() / ("prisma-bench-window-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string prefs = "printf 'set secure JsonResource text A\\nset plain CurrentLevel text 1\\n"
                        "set plain AvancementTest text {\"Data\":[2,0,0,0,0,0,0,0]}\\n' | " PRISMA_SIM_BINARY
                        " --data-dir '" + (dir / "data").string() + "' > /dev/null 2>&1";
    if (std::system(prefs.c_str()) != 0) return -1;
    std::ofstream script(dir / "run.sh");
    script << "export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 XDG_STATE_HOME='" << (dir / "state").string() << "'\n"
           << "log=\"$XDG_STATE_HOME/prismaloop/log.txt\"\n"
           << "'" PRISMA_GAME_BINARY "' --scene " << scene << " --data-dir '" << (dir / "data").string() << "' &\n"
           << "pid=$!\n"
           << "for i in $(seq 200); do grep -q 'first frame' \"$log\" 2>/dev/null && break; sleep 0.1; done\n"
           << "sleep " << settle << "\n"
           << "ticks() { awk '{print $14 + $15}' /proc/$pid/task/$pid/stat; }\n"
           << "t0=$(ticks); w0=$(date +%s.%N)\n";
    if (move) {
        // The level's size from the log, then a red pick and the cell 0.0 (level 1's move).
        script << "wid=$(xdotool search --onlyvisible --name 'Prisma Loop' | head -n 1)\n"
               << "size=$(grep -o 'Window: [0-9]*x[0-9]*' \"$log\" | head -n 1 | cut -d' ' -f2); w=${size%x*}; h=${size#*x}\n"
               << "xdotool mousemove --window \"$wid\" $(awk -v w=$w -v h=$h 'BEGIN{printf \"%d %d\", w/2 - 200*h/1920, h/2 + 640*h/1920}') click 1\n"
               << "sleep 0.1\n"
               << "xdotool mousemove --window \"$wid\" $(awk -v w=$w -v h=$h 'BEGIN{printf \"%d %d\", w/2 - 2.5*h/16, h/2 + 1.6*h/16}') click 1\n";
    }
    script << "sleep " << seconds << "\n"
           << "t1=$(ticks); w1=$(date +%s.%N)\n"
           << "kill -TERM $pid; wait $pid\n"
           << "echo \"load $(awk -v a=$t0 -v b=$t1 -v c=$w0 -v d=$w1 -v hz=$(getconf CLK_TCK) 'BEGIN{print (b - a) / hz / (d - c)}')\"\n";
    script.close();
    std::string cmd = "timeout 120 xvfb-run -a -s '-screen 0 1366x768x24' sh '" + (dir / "run.sh").string() + "' 2>/dev/null";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return -1;
    double load = -1;
    char line[256];
    while (std::fgets(line, sizeof line, p))
        if (std::sscanf(line, "load %lf", &load) == 1) break;
    ::pclose(p);
    fs::remove_all(dir);
    return load;
}

void run(benchmark::State& state, const std::string& scene, bool move, double seconds) {
    if (!have("xvfb-run") || (move && !have("xdotool"))) {
        state.SkipWithError("xvfb-run or xdotool is missing");
        return;
    }
    double load = -1;
    for (auto _ : state) {
        load = mainThreadLoad(scene, move, move ? 1.5 : 3, seconds);
        state.SetIterationTime(seconds);
    }
    if (load < 0) {
        state.SkipWithError("the game did not run");
        return;
    }
    state.counters["core_percent"] = load * 100;
    // At the display's 60 frames a second.
    state.counters["cpu_ms_per_frame"] = load * 1000 / 60;
}

void BM_WindowIdleMenu(benchmark::State& state) { run(state, "MainMenu", false, 5); }
void BM_WindowIdleLevel(benchmark::State& state) { run(state, "Game", false, 5); }
void BM_WindowMovePlaying(benchmark::State& state) { run(state, "Game", true, 2); }

}  // namespace

BENCHMARK(BM_WindowIdleMenu)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_WindowIdleLevel)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_WindowMovePlaying)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
