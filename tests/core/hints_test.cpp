// Hints: the pointing hand, the hint's move, the step count, paying for a step on the
// device's balances, and steps that cannot be played.
#include "grid_fixture.h"

#include "platform/file_resources.h"
#include "scene_base/values.h"

using test::GridFixture;

namespace {

// Two moves: blue then green to red. Steps: 0.0 red, then 1.0 red.
const char* kTwoSteps =
    "RRRRRR\n"
    "RRRRRR\n"
    "RRRRRR\n"
    "RRRRRR\n"
    "RRRRRR\n"
    "BGRRRR\n";
// The outer list is indexed by level, the next by step, and each step is a cell and a colour. The
// second colour is a string on purpose: "2" has to work like the number 2.
const char* kTwoStepsSolution = R"({"solutions":[[["0.0",2],["1.0","2"]]]})";

struct Hints : GridFixture {
    void SetUp() override {
        GridFixture::SetUp();
        // The shipped English texts are needed because a later test compares a notice word for
        // word in English.
        plat::FileResources shipped;
        resources.texts["lang.en"] = *shipped.load("lang.en");
        platform.language = "English";
    }
    // Level 1 of chapter "T" with its solution document.
    void level(const char* board, int budget, const std::string& solution) {
        // The solution's resource name is "Sol" followed by the chapter name, so chapter "T" reads
        // "SolT" and chapter "A" reads "SolA".
        levels({{board, budget}});
        resources.texts["SolT"] = solution;
    }
    bool handShown() { return run("object Main_Astuce").find(R"("active":true)") != std::string::npos; }
    bool active(const std::string& path) {
        return run("object " + path).find(R"("active":true)") != std::string::npos;
    }
    // Frames until `done` holds, at most `limit`; the number of frames, or -1.
    template <class F>
    int framesUntil(F done, int limit = 600) {
        // The condition is first tested after one frame, so a state that already holds still gives
        // 1. A timeout gives -1, which fails the callers' check for a result above 0.
        for (int n = 1; n <= limit; ++n) {
            run("frames 1");
            if (done()) return n;
        }
        return -1;
    }
    // Looks for the line that the end-of-move test logs, made of digits and dashes alone, such as
    // "35-0-0-0-1". Taking the log empties it, so each call sees only what was logged since the
    // last one, and lines read here are gone for later checks.
    bool testLogged() {
        for (const auto& line : engine->log().take())
            if (line.find('-') != std::string::npos && line.find_first_not_of("0123456789-") == std::string::npos)
                return true;
        return false;
    }
    std::string notices() { return run("notices"); }
};

}  // namespace

TEST_F(Hints, APaidStepIsShownByTheHandAndPlayedOnArrival) {
    level(kTwoSteps, 2, kTwoStepsSolution);
    // Each owned step is a comma, the chapter, the level and the step index: ",T10,T11" owns steps
    // 0 and 1 of level 1. Owning them lets the button show the hand without opening the shop.
    secure.setString("SolPlayer", ",T10,T11");
    play(1);
    auto& g = grid();
    EXPECT_EQ(run("object Owned_Steps").find(R"("text":"2")") != std::string::npos, true) << "both steps owned";
    // Reading the sounds empties the list, so the check for Blob_Sound further down covers the
    // hint's move alone.
    run("sounds");
    int counterPlays = engine->find("NbreCoups")->get<eng::Animator>()->plays();

    EXPECT_NE(run("press ButtonHint").find(R"("accepted":true)"), std::string::npos);
    EXPECT_TRUE(handShown());
    EXPECT_EQ(shared::ColorSelected(), 2);
    EXPECT_FALSE(shared::CanPlay());
    EXPECT_TRUE(g.Moove_Hand_To_Palette);
    EXPECT_EQ(g.Pal, engine->find("PaletteRouge"));
    EXPECT_EQ(g.Cube_To_Solution, engine->find("0.0"));
    const eng::Vec3 start = eng::worldPointOf(*engine->find("Main_Astuce"));

    // The hand's palette steps run 0.3 s after they are asked for.
    run("wait 0.25");
    EXPECT_EQ(eng::worldPointOf(*engine->find("Main_Astuce")), start);
    int f = framesUntil([&] { return g.Moove_Hand_To_Cube; });
    ASSERT_GT(f, 0);
    eng::Vec3 atPalette = eng::worldPointOf(*engine->find("Main_Astuce"));
    eng::Vec3 palette = eng::worldPointOf(*engine->find("PaletteRouge"));
    // The hand stops 0.3 to the right of its target and 0.2 below it, at the palette button and at
    // the cell alike.
    EXPECT_NEAR(atPalette.x, palette.x + 0.3f, 1e-4);
    EXPECT_NEAR(atPalette.y, palette.y - 0.2f, 1e-4);
    const float travelled = std::hypot(atPalette.x - start.x, atPalette.y - start.y);
    // 8 world units per second: the frames of travel, less the first one's 0.3 s delay.
    EXPECT_NEAR((f + 15) / 60.0, 0.3 + travelled / 8.0, 2.0 / 60) << "travel " << travelled;

    // Reaching the palette only picks the colour; the cell must stay blue until the hand has made
    // its second trip.
    EXPECT_EQ(tag(0, 0), "Bleu");
    ASSERT_GT(framesUntil([&] { return !g.Moove_Hand_To_Cube; }), 0);
    eng::Vec3 atCell = eng::worldPointOf(*engine->find("Main_Astuce"));
    // Cell 0.0 lies at (-2.5, -1.6), so with the hand's offset it ends at (-2.2, -1.8).
    EXPECT_NEAR(atCell.x, -2.5f + 0.3f, 1e-4);
    EXPECT_NEAR(atCell.y, -1.6f - 0.2f, 1e-4);
    EXPECT_EQ(tag(0, 0), "Rouge") << "the move comes on the hand's arrival";
    EXPECT_EQ(g.HitObject, "Bleu");
    EXPECT_FALSE(g.PlayerPlay);

    ASSERT_GT(framesUntil([&] { return testLogged(); }), 0);
    // The budget has dropped from 2 to 1, but the step index and the colour are still those of the
    // running step. They change in the follow-up, which is why both are read again after a further
    // 0.1 s.
    EXPECT_EQ(g.NbreDeCoups, 1);
    EXPECT_EQ(g.Solution_En_Cours, 0);
    EXPECT_EQ(shared::ColorSelected(), 2);
    run("wait 0.1");
    EXPECT_EQ(g.Solution_En_Cours, 1) << "the step advances 0.1 s after the end-of-move test";
    EXPECT_EQ(shared::ColorSelected(), 0);
    EXPECT_FALSE(handShown());
    EXPECT_TRUE(shared::CanPlay());
    EXPECT_TRUE(g.CanShowSolution);
    // A player's tap plays UseCoup on the counter at once; a move made by the hint must not.
    EXPECT_EQ(engine->find("NbreCoups")->get<eng::Animator>()->plays("UseCoup"), 0) << counterPlays;
    EXPECT_EQ(run("sounds").find("Blob_Sound"), std::string::npos) << "no tap sound";

    // After step 0 the bottom row is RGRRRR, so step 1, red on 1.0, leaves one colour and uses the
    // last move.
    run("press ButtonHint");
    run("wait 4");
    EXPECT_TRUE(g.Win) << "the second step wins";
}

TEST_F(Hints, TheButtonIsOffOnTheFirstThreeLevelsAndAfterAnOwnMove) {
    std::vector<std::pair<std::string, int>> boards(4, {kTwoSteps, 2});
    levels(boards, "A");
    resources.texts["SolA"] = R"({"solutions":[[["0.0",2]],[["0.0",2]],[["0.0",2]],[["0.0",2],["1.0",2]]]})";
    // Step 0 is owned on all four levels, so ownership can't be what turns the button off on the
    // first three.
    secure.setString("SolPlayer", ",A10,A20,A30,A40");
    for (int n = 1; n <= 4; ++n) {
        play(n, "A");
        bool on = n == 4;
        EXPECT_EQ(run("object ButtonHint").find(R"("interactable":true)") != std::string::npos, on) << n;
        EXPECT_EQ(grid().CanShowSolution, on) << n;
        EXPECT_EQ(active("Owned_Steps"), on) << n;
    }
    // The loop ends on level 4, where hints are on. This tap makes the same move as step 0, yet it
    // still counts as the player's own and ends the hints.
    select(2);
    tapCell(0, 0);
    EXPECT_NE(run("object ButtonHint").find(R"("interactable":false)"), std::string::npos);
    ASSERT_GT(framesUntilPlayable(), 0);
    run("wait 0.2");
    // The button no longer takes a press, so the method is called directly to reach the branch
    // that opens the shop.
    grid().Show_Solution();
    EXPECT_FALSE(handShown()) << "after an own move a bought step is not shown";
    EXPECT_TRUE(active("CanvasStore/Store"));
}

TEST_F(Hints, AHintMoveTakesTheHintedCellAsItsHitCell) {
    // A no-colour tap on the blue cell, then a blue hint on the red cell beside the explosive.
    level("GGGGGB\nGGGGGG\nGGGGGG\nGGGGGG\nGGGGGG\nRXGGGG\n", 3, R"({"solutions":[[["0.0",1]]]})");
    secure.setString("SolPlayer", ",T10");
    play(1);
    // With no colour selected the tap on the top right cell moves nothing but still records "Bleu"
    // as the hit colour. The hint has to replace that value with "Rouge", the colour of 0.0.
    tapCell(5, 5);
    EXPECT_EQ(grid().HitObject, "Bleu");
    EXPECT_FALSE(grid().PlayerPlay);
    // The sounds and the log are emptied here so that the explosion and the test line found later
    // belong to the hint's move.
    run("sounds");
    static_cast<void>(engine->log().take());
    run("press ButtonHint");
    ASSERT_GT(framesUntil([&] { return grid().CanChange || tag(0, 0) == "Bleu"; }), 0);
    EXPECT_EQ(grid().HitObject, "Rouge");
    EXPECT_FLOAT_EQ(grid().PosX, -2.5f);
    EXPECT_FLOAT_EQ(grid().PosY, -1.6f);
    run("frames 1");
    auto* splash = engine->findByName("BlobBleu");
    ASSERT_NE(splash, nullptr) << "the splash is at the hinted cell";
    EXPECT_FLOAT_EQ(splash->position().x, -2.5f);
    EXPECT_FLOAT_EQ(splash->position().y, -1.6f);
    ASSERT_GT(framesUntil([&] { return testLogged(); }), 0) << "the end-of-move test follows the blast";
    EXPECT_NE(run("sounds").find("Explode_Sound"), std::string::npos);
    // The explosive is at 1.0, so 2.1 touches it only diagonally. It was green and no flood from
    // 0.0 reaches it, so blue there can only come from the blast.
    EXPECT_EQ(tag(2, 1), "Bleu") << "the blast recoloured around the explosive";
}

TEST_F(Hints, ATapInTheMomentAfterATestKeepsItsMoveWhole) {
    // A twister move tapped right after the test of a plain move: the follow-up of that
    // test must not raise the play gate or clear the colour inside the new move.
    level("GGGGGG\nGGGGGG\nGGGGGG\nGGGGGG\nBTGGGG\nRBGGGG\n", 3, R"({"solutions":[[["0.0",1]]]})");
    play(1);
    // Blue on the red corner joins it to the blue cells 0.1 and 1.0, which puts the whole blue
    // region beside the twister at 1.1 for the next move.
    select(1);
    tapCell(0, 0);
    ASSERT_GT(framesUntil([&] { return testLogged(); }), 0);
    select(4);
    tapCell(1, 0);  // green on the blue pair beside the twister
    ASSERT_TRUE(grid().CanChange || !shared::CanPlay());
    // Twelve frames are 0.2 s, twice the 0.1 s after which the first move's follow-up comes, so
    // that follow-up falls inside this loop.
    for (int n = 0; n < 12; ++n) {
        run("frames 1");
        EXPECT_FALSE(shared::CanPlay()) << "frame " << n << " of the twister move";
        EXPECT_EQ(shared::ColorSelected(), 4) << "frame " << n;
    }
    ASSERT_GT(framesUntilPlayable(), 0);
    // Two moves from a budget of 3 leave 1, so the overlap neither lost a move nor counted one
    // twice.
    EXPECT_EQ(grid().NbreDeCoups, 1);
}

TEST_F(Hints, PayingForAStepOnTheDevicesBalances) {
    struct Case {
        const char* name;
        int hints, diamonds;
        std::vector<std::string> steps;  // simulator commands after the hint press
        // Five hints cost 20 diamonds, so 30 becomes 10. In that case the hint count is set to 2
        // while the shop is open and must end at 2 + 5 = 7, which shows that the purchase adds to
        // the stored value of the moment. The case that drops to 10 diamonds before Valid must
        // change nothing.
        int hintsAfter, diamondsAfter;
        const char* solPlayer;
        const char* openPanel;  // the path expected active at the end, or ""
        bool handShown;
    } cases[] = {
        {"no hint left: the shop", 0, 0, {"press UseStoredHint"}, 0, 0, "", "CanvasStore/Store/UseMonnaie", false},
        {"a hint spent", 2, 0, {"press UseStoredHint"}, 1, 0, ",T10", "", true},
        {"an offer the diamonds do not cover", 0, 30, {"press UseStoredHint", "press Indice10"}, 0, 30, "",
         "CanvasStore/Store/UseMonnaie", false},
        {"five hints bought", 0, 30, {"press UseStoredHint", "set secure indices int 2", "press Indice5", "press Valid"}, 7, 10,
         "", "CanvasStore/Store/UseMonnaie", false},
        {"diamonds gone before the confirmation", 0, 30,
         {"press UseStoredHint", "press Indice5", "set secure monnaie int 10", "press Valid"}, 0, 10, "",
         "CanvasStore/Store/UseMonnaie", false},
        {"no, thanks", 2, 0, {"press CanvasStore/Store/Quit"}, 2, 0, "", "", false},
    };
    level(kTwoSteps, 2, kTwoStepsSolution);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        secure.setInt("indices", c.hints);
        secure.setInt("monnaie", c.diamonds);
        // Clearing the owned steps before the scene loads makes each case open the shop; the step
        // bought in "a hint spent" would otherwise be shown for free in the cases after it.
        secure.setString("SolPlayer", "");
        play(1);
        run("press ButtonHint");
        EXPECT_TRUE(active("CanvasStore/Store"));
        EXPECT_FALSE(shared::CanPlay());
        run("wait 0.1");
        EXPECT_TRUE(active("CanvasStore/Store/FbConnexion")) << "without an account, the login panel with the device's own hints";
        for (const auto& s : c.steps) run(s);
        EXPECT_EQ(secure.getInt("indices"), c.hintsAfter);
        EXPECT_EQ(secure.getInt("monnaie"), c.diamondsAfter);
        EXPECT_EQ(secure.getString("SolPlayer"), c.solPlayer);
        // An empty path stands for a closed shop, so its first character decides which check is
        // made.
        if (*c.openPanel) {
            EXPECT_TRUE(active(c.openPanel));
        } else {
            EXPECT_FALSE(active("CanvasStore/Store"));
        }
        EXPECT_EQ(handShown(), c.handShown);
        // The gate is checked only when neither the hand nor the shop is up, since both keep play
        // closed while they are active.
        if (!c.handShown && !*c.openPanel) {
            EXPECT_TRUE(shared::CanPlay()) << "play comes back";
        }
    }
}

TEST_F(Hints, TheShopTakesTheDiamondsAndGivesTheHintsTogether) {
    level(kTwoSteps, 2, kTwoStepsSolution);
    secure.setInt("indices", 2);
    secure.setInt("monnaie", 30);
    play(1);
    run("press ButtonHint");
    run("wait 0.1");
    run("press UseStoredHint");
    EXPECT_EQ(secure.getInt("indices"), 1) << "a hint was left";
    // The count is raised again so that a second spend would be possible; the call must still do
    // nothing while the hand is moving.
    secure.setInt("indices", 2);
    grid().Show_Solution();  // the hand is on its way; nothing opens
    EXPECT_FALSE(active("CanvasStore/Store"));

    play(1);
    secure.setInt("indices", 0);
    // The first half bought step 0. Without this reset the button would show it again and never
    // reach the shop.
    secure.setString("SolPlayer", "");
    run("press ButtonHint");
    run("wait 0.1");
    run("press UseStoredHint");
    ASSERT_TRUE(active("CanvasStore/Store/UseMonnaie"));
    // The offers' colours are read one frame after the panel opens. With 30 diamonds the offer of
    // ten has alpha 66 and the offer of five has FF.
    run("frames 1");
    EXPECT_NE(run("object CanvasStore/Store/UseMonnaie/Indice10").find(R"("color":"#FFFFFF66")"), std::string::npos)
        << "an offer the diamonds do not cover is dimmed";
    EXPECT_NE(run("object CanvasStore/Store/UseMonnaie/Indice5").find(R"("color":"#FFFFFFFF")"), std::string::npos);
    // Choosing an offer only opens the confirmation. Valid makes the exchange, 0 + 5 hints and 30
    // - 20 diamonds, and clears the offer, so a second press finds nothing to buy.
    run("press Indice5");
    EXPECT_TRUE(active("CanvasStore/Store/UseMonnaie/ValidScreen"));
    run("press Valid");
    EXPECT_EQ(secure.getInt("indices"), 5);
    EXPECT_EQ(secure.getInt("monnaie"), 10);
    EXPECT_FALSE(active("CanvasStore/Store/UseMonnaie/ValidScreen"));
    run("press Valid");
    EXPECT_EQ(secure.getInt("indices"), 5) << "with no offer noted Valid does nothing";
    run("press QuitBoutique");
    EXPECT_FALSE(active("CanvasStore/Store/UseMonnaie"));
    // The shop itself is still open after its purchase panel closes, so one of the new hints can
    // be spent at once: 5 becomes 4 and step 0 is owned.
    run("press UseStoredHint");
    EXPECT_EQ(secure.getInt("indices"), 4);
    EXPECT_EQ(secure.getString("SolPlayer"), ",T10");
    EXPECT_TRUE(handShown());
}

TEST_F(Hints, NothingIsSpentOnAStepTheGridCannotShowOrTheStoreCannotKeep) {
    level(kTwoSteps, 2, kTwoStepsSolution);
    // After an own move.
    secure.setInt("indices", 2);
    play(1);
    select(2);
    tapCell(0, 0);
    ASSERT_GT(framesUntilPlayable(), 0);
    run("wait 0.2");
    // After an own move this opens the shop. Using a hint there has to close it and give play back
    // without touching the count or the owned steps.
    grid().Show_Solution();
    run("wait 0.1");
    run("press UseStoredHint");
    EXPECT_EQ(secure.getInt("indices"), 2);
    EXPECT_EQ(secure.getString("SolPlayer"), "");
    EXPECT_FALSE(active("CanvasStore/Store"));
    EXPECT_TRUE(shared::CanPlay());

    // A store that refuses the second of the two writes keeps both values.
    secure.refused = {"SolPlayer"};
    play(1);
    run("press ButtonHint");
    run("wait 0.1");
    run("press UseStoredHint");
    EXPECT_EQ(secure.getInt("indices"), 2);
    EXPECT_EQ(secure.getString("SolPlayer"), "");
    EXPECT_FALSE(handShown());
    EXPECT_TRUE(shared::CanPlay());
    // The refusal has to be lifted first, because the next part relies on SolPlayer being written.
    secure.refused.clear();

    // A spend answered with nothing read in this scene keeps the steps bought before.
    secure.setString("SolPlayer", ",B40");
    play(1);
    // Called directly, without the shop, so the grid has not read the owned steps in this scene.
    // The new step must be appended to the stored ",B40" and not replace it.
    run("invoke Grid GameGrid.AddIndice");
    EXPECT_EQ(secure.getString("SolPlayer"), ",B40,T10");
    EXPECT_TRUE(handShown());
}

TEST_F(Hints, AStepThatCannotBePlayedIsReportedAndPlayGoesOn) {
    struct Case {
        const char* name;
        // The colour cases mark the accepted range: 0 and 7 lie outside 1 to 5 and "x" is no
        // number, while a numeric string is valid elsewhere in these tests.
        const char* solution;  // nullptr: no solution file
        const char* board;
        const char* logged;
    } cases[] = {
        {"no file", nullptr, kTwoSteps, "no resource named \"SolT\""},
        {"no level", R"({"solutions":[]})", kTwoSteps, "no solution for level 1"},
        {"no step", R"({"solutions":[[]]})", kTwoSteps, "has no step 0"},
        {"colour 0", R"({"solutions":[[["0.0",0]]]})", kTwoSteps, "no colour 1 to 5"},
        {"colour 7", R"({"solutions":[[["0.0",7]]]})", kTwoSteps, "no colour 1 to 5"},
        {"colour x", R"({"solutions":[[["0.0","x"]]]})", kTwoSteps, "no colour 1 to 5"},
        {"cell 6.0", R"({"solutions":[[["6.0",2]]]})", kTwoSteps, "names no cell of the grid"},
        {"a special cell", R"({"solutions":[[["1.0",2]]]})", "RRRRRR\nRRRRRR\nRRRRRR\nRRRRRR\nRRRRRR\nBXRRRR\n",
         "names no plain cell"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The level is written anew for each case because the special-cell case needs an explosive
        // at 1.0, where its step points.
        levels({{c.board, 2}});
        if (c.solution) resources.texts["SolT"] = c.solution;
        else resources.texts.erase("SolT");
        secure.setInt("indices", 2);
        // The step is owned, so the press goes straight to reading the solution and the failure
        // can't be mistaken for the shop opening.
        secure.setString("SolPlayer", ",T10");
        play(1);
        // Notices and log lines left from loading or from the case before are dropped, so what is
        // found next comes from this press.
        notices();
        static_cast<void>(engine->log().take());
        run("press ButtonHint");
        EXPECT_NE(notices().find("This hint can't be shown right now."), std::string::npos);
        auto lines = engine->log().take();
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find("Hint step 0 of level 1 of resource \"SolT\""), std::string::npos) << lines.back();
        EXPECT_NE(lines.back().find(c.logged), std::string::npos) << lines.back();
        EXPECT_FALSE(handShown());
        EXPECT_FALSE(active("CanvasStore/Store"));
        EXPECT_TRUE(shared::CanPlay());
        EXPECT_EQ(secure.getInt("indices"), 2);
        // Cell 0.0 is blue on both boards used here, so a red tap is a real move and proves that
        // the failed hint left the grid playable.
        select(2);
        tapCell(0, 0);
        EXPECT_TRUE(grid().CanChange) << "play goes on";
    }
}
