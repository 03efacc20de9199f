// The content check on a small story written into a temporary folder: intact it passes;
// broken in one place it names that fault, in the library and through the tool's exit.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/tools/level_check.h"
#include "app/tools/level_files.h"
#include "rules/board.h"
#include "rules/level.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

// The tutorial's board and its three taught steps.
constexpr const char* TutorialBoard = "BBBBBY/BRRRYB/BRGGRB/BRGGRB/BYRRRB/YBBBBB";
// Each step is a cell name and a colour code: 1 blue, 2 red, 3 yellow. Red on the green centre
// joins it to the red around it, blue on that red area joins it to the blue border, and yellow on
// the blue then matches the yellow cells that are left, so the board has one colour after three
// steps.
constexpr const char* TutorialSteps = R"([["2.2",2],["1.2",1],["0.1",3]])";
// Level C 7 with a yellow corner more: its stored red tap of 1.1 no longer wins.
constexpr const char* TwoMoves = "RRRRRY/RRRRRR/RRRRRR/RRRRRR/RBRRRR/RRRRRR";

// The result holds the cell codes followed by the budget, which is why the cases below reach the
// budget with back(). The text must be a valid board, since the parsed value is taken unchecked.
std::vector<std::string> entriesOf(const char* text, int budget) {
    return rules::writeLevel(rules::Level{rules::Board::parse(text).value(), budget});
}

// Eight chapters of one-move levels: all red but one blue cell, which a red tap takes
// (red is offered everywhere); chapter A's third level is the tutorial.
struct Story {
    struct Chapter {
        // Levels are found by key, so one can be erased without moving the others; solutions are
        // found by position, entry n - 1 belonging to level n. The map sorts its keys as text,
        // "10" before "2", which does no harm because each key is written with its entries.
        std::map<std::string, std::vector<std::string>> levels;  // entries by level key
        std::vector<std::string> solutions;                      // each entry's JSON text
    };
    std::array<Chapter, Chapters> chapters;
    // Kept as the file's raw text, so that a case can replace it whole.
    std::string editorGrid = editorGridText();

    Story() {
        for (Chapter& chapter : chapters) {
            for (int n = 1; n <= LevelsPerChapter; ++n) {
                rules::Level level;
                for (rules::CellIndex c = 0; c < rules::CellCount; ++c) level.board.set(c, rules::Kind::Red);
                // The blue cell moves with the level number and wraps after 36: level 7 has it at
                // index 7, level 36 at index 0 and level 37 at index 1, the same board as level 1.
                const rules::CellIndex blue = static_cast<rules::CellIndex>(n % rules::CellCount);
                level.board.set(blue, rules::Kind::Blue);
                level.budget = 1;
                chapter.levels[std::to_string(n)] = rules::writeLevel(level);
                // The single step taps the blue cell with colour 2, red, which leaves a board of
                // one colour and uses up the budget of 1.
                chapter.solutions.push_back("[[\"" + rules::cellName(rules::cellAt(blue)) + "\",2]]");
            }
        }
        // This has to follow the loop, which fills the solutions by appending: only then does
        // index 2 exist and belong to level 3.
        chapters[0].levels["3"] = entriesOf(TutorialBoard, 3);
        chapters[0].solutions[2] = TutorialSteps;
    }

    Chapter& operator[](char letter) { return chapters[static_cast<std::size_t>(letter - 'A')]; }

    // The JSON is put together by hand and nothing is checked or escaped, so a broken story
    // reaches the files as broken as the test made it. Existing files are overwritten, and each
    // temporary stream closes at the end of its statement, so the files are complete when this
    // returns.
    void write(const fs::path& dir) const {
        fs::create_directories(dir);
        for (int c = 0; c < Chapters; ++c) {
            const Chapter& chapter = chapters[static_cast<std::size_t>(c)];
            std::string levels = "{\"Levels\":{", solutions = "{\"solutions\":[";
            bool first = true;
            for (const auto& [key, entries] : chapter.levels) {
                levels += (first ? "\"" : ",\"") + key + "\":[";
                for (std::size_t k = 0; k < entries.size(); ++k) levels += (k ? ",\"" : "\"") + entries[k] + "\"";
                levels += "]";
                first = false;
            }
            // Solution entries go in without quotes because they are JSON already; the level
            // entries above are plain strings and get their quotes here.
            for (std::size_t i = 0; i < chapter.solutions.size(); ++i)
                solutions += (i ? "," : "") + chapter.solutions[i];
            const std::string letter(1, chapterLetter(c));
            std::ofstream(dir / (letter + ".json")) << levels << "}}";
            std::ofstream(dir / ("Sol" + letter + ".json")) << solutions << "]}";
        }
        std::ofstream(dir / "Levels.json") << editorGrid;
    }
};

class LevelCheck : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number and the test name keep tests that run at the same time in separate
        // folders. The folder is only cleared here; Story::write creates it.
        dir_ = fs::temp_directory_path() /
               ("prisma-level-check-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

TEST_F(LevelCheck, AnIntactStoryHasNoFault) {
    Story().write(dir_);
    const CheckReport report = checkResources(dir_, 2);
    EXPECT_EQ(report.faults, std::vector<std::string>{});
    // Eight chapters of 40 levels, in chapter order: index 2 is A 3 and index 100 is C 21, since
    // 100 = 2 * 40 + 20.
    ASSERT_EQ(report.levels.size(), 320u);
    EXPECT_EQ(report.levels[2].optimum, 3);  // the tutorial, with blue, red and yellow
    EXPECT_EQ(report.levels[100].optimum, 1);
}

TEST_F(LevelCheck, EachBreakageIsNamed) {
    // Each case damages a fresh story and lists the complete faults in their order, so an extra
    // fault, or one that hides another, fails the test as well. The lambdas capture nothing, which
    // lets them be stored as plain function pointers.
    const struct {
        const char* name;
        void (*breakIt)(Story&);
        std::vector<std::string> faults;
    } cases[] = {
        {"a level that needs two moves for a budget of one",
         [](Story& s) { s['C'].levels["7"] = entriesOf(TwoMoves, 1); },
         {"C 7: no solution within its budget of 1", "C 7: the stored solution does not win"}},
        {"a stored solution with the wrong colour",
         [](Story& s) { s['D'].solutions[11] = R"([["0.0",3]])"; },
         {"D 12: the stored solution does not win"}},
        {"a stored step on a cell of its own colour",
         [](Story& s) { s['E'].solutions[4] = R"([["3.3",2]])"; },
         {"E 5: solution step 1 3.3:R is refused: the cell already has the selected colour"}},
        {"a stored solution longer than the budget",
         [](Story& s) { s['F'].solutions[2] = R"([["0.3",2],["0.0",1]])"; },
         {"F 3: the stored solution has 2 steps for a budget of 1",
          "F 3: solution step 1 0.3:R already wins; the steps after it cannot be played"}},
        {"a level won at start",
         [](Story& s) { s['G'].levels["9"] = entriesOf("RRRRRR/RRRRRR/RRRRRR/RRRRRR/RRRRRR/RRRRRR", 1); },
         {"G 9: already won at start"}},
        {"a missing level and a missing solution",
         [](Story& s) {
             // The fault for H 40 is expected before the one for B 40, so the report does not
             // simply run through the chapters by letter. Removing the last solution takes away
             // that of level 40, because solutions go by position.
             s['H'].levels.erase("40");
             s['B'].solutions.pop_back();
         },
         {"H 40: missing from H.json", "B 40: no stored solution"}},
        {"a budget two above the optimum",
         [](Story& s) { s['A'].levels["10"].back() = "3"; },
         {"A 10: budget 3 is more than one above the optimum 1"}},
        {"a colour the second level's palette does not offer",
         [](Story& s) { s['A'].solutions[1] = R"([["0.0",1]])"; },
         {"A 2: solution step 1 0.0:B: the palette does not offer that colour here"}},
        {"malformed entries",
         [](Story& s) {
             // Three kinds of bad entry in one chapter: a cell code that is no number, a budget
             // outside 1 to 6, and a step naming a row or column 6 on a board whose indices end at
             // 5. All three must be reported, so the first must not end the check.
             s['B'].levels["2"][5] = "x";
             s['B'].levels["3"].back() = "7";
             s['B'].solutions[3] = R"([["6.1",2]])";
         },
         {"B 2: level entry 5 \"x\" is not a plain decimal number", "B 3: budget entry \"7\" is not 1 to 6",
          "B 4: solution step 1 names no cell: \"6.1\""}},
        {"a broken tutorial",
         [](Story& s) { s['A'].levels["3"] = entriesOf("BBBBBY/BRRRYB/BRRRRB/BRGGRB/BYRRRB/YBBBBB", 3); },
         {"A 3: tutorial: step 1 (centre to red): 2.2:R floods other cells"}},
        {"an editor grid that is not blank",
         [](Story& s) { s.editorGrid = "{\"Chapitre1\":{\"0\":[5,5,4]}}"; },
         {"Levels.json: \"Chapitre1\" / \"0\" is not an array of 36 cell codes"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is emptied so that no file of the previous case can take part in this one.
        fs::remove_all(dir_);
        Story story;
        c.breakIt(story);
        story.write(dir_);
        EXPECT_EQ(checkResources(dir_, 2).faults, c.faults);
    }
}

TEST_F(LevelCheck, UnreadableFilesAreNamedAndTheirLevelsLeftOut) {
    Story().write(dir_);
    // The text stops after 14 bytes, hence the error at byte 15.
    std::ofstream(dir_ / "SolC.json") << "{\"solutions\":[";
    fs::remove(dir_ / "E.json");
    std::vector<std::string> expected{"SolC.json: not valid JSON (at byte 15)", (dir_ / "E.json").string() + ": cannot be read"};
    // Chapter C keeps its levels, so each of the 40 is reported as having no solution. Chapter E
    // has no levels left to check and adds just the one line for its file, which gives 320 - 40 =
    // 280 levels in the report.
    for (int n = 1; n <= LevelsPerChapter; ++n) expected.push_back("C " + std::to_string(n) + ": no stored solution");
    const CheckReport report = checkResources(dir_, 2);
    EXPECT_EQ(report.faults, expected);
    EXPECT_EQ(report.levels.size(), 280u);
}

TEST_F(LevelCheck, ASolutionFileNestedTooDeepIsNamedAndItsSolutionsLeftOut) {
    Story story;
    // The file begins with {"solutions":[, 14 bytes that already open two levels. The 63rd bracket
    // of the long run is therefore level 65, at byte 14 + 62 = 76.
    story['C'].solutions[0] = std::string(60000, '[') + std::string(60000, ']');
    story.write(dir_);
    const CheckReport report = checkResources(dir_, 2);
    // One fault for the file and one for each of the chapter's 40 levels, so index 40 is the last
    // of them.
    ASSERT_EQ(report.faults.size(), 41u);
    EXPECT_EQ(report.faults[0], "SolC.json: nested deeper than 64 levels (at byte 76)");
    EXPECT_EQ(report.faults[40], "C 40: no stored solution");
    EXPECT_EQ(report.levels.size(), 320u) << "the levels themselves are still checked";
}

// Runs the tool and returns its exit status, its output in `out`.
int runCheck(const fs::path& dir, std::string& out) {
    // The log lies beside the folder, not in it, so the tool does not find an extra file among
    // those it checks.
    const fs::path log = dir.string() + ".out";
    const std::string command =
        std::string(PRISMA_SOLVE_TOOL) + " --check '" + dir.string() + "' --threads 2 > '" + log.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(log);
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    fs::remove(log);
    // std::system returns a wait status, not an exit code, so it has to be unpacked. -1 stands for
    // a run that did not end normally and cannot be mistaken for an exit code, which is 0 to 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(LevelCheck, TheToolExitsOneAndPrintsALinePerFault) {
    Story story;
    story.write(dir_);
    std::string out;
    EXPECT_EQ(runCheck(dir_, out), 0) << out;
    EXPECT_NE(out.find("320 levels checked"), std::string::npos) << out;

    story['C'].levels["7"] = entriesOf(TwoMoves, 1);
    // The second write replaces the files of the intact story, and runCheck assigns to `out`
    // rather than appending, so the searches below see the second run alone.
    story.write(dir_);
    EXPECT_EQ(runCheck(dir_, out), 1) << out;
    // The newline in the searched text makes sure the fault ends its line, with nothing printed
    // after it.
    EXPECT_NE(out.find("FAULT C 7: no solution within its budget of 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("FAULT C 7: the stored solution does not win\n"), std::string::npos) << out;
    EXPECT_NE(out.find(": 2 faults"), std::string::npos) << out;
}

}  // namespace
}  // namespace tools
