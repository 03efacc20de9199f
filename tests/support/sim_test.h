// A test case that runs the game's scenes through the simulator on in-memory services.
#pragma once

#include "app/scenes.h"
#include "app/simulator.h"
#include "engine/engine.h"
#include "engine/memory_services.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace test {

struct SimTest : ::testing::Test, eng::MemoryServiceSet {
    // The resources the engine reads: the in-memory table unless a test points it elsewhere
    // before SetUp runs.
    eng::Resources* served = &resources;
    // The build settings the engine reads: none unless a test points them somewhere
    // before SetUp runs.
    eng::Settings* configured = nullptr;
    // The HTTP client the engine uses: none unless a test sets one before SetUp runs.
    eng::HttpClient* network = nullptr;
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<sim::Simulator> simulator;

    void SetUp() override {
        eng::Services s = newRun(served);
        s.settings = configured;
        s.http = network;
        engine = std::make_unique<eng::Engine>(s);
        app::registerGameScenes(*engine);
        simulator = std::make_unique<sim::Simulator>(*engine, platform);
    }

    // Runs a simulator command; a command that fails fails the test.
    std::string run(const std::string& line) {
        bool failed = false;
        std::string out = simulator->execute(line, failed);
        EXPECT_FALSE(failed) << line << " -> " << out;
        return out;
    }

    // Runs frames until `scene` is the active one, for at most `seconds`.
    bool runUntilScene(const std::string& scene, double seconds) {
        for (int f = 0; f < seconds * 60 && engine->activeScene() != scene; ++f) run("frames 1");
        return engine->activeScene() == scene;
    }
};

}  // namespace test
