// The game's scenes on in-memory stores, resources and platform, with every process-wide
// value reset first: one fresh run of the app for each fuzz input.
#pragma once

#include "app/scenes.h"
#include "engine/engine.h"
#include "engine/memory_services.h"

namespace fuzz {

struct MemoryGame : eng::MemoryServiceSet {
    eng::Engine engine{newRun()};

    MemoryGame() { app::registerGameScenes(engine); }
    MemoryGame(const MemoryGame&) = delete;
    MemoryGame& operator=(const MemoryGame&) = delete;
};

}  // namespace fuzz
