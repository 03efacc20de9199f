// prismaloop-server: serves the game's progress and level scripts and pages, or runs an
// admin command. Usage: prismaloop-server [--settings FILE] [admin COMMAND ...]
#include "server/admin.h"
#include "server/server.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <pthread.h>
#include <sys/resource.h>
#include <thread>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string settingsFile;
    if (args.size() >= 2 && args[0] == "--settings") {
        settingsFile = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    try {
        srv::ServerSettings settings(srv::ServerSettings::shippedDefaults(), settingsFile,
                                     srv::ServerSettings::processEnvironment());
        if (!args.empty() && args[0] == "admin") {
            auto db = srv::openAndMigrate(settings.get("database"));
            return srv::runAdmin(*db, {args.begin() + 1, args.end()}, std::cout, std::cerr);
        }
        if (!args.empty()) {
            std::cerr << "usage: prismaloop-server [--settings FILE] [admin COMMAND ...]\n";
            return 2;
        }
        // Termination signals are taken by one thread, which stops the server cleanly.
        sigset_t stopSignals;
        sigemptyset(&stopSignals);
        sigaddset(&stopSignals, SIGINT);
        sigaddset(&stopSignals, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
        std::signal(SIGPIPE, SIG_IGN);

        // Each connection takes a descriptor: the soft limit (often 1024) goes up to the
        // hard one, which is what max_connections is measured against.
        rlimit files{};
        if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
            files.rlim_cur = files.rlim_max;
            (void)::setrlimit(RLIMIT_NOFILE, &files);
        }

        srv::ServerLog log(stdout);
        srv::ReferenceServer server(settings, log);
        int port = server.bind();
        auto host = srv::splitListen(settings.get("listen")).first;
        log.write(std::string("listening on ") + (server.tls() ? "https" : "http") + "://" + host + ":" +
                  std::to_string(port));
        log.write("database: " + server.database().describe());
        std::atomic<bool> finished{false};
        std::thread waiter([&] {
            int signal = 0;
            sigwait(&stopSignals, &signal);
            // A stop that comes before serving has begun reaches nothing: repeat it.
            while (!finished) {
                server.stop();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        bool ok = server.serve();
        finished = true;
        // Wakes the waiter if serving ended by itself (the signal stays blocked).
        pthread_kill(waiter.native_handle(), SIGTERM);
        waiter.join();
        log.write("stopped");
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "prismaloop-server: " << e.what() << "\n";
        return 1;
    }
}
