// Re-solving and replaying the shipped levels, several levels at once.
#include "app/tools/level_check.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "app/tools/level_files.h"
#include "rules/level.h"
#include "rules/resolve.h"
#include "rules/solver.h"
#include "rules/win.h"

namespace tools {
namespace {

using Clock = std::chrono::steady_clock;

// Chapter 0 and number 3 give "A 3", the prefix that ties a fault to its level.
std::string levelName(int chapter, int number) {
    return std::string(1, chapterLetter(chapter)) + " " + std::to_string(number);
}

// A level read from its file, waiting to be solved.
struct Job {
    int chapter;
    int number;
    rules::Level level;
    std::optional<StoredSolution> solution;  // nullopt when the solution file lacks the entry
};

// One solver per palette for each thread: a solver's table is reused from level to level
// (cleared each time, so each level's figures are its own) instead of taken anew.
class Solvers {
public:
    // The search is linear over the palettes met so far. The returned reference stays good when
    // the vector grows, because growth moves the pointers and not the solvers. Nothing here is
    // locked, so an instance belongs to one thread.
    rules::Solver& forPalette(rules::ColourSet offered) {
        for (const std::unique_ptr<rules::Solver>& s : solvers_)
            if (s->offered() == offered) {
                s->clearTable();
                return *s;
            }
        return *solvers_.emplace_back(std::make_unique<rules::Solver>(offered));
    }

private:
    std::vector<std::unique_ptr<rules::Solver>> solvers_;
};

// Solves the level afresh, then replays its stored solution; the two verdicts are independent, so
// one level can collect faults from both. The figures go to `report`, the complaints to the
// returned list.
std::vector<std::string> solveFaults(const Job& job, Solvers& solvers, LevelReport& report) {
    std::vector<std::string> faults;
    const rules::ColourSet offered = offeredAt(job.chapter, job.number);
    report.chapter = job.chapter;
    report.number = job.number;
    report.budget = job.level.budget;
    // A board that is won before any move has nothing to solve or replay, so the report keeps its
    // default figures beyond chapter, number and budget.
    if (rules::isWon(job.level.board)) {
        faults.push_back("already won at start");
        return faults;
    }
    const Clock::time_point start = Clock::now();
    rules::Solver& solver = solvers.forPalette(offered);
    // Read after the solver is picked and subtracted below, so the node figure covers this level
    // alone even if the solver has served others.
    const std::uint64_t nodesBefore = solver.stats().nodes;
    // The search stops at the budget: an empty result means no win within that many moves, not
    // that the board has no solution at all.
    const std::optional<int> optimum = solver.distance(job.level.board, job.level.budget);
    if (optimum) {
        report.optimum = *optimum;
        report.solutions = solver.countOptimal(job.level.board, *optimum);
    }
    // Taken after countOptimal, so nodes and seconds span both the search for the optimum and the
    // counting of solutions.
    report.nodes = solver.stats().nodes - nodesBefore;
    report.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!optimum) {
        // One spare move is tolerated: with a budget of 5, an optimum of 5 or 4 passes and 3 is a
        // fault.
        faults.push_back("no solution within its budget of " + std::to_string(job.level.budget));
    } else if (*optimum < job.level.budget - 1) {
        faults.push_back("budget " + std::to_string(job.level.budget) + " is more than one above the optimum " +
                         std::to_string(*optimum));
    }
    // Three cases: no entry for this level, an entry that carries its own fault text, and usable
    // steps, which are replayed under the same palette the solver had.
    if (!job.solution) {
        faults.push_back("no stored solution");
    } else if (!job.solution->fault.empty()) {
        faults.push_back(job.solution->fault);
    } else {
        for (std::string& f : replayFaults(job.level.board, job.solution->steps, job.level.budget, offered))
            faults.push_back(std::move(f));
    }
    return faults;
}

// Reads one chapter's two files into jobs; faults for what cannot be read.
void readChapter(const std::filesystem::path& dir, int chapter, std::vector<Job>& jobs,
                 std::vector<std::string>& faults) {
    const std::string letter(1, chapterLetter(chapter));
    const std::string levelsFile = letter + ".json", solutionsFile = "Sol" + letter + ".json";
    rules::Result<std::string, std::string> levelsText = readText(dir / levelsFile);
    rules::Result<std::string, std::string> solutionsText = readText(dir / solutionsFile);
    // Without the levels file there is nothing to check, so the chapter ends here. An unreadable
    // solutions file is milder: the levels still become jobs, each without a solution, and
    // solveFaults reports that for each one it solves.
    if (!levelsText) {
        faults.push_back(levelsText.error());
        return;
    }
    rules::Result<ChapterFile, std::string> file = parseChapter(levelsText.value(), levelsFile);
    if (!file) {
        faults.push_back(file.error());
        return;
    }
    std::vector<StoredSolution> solutions;
    if (!solutionsText) {
        faults.push_back(solutionsText.error());
    } else if (rules::Result<std::vector<StoredSolution>, std::string> parsed =
                   parseSolutions(solutionsText.value(), solutionsFile)) {
        solutions = std::move(parsed).value();
        // Only a surplus is reported here. A shortage shows up level by level, as jobs left
        // without a solution.
        if (solutions.size() > static_cast<std::size_t>(LevelsPerChapter))
            faults.push_back(solutionsFile + ": " + std::to_string(solutions.size()) + " solutions for " +
                             std::to_string(LevelsPerChapter) + " levels");
    } else {
        faults.push_back(parsed.error());
    }
    for (const auto& [key, entries] : file->levels) {
        bool known = false;
        // Keys are compared as text with "1" up to the chapter's last number, so "0" or "01"
        // counts as unexpected.
        for (int n = 1; n <= LevelsPerChapter; ++n) known = known || key == std::to_string(n);
        if (!known) faults.push_back(levelsFile + ": unexpected level \"" + key + "\"");
    }
    // Walks the numbers rather than the file's keys, so that gaps are noticed and jobs come out in
    // level order. A level that fails one of the checks below is reported once and gets no job.
    for (int n = 1; n <= LevelsPerChapter; ++n) {
        const std::string name = levelName(chapter, n);
        const auto it = file->levels.find(std::to_string(n));
        if (it == file->levels.end()) {
            faults.push_back(name + ": missing from " + levelsFile);
            continue;
        }
        rules::Result<rules::Level, rules::LevelError> level = rules::parseLevel(it->second);
        if (!level) {
            faults.push_back(name + ": " + level.error().message());
            continue;
        }
        // Tested before the budget entry is fetched by its index for the message further down.
        if (it->second.size() != static_cast<std::size_t>(rules::LevelEntries)) {
            faults.push_back(name + ": " + std::to_string(it->second.size()) + " entries, expected " +
                             std::to_string(rules::LevelEntries));
            continue;
        }
        // Levels with budget 0 stop here, so solveFaults does not receive one.
        if (level->budget == 0) {
            faults.push_back(name + ": budget entry \"" + it->second[rules::BudgetEntry] + "\" is not 1 to 6");
            continue;
        }
        // Chapter 0, number 3 is the guided tutorial. Its faults do not drop the level, which is
        // still solved and replayed like the others.
        if (chapter == 0 && n == 3)
            for (const std::string& f : tutorialFaults(level->board)) faults.push_back(name + ": tutorial: " + f);
        std::optional<StoredSolution> solution;
        // Solutions are matched by position: level n takes entry n - 1. With 38 entries, level 38
        // takes the last and levels 39 and 40 get none.
        if (static_cast<std::size_t>(n) <= solutions.size()) solution = solutions[static_cast<std::size_t>(n - 1)];
        jobs.push_back(Job{chapter, n, *level, std::move(solution)});
    }
}

// Each problem ends the check, so this adds at most one fault to the list.
void checkEditorGrid(const std::filesystem::path& dir, std::vector<std::string>& faults) {
    rules::Result<std::string, std::string> text = readText(dir / "Levels.json");
    if (!text) {
        faults.push_back(text.error());
        return;
    }
    rules::Result<nlohmann::json, std::string> doc = parseJson(text.value(), "Levels.json");
    if (!doc) {
        faults.push_back(doc.error());
        return;
    }
    const nlohmann::json& root = doc.value();
    const nlohmann::json* grid = nullptr;
    // Every key is tested with contains before it is indexed, because operator[] on a const json
    // object requires the key to exist.
    if (root.is_object() && root.contains("Chapitre1") && root["Chapitre1"].is_object() &&
        root["Chapitre1"].contains("0"))
        grid = &root["Chapitre1"]["0"];
    if (grid == nullptr || !grid->is_array() || grid->size() != static_cast<std::size_t>(rules::CellCount)) {
        faults.push_back("Levels.json: \"Chapitre1\" / \"0\" is not an array of 36 cell codes");
        return;
    }
    for (std::size_t k = 0; k < grid->size(); ++k)
        if (entryText((*grid)[k]) != std::to_string(BlankCode)) {
            faults.push_back("Levels.json: cell " + std::to_string(k) + " is not the blank code 5");
            return;
        }
}

}  // namespace

// Plays the steps in order from `start`. Too many steps is noted and the replay goes on; any later
// fault ends it, since the following steps would have no meaningful board. An empty list means the
// solution holds.
std::vector<std::string> replayFaults(const rules::Board& start, const std::vector<rules::Move>& steps, int budget,
                                      rules::ColourSet offered) {
    std::vector<std::string> faults;
    if (steps.empty()) {
        faults.push_back("the stored solution has no step");
        return faults;
    }
    if (static_cast<int>(steps.size()) > budget)
        faults.push_back("the stored solution has " + std::to_string(steps.size()) + " steps for a budget of " +
                         std::to_string(budget));
    rules::Board board = start;
    // The memory travels with the board: each tap is resolved with what the previous one returned,
    // so both must be updated together.
    rules::GridMemory memory;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const std::string where = "solution step " + std::to_string(i + 1) + " " + rules::moveText(steps[i]);
        // resolveTap is not told the palette, so the offered colours have to be checked here.
        if (!offered.contains(steps[i].colour)) {
            faults.push_back(where + ": the palette does not offer that colour here");
            return faults;
        }
        rules::Result<rules::MoveResult, rules::Refusal> result = rules::resolveTap(board, steps[i], memory);
        if (!result) {
            faults.push_back(where + " is refused: " + std::string(rules::describe(result.error())));
            return faults;
        }
        board = result->after;
        memory = result->memory;
        // Winning is allowed on the last step only. With three steps, a win at i = 1 is a fault (2
        // < 3), while a win at i = 2 passes.
        if (rules::isWon(board) && i + 1 < steps.size()) {
            faults.push_back(where + " already wins; the steps after it cannot be played");
            return faults;
        }
    }
    if (!rules::isWon(board)) faults.push_back("the stored solution does not win");
    return faults;
}

// Tries every tap the tutor accepts at each step, not just one: 4, then 14, then 32 taps, each
// from the same board. The first tap that is refused or has the wrong effect ends the check. The
// generator uses this too, before it keeps its tutorial level.
std::vector<std::string> tutorialFaults(const rules::Board& start) {
    const auto cells = [](std::initializer_list<const char*> names) {
        std::vector<rules::CellIndex> out;
        for (const char* name : names) out.push_back(rules::parseCellName(name)->index());
        // Sorted by index, because the regions are compared element by element and `spared` is
        // searched by bisection.
        std::sort(out.begin(), out.end());
        return out;
    };
    const std::vector<rules::CellIndex> centre = cells({"2.2", "2.3", "3.2", "3.3"});
    // The ten ring cells plus the four centre cells, which step 1 has turned red and joined to the
    // ring.
    const std::vector<rules::CellIndex> around = cells({"1.2", "1.3", "1.4", "2.1", "2.2", "2.3", "2.4", "3.1",
                                                        "3.2", "3.3", "3.4", "4.1", "4.2", "4.3"});
    const std::vector<rules::CellIndex> spared = cells({"0.0", "1.1", "5.5", "4.4"});
    struct Step {
        const char* what;
        rules::Colour colour;
        std::vector<rules::CellIndex> taps;  // every cell the tutor accepts
        std::vector<rules::CellIndex> region;  // what each of those taps must flood; empty: it must win
    };
    std::vector<rules::CellIndex> anyButSpared;
    for (rules::CellIndex c = 0; c < rules::CellCount; ++c)
        if (!std::binary_search(spared.begin(), spared.end(), c)) anyButSpared.push_back(c);
    const Step steps[] = {
        {"step 1 (centre to red)", rules::Colour::Red, centre, centre},
        {"step 2 (the red region to blue)", rules::Colour::Blue, around, around},
        {"step 3 (yellow wins)", rules::Colour::Yellow, anyButSpared, {}},
    };
    std::vector<std::string> faults;
    rules::Board board = start;
    rules::GridMemory memory;
    for (const Step& step : steps) {
        // Holds the result of the step's first tap, from which the next step goes on. In the first
        // two steps every accepted tap must flood the same region, so one result can stand for the
        // rest. Each step needs at least one tap, or there would be nothing to go on from.
        std::optional<rules::MoveResult> played;
        for (rules::CellIndex tap : step.taps) {
            const rules::Move move{rules::cellAt(tap), step.colour};
            rules::Result<rules::MoveResult, rules::Refusal> r = rules::resolveTap(board, move, memory);
            if (!r) {
                faults.push_back(std::string(step.what) + ": " + rules::moveText(move) + " is refused");
                return faults;
            }
            std::vector<rules::CellIndex> region(r->selectedCubes.begin(), r->selectedCubes.end());
            std::sort(region.begin(), region.end());
            const bool fits = step.region.empty() ? rules::isWon(r->after) : region == step.region;
            if (!fits) {
                faults.push_back(std::string(step.what) + ": " + rules::moveText(move) +
                                 (step.region.empty() ? " does not win" : " floods other cells"));
                return faults;
            }
            // Moves the result out of `r`, so it has to come after the last use of `r`.
            if (!played) played = std::move(r).value();
        }
        board = played->after;
        memory = played->memory;
    }
    return faults;
}

// Files are read first, on the calling thread, since readChapter appends to shared lists without a
// lock. Only the solving is spread over threads; a count below 1 is taken as 1.
CheckReport checkResources(const std::filesystem::path& dir, int threads) {
    const Clock::time_point start = Clock::now();
    CheckReport report;
    std::vector<Job> jobs;
    for (int chapter = 0; chapter < Chapters; ++chapter) readChapter(dir, chapter, jobs, report.faults);
    checkEditorGrid(dir, report.faults);

    // Both lists get their full size before the threads start. Each worker writes only the slots
    // of the jobs it has claimed, so no lock is needed and nothing is reallocated under it.
    std::vector<LevelReport> levels(jobs.size());
    std::vector<std::vector<std::string>> faults(jobs.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        Solvers solvers;
        // The atomic increment hands each index to one worker. With 3 jobs the claims are 0, 1 and
        // 2; a worker that draws 3 or more stops.
        for (std::size_t i = next++; i < jobs.size(); i = next++) faults[i] = solveFaults(jobs[i], solvers, levels[i]);
    };
    std::vector<std::thread> pool;
    // Counting starts at 1 because the calling thread works as well: 4 threads means three started
    // here plus this one.
    for (int t = 1; t < std::max(threads, 1); ++t) pool.emplace_back(work);
    work();
    // The workers hold references to the locals above, and their results may be read only once all
    // have finished.
    for (std::thread& t : pool) t.join();

    // Gathered in job order after the file faults, so the order of the report does not depend on
    // which thread finished first.
    for (std::size_t i = 0; i < jobs.size(); ++i)
        for (const std::string& f : faults[i]) report.faults.push_back(levelName(jobs[i].chapter, jobs[i].number) + ": " + f);
    report.levels = std::move(levels);
    report.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return report;
}

}  // namespace tools
