// The real "Game" scene on in-memory stores, with levels written as six-row boards,
// drawn headless, and played through the frontend's input routing.
#pragma once

#include "frontend/input.h"
#include "frontend/snapshot.h"

#include "app/scenes.h"
#include "engine/engine.h"
#include "engine/memory_services.h"
#include "engine/primitives.h"
#include "engine/shared_value.h"
#include "rules/board.h"
#include "rules/level.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace test {

struct GameLevel : ::testing::Test, eng::MemoryServiceSet {
    static constexpr double kDt = 1.0 / 60;
    // The engine holds pointers to the stores above, and the renderer is given the engine's log.
    // Members are destroyed in reverse order, so keep this order.
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<fe::HeadlessRenderer> headless;
    fe::DrawList drawn;

    void SetUp() override {
        engine = std::make_unique<eng::Engine>(newRun());
        app::registerGameScenes(*engine);
        plain.setString("AvancementTest", R"({"Data":[1,0,0,0,0,0,0,0]})");
        std::string error;
        headless = fe::HeadlessRenderer::create(fe::kSnapshotWidth, fe::kSnapshotHeight, &engine->log(), &error);
        ASSERT_TRUE(headless) << error;
    }
    std::string chapter = "T";
    // Chapter `chapter` holding the boards (six rows, top first) as levels 1, 2...
    void levels(const std::vector<std::pair<std::string, int>>& boards) {
        nlohmann::json doc;
        int n = 1;
        for (const auto& [text, budget] : boards) {
            auto board = rules::Board::parse(text);
            ASSERT_TRUE(board.ok()) << board.error();
            doc["Levels"][std::to_string(n++)] = rules::writeLevel(rules::Level{board.value(), budget});
        }
        resources.texts[chapter] = doc.dump();
    }
    // Loads the level and runs until the grid accepts taps.
    void play(int level) {
        secure.setString("JsonResource", chapter);
        plain.setString("CurrentLevel", std::to_string(level));
        ASSERT_TRUE(engine->loadSceneNow("Game"));
        runFor(1.2);
    }
    void runFor(double seconds) {
        for (double t = 0; t < seconds; t += kDt) engine->runFrame(kDt);
    }
    const fe::DrawList& render() { return drawn = headless->render(*engine); }
    // Output pixel of a world point.
    std::pair<int, int> pixelOf(eng::Vec3 world) const {
        eng::Vec2 s = engine->mainCamera()->worldToScreen(world);
        return {static_cast<int>(s.x), fe::kSnapshotHeight - 1 - static_cast<int>(s.y)};
    }
    fe::Rgb8 pixelAt(eng::Vec3 world) const {
        auto [x, y] = pixelOf(world);
        return headless->pixel(x, y);
    }
    [[nodiscard]] eng::GameObject& cell(int c, int r) const {
        return *engine->find(std::to_string(c) + "." + std::to_string(r));
    }
    // A click as the player makes it, where the last picture shows the point.
    void clickAt(std::pair<float, float> p) {
        fe::InputRouter in(*engine);
        in.press(drawn, p.first, p.second);
        engine->runFrame(kDt);
        in.release();
        engine->runFrame(kDt);
    }
    void clickObject(const std::string& path) {
        render();
        for (const auto& c : drawn.controls)
            if (c.object == engine->find(path)) return clickAt({(c.x0 + c.x1) / 2, (c.y0 + c.y1) / 2});
        ADD_FAILURE() << path << " is not a control on the screen";
    }
    void clickCell(int c, int r) {
        render();
        auto [x, y] = pixelOf(cell(c, r).position());
        clickAt({static_cast<float>(x), static_cast<float>(y)});
    }
};

}  // namespace test
