// The "Game" scene on in-memory services, with small stand-ins for the screens a level
// leads to, driven through the simulator.
#pragma once

#include "app/simulator.h"
#include "engine/engine.h"
#include "engine/memory_services.h"
#include "engine/primitives.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace test {

struct FlowFixture : ::testing::Test, eng::MemoryServiceSet {
    // Chapter files: every level of "W" is won by one red move, every level of "L" is
    // lost by its only move.
    static constexpr char kWinChapter[] = "W";
    static constexpr char kLoseChapter[] = "L";

    eng::MemorySettings settings;
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<sim::Simulator> simulator;

    void SetUp() override;
    // Replaces a scene of the build by an empty screen holding one object, NAME + "Screen".
    void standIn(const std::string& scene);
    // Loads "Game" at the level of the chapter and runs until play begins.
    void play(int level, const std::string& chapter = kWinChapter, int sceneNumber = 0);
    // Plays the level's one move and runs until its panel has opened.
    void win();
    void lose();
    // Runs a simulator command; fails the test on an error answer.
    std::string run(const std::string& line);
    void frame();
    // Frames until `done` holds, at most `seconds` of game time; false when it never did.
    bool runUntil(const std::function<bool()>& done, double seconds = 5);
    [[nodiscard]] double now() const { return engine->time().time; }

    [[nodiscard]] eng::Animator* animator(const std::string& path) const;
    // The state last played on the object at `path` ("" when none).
    [[nodiscard]] std::string lastState(const std::string& path) const;
    [[nodiscard]] int plays(const std::string& path, const std::string& state) const;
    // Live components of type name `type` anywhere, surviving objects included.
    [[nodiscard]] int count(const std::string& type) const;
};

}  // namespace test
