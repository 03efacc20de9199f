// The flow fixture.
#include "flow_fixture.h"

#include "app/game_scene.h"
#include "engine/shared_value.h"
#include "rules/board.h"
#include "rules/level.h"
#include "scene_base/values.h"

#include <nlohmann/json.hpp>

namespace test {

namespace {
// Builds an engine for each test around the real "Game" scene, writes two chapters whose levels
// end after one move, and drives the result with the simulator's text commands. SetUp wires
// services, engine, scenes, simulator and chapter texts in that order. play() then stores a
// chapter and level before loading the scene, and win() or lose() makes the move. The query
// methods read engine state and turn a missing object into a neutral value.
const char* kOneRedMove = "RRRRRR\nRRRRRR\nRRRRRR\nRRRRRR\nRRRRRR\nBRRRRR\n";
// Painting the B red still leaves the G, so a single move cannot finish this board; in the one
// above, the B is the only cell that is not red.
const char* kNotInOne = "RRRRRR\nRRRRRR\nRRRRRR\nRRRRRR\nRRRRRR\nBGRRRR\n";

std::string chapterOf(const char* board) {
    auto parsed = rules::Board::parse(board);
    nlohmann::json doc;
    // The same board fills levels 1 to 40, so play() can ask for any of those numbers and get the
    // same outcome.
    for (int n = 1; n <= 40; ++n) doc["Levels"][std::to_string(n)] = rules::writeLevel({parsed.value(), 1});
    return doc.dump();
}
}  // namespace

void FlowFixture::SetUp() {
    eng::Services s = newRun();
    // Set before the engine is built from these services; the simulator in turn needs the finished
    // engine.
    s.settings = &settings;
    engine = std::make_unique<eng::Engine>(s);
    // The puzzle alone, so the screens it leads to stay small stand-ins.
    engine->registerScene("Game", game::buildGameScene);
    for (const char* scene : {"quartiers", "LevelSelection", "MainMenu"}) standIn(scene);
    simulator = std::make_unique<sim::Simulator>(*engine, platform);
    plain.setString("AvancementTest", R"({"Data":[41,41,41,41,41,41,41,41]})");
    resources.texts[kWinChapter] = chapterOf(kOneRedMove);
    resources.texts[kLoseChapter] = chapterOf(kNotInOne);
}

void FlowFixture::standIn(const std::string& scene) {
    // The name is captured by value because the builder runs when the scene loads, after this
    // parameter is gone.
    engine->registerScene(scene, [scene](eng::Engine& e) { e.create(scene + "Screen"); });
}

void FlowFixture::play(int level, const std::string& chapter, int sceneNumber) {
    secure.setString("JsonResource", chapter);
    plain.setString("CurrentLevel", std::to_string(level));
    shared::SceneNumber = sceneNumber;
    run("scene Game");
    run("wait 1.1");
}

void FlowFixture::win() {
    run("press Palette/PaletteRouge");
    run("tapcell 0 0");
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(runUntil([this] { return lastState("CanvasQuit/GameWin") == "NewWinAnim"; }));
    run("wait 0.5");  // the panel slides in before a player can press its buttons
}

void FlowFixture::lose() {
    run("press Palette/PaletteRouge");
    run("tapcell 0 0");
    ASSERT_TRUE(runUntil([this] { return lastState("CanvasQuit/GameOver") == "NewLooseAnim"; }));
    run("wait 0.5");  // the panel slides in before a player can press its buttons
}

std::string FlowFixture::run(const std::string& line) {
    bool failed = false;
    std::string out = simulator->execute(line, failed);
    EXPECT_FALSE(failed) << line << " -> " << out;
    return out;
}

void FlowFixture::frame() { engine->runFrame(sim::kFrameTime); }

bool FlowFixture::runUntil(const std::function<bool()>& done, double seconds) {
    double end = now() + seconds;
    // The condition is asked before the deadline, so one that already holds runs no frame, and one
    // met by the last frame still counts.
    while (!done()) {
        if (now() > end) return false;
        frame();
    }
    return true;
}

eng::Animator* FlowFixture::animator(const std::string& path) const {
    auto* o = engine->find(path);
    return o ? o->get<eng::Animator>() : nullptr;
}

std::string FlowFixture::lastState(const std::string& path) const {
    auto* a = animator(path);
    return a ? a->lastState() : std::string();
}

int FlowFixture::plays(const std::string& path, const std::string& state) const {
    auto* a = animator(path);
    // Zero also stands for a missing object or animator, not just for a state that never played.
    return a ? a->plays(state) : 0;
}

int FlowFixture::count(const std::string& type) const {
    int n = 0;
    engine->forEachObject([&](eng::GameObject& o) {
        if (!o.pendingDestroy() && o.getByTypeName(type)) ++n;
    });
    return n;
}

}  // namespace test
