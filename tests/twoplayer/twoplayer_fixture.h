// The two-player scenes on in-memory services: names given, a game started, boards set
// as six text rows.
#pragma once

#include "support/sim_test.h"
#include "twoplayer/local_grid.h"

#include <string>

namespace test {

struct TwoPlayerFixture : SimTest {
    // A new run of the app on the same stores: the last run ends before the next begins.
    void restart() {
        simulator.reset();
        engine.reset();
        SetUp();
    }
    // The names screen with the two names typed in (not launched).
    void names(const std::string& one, const std::string& two);
    // Names given and launched; runs until the grid takes taps.
    void startGame(const std::string& one = "Alice", const std::string& two = "Bob");
    game::multiplayer::LocalGrid& grid();
    // Sets every cell's tag (and sprite) from six rows, top first, plain letters only.
    void setBoard(const std::string& rows);
    [[nodiscard]] std::string board();
    // Presses colour 1..5 on the palette and taps cell (c, r), then runs until the
    // end-of-move test has run.
    void move(int colour, int c, int r);
    [[nodiscard]] std::string fieldOf(const std::string& path, const std::string& field);
    [[nodiscard]] bool active(const std::string& path);
};

}  // namespace test
