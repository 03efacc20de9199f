// prismaloop: the game in a desktop window.
#include "runtime.h"
#include "scenes.h"

#include "engine/background_work.h"
#include "engine/engine.h"
#include "frontend/game_window.h"
#include "frontend/log_file.h"
#include "frontend/options.h"
#include "platform/desktop_platform.h"
#ifdef __EMSCRIPTEN__
#include "platform/lasting.h"
#include "frontend/web_page.h"
#include "platform/web/indexed_db.h"
#endif
#include "platform/thread_background_work.h"
#include "platform/paths.h"
#include "settings/lang.h"
#include "settings/links.h"

#include <iostream>
#include <random>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::string error;
    auto opt = fe::parseGameOptions(std::vector<std::string>(argv + 1, argv + argc), &error);
    if (!opt) {
        std::cerr << "prismaloop: " << error << "\n" << fe::kGameUsage;
        return 2;
    }
    if (opt->help) {
        std::cout << fe::kGameUsage;
        return 0;
    }
    if (opt->version) {
        std::cout << "prismaloop " PRISMA_VERSION "\n";
        return 0;
    }

#ifdef __EMSCRIPTEN__
    // The page's files live in memory: a write is acknowledged once IndexedDB has it.
    plat::setLastingHook(plat::copyStoresToIndexedDb);
#endif
    eng::Engine engine;
    // Each run of the game deals its random choices afresh; the simulator fixes the seed.
    engine.random().reseed((static_cast<unsigned long long>(std::random_device{}()) << 32) ^ std::random_device{}());
    if (auto e = fe::attachLogFile(engine.log(), fe::defaultStateDir()); !e.empty()) engine.log().write("Log: " + e);
    const std::filesystem::path dataDir = opt->dataDir.empty() ? plat::defaultDataDir() : std::filesystem::path(opt->dataDir);
    plat::DesktopPlatform platform(dataDir, &engine.log());
#ifdef __EMSCRIPTEN__
    // The page has no threads: the editor's advice is computed at the next frame.
    eng::InlineBackgroundWork background;
#else
    // The editor's advice is computed on a worker thread in the game.
    plat::ThreadBackgroundWork background;
#endif
    eng::Services services;
    services.platform = &platform;
    services.background = &background;
    engine.setServices(services);
    app::RuntimeOptions ro;
    ro.dataDir = dataDir;
    ro.resources.assign(opt->resources.begin(), opt->resources.end());
    ro.settingsFile = opt->settings;
    app::Runtime runtime(engine, ro);
    app::registerGameScenes(engine);

    std::string scene = opt->scene;
    if (scene.empty()) {
        if (engine.buildScenes().empty()) {
            engine.log().write("prismaloop: no scene is registered in this build");
            return 1;
        }
        scene = engine.buildScenes().front();
    }
    if (!engine.loadSceneNow(scene)) {
        std::string known;
        for (const auto& s : engine.buildScenes()) known += (known.empty() ? "" : ", ") + s;
        engine.log().write("prismaloop: no scene named \"" + scene + "\" (scenes: " + (known.empty() ? "none" : known) + ")");
        return 2;
    }
    engine.log().write("prismaloop " PRISMA_VERSION ": scene " + scene);

    platform.connectClipboard({fe::readClipboard, fe::writeClipboard});
#ifdef __EMSCRIPTEN__
    platform.connectShare(fe::shareText);
#endif
    platform.setOpenFailedNotice([&engine] { return game::links::unavailableText(engine); });
    fe::WindowOptions wo;
    wo.fullscreen = opt->fullscreen;
    wo.symbols = opt->symbols;
    wo.stateDir = fe::defaultStateDir();
    fe::WindowHooks hooks;
    hooks.takeNotices = [&platform] { return platform.takeNotices(); };
    hooks.quitRequested = [&platform] { return platform.quitRequested(); };
    hooks.text = [&engine](const std::string& key) { return game::Lang::Get(engine, key).value_or(key); };
#ifdef __EMSCRIPTEN__
    // In the page each quit is a leave, and the game may be come back to.
    hooks.quitRequested = [&platform] {
        const bool asked = platform.quitRequested();
        platform.cancelQuit();
        return asked;
    };
#endif
    int status = fe::runWindow(engine, wo, hooks);
    platform.connectClipboard({});
    platform.connectShare({});
    return status;
}
