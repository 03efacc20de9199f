// Build settings: shipped defaults, then one JSON settings file, then PRISMALOOP_<NAME> variables.
#pragma once

#include "engine/log.h"
#include "engine/services.h"

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string_view>

namespace plat {

struct SettingInfo {
    std::string_view name;
    bool secret;  // a key, password or salt: never logged or shown
};

// Every setting the game reads. Names are lower-case words joined by "_".
inline constexpr std::array<SettingInfo, 20> kSettings{{
    {"progress_server", false},         // base address of the progress server
    {"level_server", false},            // base address of the level server
    {"connectivity_probe", false},      // full address of the page that tests being online
    {"makers_site", false},             // base address of the makers' site (policy pages)
    {"level_mailbox", false},           // mail address that receives shared levels
    {"progress_key", true},             // signs progress uploads
    {"currency_key", true},             // signs hint and diamond requests
    {"registration_key_first", true},   // signs the first device registration step
    {"registration_key_second", true},  // signs the second device registration step
    {"store_password", true},           // the encrypted store's password
    {"store_salt", true},               // the encrypted store's salt
    {"ads_game_id", false},             // the ads service's game identifier
    {"social_app_id", false},           // the social network's application id
    {"social_app_link", false},         // app link sent with invitations
    {"social_invite_picture", false},   // preview picture of invitations
    {"social_share_picture", false},    // picture of a shared won level
    {"app_store_site", false},          // scheme and host of the app store's pages
    {"social_graph", false},            // base address of the social network's graph and login
    {"social_name", false},             // the social network's name, as the login texts show it
    {"ca_file", false},                 // PEM file of the authorities trusted for https; empty: the system's
}};

[[nodiscard]] bool isSecretSetting(std::string_view name);
// "progress_server" -> "PRISMALOOP_PROGRESS_SERVER".
[[nodiscard]] std::string environmentVariable(std::string_view name);

// The shipped defaults: <prefix>/share/prismaloop/default_settings.json for an
// installed game, else the source tree's copy.
[[nodiscard]] std::filesystem::path shippedSettingsFile();
// The player's own file: <XDG config dir>/prismaloop/settings.json.
[[nodiscard]] std::filesystem::path userSettingsFile();

class FileSettings : public eng::Settings {
public:
    using Environment = std::function<std::optional<std::string>(const std::string& variable)>;
    enum class Source { Unset, Defaults, File, Environment };

    // `overrides` need not exist. A file that is not a JSON object of texts is logged
    // (by name and position, never by content) and its bad parts ignored.
    FileSettings(const std::filesystem::path& defaults, const std::filesystem::path& overrides, eng::Log* log,
                 const Environment& environment = processEnvironment());

    std::string get(const std::string& name) const override;
    [[nodiscard]] Source source(const std::string& name) const;
    // One line per setting with where its value came from; secrets show as "(secret)".
    void logEffective(eng::Log& log) const;

    [[nodiscard]] static Environment processEnvironment();

private:
    void readFile(const std::filesystem::path& file, Source source, bool mustExist, eng::Log* log);

    std::map<std::string, std::pair<std::string, Source>, std::less<>> values_;
};

}  // namespace plat
