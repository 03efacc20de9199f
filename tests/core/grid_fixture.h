// A "Game" scene on in-memory services, with levels given as six-row boards.
#pragma once

#include "app/simulator.h"
#include "core/game_grid.h"
#include "engine/engine.h"
#include "engine/memory_services.h"

#include <gtest/gtest.h>

#include <string>

namespace test {

struct GridFixture : ::testing::Test {
    eng::MemoryStore plain, secure;
    eng::MemoryResources resources;
    eng::MemoryPlatform platform;
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<sim::Simulator> simulator;

    void SetUp() override;
    // A chapter file "T" holding the boards (six rows, top first) as levels 1, 2...
    void levels(const std::vector<std::pair<std::string, int>>& boardsAndBudgets, const std::string& chapter = "T");
    // Loads "Game" at the level and runs until play begins.
    void play(int level, const std::string& chapter = "T", int sceneNumber = 0);
    // Runs a simulator command; fails the test on an error answer.
    std::string run(const std::string& line);
    game::GameGrid& grid();
    [[nodiscard]] std::string board();
    [[nodiscard]] std::string tag(int c, int r);
    void select(int colour);
    void tapCell(int c, int r);
    // Frames until the end-of-move test has run (the grid's CanPlay is up again).
    int framesUntilPlayable(int limit = 600);
};

}  // namespace test
