// Starting xdg-open in a detached process.
#include "platform/url_opener.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

namespace plat {

bool isOpenableUrl(const std::string& url) {
    if (url.empty() || url.front() == '-') return false;
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f) return false;
    auto colon = url.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    std::string_view rest = std::string_view(url).substr(colon + 1);
    if (scheme == "http" || scheme == "https") return rest.size() > 2 && rest.substr(0, 2) == "//";
    return (scheme == "mailto" || scheme == "market") && !rest.empty();
}

#ifndef __EMSCRIPTEN__
// One fork: the game polls the child's exit status at its frames, so xdg-open's verdict
// (no handler for the link) comes back without blocking; an exec failure comes back at
// once through a close-on-exec pipe.
std::optional<int> startOpener(const std::string& url) {
    if (!isOpenableUrl(url)) return std::nullopt;
    std::array<int, 2> report{};
    if (pipe2(report.data(), O_CLOEXEC) != 0) return std::nullopt;
    // Built before forking: the child only calls async-signal-safe functions.
    std::string program = "xdg-open";
    std::array<char*, 3> argv{program.data(), const_cast<char*>(url.c_str()), nullptr};

    pid_t child = fork();
    if (child == 0) {
        setsid();
        int null = open("/dev/null", O_RDWR);
        if (null >= 0) dup2(null, STDIN_FILENO), dup2(null, STDOUT_FILENO);
        execvp(argv[0], argv.data());
        int error = errno;
        [[maybe_unused]] auto sent = write(report[1], &error, sizeof error);
        _exit(127);
    }
    close(report[1]);
    if (child < 0) {
        close(report[0]);
        return std::nullopt;
    }
    // The pipe closes without data exactly when exec succeeded.
    int error = 0;
    ssize_t got;
    while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    if (got != 0) {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        return std::nullopt;
    }
    return static_cast<int>(child);
}

std::optional<bool> openerSucceeded(int pid) {
    int status = 0;
    pid_t r;
    while ((r = waitpid(static_cast<pid_t>(pid), &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    if (r == 0) return std::nullopt;
    if (r < 0) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

#endif  // the browser opens links in a tab of its own (web/open_in_tab.cpp)

}  // namespace plat
