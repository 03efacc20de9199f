// Handing a link to the desktop's handler (xdg-open), without a shell.
#pragma once

#include <optional>
#include <string>

namespace plat {

// http, https, mailto and market links only, with no whitespace or control
// characters, and never starting with "-" (which a program could take for an option).
[[nodiscard]] bool isOpenableUrl(const std::string& url);
// Starts xdg-open (found through PATH) on the link as a child process, without waiting
// for it. Its process id, or nullopt when the link was refused or the program could not
// start.
[[nodiscard]] std::optional<int> startOpener(const std::string& url);
// Whether that child has ended, without waiting: nullopt while it runs, then true when
// it exited with status 0 (the link found its handler). Reaps the child; ask once more
// after a true or false and the answer is false.
[[nodiscard]] std::optional<bool> openerSucceeded(int pid);

}  // namespace plat
