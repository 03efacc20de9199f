// A "Game" scene on in-memory services, with levels given as six-row boards.
#pragma once

#include "core/game_grid.h"
#include "support/sim_test.h"

#include <string>

namespace test {

struct GridFixture : SimTest {
    void SetUp() override;
    // A chapter file "T" holding the boards (six rows, top first) as levels 1, 2...
    void levels(const std::vector<std::pair<std::string, int>>& boardsAndBudgets, const std::string& chapter = "T");
    // Loads "Game" at the level and runs until play begins.
    void play(int level, const std::string& chapter = "T", int sceneNumber = 0);
    game::GameGrid& grid();
    [[nodiscard]] std::string board();
    [[nodiscard]] std::string tag(int c, int r);
    void select(int colour);
    void tapCell(int c, int r);
    // Frames until the end-of-move test has run (the grid's CanPlay is up again).
    int framesUntilPlayable(int limit = 600);
};

}  // namespace test
