// The server's settings: shipped defaults, then an optional JSON file, then
// PRISMALOOP_SERVER_<NAME> variables. Keys are never logged.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace srv {

struct SettingInfo {
    std::string_view name;
    bool secret;
};

inline constexpr std::array<SettingInfo, 23> kServerSettings{{
    {"listen", false},                   // host:port; port 0 takes a free one
    {"database", false},                 // SQLite file, or postgresql://...; empty: the data folder's server.db
    {"progress_key", true},              // the game's four signing keys, same names and values
    {"currency_key", true},
    {"registration_key_first", true},
    {"registration_key_second", true},
    {"purchases", false},                // "off" or "test" (test purchases without payment)
    {"welcome_diamonds", false},         // granted to a new account
    {"workers", false},                  // threads that read requests and run them; an idle connection holds none
    {"app_id", false},                   // the game's id on the store page
    {"social_app_id", false},            // the client id the game's device login gives
    {"device_interval", false},          // seconds between a device's token requests
    {"bind_accounts", false},            // "on": a graph account's progress needs its own token
    {"token_lifetime_days", false},      // days a graph login lasts
    {"trust_proxy", false},              // "on": behind a proxy here (X-Real-IP, X-Forwarded-Proto)
    {"max_body_bytes", false},           // a larger request body is refused (413) before it is read
    {"max_header_bytes", false},         // request line and header fields together (431 past it)
    {"max_headers", false},              // header fields in one request (431 past it)
    {"request_seconds", false},          // a request's header and body arrive within this, from its first byte
    {"idle_seconds", false},             // a kept-alive connection waits this long for its next request
    {"max_connections", false},          // open connections; a new one past it is answered 503 at once
    {"tls_cert", false},                 // PEM certificate chain; with tls_key set the server speaks HTTPS only
    {"tls_key", false},                  // PEM private key of tls_cert (a path: the key itself is not a setting)
}};

class ServerSettings {
public:
    using Environment = std::function<std::optional<std::string>(const std::string&)>;

    // Throws std::runtime_error naming the file and the fault when a file is not a JSON
    // object of texts or names an unknown setting; `overrides` may be empty.
    ServerSettings(const std::filesystem::path& defaults, const std::filesystem::path& overrides,
                   const Environment& environment);

    [[nodiscard]] std::string get(std::string_view name) const;
    // A setting read as a whole number within [min, max]; throws std::runtime_error otherwise.
    [[nodiscard]] long long number(std::string_view name, long long min, long long max) const;
    void set(std::string_view name, std::string value);

    [[nodiscard]] static Environment processEnvironment();
    // server/default_settings.json of the source tree, or the installed copy.
    [[nodiscard]] static std::filesystem::path shippedDefaults();
    // $XDG_DATA_HOME/prismaloop-server (else ~/.local/share/prismaloop-server).
    [[nodiscard]] static std::filesystem::path dataFolder(const Environment& environment);

private:
    void readFile(const std::filesystem::path& file);
    std::map<std::string, std::string, std::less<>> values_;
};

// "currency_key" -> "PRISMALOOP_SERVER_CURRENCY_KEY".
[[nodiscard]] std::string serverEnvironmentVariable(std::string_view name);

}  // namespace srv
