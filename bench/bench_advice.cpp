// The editor's advice on one thread: time from a still, complete grid to the fewest
// moves under the try-it rules (a fresh search, depth 6 at most, as the editor runs it),
// over the 320 shipped levels, random complete boards without and with special cells,
// and those of the random boards that no six moves win. Median, 99th percentile and
// maximum per family. The shipped files are read from PRISMA_RESOURCES, or from
// the source tree's resources/ (its absolute path is given by the build). A chapter that
// cannot be read ends the run with an error: a benchmark over no levels measures nothing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

#include "app/tools/level_files.h"
#include "rules/solver.h"

namespace {

using Clock = std::chrono::steady_clock;

std::filesystem::path resourceDir() {
    if (const char* dir = std::getenv("PRISMA_RESOURCES")) return dir;
    return PRISMA_RESOURCE_DIR;
}

[[noreturn]] void noShippedLevels(const std::string& why) {
    std::fprintf(stderr, "bench_advice: the shipped levels cannot be read from %s: %s\n", resourceDir().string().c_str(), why.c_str());
    std::exit(1);
}

std::vector<rules::Board> shippedBoards() {
    std::vector<rules::Board> out;
    for (int c = 0; c < tools::Chapters; ++c) {
        const std::string letter(1, tools::chapterLetter(c));
        rules::Result<std::string, std::string> text = tools::readText(resourceDir() / (letter + ".json"));
        if (!text) noShippedLevels(text.error());
        rules::Result<tools::ChapterFile, std::string> file = tools::parseChapter(text.value(), letter);
        if (!file) noShippedLevels(file.error());
        for (const auto& [number, entries] : file->levels)
            if (rules::Result<rules::Level, rules::LevelError> level = rules::parseLevel(entries))
                out.push_back(level->board);
    }
    return out;
}

// Boards as a player paints them: a few colours laid in rectangles over a base colour,
// then, when asked, special cells dropped at random. Raw generator output only, so every
// standard library draws the same boards.
std::vector<rules::Board> paintedBoards(std::uint64_t seed, int count, bool specials) {
    std::mt19937_64 rng(seed);
    auto below = [&rng](int n) { return static_cast<int>(rng() % static_cast<std::uint64_t>(n)); };
    static constexpr rules::Kind kPlain[] = {rules::Kind::Yellow, rules::Kind::Blue, rules::Kind::Red,
                                             rules::Kind::Green, rules::Kind::White};
    static constexpr rules::Kind kSpecial[] = {
        rules::Kind::Explosive,   rules::Kind::Pumpkin,    rules::Kind::CrunchYellow, rules::Kind::CrunchBlue,
        rules::Kind::CrunchRed,   rules::Kind::CrunchGreen, rules::Kind::CrunchWhite, rules::Kind::Ice,
        rules::Kind::Twister};
    std::vector<rules::Board> out;
    for (int n = 0; n < count; ++n) {
        rules::Board b;
        const int colours = 2 + below(4);
        for (int k = 0; k < rules::CellCount; ++k) b.set(static_cast<rules::CellIndex>(k), kPlain[0]);
        for (int stroke = 0, strokes = 3 + below(8); stroke < strokes; ++stroke) {
            const int c0 = below(6), r0 = below(6), c1 = c0 + below(6 - c0), r1 = r0 + below(6 - r0);
            const rules::Kind kind = kPlain[below(colours)];
            for (int c = c0; c <= c1; ++c)
                for (int r = r0; r <= r1; ++r) b.set(rules::Cell{c, r}, kind);
        }
        if (specials)
            for (int s = 0, drops = 1 + below(6); s < drops; ++s)
                b.set(static_cast<rules::CellIndex>(below(rules::CellCount)), kSpecial[below(9)]);
        out.push_back(b);
    }
    return out;
}

struct Timing {
    std::vector<double> all, beyondSix;
};

// The advice's search for each board, as the editor makes it.
Timing advise(const std::vector<rules::Board>& boards) {
    Timing t;
    for (const rules::Board& b : boards) {
        const Clock::time_point start = Clock::now();
        rules::Solver solver(rules::ColourSet::all(), rules::Bounds::All, 18, rules::Grid::TryIt);
        const std::optional<int> d = solver.distance(b, 6);
        const double s = std::chrono::duration<double>(Clock::now() - start).count();
        t.all.push_back(s);
        if (!d) t.beyondSix.push_back(s);
    }
    return t;
}

void report(benchmark::State& state, std::vector<double> times) {
    if (times.empty()) {
        state.SkipWithError("no boards");
        return;
    }
    std::sort(times.begin(), times.end());
    auto at = [&times](double p) { return times[std::min(times.size() - 1, static_cast<std::size_t>(p * static_cast<double>(times.size())))]; };
    state.counters["boards"] = static_cast<double>(times.size());
    state.counters["median_ms"] = at(0.5) * 1e3;
    state.counters["p99_ms"] = at(0.99) * 1e3;
    state.counters["max_ms"] = times.back() * 1e3;
}

void BM_AdviceShippedLevels(benchmark::State& state) {
    const std::vector<rules::Board> boards = shippedBoards();
    Timing t;
    for (auto _ : state) t = advise(boards);
    report(state, t.all);
}

void BM_AdvicePaintedPlain(benchmark::State& state) {
    const std::vector<rules::Board> boards = paintedBoards(1, 300, false);
    Timing t;
    for (auto _ : state) t = advise(boards);
    report(state, t.all);
}

void BM_AdvicePaintedWithSpecials(benchmark::State& state) {
    const std::vector<rules::Board> boards = paintedBoards(2, 300, true);
    Timing t;
    for (auto _ : state) t = advise(boards);
    report(state, t.all);
}

// Painted boards with random cells repainted (three to five colours, half with
// specials). Only those no six moves win are timed: the whole depth is searched or cut
// by the bounds.
std::vector<rules::Board> noisyBoards(std::uint64_t seed, int count) {
    std::mt19937_64 rng(seed);
    auto below = [&rng](int n) { return static_cast<int>(rng() % static_cast<std::uint64_t>(n)); };
    std::vector<rules::Board> out;
    for (int n = 0; n < count; ++n) {
        rules::Board b = paintedBoards(seed + static_cast<std::uint64_t>(n), 1, n % 2 == 1).front();
        const int colours = 3 + below(3);
        // Repaint random cells, from a few to about half the grid.
        for (int k = 0, cells = 6 + below(18 + n % 30); k < cells; ++k) {
            const auto at = static_cast<rules::CellIndex>(below(rules::CellCount));
            if (rules::isPlain(b.at(at))) b.set(at, static_cast<rules::Kind>(below(colours)));
        }
        out.push_back(b);
    }
    return out;
}

void BM_AdviceBeyondSixMoves(benchmark::State& state) {
    const std::vector<rules::Board> boards = noisyBoards(3, 2000);
    Timing t;
    for (auto _ : state) t = advise(boards);
    report(state, t.beyondSix);
}

}  // namespace

BENCHMARK(BM_AdviceShippedLevels)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AdvicePaintedPlain)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AdvicePaintedWithSpecials)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AdviceBeyondSixMoves)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
