// The game's scenes on in-memory stores, resources and platform, with every process-wide
// value reset first: one fresh run of the app for each fuzz input.
#pragma once

#include "app/scenes.h"
#include "engine/engine.h"
#include "engine/memory_services.h"
#include "engine/shared_value.h"

namespace fuzz {

struct MemoryGame {
    eng::MemoryStore plain, secure;
    eng::MemoryResources resources;
    eng::MemoryPlatform platform;
    eng::Engine engine{services()};

    MemoryGame() { app::registerGameScenes(engine); }
    MemoryGame(const MemoryGame&) = delete;
    MemoryGame& operator=(const MemoryGame&) = delete;

private:
    eng::Services services() {
        eng::SharedValues::resetAll();
        eng::Services s;
        s.plain = &plain;
        s.secure = &secure;
        s.resources = &resources;
        s.platform = &platform;
        return s;
    }
};

}  // namespace fuzz
