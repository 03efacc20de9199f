// prismaloop-levels: generates the story's 320 levels, their solutions and the editor's
// blank grid into a resource folder, then checks what it wrote; or prints one day's
// daily level.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/tools/generator.h"
#include "app/tools/level_check.h"
#include "app/tools/level_files.h"
#include "rules/calendar.h"
#include "rules/daily_level.h"

namespace {

// The seed of the shipped levels.
constexpr std::uint64_t ShippedSeed = 20240601;

// Goes to standard output with status 0 for --help, and to standard error with status 2 after a
// bad argument.
constexpr const char* Usage =
    "usage: prismaloop-levels --out DIR [--seed N] [--threads N]\n"
    "       prismaloop-levels --daily YYYY-MM-DD\n"
    "Writes A.json..H.json, SolA.json..SolH.json and Levels.json into DIR (required: the\n"
    "shipped files are never overwritten by accident). The same seed gives the same files\n"
    "on any machine and with any number of threads; the default seed is the one the\n"
    "shipped files were made with. --daily prints the daily level of that UTC day as the\n"
    "editor's record, then its budget (the proven optimum), on one line.\n";

// Status 1 means a well-formed command whose work failed; usageError returns 2, so a script can
// tell the two apart.
int fail(const std::string& message) {
    std::cerr << "prismaloop-levels: " << message << "\n";
    return 1;
}

// Binary mode keeps "\n" as one byte on every platform, which the promise of identical files on
// any machine depends on. An existing file is replaced, not appended to.
bool write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

// A whole decimal number within [least, most], nothing before or after it.
template <class T>
std::optional<T> number(std::string_view text, T least, T most) {
    // from_chars skips no leading space and accepts no "+", and for an unsigned T no "-" either.
    // The value is read only after ec shows success.
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "12x" parses as 12 but stops before the end of the text, so it is refused; a number too
    // large for T sets ec instead of wrapping round.
    if (ec != std::errc{} || end != text.data() + text.size() || value < least || value > most) return std::nullopt;
    return value;
}

int usageError(const std::string& message) {
    std::cerr << "prismaloop-levels: " << message << "\n" << Usage;
    return 2;
}

// Takes a copy because sorting would reorder the caller's counts. The list must not be empty. With
// an even count it gives the upper of the two middle values: for 40 levels, index 20, the 21st
// smallest.
std::string median(std::vector<std::uint64_t> v) {
    std::sort(v.begin(), v.end());
    return std::to_string(v[v.size() / 2]);
}

// The day's record and budget, or the reason the date is refused.
int printDaily(std::string_view date) {
    const rules::Result<int, std::string> day = rules::parseDate(date);
    if (!day) return fail("--daily: " + day.error());
    const rules::Result<rules::DailyLevel, std::string> daily = rules::dealDaily(day.value());
    if (!daily) return fail(daily.error());
    std::cout << rules::dailyRecord(daily.value()) << " " << daily->level.budget << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t seed = ShippedSeed;
    std::optional<std::filesystem::path> out;
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of one thread.
    int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << Usage;
            return 0;
        }
        if (a == "--daily") {
            // Three arguments are the program name, --daily and the date. Every other option that
            // lets the loop go on consumes a value, so with argc at 3 this one must be argv[1] and
            // the date argv[2].
            if (argc != 3) return usageError("--daily takes one date YYYY-MM-DD and nothing else");
            return printDaily(argv[2]);
        }
        // Tested before the value is looked for, so a misspelt last argument is reported as
        // unknown and not as lacking a value.
        if (a != "--seed" && a != "--out" && a != "--threads") return usageError("unknown argument " + a);
        if (i + 1 >= argc) return usageError(a + " needs a value");
        // Advancing i here makes the loop skip the value. Whatever follows is taken as the value,
        // even if it starts with dashes; a repeated option keeps its last value.
        const std::string_view v = argv[++i];
        if (a == "--seed") {
            const std::optional<std::uint64_t> n = number<std::uint64_t>(v, 0, std::numeric_limits<std::uint64_t>::max());
            if (!n) return usageError("--seed takes a whole number from 0, not \"" + std::string(v) + "\"");
            seed = *n;
        } else if (a == "--out") {
            if (v.empty()) return usageError("--out needs a folder");
            out = std::filesystem::path(v);
        } else {
            const std::optional<int> n = number<int>(v, 1, 256);
            if (!n) return usageError("--threads takes a whole number from 1 to 256, not \"" + std::string(v) + "\"");
            threads = *n;
        }
    }
    if (!out) return usageError("--out DIR is required");
    std::error_code ec;
    // Made before the generation, so that an unusable folder ends the run before the long work. A
    // folder that already exists is no error, and the error_code overload reports failure without
    // throwing.
    std::filesystem::create_directories(*out, ec);
    if (ec) return fail(out->string() + ": " + ec.message());

    tools::GenerationStats stats;
    rules::Result<std::vector<std::vector<tools::GeneratedLevel>>, std::string> story =
        tools::generateStory(seed, threads, stats);
    // No file has been written yet, so a failed generation leaves the folder's existing files as
    // they were.
    if (!story) return fail(story.error());

    std::printf("chapter  budgets (levels 1..40)                                                      solutions: min median max\n");
    for (int c = 0; c < tools::Chapters; ++c) {
        const std::vector<tools::GeneratedLevel>& chapter = story.value()[static_cast<std::size_t>(c)];
        std::vector<rules::Level> levels;
        std::vector<std::vector<rules::Move>> solutions;
        std::vector<std::uint64_t> counts;
        std::string budgets;
        // The three lists grow together, so the same index means the same level in the level file,
        // the solution file and the counts. Budgets run from 1 to 6, one digit each, so the string
        // holds one character per level: 1, 1, 2 prints as "112".
        for (const tools::GeneratedLevel& l : chapter) {
            levels.push_back(l.level);
            solutions.push_back(l.solution);
            counts.push_back(l.solutions);
            budgets += std::to_string(l.level.budget);
        }
        const std::string letter(1, tools::chapterLetter(c));
        // A failure stops the run at once: the solution file is not tried after its level file
        // fails, and chapters already written stay in the folder.
        if (!write(*out / (letter + ".json"), tools::chapterText(levels)) ||
            !write(*out / ("Sol" + letter + ".json"), tools::solutionsText(solutions)))
            return fail("cannot write chapter " + letter + " into " + out->string());
        // min_element and max_element are dereferenced directly, which relies on a chapter never
        // being empty. The string from median lives until the end of the whole call, so its c_str
        // stays valid while printing.
        std::printf("%s        %s   %llu %s %llu\n", letter.c_str(), budgets.c_str(),
                    static_cast<unsigned long long>(*std::min_element(counts.begin(), counts.end())),
                    median(counts).c_str(),
                    static_cast<unsigned long long>(*std::max_element(counts.begin(), counts.end())));
    }
    if (!write(*out / "Levels.json", tools::editorGridText())) return fail("cannot write Levels.json");
    std::printf("generated in %.1f s from %llu candidates (seed %llu, %d threads)\n", stats.seconds,
                static_cast<unsigned long long>(stats.candidates), static_cast<unsigned long long>(seed), threads);

    // Works from the files just written, not from the levels in memory, so a mistake in writing or
    // reading them back shows up too.
    const tools::CheckReport report = tools::checkResources(*out, threads);
    for (const std::string& fault : report.faults) std::cout << "FAULT " << fault << "\n";
    std::printf("checked %zu levels in %.2f s: %zu faults\n", report.levels.size(), report.seconds,
                report.faults.size());
    // Faults give status 1, but the written files are kept for inspection.
    return report.faults.empty() ? 0 : 1;
}
