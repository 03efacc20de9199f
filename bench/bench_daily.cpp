// Dealing and proving the daily level: 3,650 consecutive days from 2027-01-01, each dealt
// by a fresh call as the game and the server make it, timed on the thread's CPU clock:
// median, 99th percentile and maximum, and how many days fell back to a shorter level.
// Also one deal that reuses a solver, as a server thread does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

#include "rules/calendar.h"
#include "rules/daily_level.h"
#include "rules/solver.h"

namespace {

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

constexpr int Days = 3650;

void BM_DealTenYears(benchmark::State& state) {
    const int first = rules::parseDate("2027-01-01").value();
    std::vector<double> times;
    int shorter = 0, failed = 0;
    for (auto _ : state) {
        times.clear();
        for (int day = first; day < first + Days; ++day) {
            const double start = cpuSeconds();
            const rules::Result<rules::DailyLevel, std::string> daily = rules::dealDaily(day);
            times.push_back(cpuSeconds() - start);
            if (!daily) ++failed;
            else if (daily->level.budget != rules::dailyPlan(rules::weekday(day)).moves) ++shorter;
        }
    }
    state.counters["days"] = static_cast<double>(times.size());
    state.counters["median_ms"] = percentile(times, 0.5) * 1e3;
    state.counters["p99_ms"] = percentile(times, 0.99) * 1e3;
    state.counters["max_ms"] = *std::max_element(times.begin(), times.end()) * 1e3;
    state.counters["shorter_days"] = shorter;
    state.counters["failed_days"] = failed;
}

void BM_DealWithKeptSolver(benchmark::State& state) {
    rules::Solver solver(rules::ColourSet::all(), rules::Bounds::All, 16);
    int day = rules::parseDate("2027-01-01").value();
    for (auto _ : state) benchmark::DoNotOptimize(rules::dealDaily(day++ , solver));
}

}  // namespace

BENCHMARK(BM_DealTenYears)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DealWithKeptSolver)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
