// A new player's first session, from start-up to a second play, on the shipped
// resources: intro, chapter map, Renaud's welcome on the level selection, the first level won with its stored solution, the
// unlock on the level selection, back to the menu.
#include "engine/primitives.h"
#include "platform/file_resources.h"
#include "scene_base/values.h"
#include "story/level_selection.h"
#include "support/sim_test.h"

#include <nlohmann/json.hpp>

namespace {

struct Journey : test::SimTest {
    plat::FileResources shipped;
    void SetUp() override {
        served = &shipped;
        SimTest::SetUp();
    }
};

}  // namespace

TEST_F(Journey, ANewPlayerMeetsTheStoryWinsTheFirstLevelAndComesBackToTheMap) {
    run("boot");
    ASSERT_TRUE(runUntilScene("MainMenu", 3));
    run("press PlayButton");
    ASSERT_TRUE(runUntilScene("Interstitielle", 2));

    // Tap through the intro at a player's pace; the map loads after the last line.
    for (int tap = 0; tap < 30 && engine->activeScene() != "quartiers"; ++tap) {
        run("wait 1.1");
        run("tap 0 0");
    }
    ASSERT_TRUE(runUntilScene("quartiers", 2));
    run("wait 2.5");
    EXPECT_EQ(engine->find("Begin_Game"), nullptr) << "the intro has left over the map";

    run("press BlueSquare");
    ASSERT_TRUE(runUntilScene("LevelSelection", 2));
    run("wait 0.3");
    // Renaud greets the player over the level buttons, which wait under the veil.
    EXPECT_EQ(run("press CanvasLevels/Panel/ScrollView/Content/Levels/1"),
              R"({"accepted":false,"pressed":"CanvasLevels/Panel/ScrollView/Content/Levels/1","why":"covered by Dialogue/Voile_Bleu"})");
    EXPECT_EQ(engine->activeScene(), "LevelSelection");
    run("wait 2");
    for (int tap = 0; tap < 10 && engine->find("Dialogue/Voile_Bleu")->activeSelf(); ++tap) {
        run("tap 0 0");
        run("wait 1.1");
    }
    run("wait 3");
    EXPECT_FALSE(engine->find("Dialogue/Voile_Bleu")->activeSelf()) << "the opening has closed";
    run("press CanvasLevels/Panel/ScrollView/Content/Levels/1");
    ASSERT_TRUE(runUntilScene("Game", 3));
    run("wait 1.2");
    ASSERT_TRUE(engine->find("Grid")) << "the level is built";

    auto solutions = nlohmann::json::parse(*shipped.load("SolA"));
    const char* palette[] = {"", "PaletteBleu", "PaletteRouge", "PaletteJaune", "PaletteVert", "PaletteBlanche"};
    for (auto& step : solutions["solutions"][0]) {
        std::string cell = step[0].get<std::string>();
        int colour = step[1].is_string() ? std::stoi(step[1].get<std::string>()) : step[1].get<int>();
        EXPECT_EQ(run(std::string("press ") + palette[colour]),
                  std::string(R"({"accepted":true,"pressed":")") + palette[colour] + "\"}");
        run("tapcell " + cell.substr(0, cell.find('.')) + " " + cell.substr(cell.find('.') + 1));
        run("wait 2");
    }
    EXPECT_EQ(plain.getString("AvancementTest"), R"({"Data":["2",0,0,0,0,0,0,0]})");
    run("wait 1");
    EXPECT_EQ(run("press CanvasQuit/GameWin/Bot/ButtonNextLvl"),
              R"({"accepted":true,"pressed":"CanvasQuit/GameWin/Bot/ButtonNextLvl"})");
    ASSERT_TRUE(runUntilScene("LevelSelection", 3));
    run("frames 1");
    EXPECT_EQ(engine->find("CanvasLevels/Panel/ScrollView/Content/Levels/2")->get<eng::Image>()->sprite, "LevelNext");
    EXPECT_NE(run("object CanvasLevels/Panel/ScrollView/Content/Levels/AnimsUnlock/2").find("UnlockLevelAnim"),
              std::string::npos);
    run("wait 4");
    EXPECT_EQ(static_cast<game::Pieces*>(engine->findComponent("Pieces"))->TotalPieces, 1);

    run("press ButtonGestion/Back");
    ASSERT_TRUE(runUntilScene("quartiers", 1));
    run("press Quit");
    ASSERT_TRUE(runUntilScene("MainMenu", 2));
    run("press PlayButton");
    EXPECT_TRUE(runUntilScene("quartiers", 2)) << "a second play goes straight to the map";
}
