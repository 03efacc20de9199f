// XDG directories and the executable's location.
#include "platform/paths.h"

#include <cstdlib>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace plat {

namespace {

// An empty HOME counts as missing, so the user database is asked next and the temporary directory
// is the last resort.
std::filesystem::path homeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return std::filesystem::temp_directory_path();
}

// The XDG rule: the variable when it holds an absolute path, else the fallback under HOME.
std::filesystem::path xdgDir(const char* variable, const char* fallbackUnderHome) {
    // An empty or relative value, such as "conf", fails the '/' test and falls through to the home
    // directory.
    if (const char* v = std::getenv(variable); v && *v == '/') return std::filesystem::path(v);
    return homeDir() / fallbackUnderHome;
}

}  // namespace

std::filesystem::path defaultDataDir() { return xdgDir("XDG_DATA_HOME", ".local/share") / "prismaloop"; }

std::filesystem::path defaultConfigDir() { return xdgDir("XDG_CONFIG_HOME", ".config") / "prismaloop"; }

std::filesystem::path preferencesFile(const std::filesystem::path& dataDir) { return dataDir / "prefs.db"; }

std::filesystem::path executableDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

std::filesystem::path installedShareDir() {
    auto exe = executableDir();
    // From /opt/game/bin/prog this gives /opt/game/share/prismaloop. Without the empty test, an
    // unknown executable would turn into a path relative to the working directory.
    return exe.empty() ? std::filesystem::path() : (exe.parent_path() / "share" / "prismaloop");
}

bool ensureDirectory(const std::filesystem::path& dir, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Testing ec first keeps the creation error for the message, because is_directory resets it. A
    // clear ec after both calls means the path is not a directory.
    if (!ec && std::filesystem::is_directory(dir, ec)) return true;
    if (error) *error = "cannot create directory " + dir.string() + ": " + (ec ? ec.message() : "not a directory");
    return false;
}

}  // namespace plat
