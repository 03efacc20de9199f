// The grid fixture.
#include "grid_fixture.h"

#include "rules/board.h"
#include "rules/level.h"
#include "engine/primitives.h"
#include "scene_base/values.h"

#include <nlohmann/json.hpp>

namespace test {

// The progress record is written after the base set-up and before a scene loads. Tests that need
// other progress overwrite the same key before they call play, and the loss test expects exactly
// this string back.
void GridFixture::SetUp() {
    SimTest::SetUp();
    plain.setString("AvancementTest", R"({"Data":[1,0,0,0,0,0,0,0]})");
}

void GridFixture::levels(const std::vector<std::pair<std::string, int>>& boards, const std::string& chapter) {
    nlohmann::json doc;
    int n = 1;
    for (auto& [text, budget] : boards) {
        auto board = rules::Board::parse(text);
        // A fatal assertion leaves only this helper, so after a bad board the test runs on and the
        // chapter's text keeps its former value.
        ASSERT_TRUE(board.ok()) << board.error();
        rules::Level level{board.value(), budget};
        doc["Levels"][std::to_string(n++)] = rules::writeLevel(level);
    }
    // The chapter's whole document is replaced: a second call with two boards leaves levels 1 and
    // 2 only, whatever was there before.
    resources.texts[chapter] = doc.dump();
}

void GridFixture::play(int level, const std::string& chapter, int sceneNumber) {
    secure.setString("JsonResource", chapter);
    plain.setString("CurrentLevel", std::to_string(level));
    shared::SceneNumber = sceneNumber;
    // A level entered straight after another one's end: the flow that leaves a level
    // closes its panel over the next screen, so do that here.
    const std::pair<const char*, const char*> panels[] = {{"CanvasQuit/GameWin", "ReturnWinScreen"},
                                                          {"CanvasQuit/GameOver", "ReturnGOscreen"},
                                                          {"CanvasQuit/Image", "UnQuitScreen"}};
    // A panel whose animator has played nothing yet is skipped, so the first level of a test plays
    // no closing animation.
    for (auto [path, closing] : panels)
        if (auto* panel = engine->find(path); panel && panel->get<eng::Animator>() &&
                                              !panel->get<eng::Animator>()->lastState().empty())
            panel->get<eng::Animator>()->play(closing);
    run("scene Game");
    run("wait 1.1");
    ASSERT_TRUE(grid().GameBegin) << grid().BuildError;
}

// The Grid is looked up on each call, so after a scene reload the caller gets the current one. A
// loaded scene is required.
game::GameGrid& GridFixture::grid() {
    auto* g = engine->find("Grid")->get<game::GameGrid>();
    return *g;
}

std::string GridFixture::board() {
    auto b = grid().sceneBoard();
    return b ? b->text() : std::string("(no board)");
}

// Cells are named column first, and rows count from the bottom: the first letter of a board's last
// line is cell 0.0.
std::string GridFixture::tag(int c, int r) {
    return engine->find(std::to_string(c) + "." + std::to_string(r))->tag();
}

void GridFixture::select(int colour) {
    // Colours run from 1 to 5 and index the array directly, so select(2) presses PaletteRouge;
    // slot 0 only fills the gap.
    static const char* buttons[] = {"", "PaletteBleu", "PaletteRouge", "PaletteJaune", "PaletteVert", "PaletteBlanche"};
    run(std::string("press ") + buttons[colour]);
}

void GridFixture::tapCell(int c, int r) { run("tapcell " + std::to_string(c) + " " + std::to_string(r)); }

int GridFixture::framesUntilPlayable(int limit) {
    // A frame runs before the first check, so success is at least 1 and callers can test for a
    // result above 0.
    for (int n = 1; n <= limit; ++n) {
        engine->runFrame(sim::kFrameTime);
        if (shared::CanPlay && !grid().waitwin && !grid().CanChange && !grid().EndAnim) return n;
    }
    return -1;
}

}  // namespace test
