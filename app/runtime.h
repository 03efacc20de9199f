// The services of a real run: the preference database in the data directory, resource
// folders, settings, HTTP. Shared by the game and the simulator.
#pragma once

#include "engine/services.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Engine;
}

namespace app {

struct RuntimeOptions {
    std::filesystem::path dataDir;                 // empty: the user's data directory
    std::vector<std::filesystem::path> resources;  // searched before the built-in ones
    std::filesystem::path settingsFile;            // empty: the user's settings file
    // How long opening and writing the preference file may wait for another instance's
    // lock, in milliseconds; 0: the stores' own default.
    int storeWaitMs = 0;
};

class Runtime {
public:
    // Opens the stores and reads the settings, logging into the engine's log, and hands
    // the services (all but the platform, which the caller gives) to the engine.
    Runtime(eng::Engine& engine, const RuntimeOptions& options);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Initialises the encrypted store with the password and salt settings, once.
    void initialiseSecureStore();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace app
