// Special cubes played out on the grid: the scene ends as the rules model says, the night
// lasts one move, and overlays and sounds play as the sequence goes.
#include "grid_fixture.h"

#include "rules/board.h"
#include "rules/resolve.h"
#include "scene_base/values.h"

using test::GridFixture;

// Plays each board twice from the same text, once through the rules model and once through the
// scene, and compares the final boards as text.
TEST_F(GridFixture, TheSceneEndsEachMoveOnTheBoardTheRulesModelComputes) {
    struct Case {
        const char* board;
        rules::Cell tap;
        int colour;
    } cases[] = {
        {"GGXGGG\nGXBIGG\nPBBBgG\nGGTGGG\nGGGGrG\nBGGWWW\n", {1, 3}, 2},
        {"RRTRRR\nRBBBRR\nRBXBRR\nRBBBRR\nRRRRRR\nRRRRRy\n", {1, 3}, 5},
        {"PPPWWW\nBBBWWW\nBBBWWW\nIIIWWW\nXXXWWW\nBBBWWW\n", {0, 0}, 4},
        {"TTGGYY\nBBGGYY\nBBXXYY\nPPXXII\nRRggRR\nRRggRR\n", {4, 0}, 3},
    };
    std::vector<std::pair<std::string, int>> levelList;
    // Levels are numbered from 1 and the cases from 0, which is why case i is played as level i +
    // 1.
    for (auto& c : cases) levelList.emplace_back(c.board, 5);
    levels(levelList);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        play(static_cast<int>(i) + 1);
        auto before = rules::Board::parse(cases[i].board).value();
        rules::Cell tapAt = cases[i].tap;
        // The model works from the parsed text and never from the scene, so an error in the scene
        // cannot leak into the expected board.
        auto expected = rules::resolveTap(before, {tapAt, *rules::colourFromNumber(cases[i].colour)});
        // The result is dereferenced below, so a tap that the rules refuse has to stop the test
        // here.
        ASSERT_TRUE(expected.ok()) << i;
        select(cases[i].colour);
        tapCell(tapAt.column, tapAt.row);
        ASSERT_GT(framesUntilPlayable(), 0);
        run("wait 0.5");
        EXPECT_EQ(board(), expected->after.text()) << "level " << i + 1;
        // Without this check, a tap that changed nothing in either place would pass as agreement.
        EXPECT_NE(board(), before.text());
    }
}

TEST_F(GridFixture, ExplosivesAndCrunchPlayTheirOverlaysAndSounds) {
    // The explosive is at 0.1 and the two crunch cells at 1.0 and 1.1, with the tapped blue cube
    // at 0.0 next to both kinds.
    levels({{"GGGGGG\nGGGGGG\nGGGGGG\nGGGGGG\nXgGGGG\nBgGGGG\n", 3}});
    play(1);
    // Overlays exist from the start of the scene, before any move, and carry their cell in their
    // name.
    EXPECT_NE(engine->findByName("ExplodeAnim0.1"), nullptr);
    EXPECT_NE(engine->findByName("RealCrunchAnim1.0"), nullptr);
    select(2);
    run("sounds");
    tapCell(0, 0);
    run("wait 1");
    EXPECT_NE(run("object ExplodeAnim0.1").find(R"("anim":"ExplodeBlockSpriteAnim")"), std::string::npos);
    EXPECT_NE(run("object RealCrunchAnim1.1").find(R"("anim":"CrunchRealAnim")"), std::string::npos);
    auto sounds = run("sounds");
    EXPECT_NE(sounds.find(R"({"clip":"Explode_Sound","source":"Grid","volume":1.0})"), std::string::npos);
    // First and last match at the same place mean one sound, though two crunch cells break. Both
    // searches would also agree on no match at all, so the check after this one proves that the
    // sound is there.
    EXPECT_EQ(sounds.find("Crunch_Sound"), sounds.rfind("Crunch_Sound")) << "one crunch sound per move";
    EXPECT_NE(sounds.find(R"({"clip":"Crunch_Sound","source":"Grid","volume":10.0})"), std::string::npos);
    EXPECT_EQ(tag(1, 0), "Vert") << "a crunch cell breaks into its own colour";
    // Cell 1.2 touches the explosive at 0.1 by a corner only.
    EXPECT_EQ(tag(1, 2), "Rouge") << "the blast recolours the explosive's plain neighbours, diagonals too";
}

TEST_F(GridFixture, APumpkinBringsOneMoveOfNight) {
    // The pumpkin is at 0.1, above the tapped cube. Cell 3.3 lies in the green upper half, which
    // neither move recolours, so the fade seen there comes from the night alone.
    levels({{"GGGGGG\nGGGGGG\nGGGGGG\nYYYYYY\nPYYYYY\nBYYYYY\n", 4}});
    play(1);
    select(2);
    tapCell(0, 0);
    ASSERT_GT(framesUntilPlayable(), 0);
    run("wait 0.3");
    EXPECT_TRUE(grid().CurrentNight);
    EXPECT_NE(run("object 3.3").find(R"("anim":"Fondu")"), std::string::npos);
    // The last two digits are the opacity: hexadecimal 40 is 64 of 255, about a quarter.
    EXPECT_NE(run("object 3.3").find(R"("color":"#FFFFFF40")"), std::string::npos) << "faded cells lose their colour";
    EXPECT_NE(run("object Background").find(R"("anim":"BackGroundFondu")"), std::string::npos);

    // A second move, in yellow from the same cell, is what ends the night; the wait after it
    // leaves time for the fade back.
    select(3);
    tapCell(0, 0);
    ASSERT_GT(framesUntilPlayable(), 0);
    run("wait 0.6");
    EXPECT_FALSE(grid().CurrentNight) << "the next move brings the day back";
    EXPECT_NE(run("object 3.3").find(R"("anim":"UnFondu")"), std::string::npos);
    EXPECT_NE(run("object 3.3").find(R"("color":"#FFFFFFFF")"), std::string::npos);
    EXPECT_NE(run("object Background").find(R"("anim":"BackGroundUnFondu")"), std::string::npos);
}
