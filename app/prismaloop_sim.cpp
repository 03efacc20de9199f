// prismaloop-sim: runs the game's scenes headless from a scenario on standard input.
#include "runtime.h"
#include "scenes.h"
#include "simulator.h"

#include "engine/engine.h"
#include "engine/memory_services.h"
#include "frontend/snapshot.h"
#include "platform/system_language.h"
#include "platform/today.h"

#include <charconv>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Runs the engine without a window. The arguments become Options, a MemoryPlatform stands in for
// the desktop, app::Runtime supplies stores, resources, settings and HTTP, and sim::Simulator
// answers the commands until the input ends or quit is given. The scenes are registered before the
// simulator runs, because its boot command loads the first of them. The exit status is 2 for bad
// arguments; otherwise it is the simulator's own, 1 once a command has failed and 0 if none has.
const char* kUsage =
    "usage: prismaloop-sim [--data-dir DIR] [--resources DIR]... [--seed N] [--lang NAME] [--settings FILE]\n"
    "                      [--store-wait MS]\n"
    "Reads one command per line on standard input and prints one JSON object per command.\n"
    "The command language is described in the README.\n";

struct Options {
    std::string dataDir;
    std::vector<std::string> resources;
    // Fixed, so two runs without --seed start their random draws from the same state.
    unsigned long long seed = 0x5052494d41ull;
    std::string lang;
    std::string settings;
    int storeWaitMs = 0;
};

// Stops with false at the first unknown argument or bad value, and main then prints the usage. A
// repeated option replaces the earlier one, except --resources, which adds to the list in the
// order given.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Steps i onto the value, so that the loop does not read it as an option; false when the
        // option is the last argument.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            std::exit(0);
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else if (a == "--resources") {
            if (!value(v)) return false;
            o.resources.push_back(v);
        } else if (a == "--seed") {
            if (!value(v)) return false;
            // from_chars, unlike strtoull, refuses a sign: "-1" is not a seed.
            const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), o.seed);
            if (ec != std::errc{} || end != v.data() + v.size()) return false;
        } else if (a == "--lang") {
            if (!value(o.lang)) return false;
        } else if (a == "--settings") {
            if (!value(o.settings)) return false;
        } else if (a == "--store-wait") {
            if (!value(v)) return false;
            long ms = 0;
            const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), ms);
            // 0 is refused because storeWaitMs uses it for "not given". The upper bound of one
            // hour keeps the cast to int in range.
            if (ec != std::errc{} || end != v.data() + v.size() || ms < 1 || ms > 3600000) return false;
            o.storeWaitMs = static_cast<int>(ms);
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!parse(argc, argv, opt)) {
        std::cerr << kUsage;
        return 2;
    }
    // The simulator's platform records links, notices and the clipboard instead of
    // reaching the desktop.
    eng::MemoryPlatform platform;
    platform.language = opt.lang.empty() ? plat::languageName(plat::messagesLocale()) : opt.lang;
    eng::Services services;
    services.platform = &platform;
    eng::Engine engine(services);
    engine.random().reseed(opt.seed);
    // The day is taken once, at start: a scenario plays within one day.
    const plat::Today today = plat::todayUtc();
    platform.today = today.day;
    if (!today.error.empty()) engine.log().write(today.error);
    app::RuntimeOptions ro;
    ro.dataDir = opt.dataDir;
    ro.resources.assign(opt.resources.begin(), opt.resources.end());
    ro.settingsFile = opt.settings;
    ro.storeWaitMs = opt.storeWaitMs;
    app::Runtime runtime(engine, ro);
    app::registerGameScenes(engine);
    sim::Simulator simulator(engine, platform);
    // The secure store is not opened at start: the simulator calls this when a get or set names
    // it.
    simulator.setSecureOpener([&runtime] { runtime.initialiseSecureStore(); });
    simulator.setSnapshot([](eng::Engine& e, const std::string& file) { return fe::writeSnapshot(e, file); });
    return simulator.run(std::cin, std::cout);
}
