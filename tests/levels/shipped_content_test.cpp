// What the shipped story promises beyond solvability: each chapter's theme, budgets that
// grow from 1 to 6, the first three levels fitted to their palettes and the tutorial,
// and no level shipped twice.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/tools/level_check.h"
#include "app/tools/level_files.h"
#include "rules/solver.h"
#include "rules/win.h"

namespace tools {
namespace {

// A level and the steps stored for it, joined here because they come from two separate files.
struct ShippedLevel {
    rules::Level level;
    std::vector<rules::Move> solution;
};

// The 40 levels of a chapter with their stored solutions; a test failure when unreadable.
std::vector<ShippedLevel> readChapter(int chapter) {
    const std::string letter(1, chapterLetter(chapter));
    const std::filesystem::path dir = PRISMA_RESOURCE_DIR;
    std::vector<ShippedLevel> out;
    rules::Result<std::string, std::string> levels = readText(dir / (letter + ".json"));
    rules::Result<std::string, std::string> solutions = readText(dir / ("Sol" + letter + ".json"));
    if (!levels || !solutions) {
        // ADD_FAILURE is used because the ASSERT macros return without a value and cannot stand in
        // a function that returns one. Every failure path gives an empty vector, so callers check
        // the size before they index.
        ADD_FAILURE() << "chapter " << letter << " cannot be read";
        return out;
    }
    rules::Result<ChapterFile, std::string> file = parseChapter(levels.value(), letter);
    rules::Result<std::vector<StoredSolution>, std::string> stored = parseSolutions(solutions.value(), letter);
    // Solutions are matched to levels by position alone, so exactly 40 are required; that also
    // keeps the index n - 1 below within range.
    if (!file || !stored || stored->size() != static_cast<std::size_t>(LevelsPerChapter)) {
        ADD_FAILURE() << "chapter " << letter << " is malformed";
        return out;
    }
    // Going by number instead of through the map puts level n at index n - 1, an order that the
    // budget comparison and the tutorial test depend on.
    for (int n = 1; n <= LevelsPerChapter; ++n) {
        const auto it = file->levels.find(std::to_string(n));
        if (it == file->levels.end()) {
            ADD_FAILURE() << letter << n << " is missing";
            // The levels gathered so far are dropped too: a partial chapter would shift the later
            // levels to wrong positions.
            return {};
        }
        rules::Result<rules::Level, rules::LevelError> level = rules::parseLevel(it->second);
        if (!level) {
            ADD_FAILURE() << letter << n << ": " << level.error().message();
            return {};
        }
        out.push_back({level.value(), (*stored)[static_cast<std::size_t>(n - 1)].steps});
    }
    return out;
}

// The families of special cells on a board: 'X' explosive, 'P' pumpkin, 'C' crunch,
// 'I' ice, 'T' twister.
std::set<char> families(const rules::Board& b) {
    std::set<char> out;
    for (rules::CellIndex c = 0; c < rules::CellCount; ++c) {
        const rules::Kind k = b.at(c);
        if (rules::isPlain(k)) continue;
        // All crunch kinds count as the one family 'C', while the other special cells go by their
        // own letter. Being a set, the result counts a family once however many of its cells are
        // on the board.
        out.insert(rules::isCrunch(k) ? 'C' : rules::letter(k));
    }
    return out;
}

TEST(ShippedContent, ChaptersKeepTheirThemesAndTheirBudgetsGrowFromOneToSix) {
    // The two limits work together. In A nothing is allowed, so its levels hold plain cells only;
    // in B one family is allowed and one required, so each level shows explosives and no other
    // special cell; in G and H each level mixes at least two of the five.
    const struct {
        char letter;
        std::set<char> allowed;  // the families a level may hold
        std::size_t fewest;      // how many families each level shows at least
    } themes[] = {
        {'A', {}, 0},
        {'B', {'X'}, 1},
        {'C', {'P'}, 1},
        {'D', {'C'}, 1},
        {'E', {'I'}, 1},
        {'F', {'T'}, 1},
        {'G', {'X', 'P', 'C', 'I', 'T'}, 2},
        {'H', {'X', 'P', 'C', 'I', 'T'}, 2},
    };
    // Declared outside the loop so that a board repeated in another chapter is found as well, not
    // just one repeated within its own.
    std::set<std::string> seen;
    for (const auto& theme : themes) {
        SCOPED_TRACE(std::string("chapter ") + theme.letter);
        const std::vector<ShippedLevel> chapter = readChapter(theme.letter - 'A');
        ASSERT_EQ(chapter.size(), static_cast<std::size_t>(LevelsPerChapter));
        EXPECT_EQ(chapter.front().level.budget, 1);
        EXPECT_EQ(chapter.back().level.budget, 6);
        for (std::size_t i = 0; i < chapter.size(); ++i) {
            const rules::Level& level = chapter[i].level;
            SCOPED_TRACE("level " + std::to_string(i + 1) + "\n" + level.board.text());
            if (i > 0) {
                // Neighbouring levels may share a budget, but it may not fall. With the first
                // level at 1 and the last at 6, the budgets stay between those two.
                EXPECT_GE(level.budget, chapter[i - 1].level.budget);
            }
            EXPECT_FALSE(rules::isWon(level.board));
            const std::set<char> found = families(level.board);
            EXPECT_GE(found.size(), theme.fewest);
            for (char f : found) EXPECT_EQ(theme.allowed.count(f), 1u) << f;
            // insert() reports false in `second` when the same board text is already in the set.
            EXPECT_TRUE(seen.insert(level.board.text()).second) << "shipped twice";
        }
    }
}

TEST(ShippedContent, TheFirstThreeLevelsFitTheirPalettesAndTheTutorial) {
    const std::vector<ShippedLevel> a = readChapter(0);
    ASSERT_GE(a.size(), 3u);
    // One row per level: its number, the colours its player is offered, and the moves it should
    // take with just those colours.
    const struct {
        int number;
        rules::ColourSet offered;
        int moves;
    } cases[] = {
        {1, rules::ColourSet{rules::Colour::Red}, 1},
        {2, rules::ColourSet{rules::Colour::Red, rules::Colour::Green}, 2},
        {3, rules::ColourSet{rules::Colour::Blue, rules::Colour::Red, rules::Colour::Yellow}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("A " + std::to_string(c.number));
        const ShippedLevel& l = a[static_cast<std::size_t>(c.number - 1)];
        // The chapter counts from zero and the level from one, so (0, 3) is A 3, which stands at
        // index 2 of the chapter.
        EXPECT_EQ(offeredAt(0, c.number), c.offered);
        EXPECT_EQ(l.level.budget, c.moves);
        rules::Solver solver(c.offered);
        // The solver may use only the offered colours and looks up to 6 moves deep. A distance
        // equal to the budget means that the level can be won with this palette and that no move
        // is to spare.
        EXPECT_EQ(solver.distance(l.level.board, 6), c.moves);
        EXPECT_EQ(replayFaults(l.level.board, l.solution, l.level.budget, c.offered), std::vector<std::string>{});
    }
    EXPECT_EQ(tutorialFaults(a[2].level.board), std::vector<std::string>{});
    // The tutorial is no shorter for a player offered all five colours.
    rules::Solver everyColour;
    EXPECT_EQ(everyColour.distance(a[2].level.board, 6), 3);
}

TEST(ShippedContent, EveryLevelKeepsItsOptimumAndItsNumberOfOptimalSolutions) {
    // The figures the solver first proved, one line per level: whatever makes the search
    // faster must leave every answer as it was.
    std::ifstream in(PRISMA_OPTIMA_FILE);
    ASSERT_TRUE(in) << PRISMA_OPTIMA_FILE;
    // Level names such as "A1", a letter and a number with no space, lead to the optimum and the
    // number of optimal solutions.
    std::map<std::string, std::pair<int, std::uint64_t>> expected;
    for (std::string line; std::getline(in, line);) {
        // Blank lines and lines starting with '#' hold no figures.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name;
        int optimum = -1;
        std::uint64_t solutions = 0;
        ASSERT_TRUE(fields >> name >> optimum >> solutions) << line;
        expected[name] = {optimum, solutions};
    }
    // A level listed twice would overwrite its own entry and leave the map short of 320, so this
    // catches repeated lines as well as absent ones.
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(Chapters * LevelsPerChapter));
    const CheckReport report = checkResources(PRISMA_RESOURCE_DIR, 2);
    ASSERT_EQ(report.levels.size(), expected.size());
    for (const LevelReport& l : report.levels) {
        const std::string name = std::string(1, chapterLetter(l.chapter)) + std::to_string(l.number);
        const auto it = expected.find(name);
        // This must be an ASSERT, since the lines below read through the iterator, which end()
        // does not allow.
        ASSERT_NE(it, expected.end()) << name;
        EXPECT_EQ(l.optimum, it->second.first) << name;
        EXPECT_EQ(l.solutions, it->second.second) << name;
    }
}

}  // namespace
}  // namespace tools
