// prismaloop-levels: generates the story's 320 levels, their solutions and the editor's
// blank grid into a resource folder, then checks what it wrote.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "app/tools/generator.h"
#include "app/tools/level_check.h"
#include "app/tools/level_files.h"

namespace {

// The seed of the shipped levels.
constexpr std::uint64_t ShippedSeed = 20240601;

constexpr const char* Usage =
    "usage: prismaloop-levels [--seed N] [--out DIR] [--threads N]\n"
    "Writes A.json..H.json, SolA.json..SolH.json and Levels.json into DIR (default\n"
    "resources). The same seed gives the same files on any machine and with any number of\n"
    "threads; the default seed is the one the shipped files were made with.\n";

// Prints to the error stream and returns 1, the exit status, so that main can stop with `return
// fail(...)` in one statement.
int fail(const std::string& message) {
    std::cerr << "prismaloop-levels: " << message << "\n";
    return 1;
}

// Replaces the whole file. Binary mode keeps the line ends as the text has them on every platform,
// so the same text gives the same bytes. A failed open leaves the stream in its failed state and
// the output does nothing, so the one test at the end covers that case too.
bool write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

// Takes a copy because it sorts, which leaves the caller's counts in level order. The list must
// not be empty. For an even size this is the upper of the two middle values: 40 counts give index
// 20, and {1, 2, 3, 4} gives 3.
std::string median(std::vector<std::uint64_t> v) {
    std::sort(v.begin(), v.end());
    return std::to_string(v[v.size() / 2]);
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t seed = ShippedSeed;
    std::filesystem::path out = "resources";
    // hardware_concurrency may return 0 when the number is unknown, hence the floor of one.
    int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option in last place has no value to take, so it matches none of the branches that
        // need one and ends in the usage text with exit 1.
        const bool hasValue = i + 1 < argc;
        if (a == "--help" || a == "-h") {
            std::cout << Usage;
            return 0;
        } else if (a == "--seed" && hasValue) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (a == "--out" && hasValue) {
            out = argv[++i];
        } else if (a == "--threads" && hasValue) {
            // atoi gives 0 for text that is no number, which the floor turns into one thread, as
            // it does a negative number.
            threads = std::max(1, std::atoi(argv[++i]));
        } else {
            std::cerr << Usage;
            return 1;
        }
    }
    std::error_code ec;
    // With an error code this reports failure without throwing, and a folder that already exists
    // is no error.
    std::filesystem::create_directories(out, ec);
    if (ec) return fail(out.string() + ": " + ec.message());

    tools::GenerationStats stats;
    rules::Result<std::vector<std::vector<tools::GeneratedLevel>>, std::string> story =
        tools::generateStory(seed, threads, stats);
    if (!story) return fail(story.error());

    std::printf("chapter  budgets (levels 1..40)                                                      solutions: min median max\n");
    for (int c = 0; c < tools::Chapters; ++c) {
        const std::vector<tools::GeneratedLevel>& chapter = story.value()[static_cast<std::size_t>(c)];
        std::vector<rules::Level> levels;
        std::vector<std::vector<rules::Move>> solutions;
        std::vector<std::uint64_t> counts;
        std::string budgets;
        for (const tools::GeneratedLevel& l : chapter) {
            levels.push_back(l.level);
            solutions.push_back(l.solution);
            counts.push_back(l.solutions);
            // The budgets are joined without a separator: 3, 4, 5 print as "345".
            budgets += std::to_string(l.level.budget);
        }
        const std::string letter(1, tools::chapterLetter(c));
        // Stops at the first file that fails; chapters written before it stay in the folder.
        if (!write(out / (letter + ".json"), tools::chapterText(levels)) ||
            !write(out / ("Sol" + letter + ".json"), tools::solutionsText(solutions)))
            return fail("cannot write chapter " + letter + " into " + out.string());
        std::printf("%s        %s   %llu %s %llu\n", letter.c_str(), budgets.c_str(),
                    static_cast<unsigned long long>(*std::min_element(counts.begin(), counts.end())),
                    median(counts).c_str(),
                    static_cast<unsigned long long>(*std::max_element(counts.begin(), counts.end())));
    }
    if (!write(out / "Levels.json", tools::editorGridText())) return fail("cannot write Levels.json");
    std::printf("generated in %.1f s from %llu candidates (seed %llu, %d threads)\n", stats.seconds,
                static_cast<unsigned long long>(stats.candidates), static_cast<unsigned long long>(seed), threads);

    // Reads the files back from the folder, so it has to come after the last write, Levels.json
    // included.
    const tools::CheckReport report = tools::checkResources(out, threads);
    for (const std::string& fault : report.faults) std::cout << "FAULT " << fault << "\n";
    std::printf("checked %zu levels in %.2f s: %zu faults\n", report.levels.size(), report.seconds,
                report.faults.size());
    return report.faults.empty() ? 0 : 1;
}
