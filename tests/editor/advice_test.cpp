// The solver's advice in the editor: when it comes, what it says about the typed count,
// and that a change of the grid withdraws it.
#include "editor_fixture.h"

namespace test {
namespace {

struct Advice : EditorTest {
    std::string best() { return json("object Advice/Best")["text"].get<std::string>(); }
    std::string verdict() { return json("object Advice/Verdict")["text"].get<std::string>(); }
    int optimum() { return json("field Advice LevelAdvice.Optimum")["value"].get<int>(); }
};

// Columns 0-1 red, 2-3 blue, 4-5 yellow: two moves at best.
std::string stripes() {
    std::vector<int> codes;
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 6; ++r) codes.push_back(c < 2 ? 2 : c < 4 ? 1 : 0);
    return record(codes, "2");
}

TEST_F(Advice, ComesHalfASecondAfterTheGridIsCompleteAndStill) {
    run("set plain EditorScript text " + stripes());
    run("scene LevelEditor");
    run("wait 0.4");
    EXPECT_EQ(optimum(), -1);
    EXPECT_EQ(best(), "");
    run("wait 0.15");
    EXPECT_EQ(optimum(), 2) << "found in the frame after the search was asked for";
    EXPECT_EQ(best(), "Best: 2 moves");

    // A change withdraws it until the grid has been still for half a second again.
    run("tapcell 0 0");
    EXPECT_EQ(optimum(), -1);
    EXPECT_EQ(best(), "");
    run("wait 0.4");
    EXPECT_EQ(optimum(), -1);
    run("wait 0.2");
    EXPECT_EQ(optimum(), 2);

    // A blank cell: no advice at all.
    run("down ResetButton");
    run("wait 2.1");
    run("up ResetButton");
    run("wait 1");
    EXPECT_EQ(optimum(), -1);
}

// The advice speaks of the grid: it makes way for the quit question and comes back after.
TEST_F(Advice, MakesWayForTheQuitQuestion) {
    run("set plain EditorScript text " + stripes());
    run("scene LevelEditor");
    run("type CoupsInputs 5");
    run("wait 0.6");
    auto drawn = [&](const char* path) { return !json(std::string("drawn ") + path)["items"].empty(); };
    ASSERT_TRUE(drawn("Advice/Best"));
    ASSERT_TRUE(drawn("Advice/Verdict"));
    run("press ButtonQuit");
    run("wait 0.8");
    EXPECT_FALSE(drawn("Advice/Best"));
    EXPECT_FALSE(drawn("Advice/Verdict"));
    run("press CanvasQuit/Image/Cancel");
    run("wait 1");
    EXPECT_TRUE(drawn("Advice/Best"));
    EXPECT_EQ(best(), "Best: 2 moves");
}

TEST_F(Advice, TellsWhetherTheTypedCountCanBeProved) {
    const struct {
        const char* count;
        const char* verdict;
    } cases[] = {
        {"", ""},
        {"1", "Too few moves: it cannot be proved"},
        {"2", "Your move count can be proved"},
        {"5", "Players will win in fewer moves"},
        {"03", "Too few moves: it cannot be proved"},
        {"7", ""},
        {"-", ""},
    };
    run("set plain EditorScript text " + stripes());
    run("scene LevelEditor");
    run("wait 0.6");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        run(std::string("type CoupsInputs ") + c.count);
        run("frames 1");
        EXPECT_EQ(verdict(), c.verdict);
        EXPECT_EQ(optimum(), 2) << "the count alone asks for no new search";
    }
}

TEST_F(Advice, AGridNoSixMovesWinSaysSo) {
    // Six colours' worth of stripes: five colours in single columns, then blue again.
    std::vector<int> codes;
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 6; ++r) codes.push_back((c + r) % 5);
    run("set plain EditorScript text " + record(codes, "6"));
    run("scene LevelEditor");
    run("wait 0.6");
    EXPECT_EQ(optimum(), 7);
    EXPECT_EQ(best(), "Cannot be won in 6 moves or fewer");
    EXPECT_EQ(verdict(), "");
}

}  // namespace
}  // namespace test
