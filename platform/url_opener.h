// Handing a link to the desktop's handler (xdg-open), without a shell.
#pragma once

#include <string>

namespace plat {

// http, https, mailto and market links only, with no whitespace or control
// characters, and never starting with "-" (which a program could take for an option).
[[nodiscard]] bool isOpenableUrl(const std::string& url);
// Starts xdg-open (found through PATH) on the link in a detached process. True when
// the link was acceptable and the program started; it does not wait for the program.
bool openWithSystem(const std::string& url);

}  // namespace plat
