// The diagnostic log on the desktop: a file in the user's state directory, and
// standard error.
#pragma once

#include <filesystem>
#include <string>

namespace eng {
class Log;
}

namespace fe {

// $XDG_STATE_HOME/prismaloop, or ~/.local/state/prismaloop.
[[nodiscard]] std::filesystem::path defaultStateDir();

// Sends every log line to standard error and to <dir>/log.txt, written through at each
// line. The previous run's file is kept as log.1.txt. Returns an error text (the file
// could not be opened; standard error still gets the lines), empty on success.
std::string attachLogFile(eng::Log& log, const std::filesystem::path& dir);

}  // namespace fe
