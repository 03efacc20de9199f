// The level-3 tutorial: Renaud's lines and pauses over the grid, the taps the grid
// accepts at each step, and the palette handing over one colour at a time.
#include "grid_fixture.h"

#include "platform/file_resources.h"
#include "scene_base/values.h"

#include <nlohmann/json.hpp>

#include <map>

using test::GridFixture;

namespace {

// Puts the real level 3, its solution and the English lines into the grid fixture's resources, and
// adds helpers that play the tutorial's rhythm of lines, taps and pauses.
struct Tutorial : GridFixture {
    plat::FileResources shipped;
    void SetUp() override {
        GridFixture::SetUp();
        resources.texts["A"] = *shipped.load("A");
        // These are copies in the test's own resources, so one test can replace the language table
        // without touching the shipped file.
        resources.texts["SolA"] = *shipped.load("SolA");
        resources.texts["lang.en"] = *shipped.load("lang.en");
        // The banner is checked against English words, so the language has to be fixed.
        platform.language = "English";
    }
    void startLevel3(int failures) {
        // The loss count is stored before play because it decides, as the scene starts, whether
        // the tutor comes and which colours are open.
        plain.setInt("Nbre_Echec_Level_3", failures);
        shared::LevelPresentationCurrent = "3";
        play(3, "A", 0);
    }
    std::string banner() {
        auto* t = engine->find("Text_Bandeau");
        // A missing banner gives a readable text, so a failed check prints it and no null object
        // is followed.
        return t ? t->get<eng::Text>()->text : std::string("(no banner)");
    }
    bool active(const std::string& path) {
        return run("object " + path).find(R"("active":true)") != std::string::npos;
    }
    bool interactable(const char* button) {
        return run(std::string("object ") + button).find(R"("interactable":true)") != std::string::npos;
    }
    // Taps anywhere (the tutor reads any press) and lets the tap delay pass.
    void tapThrough() {
        run("tap 0 -7");
        // Just over the one second during which a tap after another is ignored.
        run("wait 1.05");
    }
    // Plays a tutorial step's move and lets its end-of-move test and follow-up pass.
    void move(int colour, int c, int r) {
        select(colour);
        tapCell(c, r);
        // The veil is looked up after the tap and may be missing, as when the tutor has left,
        // hence the null test in the loop.
        auto* veil = engine->find("Voile_Bleu");
        for (int n = 0; n < 120; ++n) {
            // A move is over when the grid's flags are down and either play is back or the veil is
            // up. Play alone would not do: after a tutorial move Renaud may hold it, and the loop
            // would run to its limit.
            if (!grid().waitwin && !grid().CanChange && !grid().EndAnim &&
                (shared::CanPlay() || (veil && veil->activeInHierarchy())))
                break;
            run("frames 1");
        }
        run("wait 0.15");
    }
    // Renaud shows these lines over the veil, one per tap, then gives play back.
    void explained(std::initializer_list<const char*> lines) {
        EXPECT_TRUE(active("Voile_Bleu")) << "Renaud comes back";
        EXPECT_FALSE(shared::CanPlay());
        // The banner takes 1.5 s to come and taps open 2 s later, so 3.5 s and a small margin.
        run("wait 3.55");
        bool first = true;
        for (const char* line : lines) {
            // The first line is already up after the wait, so a tap is needed only before the
            // later ones.
            if (!first) tapThrough();
            first = false;
            EXPECT_NE(banner().find(line), std::string::npos) << banner();
        }
        // One more tap leaves the last line for the pause, which lowers the veil and reopens play.
        run("tap 0 -7");
        run("wait 0.85");
        EXPECT_TRUE(shared::CanPlay());
        EXPECT_FALSE(active("Voile_Bleu"));
    }
};

}  // namespace

// Follows the whole tutorial in order: three lines, a pause, the red move, two lines, the blue
// move, two lines, the yellow move and the win.
TEST_F(Tutorial, RenaudSpeaksThenPausesAndTheExpectedTapsWinTheLevel) {
    startLevel3(3);
    auto& g = grid();
    ASSERT_TRUE(g.PlayTuto);
    EXPECT_FALSE(shared::CanPlay()) << "play waits while Renaud speaks";
    EXPECT_NE(banner().find("tricky"), std::string::npos) << banner();
    EXPECT_TRUE(active("Voile_Bleu"));
    EXPECT_EQ(run("press PaletteRouge").find(R"("accepted":true)"), std::string::npos) << "the veil covers the palette";
    run("wait 1.0");
    EXPECT_EQ(shared::HelpDialogue(), 2);
    run("wait 1.5");
    tapThrough();
    EXPECT_NE(banner().find("four white cubes"), std::string::npos) << banner();
    tapThrough();
    EXPECT_NE(banner().find("red ring"), std::string::npos) << banner();
    run("tap 0 -7");  // line 4 is the pause
    run("wait 0.85");
    EXPECT_TRUE(shared::CanPlay());
    EXPECT_FALSE(active("Voile_Bleu"));
    EXPECT_EQ(shared::HelpDialogue(), 4) << "the tutor stays on the pause line";

    EXPECT_TRUE(interactable("PaletteRouge"));
    for (const char* b : {"PaletteBleu", "PaletteJaune", "PaletteVert", "PaletteBlanche"}) EXPECT_FALSE(interactable(b)) << b;
    // Each right move is followed by the next step's explanation, then play again.
    move(2, 2, 2);
    // The step counter starts at 1, so 2 is the blue step. The palette moves on with it: red
    // closes as blue opens.
    EXPECT_EQ(shared::Coup_En_Cours(), 2);
    EXPECT_EQ(tag(1, 2), "Rouge") << "the centre joined the red ring";
    EXPECT_TRUE(interactable("PaletteBleu"));
    EXPECT_FALSE(interactable("PaletteRouge"));
    EXPECT_EQ(shared::ColorSelected(), 0) << "the colour is cleared after each tutorial move";
    explained({"only gives you blue", "red patch turns blue"});
    move(1, 2, 1);
    EXPECT_EQ(shared::Coup_En_Cours(), 3);
    EXPECT_TRUE(interactable("PaletteJaune"));
    EXPECT_FALSE(interactable("PaletteBleu"));
    explained({"Last move", "All that blue"});
    // The winning move has no next step to explain, so a plain wait is enough to let it end.
    select(3);
    tapCell(0, 1);
    run("wait 1");
    EXPECT_TRUE(g.Win);
    EXPECT_EQ(plain.getInt("Nbre_Echec_Level_3"), 0) << "the win resets the failure count";
}

TEST_F(Tutorial, SixWrongTapsWithAColourBringTheStepsLinesBack) {
    startLevel3(3);
    run("wait 2.6");
    tapThrough();
    tapThrough();
    run("tap 0 -7");
    run("wait 0.85");
    ASSERT_TRUE(shared::CanPlay());
    // Picked once for all six taps: a refused tap plays no move, so the colour is not cleared.
    select(2);
    for (int n = 1; n <= 6; ++n) {
        tapCell(0, 1);  // a blue cell: not the red step's tap
        EXPECT_EQ(tag(0, 1), "Bleu") << "a wrong tap moves nothing";
        // The counter goes 1 to 5, then the sixth tap sets it back to 0, closes play and calls the
        // lines back.
        EXPECT_EQ(grid().Coup_Jouer, n == 6 ? 0 : n);
        EXPECT_EQ(shared::CanPlay(), n < 6) << n;
    }
    EXPECT_NE(banner().find("four white cubes"), std::string::npos) << "line 2 again: " << banner();
    EXPECT_TRUE(active("Voile_Bleu"));
    run("wait 3.55");
    tapThrough();
    EXPECT_NE(banner().find("red ring"), std::string::npos) << banner();
    run("tap 0 -7");
    run("wait 0.85");
    EXPECT_TRUE(shared::CanPlay());
    // The repeat goes over the lines but leaves the tutorial on its red step.
    EXPECT_EQ(shared::Coup_En_Cours(), 1);
}

TEST_F(Tutorial, ATapWithNoColourPickedBringsRenaudBackAtOnceToSayWhichToPick) {
    startLevel3(3);
    run("wait 2.6");
    tapThrough();
    EXPECT_NE(banner().find("pick it"), std::string::npos) << "line 2 says how: " << banner();
    tapThrough();
    run("tap 0 -7");
    run("wait 0.85");
    ASSERT_TRUE(shared::CanPlay());
    // Cell 2.2 is a right one for the red step, so the missing colour must be the sole reason for
    // the refusal.
    ASSERT_EQ(shared::ColorSelected(), 0);
    tapCell(2, 2);  // the right cube, but nothing picked: the tap is refused
    EXPECT_EQ(tag(2, 2), "Blanc");
    EXPECT_FALSE(shared::CanPlay());
    EXPECT_TRUE(active("Voile_Bleu"));
    EXPECT_NE(banner().find("four white cubes"), std::string::npos) << "line 2 again: " << banner();
    // This tap is not counted among the six wrong ones; it brings the lines back by itself.
    EXPECT_EQ(grid().Coup_Jouer, 0);
}

TEST_F(Tutorial, ARepeatAtTheYellowStepShowsItsOwnLines) {
    startLevel3(3);
    run("wait 2.6");
    tapThrough();
    tapThrough();
    run("tap 0 -7");
    run("wait 0.85");
    // Other cells than in the full run above, 3.3 for 2.2 and then 1.3 for 2.1: a step accepts
    // different cubes of its patch.
    move(2, 3, 3);
    explained({"only gives you blue", "red patch turns blue"});
    move(1, 1, 3);
    explained({"Last move", "All that blue"});
    ASSERT_EQ(shared::Coup_En_Cours(), 3);
    // Yellow alone is offered and every cell it may not take is yellow already, so no
    // press leads a player there: a colour left selected is what the table reacts to.
    run("value PaletteButtons.ColorSelected 1");
    for (int n = 0; n < 6; ++n) tapCell(0, 0);
    EXPECT_FALSE(shared::CanPlay());
    EXPECT_NE(banner().find("Last move"), std::string::npos) << "line 8: " << banner();
    EXPECT_EQ(shared::HelpDialogue(), 8);
    run("wait 2.6");
    EXPECT_EQ(shared::HelpDialogue(), 9);
}

TEST_F(Tutorial, AReplayStartsTheTutorialAtItsFirstStep) {
    // The step is shared state that outlives a scene, so a new start has to set it back to 1
    // itself.
    shared::Coup_En_Cours = 2;  // left at the blue step by a player who quit
    startLevel3(3);
    EXPECT_EQ(shared::Coup_En_Cours(), 1);
    EXPECT_TRUE(interactable("PaletteRouge"));
    EXPECT_FALSE(interactable("PaletteBleu"));
}

TEST_F(Tutorial, TheLevelIsWinnableAtEveryCountOfLosses) {
    // Counts on both sides of the limit: the tutor stays away at 0 and 2 losses and comes from 3
    // on.
    for (int failures : {0, 2, 3, 4, 7}) {
        SCOPED_TRACE(failures);
        startLevel3(failures);
        const bool tutor = failures >= 3;
        EXPECT_EQ(grid().PlayTuto, tutor);
        if (tutor) {
            // Past the third loss red is offered alone, so the tutor must hand over the rest.
            run("wait 2.5");
            tapThrough();
            tapThrough();
            run("tap 0 -7");
            run("wait 0.85");
        }
        ASSERT_TRUE(shared::CanPlay());
        move(2, 2, 2);
        // Without the tutor nothing is explained and play is already back, so the next move
        // follows directly.
        if (tutor) explained({"only gives you blue", "red patch turns blue"});
        move(1, 2, 1);
        if (tutor) explained({"Last move", "All that blue"});
        select(3);
        tapCell(0, 1);
        run("wait 1");
        EXPECT_TRUE(grid().Win);
        // A win clears the count when the tutor was there; otherwise it stays, so 2 losses remain
        // 2.
        EXPECT_EQ(plain.getInt("Nbre_Echec_Level_3"), tutor ? 0 : failures);
    }
}

TEST_F(Tutorial, WithoutItsLinesTheTutorLeavesAndPlayGoesOn) {
    // A table with one unrelated entry: the tutor finds none of his lines in it.
    resources.texts["lang.en"] = R"([["game.qui.yes","Yes"]])";
    startLevel3(3);
    EXPECT_TRUE(shared::CanPlay());
    EXPECT_EQ(engine->find("Help"), nullptr);
    // Runs without a veil to look for, so here the end of the move is seen through play being
    // open.
    move(2, 3, 2);
    EXPECT_EQ(shared::Coup_En_Cours(), 2) << "the tutorial's steps go on without him";
    select(1);
    for (int n = 0; n < 6; ++n) tapCell(0, 0);  // a yellow corner: not the blue step's tap
    EXPECT_EQ(grid().Coup_Jouer, 0) << "the sixth wrong tap asked for a repeat";
    EXPECT_TRUE(shared::CanPlay()) << "with the tutor gone a repeat leaves play up";
}

TEST_F(Tutorial, TapsAreRefusedDuringTheDelaysAndTheHandShowsAfterThem) {
    // Sets up what startLevel3 does but issues the scene command directly, so the frames counted
    // below start with the scene.
    plain.setInt("Nbre_Echec_Level_3", 3);
    shared::LevelPresentationCurrent = "3";
    secure.setString("JsonResource", "A");
    plain.setString("CurrentLevel", "3");
    run("scene Game");
    auto* tutor = engine->find("Help");
    auto canClick = [&] { return run("field Help Help_Renaud_InGame.CanClick").find("true") != std::string::npos; };
    // The banner comes 1.5 s after the start, taps 2 s after it, the hint 1 s after that.
    double opened = -1, hinted = -1;
    for (int f = 1; f <= 300; ++f) {
        run("frames 1");
        if (opened < 0 && canClick()) opened = engine->time().time;
        if (hinted < 0 && active("Help/Main")) hinted = engine->time().time;
        // Frame 150 is 2.5 s in: the banner is up since 1.5 s, but taps stay closed until 3.5 s.
        if (f == 150) {
            run("tap 0 -7");
            EXPECT_EQ(shared::HelpDialogue(), 2) << "a tap before taps open is ignored";
        }
    }
    ASSERT_NE(tutor, nullptr);
    // 1.5 + 2 = 3.5 s for the taps and 1 s more for the hint, each within two frames.
    EXPECT_NEAR(opened, 3.5, 2.0 / 60);
    EXPECT_NEAR(hinted, 4.5, 2.0 / 60);
    run("tap 0 -7");
    EXPECT_EQ(shared::HelpDialogue(), 3);
    EXPECT_FALSE(active("Help/Main"));
    run("wait 0.9");
    run("tap 0 -7");
    EXPECT_EQ(shared::HelpDialogue(), 3) << "a tap within 1 s of the last is ignored";
    // 0.9 + 0.15 = 1.05 s since the accepted tap. That this is enough shows that the ignored tap
    // did not restart the delay.
    run("wait 0.15");
    run("tap 0 -7");
    EXPECT_EQ(shared::HelpDialogue(), 4);
}

// Checks the line tables themselves, since the tutor's pauses come from marker texts stored among
// his lines.
TEST_F(Tutorial, RenaudsLinesFitTheBannerAndPauseWhereTheStepsChange) {
    for (const char* table : {"lang.en", "lang.fr"}) {
        SCOPED_TRACE(table);
        auto doc = nlohmann::json::parse(*shipped.load(table));
        std::map<std::string, std::string> texts;
        // Entries are pairs of key and text; the map makes them searchable by key.
        for (const auto& entry : doc) texts[entry[0].get<std::string>()] = entry[1].get<std::string>();
        for (int n = 1; n <= 11; ++n) {
            const std::string key = "game.dialogue.helpig.1." + std::to_string(n);
            ASSERT_TRUE(texts.count(key)) << key;
            const std::string& text = texts[key];
            // The pauses split the lines by step: 1 to 3 before red, 5 and 6 before blue, 8 and 9
            // before yellow, and 11 ends the talk.
            const char* marker = n == 11 ? "END" : (n == 4 || n == 7 || n == 10) ? "PAUSE" : nullptr;
            if (marker) {
                EXPECT_EQ(text, marker) << key;
                continue;
            }
            std::size_t characters = 0;
            // Counts characters and not bytes: UTF-8 continuation bytes have 10 as their top bits
            // and are skipped, so an accented letter of two bytes counts once.
            for (unsigned char ch : text) characters += (ch & 0xC0) != 0x80;
            EXPECT_LE(characters, 115u) << key;
            // A spoken line equal to a marker would stop the talk in the middle of a step.
            EXPECT_NE(text, "PAUSE");
            EXPECT_NE(text, "END");
        }
        EXPECT_FALSE(texts.count("game.dialogue.helpig.1.12")) << "nothing after the end";
        EXPECT_TRUE(texts.count("game.hint.unavailable"));
    }
}
