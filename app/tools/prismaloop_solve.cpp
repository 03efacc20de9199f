// prismaloop-solve: the minimum number of moves of a level and one optimal solution, or
// with --check the proof of every shipped level and stored solution.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "app/tools/level_check.h"
#include "app/tools/level_files.h"
#include "rules/level.h"
#include "rules/record.h"
#include "rules/solver.h"
#include "rules/win.h"

namespace {

constexpr const char* Usage =
    "usage: prismaloop-solve [--max N] CHAPTER_FILE LEVEL    e.g. resources/C.json 7\n"
    "       prismaloop-solve [--max N] --record \"c0,c1,...,c35,budget\"\n"
    "       prismaloop-solve --check DIR [--threads N] [--verbose]\n"
    "Solving prints the minimum number of moves (searching up to N, default the larger of\n"
    "the level's budget and 8), one optimal solution as the solution files store it, the\n"
    "number of optimal solutions and the time taken; exit 0 when solved, 2 when there is\n"
    "no solution within N moves, 1 on bad input. --check re-solves every level in DIR from\n"
    "its file, replays every stored solution, prints one line per fault and exits 1 on any.\n";

int fail(const std::string& message) {
    std::cerr << "prismaloop-solve: " << message << "\n";
    return 1;
}

// Returns the exit status: 0 when solved or already won, 2 when maxMoves is not enough. The
// level's budget is only printed here; maxMoves alone limits the search, so the minimum shown can
// be larger than the budget.
int solveOne(const rules::Level& level, rules::ColourSet offered, int maxMoves, const std::string& name) {
    std::cout << name << ", budget " << level.budget << "\n";
    // A won board needs no move, so it ends here without a search and without the lines for
    // minimum, solution and time.
    if (rules::isWon(level.board)) {
        std::cout << "already won at start\n";
        return 0;
    }
    const auto start = std::chrono::steady_clock::now();
    rules::Solver solver(offered);
    const std::optional<std::vector<rules::Move>> line = solver.solve(level.board, maxMoves);
    // The count needs the optimal length, so it can only follow a successful solve and takes the
    // length of the line just found. The same solver does both, and the time measured around them
    // covers both.
    const std::uint64_t count = line ? solver.countOptimal(level.board, static_cast<int>(line->size())) : 0;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (line) {
        std::cout << "minimum: " << line->size() << " moves\n"
                  << "solution: " << tools::solutionText(*line) << "\n"
                  << "optimal solutions: " << count << "\n";
    } else {
        std::cout << "no solution within " << maxMoves << " moves\n";
    }
    std::printf("time: %.4f s (%llu boards expanded)\n", seconds,
                static_cast<unsigned long long>(solver.stats().nodes));
    // 2 keeps "no solution within the limit" apart from the 1 that bad input gives.
    return line ? 0 : 2;
}

// Prints the level table only when verbose, but the faults and the summary in either case. The
// exit status depends on the faults alone.
int check(const std::string& dir, int threads, bool verbose) {
    const tools::CheckReport report = tools::checkResources(dir, threads);
    if (verbose) {
        std::cout << "level budget optimum solutions nodes seconds\n";
        for (const tools::LevelReport& l : report.levels)
            std::printf("%c%-3d %d %d %llu %llu %.4f\n", tools::chapterLetter(l.chapter), l.number, l.budget,
                        l.optimum, static_cast<unsigned long long>(l.solutions),
                        static_cast<unsigned long long>(l.nodes), l.seconds);
    }
    for (const std::string& fault : report.faults) std::cout << "FAULT " << fault << "\n";
    // Starting from 0 lets the summary print even when no level could be read.
    double slowest = 0.0;
    for (const tools::LevelReport& l : report.levels) slowest = std::max(slowest, l.seconds);
    std::printf("%zu levels checked in %.2f s (slowest %.3f s): %zu faults\n", report.levels.size(), report.seconds,
                slowest, report.faults.size());
    return report.faults.empty() ? 0 : 1;
}

// Accepts a whole decimal number from 0 to 1000. The end pointer refuses empty text and trailing
// characters such as "7x", and a number too large for long comes back as the largest long, which
// the range test refuses. `out` changes only on success, so a caller's default survives a failure.
bool readInt(const char* text, int& out) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 1000) return false;
    out = static_cast<int>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string checkDir, record;
    bool verbose = false, haveRecord = false;
    // -1 stands for "not given". readInt never yields a negative number, so `--max 0` remains
    // distinct from it.
    int maxMoves = -1;
    int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Stays valid and keeps naming the option after ++i moves on to the value, because args
        // does not change during the loop.
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--help" || a == "-h") {
            std::cout << Usage;
            return 0;
        } else if (a == "--check" && hasValue) {
            checkDir = args[++i];
        } else if (a == "--record" && hasValue) {
            record = args[++i];
            haveRecord = true;
        } else if (a == "--max" && hasValue) {
            if (!readInt(args[++i].c_str(), maxMoves)) return fail("--max wants a number of moves");
        } else if (a == "--threads" && hasValue) {
            if (!readInt(args[++i].c_str(), threads) || threads < 1) return fail("--threads wants a positive number");
        } else if (a == "--verbose" || a == "-v") {
            // The test for a leading "--" has to come after the known options: it also catches one
            // of those whose value is missing. A single dash other than -h and -v falls through to
            // the positional arguments.
            verbose = true;
        } else if (a.starts_with("--")) {
            std::cerr << Usage;
            return fail("unknown option or missing value: " + a);
        } else {
            positional.push_back(a);
        }
    }
    // --check goes first: a record, a file or a --max given with it is read but not used.
    if (!checkDir.empty()) return check(checkDir, threads, verbose);

    rules::Level level;
    // A record names no chapter, so it keeps all colours. A chapter file narrows them only when
    // its stem is one letter from A to H: C.json with level 7 gives index 2 and asks for the
    // colours of shown number 7 + 40 * 2 = 87.
    rules::ColourSet offered = rules::ColourSet::all();
    std::string name;
    // The two forms exclude each other: a record together with positional arguments, or any number
    // of those other than two, gets the usage text.
    if (haveRecord && positional.empty()) {
        rules::Result<rules::Record, rules::RecordError> parsed = rules::parseRecord(record);
        if (!parsed) return fail(parsed.error().message());
        level = parsed->level;
        name = "record";
    } else if (!haveRecord && positional.size() == 2) {
        const std::filesystem::path file = positional[0];
        int number = 0;
        if (!readInt(positional[1].c_str(), number) || number < 1) return fail("the level number must be 1 or more");
        rules::Result<std::string, std::string> text = tools::readText(file);
        if (!text) return fail(text.error());
        rules::Result<tools::ChapterFile, std::string> chapter = tools::parseChapter(text.value(), file.string());
        if (!chapter) return fail(chapter.error());
        // The levels are keyed by text, so the number is written out again after parsing: an
        // argument "07" looks up "7".
        const auto it = chapter->levels.find(std::to_string(number));
        if (it == chapter->levels.end()) return fail(file.string() + ": no level " + std::to_string(number));
        rules::Result<rules::Level, rules::LevelError> parsed = rules::parseLevel(it->second);
        if (!parsed) return fail(file.string() + " level " + std::to_string(number) + ": " + parsed.error().message());
        level = parsed.value();
        // The first levels of chapter A hold palette buttons back.
        if (const std::optional<int> index = tools::chapterIndex(file.stem().string()))
            offered = tools::offeredAt(*index, number);
        name = file.stem().string() + " " + std::to_string(number);
    } else {
        std::cerr << Usage;
        return 1;
    }
    // The default needs the budget, so it waits until the level is read. A budget of 5 searches up
    // to 8 moves, a budget of 12 up to 12.
    if (maxMoves < 0) maxMoves = std::max(level.budget, 8);
    return solveOne(level, offered, maxMoves, name);
}
