// A child process for the tests that run the real programs: its standard input and
// output on pipes (or its output to a file), one command line asked and one answer
// line read at a time; stopped and reaped when it goes.
#pragma once

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace test {

class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                 const std::filesystem::path& outputFile = {}) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            if (outputFile.empty()) {
                dup2(out[1], 1);
            } else if (FILE* f = std::fopen(outputFile.c_str(), "w")) {
                dup2(fileno(f), 1);
            }
            close(in[1]);
            close(out[0]);
            for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
            std::vector<char*> args;
            for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        to_ = fdopen(in[1], "w");
        from_ = fdopen(out[0], "r");
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() {
        if (to_) std::fclose(to_);
        if (from_) std::fclose(from_);
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    // Sends one command line and reads its one answer line.
    std::string ask(const std::string& line) {
        if (!to_ || !from_) return {};
        std::fputs((line + "\n").c_str(), to_);
        std::fflush(to_);
        std::string answer;
        char buf[4096];
        while (std::fgets(buf, sizeof buf, from_)) {
            answer += buf;
            if (!answer.empty() && answer.back() == '\n') break;
        }
        if (!answer.empty()) answer.pop_back();
        return answer;
    }

private:
    pid_t pid_ = -1;
    FILE* to_ = nullptr;
    FILE* from_ = nullptr;
};

}  // namespace test
