// The game's scenes on in-memory stores and the shipped resources, for one system
// language: what a walk over the screens starts each visit from, with every
// process-wide value reset as a new run of the app has them.
#pragma once

#include "app/scenes.h"
#include "engine/engine.h"
#include "engine/memory_services.h"
#include "platform/file_resources.h"

#include <memory>
#include <string>

namespace test {

struct GameEngine : eng::MemoryServiceSet {
    plat::FileResources shipped;
    std::unique_ptr<eng::Engine> engine;

    explicit GameEngine(const std::string& language) {
        platform.language = language;
        engine = std::make_unique<eng::Engine>(newRun(&shipped));
        app::registerGameScenes(*engine);
    }
};

}  // namespace test
