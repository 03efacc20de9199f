// Log sinks of the game binary.
#include "log_file.h"

#include "engine/log.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>

namespace fe {

std::filesystem::path defaultStateDir() {
    // An XDG_STATE_HOME that is not an absolute path is ignored: "state" falls through to HOME,
    // and an unset or empty HOME gives a path under the current directory.
    if (const char* x = std::getenv("XDG_STATE_HOME"); x && *x == '/') return std::filesystem::path(x) / "prismaloop";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".local" / "state" / "prismaloop";
}

std::string attachLogFile(eng::Log& log, const std::filesystem::path& dir) {
    log.addSink([](const std::string& line) { std::cerr << line << '\n'; });
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return "cannot create " + dir.string() + ": " + ec.message();
    const auto file = dir / "log.txt";
    // This must come before the open below, whose trunc would wipe the previous log. An older
    // log.1.txt is replaced.
    if (std::filesystem::exists(file, ec)) std::filesystem::rename(file, dir / "log.1.txt", ec);
    auto out = std::make_shared<std::ofstream>(file, std::ios::trunc);
    if (!*out) return "cannot write " + file.string();
    // The captured shared pointer keeps the stream open after this function returns.
    log.addSink([out](const std::string& line) { *out << line << std::endl; });
    return {};
}

}  // namespace fe
