// Opening the real services for a run.
#include "runtime.h"

#include "engine/engine.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/fetch_http.h"
#else
#include "platform/curl_http.h"
#endif
#include "platform/file_resources.h"
#include "platform/file_settings.h"
#include "platform/paths.h"
#include "platform/sqlite_store.h"
#include "social/device_social.h"
#include "store/house_ads.h"

namespace app {

// Owns the services of a run and hands the engine plain pointers to them, so the Runtime has to be
// alive while the engine runs scenes. An empty path or a wait of 0 in the options selects the
// default. The encrypted store takes a second step, initialiseSecureStore, which reads its
// password and salt from the settings opened here.
struct Runtime::Impl {
    Impl(eng::Engine& e, const RuntimeOptions& o)
        : dataDir(o.dataDir.empty() ? plat::defaultDataDir() : o.dataDir),
          settings(plat::shippedSettingsFile(), o.settingsFile.empty() ? plat::userSettingsFile() : o.settingsFile,
                   &e.log()),
          prefs(openPreferences(e, dataDir), &e.log(),
                o.storeWaitMs > 0 ? o.storeWaitMs : plat::PreferenceDatabase::kBusyTimeoutMs),
          resources(o.resources),
          social(e),
          ads(e),
          useAds(&ads) {}

    // A directory that cannot be created is logged and the path returned all the same, so the run
    // goes on.
    static std::filesystem::path openPreferences(eng::Engine& e, const std::filesystem::path& dir) {
        std::string error;
        if (!plat::ensureDirectory(dir, &error)) e.log().write("Cannot create the data directory: " + error);
        return plat::preferencesFile(dir);
    }

    // Must stay above prefs: members are built in the order declared here, and openPreferences
    // reads dataDir while prefs is being built.
    std::filesystem::path dataDir;
    plat::FileSettings settings;
    plat::Preferences prefs;
    plat::FileResources resources;
#ifdef __EMSCRIPTEN__
    plat::FetchHttp http;
#else
    plat::CurlHttp http;
#endif
    social::DeviceSocial social;
    // The adverts of this run: the house provider answers the whole process.
    game::HouseAds ads;
    game::UseAdsService useAds;
};

Runtime::Runtime(eng::Engine& engine, const RuntimeOptions& options)
    : impl_(std::make_unique<Impl>(engine, options)) {
    eng::Services s;
    s.plain = &impl_->prefs.plain;
    s.secure = &impl_->prefs.secure;
    s.resources = &impl_->resources;
#ifndef __EMSCRIPTEN__
    impl_->http.setCaFile(impl_->settings.get("ca_file"));
#endif
    s.http = &impl_->http;
    s.settings = &impl_->settings;
    s.social = &impl_->social;
    engine.setServices(s);
}

Runtime::~Runtime() = default;

void Runtime::initialiseSecureStore() {
    // The simulator asks again at each secure get or set; a store already open is left as it is.
    if (impl_->prefs.secure.initialised()) return;
    impl_->prefs.secure.initialise(impl_->settings.get("store_password"), impl_->settings.get("store_salt"));
}

}  // namespace app
