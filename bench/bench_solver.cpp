// The solver over the 320 shipped levels: time per level (median, 99th percentile,
// maximum), boards expanded per second, and a plain exhaustive search (every legal move,
// no bound, no table) on the levels it finishes, as a time ratio (short runs timed over
// repeats); then 1,000 seeded
// random boards of the kind an author paints in the editor, solved under the try-it
// rules up to 6 moves. The shipped files are read from PRISMA_RESOURCES, or from
// the source tree's resources/ (its absolute path is given by the build). A chapter that
// cannot be read ends the run with an error: a benchmark over no levels measures nothing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "app/tools/level_files.h"
#include "rules/legal_moves.h"
#include "rules/resolve.h"
#include "rules/solver.h"
#include "rules/win.h"

namespace {

// Times are the thread's CPU time: the search is single-threaded and pure, and a shared,
// busy machine would otherwise charge it for other processes' turns.
struct Clock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<Clock, duration>;
    static time_point now() noexcept {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return time_point(duration(std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec));
    }
};

struct ShippedLevel {
    rules::Level level;
    rules::ColourSet offered;
};

std::filesystem::path resourceDir() {
    if (const char* dir = std::getenv("PRISMA_RESOURCES")) return dir;
    return PRISMA_RESOURCE_DIR;
}

[[noreturn]] void noShippedLevels(const std::string& why) {
    std::fprintf(stderr, "bench_solver: the shipped levels cannot be read from %s: %s\n", resourceDir().string().c_str(), why.c_str());
    std::exit(1);
}

const std::vector<ShippedLevel>& shippedLevels() {
    static const std::vector<ShippedLevel> levels = [] {
        std::vector<ShippedLevel> out;
        for (int c = 0; c < tools::Chapters; ++c) {
            const std::string letter(1, tools::chapterLetter(c));
            rules::Result<std::string, std::string> text = tools::readText(resourceDir() / (letter + ".json"));
            if (!text) noShippedLevels(text.error());
            rules::Result<tools::ChapterFile, std::string> file = tools::parseChapter(text.value(), letter);
            if (!file) noShippedLevels(file.error());
            for (int n = 1; n <= tools::LevelsPerChapter; ++n) {
                const auto it = file->levels.find(std::to_string(n));
                if (it == file->levels.end()) continue;
                if (rules::Result<rules::Level, rules::LevelError> level = rules::parseLevel(it->second))
                    out.push_back({level.value(), tools::offeredAt(c, n)});
            }
        }
        return out;
    }();
    return levels;
}

// One solver per palette, its table cleared before each level, as the content check runs.
rules::Solver& solverFor(rules::ColourSet offered) {
    static std::map<std::uint8_t, std::unique_ptr<rules::Solver>> solvers;
    std::unique_ptr<rules::Solver>& s = solvers[offered.bits()];
    if (!s) s = std::make_unique<rules::Solver>(offered);
    s->clearTable();
    return *s;
}

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

// A read of the thread's CPU clock costs one to two microseconds on a virtual machine,
// as much as a small level's whole search: a run shorter than MinRun is repeated until
// the repeats fill it, and their mean is its time. Each repeat does the whole work anew.
constexpr double MinRun = 200e-6;

template <class F>
double meanSeconds(F&& run) {
    Clock::time_point start = Clock::now();
    run();
    const double once = seconds(start);
    if (once >= MinRun) return once;
    const int repeats = std::min(2000, static_cast<int>(MinRun / std::max(once, 1e-7)) + 1);
    start = Clock::now();
    for (int i = 0; i < repeats; ++i) run();
    return seconds(start) / repeats;
}

// Depth-first search of every legal move to the given depth, with the grid's memory
// carried; gives up (nullopt) past `boardLimit` resolved moves.
class Exhaustive {
public:
    Exhaustive(rules::ColourSet offered, std::uint64_t boardLimit) : offered_(offered), limit_(boardLimit) {}

    std::optional<bool> winsWithin(const rules::Board& board, const rules::GridMemory& memory, int depth) {
        if (rules::isWon(board)) return true;
        if (depth == 0) return false;
        for (rules::Move m : rules::legalMoves(board)) {
            if (!offered_.contains(m.colour)) continue;
            if (++boards_ > limit_) return std::nullopt;
            const rules::MoveResult r = rules::resolveTap(board, m, memory).value();
            const std::optional<bool> found = winsWithin(r.after, r.memory, depth - 1);
            if (!found || *found) return found;
        }
        return false;
    }

private:
    rules::ColourSet offered_;
    std::uint64_t limit_;
    std::uint64_t boards_ = 0;
};

void BM_SolveShippedLevels(benchmark::State& state) {
    const std::vector<ShippedLevel>& levels = shippedLevels();
    if (levels.empty()) {
        state.SkipWithError("no shipped levels found");
        return;
    }
    std::vector<double> times;
    std::uint64_t nodes = 0;
    double total = 0.0;
    for (auto _ : state) {
        times.clear();
        nodes = 0;
        total = 0.0;
        for (const ShippedLevel& l : levels) {
            rules::Solver& solver = solverFor(l.offered);
            const std::uint64_t before = solver.stats().nodes;
            const Clock::time_point start = Clock::now();
            benchmark::DoNotOptimize(solver.solve(l.level.board, l.level.budget));
            times.push_back(seconds(start));
            total += times.back();
            nodes += solver.stats().nodes - before;
        }
    }
    state.counters["levels"] = static_cast<double>(levels.size());
    state.counters["median_ms"] = percentile(times, 0.5) * 1e3;
    state.counters["p99_ms"] = percentile(times, 0.99) * 1e3;
    state.counters["max_ms"] = *std::max_element(times.begin(), times.end()) * 1e3;
    state.counters["total_s"] = total;
    state.counters["nodes_per_s"] = static_cast<double>(nodes) / total;
}

// The optimal solutions counted as well, as the content check does.
void BM_SolveAndCountShippedLevels(benchmark::State& state) {
    const std::vector<ShippedLevel>& levels = shippedLevels();
    if (levels.empty()) {
        state.SkipWithError("no shipped levels found");
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        times.clear();
        for (const ShippedLevel& l : levels) {
            rules::Solver& solver = solverFor(l.offered);
            const Clock::time_point start = Clock::now();
            benchmark::DoNotOptimize(solver.countOptimal(l.level.board, l.level.budget));
            times.push_back(seconds(start));
        }
    }
    state.counters["median_ms"] = percentile(times, 0.5) * 1e3;
    state.counters["p99_ms"] = percentile(times, 0.99) * 1e3;
    state.counters["max_ms"] = *std::max_element(times.begin(), times.end()) * 1e3;
}

// The same levels by exhaustive search, given up past a million resolved moves; levels of
// five or six moves are not tried (some 80 moves a board: 80^5 boards is out of reach).
void BM_ExhaustiveAgainstSolver(benchmark::State& state) {
    const std::vector<ShippedLevel>& levels = shippedLevels();
    if (levels.empty()) {
        state.SkipWithError("no shipped levels found");
        return;
    }
    int finished = 0;
    double exhaustiveTime = 0.0, solverTime = 0.0, logRatios = 0.0, logSingleShot = 0.0;
    for (auto _ : state) {
        finished = 0;
        exhaustiveTime = solverTime = logRatios = logSingleShot = 0.0;
        for (const ShippedLevel& l : levels) {
            if (l.level.budget > 4) continue;
            std::optional<bool> found;
            const auto plainSearch = [&] {
                Exhaustive exhaustive(l.offered, 1'000'000);
                found.reset();
                for (int depth = 1; depth <= l.level.budget && found != true; ++depth) {
                    found = exhaustive.winsWithin(l.level.board, {}, depth);
                    if (!found) break;
                }
            };
            Clock::time_point start = Clock::now();
            plainSearch();
            const double slowOnce = seconds(start);
            if (found != true) continue;
            rules::Solver& solver = solverFor(l.offered);
            start = Clock::now();
            benchmark::DoNotOptimize(solver.solve(l.level.board, l.level.budget));
            const double fastOnce = seconds(start);
            const double slow = slowOnce >= MinRun ? slowOnce : meanSeconds(plainSearch);
            const double fast = meanSeconds([&] {
                solver.clearTable();
                benchmark::DoNotOptimize(solver.solve(l.level.board, l.level.budget));
            });
            ++finished;
            exhaustiveTime += slow;
            solverTime += fast;
            logRatios += std::log(slow / fast);
            logSingleShot += std::log(slowOnce / fastOnce);
        }
    }
    state.counters["tried"] = static_cast<double>(std::count_if(
        levels.begin(), levels.end(), [](const ShippedLevel& l) { return l.level.budget <= 4; }));
    state.counters["finished"] = finished;
    state.counters["total_ratio"] = exhaustiveTime / solverTime;
    state.counters["geomean_ratio"] = finished ? std::exp(logRatios / finished) : 0.0;
    // Each side timed once, clock reads and all, as a first version of this bench did.
    state.counters["geomean_ratio_single_shot"] = finished ? std::exp(logSingleShot / finished) : 0.0;
}

// A board as an author paints one: a base colour, a few rectangular strokes of other
// colours, then about a third of the cells turned into specials of every kind. SplitMix64
// with our own range mapping, so every machine draws the same boards.
class PaintedBoards {
public:
    explicit PaintedBoards(std::uint64_t seed) : state_(seed) {}

    rules::Board next() {
        using rules::Kind;
        const Kind plain[] = {Kind::Yellow, Kind::Blue, Kind::Red, Kind::Green, Kind::White};
        const Kind crunch[] = {Kind::CrunchYellow, Kind::CrunchBlue, Kind::CrunchRed, Kind::CrunchGreen,
                               Kind::CrunchWhite};
        rules::Board b;
        // Half the authors paint strokes over a base colour, the other half cell by cell.
        const bool cellByCell = below(2) == 0;
        const Kind base = plain[below(5)];
        for (rules::CellIndex cell = 0; cell < rules::CellCount; ++cell)
            b.set(cell, cellByCell ? plain[below(5)] : base);
        for (int s = 0, strokes = cellByCell ? 0 : 4 + below(9); s < strokes; ++s) {
            const Kind kind = plain[below(5)];
            const int c0 = below(rules::Column), r0 = below(rules::Row), w = 1 + below(4), h = 1 + below(4);
            for (int c = c0; c < std::min(rules::Column, c0 + w); ++c)
                for (int r = r0; r < std::min(rules::Row, r0 + h); ++r) b.set(rules::Cell{c, r}, kind);
        }
        for (rules::CellIndex cell = 0; cell < rules::CellCount; ++cell) {
            if (below(3) != 0) continue;
            switch (below(5)) {
                case 0: b.set(cell, Kind::Explosive); break;
                case 1: b.set(cell, Kind::Pumpkin); break;
                case 2: b.set(cell, crunch[below(5)]); break;
                case 3: b.set(cell, Kind::Ice); break;
                default: b.set(cell, Kind::Twister); break;
            }
        }
        return b;
    }

private:
    int below(int n) { return static_cast<int>(draw() % static_cast<std::uint64_t>(n)); }
    std::uint64_t draw() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    std::uint64_t state_;
};

// The editor's adviser: the fewest moves within 6 under the try-it rules, the search
// exhausted on the boards that need more. One solver, its table cleared per board.
void BM_PaintedBoardsTryIt(benchmark::State& state) {
    constexpr int Boards = 1000;
    PaintedBoards painter(20261223);
    std::vector<rules::Board> boards;
    for (int i = 0; i < Boards; ++i) boards.push_back(painter.next());
    rules::Solver solver(rules::ColourSet::all(), rules::Bounds::All, 20, rules::Grid::TryIt);
    std::vector<double> times;
    int within = 0;
    for (auto _ : state) {
        times.clear();
        within = 0;
        for (const rules::Board& b : boards) {
            solver.clearTable();
            const Clock::time_point start = Clock::now();
            const std::optional<int> d = solver.distance(b, 6);
            times.push_back(seconds(start));
            within += d ? 1 : 0;
        }
    }
    state.counters["boards"] = Boards;
    state.counters["within_6"] = within;
    state.counters["median_ms"] = percentile(times, 0.5) * 1e3;
    state.counters["p99_ms"] = percentile(times, 0.99) * 1e3;
    state.counters["max_ms"] = *std::max_element(times.begin(), times.end()) * 1e3;
}

// How soon a raised stop flag ends a long search: the flag is raised from another
// thread at varied moments into the slowest shipped level's count, and the time from
// the raise to the return is wall time (what the adviser waits), worst case kept.
void BM_StopLatency(benchmark::State& state) {
    const std::vector<ShippedLevel>& levels = shippedLevels();
    if (levels.empty()) {
        state.SkipWithError("no shipped levels found");
        return;
    }
    const ShippedLevel* slowest = &levels.front();
    double slowestTime = 0.0;
    for (const ShippedLevel& l : levels) {
        rules::Solver& solver = solverFor(l.offered);
        const Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(solver.distance(l.level.board, l.level.budget));
        if (seconds(start) > slowestTime) {
            slowestTime = seconds(start);
            slowest = &l;
        }
    }
    using Wall = std::chrono::steady_clock;
    std::vector<double> latencies;
    for (auto _ : state) {
        for (int trial = 0; trial < 40; ++trial) {
            std::atomic<bool> stop{false};
            std::atomic<Wall::rep> raisedAt{0};
            rules::Solver solver(slowest->offered);
            solver.setStop(&stop);
            std::thread raiser([&, trial] {
                std::this_thread::sleep_for(std::chrono::microseconds(100 + 250 * trial));
                raisedAt = Wall::now().time_since_epoch().count();
                stop = true;
            });
            benchmark::DoNotOptimize(solver.countOptimal(slowest->level.board, slowest->level.budget));
            const Wall::rep returned = Wall::now().time_since_epoch().count();
            raiser.join();
            // A search that ended before the raise waited for nothing.
            if (solver.stopped())
                latencies.push_back(std::chrono::duration<double>(Wall::duration(returned - raisedAt)).count());
        }
    }
    state.counters["stopped"] = static_cast<double>(latencies.size());
    state.counters["median_us"] = latencies.empty() ? 0.0 : percentile(latencies, 0.5) * 1e6;
    state.counters["max_us"] =
        latencies.empty() ? 0.0 : *std::max_element(latencies.begin(), latencies.end()) * 1e6;
}

}  // namespace

BENCHMARK(BM_SolveShippedLevels)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SolveAndCountShippedLevels)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ExhaustiveAgainstSolver)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PaintedBoardsTryIt)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StopLatency)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
