// The chapter map and the level selection, driven through the simulator.
#include "engine/primitives.h"
#include "scene_base/values.h"
#include "story/level_selection.h"
#include "support/sim_test.h"

namespace {

// Reaches the level selection's objects by level number, 1 to 40 within the chapter. Each call
// looks the object up afresh, so the helpers stay valid after a scene is reloaded, but `sprite`
// and `labelOf` dereference the result and need the level selection to be loaded.
struct Story : test::SimTest {
    eng::GameObject* level(int n) {
        return engine->find("CanvasLevels/Panel/ScrollView/Content/Levels/" + std::to_string(n));
    }
    // The marker lies over a level that is still locked and plays the unlocking animation when the
    // level opens.
    eng::GameObject* marker(int n) {
        return engine->find("CanvasLevels/Panel/ScrollView/Content/Levels/AnimsUnlock/" + std::to_string(n));
    }
    std::string sprite(int n) { return level(n)->get<eng::Image>()->sprite; }
    std::string labelOf(int n) { return level(n)->find("Text")->get<eng::Text>()->text; }
};

}  // namespace

TEST_F(Story, ANewPlayerCanOnlyOpenTheFirstChapter) {
    plain.setString("AvancementTest", R"({"Data":[1,0,0,0,0,0,0,0]})");
    run("scene quartiers");
    // Both arrays follow the order of the chapters in the saved record. The first dark sprite is
    // empty because the first chapter is open and the loop skips its sprite.
    const char* districts[] = {"BlueSquare", "SparksHouse", "PumpKin", "ChapitreCrunch",
                               "ChapitreWinter", "MaliciousBoat", "RedIsland", "RockyCastle"};
    const char* dark[] = {"", "SparksBlack", "PumpkinBlack", "ToffeeBlack", "FrozenBlack", "MaliciousBlack",
                          "RedIslandBlack", "RockyBlack"};
    for (int i = 0; i < 8; ++i) {
        auto* d = engine->find(districts[i]);
        ASSERT_NE(d, nullptr) << districts[i];
        EXPECT_EQ(d->get<eng::Button>()->interactable, i == 0) << districts[i];
        if (i > 0) {
            EXPECT_EQ(d->get<eng::Image>()->sprite, dark[i]);
        }
    }
    EXPECT_EQ(shared::currentChapitre(), "quartiers");

    // Any start on a chapter opens it, so the second opens at "1" even though it is written as
    // text, while the third stays closed at 0.
    plain.setString("AvancementTest", R"({"Data":[20,"1",0,0,0,0,0,0]})");
    run("scene quartiers");
    EXPECT_TRUE(engine->find("SparksHouse")->get<eng::Button>()->interactable) << "a text element opens as well";
    EXPECT_FALSE(engine->find("PumpKin")->get<eng::Button>()->interactable);
}

TEST_F(Story, AChapterPressRecordsTheChapterAndIgnoresFurtherPresses) {
    plain.setString("AvancementTest", R"({"Data":[41,41,5,0,0,0,0,0]})");
    // A leftover chapter, put there so that the check below shows the map really clears it.
    secure.setString("JsonResource", "A");
    run("scene quartiers");
    EXPECT_EQ(secure.getString("JsonResource"), "") << "the map clears the chapter being played";
    run("press PumpKin");
    // Were this second press accepted, the chapter would be 0 and its letter "A" instead of 2 and
    // "C".
    run("press BlueSquare");
    EXPECT_EQ(shared::SceneNumber(), 2);
    EXPECT_EQ(secure.getString("JsonResource"), "C");
    EXPECT_EQ(shared::currentChapitre(), "LevelSelection");
    // The districts share one animation, so the pumpkin's plays under the blue square's name.
    EXPECT_NE(run("object PumpKin").find(R"("anim":"BlueSquareRebond")"), std::string::npos);
    run("wait 0.6");
    run("frames 1");
    EXPECT_EQ(engine->activeScene(), "LevelSelection");
    EXPECT_NE(engine->find("PanneauC"), nullptr);
    EXPECT_TRUE(engine->find("PanneauC")->activeSelf()) << "the chapter's sign shows";
    EXPECT_FALSE(engine->find("PanneauA")->activeSelf());
}

TEST_F(Story, TheTwoPlayerButtonOpensTheTwoPlayerMenu) {
    plain.setString("AvancementTest", R"({"Data":[1,0,0,0,0,0,0,0]})");
    run("scene quartiers");
    run("press MultiPlayer");
    // An empty list shows that the button opens the menu without putting up a notice instead.
    EXPECT_EQ(run("notices"), R"({"notices":[]})");
    EXPECT_TRUE(runUntilScene("MultiMain", 0.2));
}

TEST_F(Story, TheLevelButtonsShowDoneNextAndLockedLevelsAndScrollToTheNext) {
    // `p` is the level to play next, so levels below it are won; `scroll` runs from 1 at the top
    // of the list to 0 at the bottom.
    struct Case {
        int chapter, p;
        float scroll;
    } cases[] = {{0, 1, 1.f}, {0, 13, 0.55f}, {1, 25, 0.15f}, {2, 41, 0.f}};
    for (const auto& c : cases) {
        std::string data = "[41,41,41,0,0,0,0,0]";
        // Each element takes two digits and a comma, so chapter c starts at character 1 + 3c.
        // Chapter 1 at level 25 overwrites characters 4 and 5 and gives [41,25,41,...]; level 1 is
        // written as 01. A template with elements of another width would break this.
        data[1 + 3 * c.chapter] = static_cast<char>('0' + c.p / 10);
        data[2 + 3 * c.chapter] = static_cast<char>('0' + c.p % 10);
        plain.setString("AvancementTest", std::string(R"({"Data":)") + data + "}");
        shared::SceneNumber = c.chapter;
        run("scene LevelSelection");
        // With p at 41 all forty levels are won: no button is the next one and no marker shows.
        for (int n = 1; n <= 40; ++n) {
            std::string expected = n < c.p ? "LevelDone" : n == c.p ? "LevelNext" : "LevelLocked";
            EXPECT_EQ(sprite(n), expected) << "p " << c.p << " level " << n;
            EXPECT_EQ(level(n)->get<eng::Button>()->interactable, n <= c.p) << "p " << c.p << " level " << n;
            EXPECT_EQ(marker(n)->activeSelf(), n > c.p) << "p " << c.p << " level " << n;
        }
        auto* view = engine->find("CanvasLevels/Panel/ScrollView")->get<eng::ScrollView>();
        EXPECT_FLOAT_EQ(view->normalizedPosition.y, c.scroll) << "p " << c.p;
    }
    // Still the last case, chapter 2: labels run on across chapters of forty levels, so level 20
    // reads 2 × 40 + 20 = 100 and level 1 reads 81.
    EXPECT_EQ(labelOf(20), "100");
    // This 100 is a font size, not the label's number; the two-digit label below must have a
    // different size.
    EXPECT_EQ(level(20)->find("Text")->get<eng::Text>()->fontSize, 100);
    EXPECT_EQ(labelOf(1), "81");
    EXPECT_NE(level(1)->find("Text")->get<eng::Text>()->fontSize, 100);
}

TEST_F(Story, AfterAWinThatAdvancedTheChapterTheNextLevelUnlocksAndAPieceFliesToTheCounter) {
    plain.setString("AvancementTest", R"({"Data":[8,0,0,0,0,0,0,0]})");
    // Both flags are needed for the news of a win: the replay at the end of this test raises only
    // this one and gets neither the unlock nor the flying piece.
    shared::AnimationLevelSelection = true;
    shared::CanUnlockAnim = true;
    run("scene LevelSelection");
    EXPECT_EQ(sprite(8), "LevelNext");
    EXPECT_NE(run("object CanvasLevels/Panel/ScrollView/Content/Levels/AnimsUnlock/8").find("UnlockLevelAnim"),
              std::string::npos);
    // Level 8 is next, so seven are won and the counter starts at 6. A missing component gives -1,
    // which fails the check instead of crashing the test.
    EXPECT_EQ(engine->findComponent("Pieces") ? static_cast<game::Pieces*>(engine->findComponent("Pieces"))->TotalPieces : -1, 6)
        << "the counter starts one below the total";
    // Lowered as soon as the screen starts, so the same win is not announced twice; the other flag
    // stays up until the marker has gone.
    EXPECT_FALSE(shared::AnimationLevelSelection());
    // 1.4 s and then 1.6 s bracket the moment at which the marker goes.
    run("wait 1.4");
    EXPECT_TRUE(marker(8)->activeSelf());
    run("wait 0.2");
    EXPECT_FALSE(marker(8)->activeSelf()) << "the marker goes 1.5 s after the screen starts";
    EXPECT_FALSE(shared::CanUnlockAnim());
    run("wait 3");
    EXPECT_EQ(static_cast<game::Pieces*>(engine->findComponent("Pieces"))->TotalPieces, 7)
        << "the piece completes the counter";
    EXPECT_EQ(engine->findByName("MoovePieceAnim"), nullptr);

    shared::AnimationLevelSelection = true;  // a replayed level: no unlock
    run("scene LevelSelection");
    EXPECT_EQ(static_cast<game::Pieces*>(engine->findComponent("Pieces"))->TotalPieces, 7);
    EXPECT_FALSE(marker(8)->activeSelf());
}

TEST_F(Story, OnlyTheFirstOfTwoQuickLevelPressesLaunchesAndTheSignCarriesTheShownNumber) {
    plain.setString("AvancementTest", R"({"Data":[41,5,0,0,0,0,0,0]})");
    shared::SceneNumber = 1;
    run("scene LevelSelection");
    // The level buttons launch nothing in their first 0.2 s, so the presses have to come after
    // that.
    run("wait 0.3");
    run("press CanvasLevels/Panel/ScrollView/Content/Levels/3");
    run("press CanvasLevels/Panel/ScrollView/Content/Levels/2");
    // Level 3 of the second chapter reads 40 + 3 = 43; had the second press won, it would read 42.
    EXPECT_EQ(shared::LevelPresentationCurrent(), "43");
    run("wait 0.5");
    // The saved level is counted within its chapter, unlike the number on the sign.
    EXPECT_EQ(plain.getString("CurrentLevel"), "3");
    EXPECT_NE(run("object CanvasQuitLevel/Level").find(R"("anim":"LaunchLevelPanneau")"), std::string::npos);
    EXPECT_NE(run("object CanvasQuitLevel/Level/Nbre").find(R"("text":"43")"), std::string::npos);
    run("wait 0.8");
    EXPECT_EQ(engine->activeScene(), "Game");
    EXPECT_NE(engine->find("CanvasQuitLevel"), nullptr) << "the sign covers the change of scene";
    // The sign has outlived the level selection and now plays its arrival over the new scene,
    // after which it removes itself.
    run("wait 0.8");
    EXPECT_NE(run("object CanvasQuitLevel/Level").find(R"("anim":"LevelPresentation")"), std::string::npos);
    run("wait 1.1");
    EXPECT_EQ(engine->find("CanvasQuitLevel"), nullptr);
}

// The sign outlives the scene change it covers; its panel need not. A panel freed
// while the load is under way leaves the sign's arrival with nothing to play (it was
// holding the freed panel's animator), and the sign still goes as it should.
TEST_F(Story, TheSignsArrivalSurvivesItsPanelBeingFreedDuringTheLoad) {
    plain.setString("AvancementTest", R"({"Data":[41,5,0,0,0,0,0,0]})");
    shared::SceneNumber = 1;
    run("scene LevelSelection");
    run("wait 0.3");
    run("press CanvasLevels/Panel/ScrollView/Content/Levels/3");
    // Long enough for the panel to have started its launch animation, short enough that the game
    // scene has not loaded yet; the panel has to be freed between the two.
    run("wait 0.6");
    ASSERT_NE(run("object CanvasQuitLevel/Level").find(R"("anim":"LaunchLevelPanneau")"), std::string::npos);
    // Only the panel goes. Its parent carries on and must still finish the arrival and remove
    // itself.
    engine->destroy(*engine->find("CanvasQuitLevel/Level"));
    run("wait 0.8");
    EXPECT_EQ(engine->activeScene(), "Game");
    EXPECT_EQ(engine->find("CanvasQuitLevel/Level"), nullptr);
    ASSERT_NE(engine->find("CanvasQuitLevel"), nullptr) << "the sign covers the change of scene";
    run("wait 0.8");  // the arrival's transition is due in here
    run("wait 1.1");
    EXPECT_EQ(engine->find("CanvasQuitLevel"), nullptr) << "the sign goes after its arrival";
    EXPECT_EQ(engine->activeScene(), "Game");
}

TEST_F(Story, APressThatLaunchesNothingGivesTheLockBack) {
    plain.setString("AvancementTest", R"({"Data":[5,0,0,0,0,0,0,0]})");
    run("scene LevelSelection");
    run("press CanvasLevels/Panel/ScrollView/Content/Levels/2");  // before the buttons' 0.2 s delay
    run("frames 2");
    // If the lock stayed taken after a press that came too early, no level could be launched until
    // something else released it.
    EXPECT_TRUE(shared::CanLaunchLevel());
    EXPECT_TRUE(level(2)->get<eng::Button>()->interactable);
    run("wait 0.3");
    // The same press, now past the delay, has to launch, which shows that the lock is usable again
    // and not merely reported as free.
    run("press CanvasLevels/Panel/ScrollView/Content/Levels/2");
    run("wait 0.6");
    EXPECT_EQ(plain.getString("CurrentLevel"), "2");
}

TEST_F(Story, TheBackButtonReturnsToTheMapAndRemovesTheSign) {
    plain.setString("AvancementTest", R"({"Data":[5,0,0,0,0,0,0,0]})");
    run("scene LevelSelection");
    // Checked first so that its absence below means something: this object survives the change to
    // a level, so going back to the map has to remove it explicitly.
    EXPECT_NE(engine->find("CanvasQuitLevel"), nullptr);
    run("press ButtonGestion/Back");
    run("frames 1");
    EXPECT_EQ(engine->activeScene(), "quartiers");
    EXPECT_EQ(engine->find("CanvasQuitLevel"), nullptr);
    EXPECT_EQ(engine->find("ButtonGestion"), nullptr);
}

TEST_F(Story, TheLevelsWonCounterWearsTheStarOfAWonLevelNotADiamond) {
    plain.setString("AvancementTest", R"({"Data":[5,0,0,0,0,0,0,0]})");
    run("scene LevelSelection");
    const std::string counter = run("object CanvasLevels/Pieces");
    EXPECT_NE(counter.find(R"("sprite":"WonCounter")"), std::string::npos) << counter;
    // Level 5 is next, so four levels are won.
    EXPECT_NE(run("object CanvasLevels/Pieces/Text").find(R"("text":"4")"), std::string::npos);
    auto* gestion = static_cast<game::SpritesGestion*>(engine->findComponent("SpritesGestion"));
    // Stops the test here if the component or its piece is missing, since the next line
    // dereferences both.
    ASSERT_TRUE(gestion && gestion->Moove_Piece_Anim);
    EXPECT_EQ(gestion->Moove_Piece_Anim->get<eng::Image>()->sprite, "WonStar") << "the piece that flies to it";
}

TEST_F(Story, TheSettingsMenuClosesWithACrossNotTheHouseThatLeadsHome) {
    plain.setString("AvancementTest", R"({"Data":[5,0,0,0,0,0,0,0]})");
    run("scene LevelSelection");
    run("press ButtonGestion/Settings");
    const std::string close = run("object CanvasQuitLevel/SettingMenu/Close");
    EXPECT_NE(close.find(R"("sprite":"ButtonClose")"), std::string::npos) << close;
    run("press CanvasQuitLevel/SettingMenu/Close");
    EXPECT_FALSE(engine->find("CanvasQuitLevel/SettingMenu")->activeSelf());
    EXPECT_EQ(engine->activeScene(), "LevelSelection");
}

TEST_F(Story, EscapeClosesTheSettingsMenuThenGoesBackScreenByScreenAndOpensNothingOnTheMainMenu) {
    plain.setString("AvancementTest", R"({"Data":[5,0,0,0,0,0,0,0]})");
    run("scene LevelSelection");
    run("wait 0.5");
    // No wait stands between this press and the next, so the menu has to be open and answering
    // within the same step.
    EXPECT_NE(run("press ButtonGestion/Settings").find(R"("accepted":true)"), std::string::npos);
    EXPECT_NE(run("press CanvasQuitLevel/SettingMenu/Privacy").find(R"("accepted":true)"), std::string::npos)
        << "the menu shows, and its buttons answer, the moment it opens";
    // The open menu's blocker lies over the Back button, so a press there cannot leave the screen.
    EXPECT_NE(run("press ButtonGestion/Back").find(R"("why":"covered by CanvasQuitLevel/Blocker")"), std::string::npos);
    // The menu takes Escape before the screen does: the first press only closes it, and the next
    // one leaves the level selection.
    EXPECT_EQ(run("key Escape"), R"({"handled":true,"key":"Escape"})");
    EXPECT_FALSE(engine->find("CanvasQuitLevel/SettingMenu")->activeSelf()) << "closed as its close button does";
    EXPECT_EQ(engine->activeScene(), "LevelSelection");

    const std::pair<const char*, const char*> steps[] = {{"LevelSelection", "quartiers"}, {"quartiers", "MainMenu"}};
    for (auto [from, to] : steps) {
        ASSERT_EQ(engine->activeScene(), from);
        EXPECT_EQ(run("key Escape"), R"({"handled":true,"key":"Escape"})");
        ASSERT_TRUE(runUntilScene(to, 3)) << from;
    }
    // Lets the main menu settle, then waits again after the key, so that a scene change begun late
    // would be caught.
    run("wait 1");
    EXPECT_EQ(run("key Escape"), R"({"handled":false,"key":"Escape"})") << "the main menu has no back";
    run("wait 1");
    EXPECT_EQ(engine->activeScene(), "MainMenu");
}

TEST_F(Story, LeavingTheLevelSelectionRightAfterAWinEndsTheNewsOfTheWin) {
    // Chapter 1 at level 6 (five won), straight after the win of level 5.
    plain.setString("AvancementTest", R"({"Data":[6,0,0,0,0,0,0,0]})");
    // The marker goes 1.5 s after the screen starts, so the player leaves once before the unlock
    // is done and once after it.
    for (double leaveAfter : {0.2, 2.0}) {
        SCOPED_TRACE(leaveAfter);
        shared::CanUnlockAnim = true;
        shared::AnimationLevelSelection = true;
        run("scene LevelSelection");
        // Level 6 is next, so five are won and the counter starts at 4 until the piece arrives.
        EXPECT_EQ(static_cast<game::Pieces*>(engine->findComponent("Pieces"))->TotalPieces, 4) << "the new piece is on its way";
        run("wait " + std::to_string(leaveAfter));
        run("press ButtonGestion/Back");
        ASSERT_TRUE(runUntilScene("quartiers", 2));
        // Entered again without raising the flags: the win is old news now, so the counter shows
        // all five at once and the marker of level 6 has not played its animation.
        run("scene LevelSelection");
        EXPECT_FALSE(shared::CanUnlockAnim());
        EXPECT_EQ(static_cast<game::Pieces*>(engine->findComponent("Pieces"))->TotalPieces, 5) << "counted in full";
        EXPECT_EQ(engine->find(game::SpritesGestion::kMarkers + std::string("6"))->get<eng::Animator>()->plays("UnlockLevelAnim"), 0);
    }
}
