// A move frame by frame: the plain move's table and the sequence's waits.
#include "grid_fixture.h"

#include "scene_base/values.h"

using test::GridFixture;

namespace {

const char* kTwoRegions =
    "RRRRRR\n"
    "RRRRRR\n"
    "RRRRRR\n"
    "RRRRRR\n"
    "RRRRRR\n"
    "BBBBBB\n";

}  // namespace

TEST_F(GridFixture, APlainMoveGoesFrameByFrameAsTheTableSays) {
    levels({{kTwoRegions, 2}});
    play(1);
    select(2);
    EXPECT_EQ(shared::ColorSelected(), 2);
    static_cast<void>(engine->log().take());  // only the lines of this move
    auto& g = grid();

    tapCell(0, 0);  // frame T: the region is marked
    EXPECT_TRUE(g.CanChange);
    EXPECT_EQ(g.SelectedCubes.size(), 6u);
    EXPECT_EQ(g.SelectedCubes[0]->GO->name(), "0.0") << "the flood starts at the tapped cell";
    EXPECT_EQ(g.SelectedCubes[1]->GO->name(), "1.0");
    EXPECT_EQ(tag(0, 0), "Bleu") << "nothing is recoloured in the tap's frame";
    EXPECT_NE(run("object NbreCoups").find(R"("anim":"UseCoup")"), std::string::npos);

    run("frames 1");  // T + 1: recolour, splash, the sequence has already ended
    EXPECT_EQ(tag(5, 0), "Rouge");
    EXPECT_TRUE(g.CanAddCoup);
    EXPECT_TRUE(g.waitwin);
    EXPECT_FALSE(g.EndAnim);
    EXPECT_FALSE(shared::CanPlay());
    EXPECT_EQ(g.NbreDeCoups, 2);
    EXPECT_NE(run("tree").find(R"("name":"BlobRouge")"), std::string::npos) << "the splash is shown";

    run("frames 1");  // T + 2: the test timer starts and the budget drops
    EXPECT_FALSE(g.waitwin);
    EXPECT_EQ(g.NbreDeCoups, 1);
    EXPECT_NE(run("object NbreCoups").find(R"("sprite":"Un")"), std::string::npos);

    run("frames 17");
    EXPECT_TRUE(engine->log().take().empty()) << "the end-of-move test waits 0.3 s";
    run("frames 1");
    auto log = engine->log().take();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "36-0-0-0-0");
    EXPECT_TRUE(g.Win);
}

TEST_F(GridFixture, TapsAreRefusedUntilPlayBeginsAndWithoutEffectOnSpecialsOrTheSameColour) {
    levels({{"XRRRRR\nRRRRRR\nRRRRRR\nRRRRRR\nRRRRRR\nBBBBBB\n", 2}});
    secure.setString("JsonResource", "T");
    plain.setString("CurrentLevel", "1");
    run("scene Game");
    run("wait 0.7");
    EXPECT_FALSE(grid().GameBegin) << "play begins 1.1 s after the scene starts";
    run("wait 0.4");
    EXPECT_TRUE(grid().GameBegin);

    tapCell(1, 1);  // no colour selected: the counter shows the tap, nothing moves
    EXPECT_FALSE(grid().CanChange);
    EXPECT_NE(run("object NbreCoups").find(R"("animPlays":1)"), std::string::npos);
    select(2);
    run("sounds");
    tapCell(1, 1);  // red on red: refused with the forbidden sound
    EXPECT_EQ(run("sounds"), R"({"sounds":[{"clip":"Interdit","source":"Grid","volume":1.0}]})");
    tapCell(0, 5);  // the explosive itself cannot be tapped
    EXPECT_FALSE(grid().CanChange);
    run("frames 30");
    EXPECT_EQ(grid().NbreDeCoups, 2);
}

// The sequence's length for one move reaching the given specials.
TEST_F(GridFixture, TheSequenceWaitsForEachSpecialItActsOn) {
    struct Case {
        const char* what;
        const char* board;  // the tap is on (0, 0), blue, turned red
        double seconds;
    } cases[] = {
        {"plain", "RRRRRR\nRRRRRR\nRRRRRR\nRRRRRR\nRRRRRR\nBRRRRR\n", 0.0},
        {"explosive", "GGGGGG\nGGGGGG\nGGGGGG\nGGGGGG\nXGGGGG\nBGGGGG\n", 0.4},
        {"explosive and ice", "GGGGGG\nGGGGGG\nGGGGGG\nGGGGGG\nXGGGGG\nBIGGGG\n", 1.0},
        {"two crunch cells", "GGGGGG\nGGGGGG\nGGGGGG\nGGGGGG\ngGGGGG\nBgGGGG\n", 0.0},
        {"three ice cells", "GGGGGG\nGGGGGG\nGGGGGG\nGGGGGG\nIIGGGG\nBIGGGG\n", 0.3},
        {"a pumpkin", "GGGGGG\nGGGGGG\nGGGGGG\nGGGGGG\nPGGGGG\nBGGGGG\n", 0.2},
        {"a twister", "GGGGGG\nGGGGGG\nGGGGGG\nGGGGGG\nTGGGGG\nBGGGGG\n", 0.4},
    };
    std::vector<std::pair<std::string, int>> boards;
    for (auto& c : cases) boards.emplace_back(c.board, 3);
    levels(boards);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        play(static_cast<int>(i) + 1);
        select(2);
        tapCell(0, 0);
        run("frames 1");  // T + 1: the sequence starts
        int frames = 0;
        while (!grid().waitwin && frames < 200) {
            run("frames 1");
            ++frames;
        }
        // The recolour steps run in the frame after the sequence's last wait.
        int expected = cases[i].seconds > 0 ? static_cast<int>(cases[i].seconds * 60 + 0.5) + 1 : 0;
        EXPECT_EQ(frames, expected) << cases[i].what;
    }
}

TEST_F(GridFixture, TheRestartButtonIsRefusedDuringASequenceAndOpensTheQuitPanelOtherwise) {
    levels({{"GGGGGG\nGGGGGG\nGGGGGG\nGGGGGG\nXGGGGG\nBGGGGG\n", 3}});
    play(1);
    select(2);
    tapCell(0, 0);
    run("frames 5");
    run("press ButtonRestart");
    EXPECT_FALSE(shared::RestartRequested());
    EXPECT_EQ(run("object CanvasQuit/Image").find("QuitScreen"), std::string::npos);
    run("wait 1.5");
    run("press ButtonRestart");
    EXPECT_TRUE(shared::RestartRequested());
    EXPECT_FALSE(shared::CanPlay());
    EXPECT_NE(run("object CanvasQuit/Image").find(R"("anim":"QuitScreen")"), std::string::npos);
}
