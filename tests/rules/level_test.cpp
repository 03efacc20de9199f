// The level format: entry order, the budget, malformed entries, writing back.
#include <gtest/gtest.h>

#include "rules/level.h"
#include "text_fixtures.h"

namespace rules {
namespace {

// Parses lists of text entries into levels and checks the board, budget or error that comes out.
// The first three tests start from a valid list, 36 blue cells and a budget of 3, and alter only
// the entries under test; the last two build their own lists. A bad cell entry fails the whole
// parse, while a bad or absent budget still gives a level, with budget 0.
std::vector<std::string> allBlue() {
    std::vector<std::string> entries(CellCount, "1");
    entries.push_back("3");
    return entries;
}

TEST(Level, EntriesRunColumnByColumnFromTheBottomLeft) {
    std::vector<std::string> entries = allBlue();
    entries[0] = "0";   // yellow at (0, 0)
    // A cell's entry number is column * 6 + row, with row 0 at the bottom, so entry 5 is the top
    // of column 0 and entry 6 starts column 1. The expected text lists the top row first.
    entries[5] = "2";   // red at (0, 5)
    entries[6] = "3";   // green at (1, 0)
    entries[35] = "4";  // white at (5, 5)
    const Result<Level, LevelError> level = parseLevel(entries);
    ASSERT_TRUE(level) << level.error().message();
    EXPECT_EQ(level->board.text(), test::normal(R"(
        RBBBBW
        BBBBBB
        BBBBBB
        BBBBBB
        BBBBBB
        YGBBBB
    )"));
    EXPECT_EQ(level->budget, 3);
}

TEST(Level, BudgetIsOneToSixOrElseZero) {
    const struct {
        std::optional<std::string> entry;  // nullopt: the level has 36 entries only
        int budget;
    } cases[] = {{"1", 1}, {"6", 6}, {"0", 0}, {"7", 0},  {"03", 0},
                 {"-3", 0}, {" 3", 0}, {"", 0}, {"3.0", 0}, {std::nullopt, 0}};
    for (const auto& c : cases) {
        std::vector<std::string> entries = allBlue();
        // Drops the budget that allBlue() appended, so the nullopt case is left with the cells
        // alone.
        entries.pop_back();
        if (c.entry) entries.push_back(*c.entry);
        const Result<Level, LevelError> level = parseLevel(entries);
        ASSERT_TRUE(level) << level.error().message();
        EXPECT_EQ(level->budget, c.budget) << c.entry.value_or("(missing)");
    }
}

TEST(Level, MalformedCellEntriesAreErrorsNamingTheEntry) {
    using Fault = LevelError::Fault;
    const struct {
        int entry;
        std::string text;
        Fault fault;
    } cases[] = {
        {0, "5", Fault::NoSuchCell},    {7, "15", Fault::NoSuchCell},
        {35, "140", Fault::NoSuchCell}, {3, "abc", Fault::NotANumber},
        {4, "-1", Fault::NotANumber},   {5, "06", Fault::NotANumber},
        {6, "", Fault::NotANumber},     {8, " 1", Fault::NotANumber},
        {9, "1.0", Fault::NotANumber},  {10, "+2", Fault::NotANumber},
    };
    for (const auto& c : cases) {
        std::vector<std::string> entries = allBlue();
        // The other entries stay valid, so the error can only come from this one.
        entries[static_cast<std::size_t>(c.entry)] = c.text;
        const Result<Level, LevelError> level = parseLevel(entries);
        ASSERT_FALSE(level) << c.text;
        EXPECT_EQ(level.error().entry, c.entry);
        EXPECT_EQ(level.error().text, c.text);
        EXPECT_EQ(level.error().fault, c.fault) << c.text;
        const std::string message = level.error().message();
        EXPECT_NE(message.find("entry " + std::to_string(c.entry)), std::string::npos) << message;
        EXPECT_NE(message.find('"' + c.text + '"'), std::string::npos) << message;
    }
}

TEST(Level, TooFewEntriesNameTheFirstMissingOne) {
    // Entries 0 to 29 are present, so 30 is the first gap.
    const std::vector<std::string> entries(30, "1");
    const Result<Level, LevelError> level = parseLevel(entries);
    ASSERT_FALSE(level);
    EXPECT_EQ(level.error().fault, LevelError::Fault::Missing);
    EXPECT_EQ(level.error().entry, 30);
    EXPECT_EQ(level.error().message(), "level entry 30 is missing");
}

TEST(Level, WritesBackTheEntriesItReads) {
    std::vector<std::string> entries;
    // Runs through codes 0 to 14, with 1 in place of 5, which is no cell code: entries 5, 20 and
    // 35 become 1.
    for (int k = 0; k < CellCount; ++k) entries.push_back(std::to_string(k % 15 == 5 ? 1 : k % 15));
    entries.push_back("6");
    const Result<Level, LevelError> level = parseLevel(entries);
    ASSERT_TRUE(level) << level.error().message();
    // Column 2, row 2 is 2 * 6 + 2 = 14.
    EXPECT_EQ(level->board.at(Cell{2, 2}), Kind::Twister);  // entry 14
    EXPECT_EQ(writeLevel(*level), entries);
}

}  // namespace
}  // namespace rules
