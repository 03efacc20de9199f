// The game's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace fe {

struct GameOptions {
    std::string scene;                   // empty: the first scene of the build
    std::string dataDir;                 // empty: the user's data directory
    std::vector<std::string> resources;  // searched before the built-in resources
    std::string settings;                // empty: the user's settings file
    bool fullscreen = false;
    bool symbols = true;
    bool help = false;
    bool version = false;
};

extern const char* const kGameUsage;

// nullopt with `error` set for an unknown option or a missing value.
[[nodiscard]] std::optional<GameOptions> parseGameOptions(const std::vector<std::string>& args, std::string* error);

}  // namespace fe
