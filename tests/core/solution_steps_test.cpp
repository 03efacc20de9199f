// Step keys, the bought-step token list and reading a step from a solution document.
#include "core/solution_steps.h"

#include <gtest/gtest.h>

namespace {

// Checks the helpers that name a solution step, record it as bought and read it from a solution
// document. stepKey makes the key, withStep appends it to a comma-separated string, and stepBought
// looks for it there as a whole token. readStep gives a cell and a colour, or an error text. All
// are called directly, without an engine or a scene.
TEST(SolutionSteps, AStepIsBoughtOnlyAsAWholeToken) {
    const struct {
        const char* stored;
        const char* key;
        bool bought;
    } cases[] = {
        {"", "A12", false},           {",A12", "A12", true},
        {",A123", "A12", false},      {",A12", "A123", false},
        {",D120,D123", "D123", true}, {"A12", "A12", true},
        {",D123,", "D123", true},     {",,D12", "D12", true},
        {",A1", "", false},           {",B40,A12", "A1", false},
    };
    // Near matches fail in both directions, between "A12" and "A123". An empty key is never
    // bought, and empty tokens from stray commas do no harm.
    for (const auto& c : cases)
        EXPECT_EQ(game::stepBought(c.stored, c.key), c.bought) << '"' << c.stored << "\" " << c.key;
}

TEST(SolutionSteps, KeysAreChapterLevelAndStepWrittenTogether) {
    EXPECT_EQ(game::stepKey("D", 12, 3), "D123");
    EXPECT_EQ(game::stepKey("A", 4, 0), "A40");
    const std::string stored = game::withStep(game::withStep("", "D123"), "A40");
    EXPECT_EQ(stored, ",D123,A40");
    EXPECT_TRUE(game::stepBought(stored, "D123"));
    EXPECT_TRUE(game::stepBought(stored, "A40"));
    // "A4" is a mere prefix of the stored "A40", so it must not count as bought.
    EXPECT_FALSE(game::stepBought(stored, "A4"));
}

TEST(SolutionSteps, AStepIsReadWithItsColourAsNumberOrText) {
    const std::string doc = R"({"solutions":[[["2.2",2],["1.2","1"]],[["5.5",5]]]})";
    // Levels count from 1 and steps from 0, so (1, 0) is the first pair of the first list.
    auto first = game::readStep(doc, 1, 0);
    ASSERT_TRUE(first) << first.error();
    EXPECT_EQ(first->cell, (rules::Cell{2, 2}));
    EXPECT_EQ(first->colour, 2);
    auto second = game::readStep(doc, 1, 1);
    ASSERT_TRUE(second) << second.error();
    EXPECT_EQ(second->cell, (rules::Cell{1, 2}));
    EXPECT_EQ(second->colour, 1);
    auto other = game::readStep(doc, 2, 0);
    ASSERT_TRUE(other) << other.error();
    EXPECT_EQ(other->cell, (rules::Cell{5, 5}));
}

TEST(SolutionSteps, ABrokenStepIsAnErrorThatSaysWhy) {
    const struct {
        const char* doc;
        int level, step;
        const char* says;
    } cases[] = {
        {"not json", 1, 0, "not a JSON object"},
        {R"({"levels":[]})", 1, 0, "no \"solutions\""},
        {R"({"solutions":[[["0.0",2]]]})", 2, 0, "no solution for level 2"},
        {R"({"solutions":[[["0.0",2]]]})", 0, 0, "no solution for level 0"},
        {R"({"solutions":[[["0.0",2]]]})", 1, 1, "has no step 1"},
        {R"({"solutions":[[["0.0",0]]]})", 1, 0, "no colour 1 to 5: 0"},
        {R"({"solutions":[[["0.0",7]]]})", 1, 0, "no colour 1 to 5: 7"},
        {R"({"solutions":[[["0.0","x"]]]})", 1, 0, "no colour 1 to 5: \"x\""},
        {R"({"solutions":[[["0.0",4294967298]]]})", 1, 0, "no colour 1 to 5"},
        {R"({"solutions":[[["6.0",2]]]})", 1, 0, "names no cell of the grid: \"6.0\""},
        {R"({"solutions":[[[3,2]]]})", 1, 0, "not a cell name and a colour"},
        {R"({"solutions":[[["0.0"]]]})", 1, 0, "not a cell name and a colour"},
        {R"({"solutions":[{}]})", 1, 0, "has no step 0"},
    };
    // The colour 4294967298 is 2^32 + 2 and would turn into a valid 2 if cut to 32 bits, so the
    // range must be checked on the full value. Cell "6.0" is one column past the last, 5.
    for (const auto& c : cases) {
        auto r = game::readStep(c.doc, c.level, c.step);
        ASSERT_FALSE(r) << c.doc;
        EXPECT_NE(r.error().find(c.says), std::string::npos) << c.doc << " -> " << r.error();
    }
}

}  // namespace
