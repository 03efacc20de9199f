// Where the game keeps and finds its files on a Linux desktop (XDG base directories).
#pragma once

#include <filesystem>
#include <string>

namespace plat {

// $XDG_DATA_HOME/prismaloop, or ~/.local/share/prismaloop. Not created here.
[[nodiscard]] std::filesystem::path defaultDataDir();
// $XDG_CONFIG_HOME/prismaloop, or ~/.config/prismaloop. Not created here.
[[nodiscard]] std::filesystem::path defaultConfigDir();
// The preference database inside a data directory.
[[nodiscard]] std::filesystem::path preferencesFile(const std::filesystem::path& dataDir);
// The folder of the running executable (empty when the system cannot tell).
[[nodiscard]] std::filesystem::path executableDir();
// <exe dir>/../share/prismaloop: where an installed game keeps its shipped files.
[[nodiscard]] std::filesystem::path installedShareDir();
// Creates the directory and its parents when missing; false with `error` set otherwise.
bool ensureDirectory(const std::filesystem::path& dir, std::string* error);

}  // namespace plat
