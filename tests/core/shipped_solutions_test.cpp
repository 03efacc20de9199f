// Every stored solution wins when played as a player would, on the real "Game" scene:
// the palette pressed (with the first levels' restricted palettes), the cell tapped.
#include "core/game_grid.h"
#include "platform/file_resources.h"
#include "scene_base/values.h"
#include "support/sim_test.h"

#include <nlohmann/json.hpp>

namespace {

// Runs the simulator on the shipped resource files, so the tests below meet the real levels and
// solutions.
struct ShippedSolutions : test::SimTest {
    plat::FileResources shipped;
    void SetUp() override {
        // Set before the base set-up so that the shipped files are already the ones served while
        // it runs. The pointer stays valid because the files belong to the fixture itself.
        served = &shipped;
        SimTest::SetUp();
    }
};

}  // namespace

// Starts the game scene once per level, replays the stored steps through the same presses and taps
// a player has, and expects a win after the last step.
TEST_F(ShippedSolutions, EveryStoredSolutionWinsItsLevelInTheGame) {
    // Colours are numbered from 1, so index 0 is a filler and a colour number can index the array
    // directly.
    const char* palette[] = {"", "PaletteBleu", "PaletteRouge", "PaletteJaune", "PaletteVert", "PaletteBlanche"};
    int played = 0;
    for (int chapter = 0; chapter < 8; ++chapter) {
        // Chapters 0 to 7 become the letters A to H, which name the solution files SolA to SolH.
        const std::string letter(1, static_cast<char>('A' + chapter));
        auto text = shipped.load("Sol" + letter);
        ASSERT_TRUE(text) << "Sol" << letter;
        auto solutions = nlohmann::json::parse(*text)["solutions"];
        ASSERT_EQ(solutions.size(), 40u) << letter;
        for (int level = 1; level <= 40; ++level) {
            // The chapter, the level and the progress are stored before the scene command, because
            // the scene builds its grid from what it finds there.
            secure.setString("JsonResource", letter);
            plain.setString("CurrentLevel", std::to_string(level));
            plain.setString("AvancementTest", R"({"Data":[41,41,41,41,41,41,41,41]})");
            shared::SceneNumber = chapter;
            // The shown number runs on across chapters: level 3 of chapter 1 is shown as 43. The
            // restricted palettes therefore touch the first levels of chapter 0 alone.
            shared::LevelPresentationCurrent = std::to_string(level + 40 * chapter);
            run("scene Game");
            run("wait 1.1");
            auto* grid = engine->find("Grid")->get<game::GameGrid>();
            // Stops at once if the grid did not start, with the grid's own build message, since no
            // step could be played on it.
            ASSERT_TRUE(grid->GameBegin) << letter << level << ": " << grid->BuildError;
            for (auto& step : solutions[static_cast<std::size_t>(level - 1)]) {
                // A step is a pair of cell and colour, with the cell written as column, dot, row.
                const std::string cell = step[0].get<std::string>();
                // The files may hold the colour as text or as a number, so both forms are read.
                int colour = step[1].is_string() ? std::stoi(step[1].get<std::string>()) : step[1].get<int>();
                // The range is asserted before the colour is used as an index, since a value above
                // 5 would read past the palette array.
                ASSERT_GE(colour, 1);
                ASSERT_LE(colour, 5);
                EXPECT_EQ(run(std::string("press ") + palette[colour]).find(R"("accepted":true)") != std::string::npos,
                          true)
                    << letter << level << ": the palette offers the solution's colour";
                // Splits at the dot: "2.0" becomes the command "tapcell 2 0".
                run("tapcell " + cell.substr(0, cell.find('.')) + " " + cell.substr(cell.find('.') + 1));
                // The next step must wait until play is open and none of the grid's three move
                // flags is up, or its tap could be refused. After 600 frames the loop gives up, so
                // a stuck level fails its win check and does not hang the run.
                for (int f = 0; f < 600 && !(shared::CanPlay() && !grid->waitwin && !grid->CanChange && !grid->EndAnim);
                     ++f)
                    run("frames 1");
                run("wait 0.15");
            }
            EXPECT_TRUE(grid->Win) << letter << level << " is not won by its stored solution";
            ++played;
        }
    }
    // Eight chapters of 40 levels. The count proves that the loops covered them all.
    EXPECT_EQ(played, 320);
}

// Buys nothing and picks no colour: the level's hints are stored as owned, then the hint button is
// pressed once per step until the level is won.
TEST_F(ShippedSolutions, HintsAloneWinEveryLevelFromTheFourthOn) {
    int played = 0;
    for (int chapter = 0; chapter < 8; ++chapter) {
        const std::string letter(1, static_cast<char>('A' + chapter));
        auto solutions = nlohmann::json::parse(*shipped.load("Sol" + letter))["solutions"];
        // Chapter A starts at its fourth level, which leaves three levels out: 320 - 3 = 317, the
        // count checked at the end.
        for (int level = chapter == 0 ? 4 : 1; level <= 40; ++level) {
            const auto& steps = solutions[static_cast<std::size_t>(level - 1)];
            std::string owned;
            // The entries are letter, level and step index run together after a comma: a level A4
            // with two steps gives ",A40,A41".
            for (std::size_t s = 0; s < steps.size(); ++s) owned += "," + letter + std::to_string(level) + std::to_string(s);
            secure.setString("SolPlayer", owned);
            secure.setString("JsonResource", letter);
            plain.setString("CurrentLevel", std::to_string(level));
            plain.setString("AvancementTest", R"({"Data":[41,41,41,41,41,41,41,41]})");
            shared::SceneNumber = chapter;
            shared::LevelPresentationCurrent = std::to_string(level + 40 * chapter);
            run("scene Game");
            run("wait 1.1");
            auto* grid = engine->find("Grid")->get<game::GameGrid>();
            ASSERT_TRUE(grid->GameBegin) << letter << level;
            for (std::size_t s = 0; s < steps.size() && !grid->Win; ++s) {
                // The hint button has to be ready before each press, or the press would play no
                // step and the wait below would run to its limit.
                ASSERT_TRUE(grid->CanShowSolution) << letter << level << " step " << s;
                run("press ButtonHint");
                // The grid's solution index equals s until hint s has been played, so a change
                // marks the step as done. A win ends the wait as well, since no further step need
                // follow.
                for (int f = 0; f < 900 && grid->Solution_En_Cours == static_cast<int>(s) && !grid->Win; ++f)
                    engine->runFrame(sim::kFrameTime);
            }
            EXPECT_TRUE(grid->Win) << letter << level << " is not won by its hints";
            // No move may have been counted as the player's own.
            EXPECT_FALSE(grid->PlayerPlay);
            ++played;
        }
    }
    EXPECT_EQ(played, 317);
}
