// Win, loss, the progress record, the level-3 failure count and levels that cannot be built.
#include "grid_fixture.h"

#include "scene_base/values.h"

using test::GridFixture;

namespace {
// Only cell 0.0 is blue, so one red move there leaves a single colour.
const char* kOneMoveWin = "RRRRRR\nRRRRRR\nRRRRRR\nRRRRRR\nRRRRRR\nBRRRRR\n";
// Red on 0.0 still leaves the green cell 1.0, so with a budget of 1 the level can't be won.
const char* kNotInOne = "RRRRRR\nRRRRRR\nRRRRRR\nRRRRRR\nRRRRRR\nBGRRRR\n";
}  // namespace

TEST_F(GridFixture, AGridOfOneColourAfterTheLastMoveIsAWin) {
    levels({{kOneMoveWin, 1}});
    play(1);
    select(2);
    tapCell(0, 0);
    ASSERT_GT(framesUntilPlayable(), 0);
    EXPECT_TRUE(grid().Win);
    EXPECT_FALSE(grid().Loose);
    // The winning move also uses up the budget, so this pins the order of the two outcomes: one
    // colour wins even with no move left.
    EXPECT_EQ(grid().NbreDeCoups, 0);
    EXPECT_NE(run("object NbreCoups").find(R"("sprite":"Valid")"), std::string::npos);
    run("wait 0.5");
    EXPECT_NE(run("object CanvasQuit/GameWin").find(R"("anim":"NewWinAnim")"), std::string::npos);
    EXPECT_NE(run("object CanvasQuit/GameWin/Bot/ButtonShare").find("ShareFBFonduWinScreen"), std::string::npos);
    // The sounds of the move are taken off first, leaving just the celebration's splashes for the
    // exact comparison.
    run("sounds");
    run("wait 1.8");
    EXPECT_EQ(run("sounds"), std::string(R"({"sounds":[)") +
                                 R"({"clip":"Blob_Sound","source":"Grid","volume":3.0},)"
                                 R"({"clip":"Blob_Sound","source":"Grid","volume":3.0},)"
                                 R"({"clip":"Blob_Sound","source":"Grid","volume":3.0},)"
                                 R"({"clip":"Blob_Sound","source":"Grid","volume":3.0},)"
                                 R"({"clip":"Blob_Sound","source":"Grid","volume":3.0}]})")
        << "the celebration: five splashes";
    tapCell(1, 1);
    EXPECT_FALSE(grid().CanChange) << "taps are refused after a win";
}

TEST_F(GridFixture, ALevelIsLostWhenNoMoveIsLeftAndTheDefeatPanelOpens) {
    levels({{kNotInOne, 1}});
    play(1);
    select(2);
    tapCell(0, 0);
    ASSERT_GT(framesUntilPlayable(), 0);
    EXPECT_TRUE(grid().Loose);
    EXPECT_EQ(engine->log().all().back(), "35-0-0-0-1") << "red, white, blue, yellow, green";
    EXPECT_NE(run("object NbreCoups").find(R"("sprite":"Croix")"), std::string::npos);
    EXPECT_EQ(shared::ColorSelected(), 0);
    // The two waits bracket the panel's delay: nothing after 0.45 s, open by 0.55 s.
    run("wait 0.45");
    EXPECT_EQ(run("object CanvasQuit/GameOver").find("NewLooseAnim"), std::string::npos);
    run("wait 0.1");
    EXPECT_NE(run("object CanvasQuit/GameOver").find(R"("anim":"NewLooseAnim")"), std::string::npos);
    // A loss leaves the record exactly as the fixture wrote it.
    EXPECT_EQ(plain.getString("AvancementTest"), R"({"Data":[1,0,0,0,0,0,0,0]})");
}

TEST_F(GridFixture, AWinRaisesTheChaptersProgressAndMayOpenTheNext) {
    struct Case {
        // The chapter is a zero-based index into Data. A win raises the entry only when it equals
        // the level: level 5 turns 5 into "6", level 3 leaves 6 alone. Entries may be numbers or
        // strings, and the changed ones are written as strings.
        int chapter, level;
        const char* before;
        const char* after;
        // True whenever the record changed. Levels 19 and 40 also set the next chapter from 0 to
        // "1"; level 25 leaves a next chapter at 7 untouched, and chapter 7 has none after it.
        bool unlockAnim;
    } cases[] = {
        {2, 5, R"({"Data":[41,41,5,0,0,0,0,0]})", R"({"Data":[41,41,"6",0,0,0,0,0]})", true},
        {2, 3, R"({"Data":[41,41,6,0,0,0,0,0]})", R"({"Data":[41,41,6,0,0,0,0,0]})", false},
        {0, 19, R"({"Data":[19,0,0,0,0,0,0,0]})", R"({"Data":["20","1",0,0,0,0,0,0]})", true},
        {0, 25, R"({"Data":[25,7,0,0,0,0,0,0]})", R"({"Data":["26",7,0,0,0,0,0,0]})", true},
        {7, 19, R"({"Data":[41,41,41,41,41,41,41,19]})", R"({"Data":[41,41,41,41,41,41,41,"20"]})", true},
        {4, 40, R"({"Data":[41,41,41,41,"40",0,0,0]})", R"({"Data":[41,41,41,41,"41","1",0,0]})", true},
    };
    // Forty levels are needed because the highest case plays level 40.
    std::vector<std::pair<std::string, int>> boards(40, {kOneMoveWin, 1});
    levels(boards);
    for (const auto& c : cases) {
        plain.setString("AvancementTest", c.before);
        // The flag is shared state that outlives a scene, so without the reset a case that expects
        // false would see the true of the case before.
        shared::CanUnlockAnim = false;
        play(c.level, "T", c.chapter);
        select(2);
        tapCell(0, 0);
        run("wait 1");
        EXPECT_TRUE(grid().Win);
        EXPECT_EQ(plain.getString("AvancementTest"), c.after) << c.chapter << "/" << c.level;
        EXPECT_EQ(shared::CanUnlockAnim(), c.unlockAnim) << c.chapter << "/" << c.level;
        EXPECT_TRUE(shared::AnimationLevelSelection());
    }
}

TEST_F(GridFixture, LevelThreeOfTheFirstChapterCountsItsFailuresAndAWinAtThreeClearsThem) {
    levels({{kNotInOne, 1}, {kNotInOne, 1}, {kNotInOne, 1}});
    for (int attempt = 1; attempt <= 2; ++attempt) {
        play(3);
        select(2);
        tapCell(0, 0);
        run("wait 1");
        EXPECT_EQ(plain.getInt("Nbre_Echec_Level_3"), attempt);
    }
    play(2);  // another level does not count
    select(2);
    tapCell(0, 0);
    run("wait 1");
    EXPECT_EQ(plain.getInt("Nbre_Echec_Level_3"), 2);

    // The tutorial accepts red on a centre cell only.
    const char* kCentreWin = "RRRRRR\nRRRRRR\nRRRRRR\nRRBRRR\nRRRRRR\nRRRRRR\n";
    // This replaces all three boards, so level 3 can now be won in one move.
    levels({{kOneMoveWin, 1}, {kOneMoveWin, 1}, {kCentreWin, 1}});
    // The count is set straight to 3 and must be there before the scene loads, since the tutorial
    // has started by the time play begins.
    plain.setInt("Nbre_Echec_Level_3", 3);
    play(3);
    EXPECT_TRUE(grid().PlayTuto) << "the third failure starts the tutorial";
    select(2);
    tapCell(2, 2);
    run("wait 1");
    EXPECT_TRUE(grid().Win);
    EXPECT_EQ(plain.getInt("Nbre_Echec_Level_3"), 0);
}

TEST_F(GridFixture, ALevelThatCannotBeBuiltIsReportedAndPlayNeverBegins) {
    levels({{kOneMoveWin, 1}});
    // Entry numbers in the log count from zero: "x" is entry 2 of level 1 and "5" is entry 0 of
    // level 2. Level 3 is a string and not a list, so it is reported as missing.
    resources.texts["Bad"] = R"({"Levels":{"1":["1","1","x"],"2":["5","1"],"3":"no"}})";
    resources.texts["NotJson"] = "{";
    // An entry nested far deeper than any stack walk survives.
    resources.texts["Deep"] = R"({"Levels":{"1":["1",)" + std::string(60000, '[') + std::string(60000, ']') + "]}}";
    struct Case {
        const char* chapter;
        int level;
        const char* logPart;
    } cases[] = {
        {"Missing", 1, "no resource named \"Missing\""},
        {"T", 9, "no level \"9\""},
        {"Bad", 1, "entry 2"},
        {"Bad", 2, "entry 0"},
        {"Bad", 3, "no level \"3\""},
        {"NotJson", 1, "not a JSON object"},
        {"Deep", 1, "nested deeper than 64 levels"},
    };
    for (const auto& c : cases) {
        static_cast<void>(engine->log().take());  // only the lines of this case
        secure.setString("JsonResource", c.chapter);
        plain.setString("CurrentLevel", std::to_string(c.level));
        // The scene is started by hand because play() asserts that the game begins, which must not
        // happen here.
        run("scene Game");
        // Play would begin 1.1 s after the scene starts, so 1.5 s is long enough to show that it
        // doesn't.
        run("wait 1.5");
        EXPECT_FALSE(grid().GameBegin) << c.chapter << c.level;
        EXPECT_EQ(engine->findByName("0.0"), nullptr) << "no half-built grid";
        auto log = engine->log().take();
        ASSERT_FALSE(log.empty());
        EXPECT_NE(log.back().find("Level " + std::to_string(c.level) + " of resource \"" + c.chapter + "\""),
                  std::string::npos)
            << log.back();
        EXPECT_NE(log.back().find(c.logPart), std::string::npos) << log.back();
        // The notice is in French because this fixture, unlike the one for hints, sets up no
        // English texts.
        EXPECT_EQ(run("notices"), R"({"notices":["Ce niveau ne peut pas être chargé."]})");
    }
}

TEST_F(GridFixture, ABudgetEntryOutsideOneToSixLeavesNoMoveAndTheFirstMoveLoses) {
    levels({{kNotInOne, 0}});
    play(1);
    EXPECT_EQ(grid().NbreDeCoups, 0);
    // The move is still accepted with a budget of 0, and since green remains on 1.0 afterwards it
    // ends in a loss.
    select(2);
    tapCell(0, 0);
    run("wait 1");
    EXPECT_TRUE(grid().Loose);
}
