// Reading the server's settings.
#include "server/settings.h"

#include "json/safe_json.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace srv {

// Builds one map of text settings by layering sources, a later one replacing the values of an
// earlier one. Both files go through readFile(), then the environment is asked for each known
// name, and last an empty database setting is filled in from the data folder. Values stay text
// until number() parses them, so a malformed number shows up at that call and not while loading.
std::string serverEnvironmentVariable(std::string_view name) {
    std::string v = "PRISMALOOP_SERVER_";
    for (char c : name) v += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return v;
}

ServerSettings::ServerSettings(const std::filesystem::path& defaults, const std::filesystem::path& overrides,
                               const Environment& environment) {
    readFile(defaults);
    if (!overrides.empty()) readFile(overrides);
    // A variable that is set but empty still replaces the file's value; for the database this
    // leads to the data folder's file below.
    for (const auto& s : kServerSettings)
        if (auto v = environment(serverEnvironmentVariable(s.name))) values_[std::string(s.name)] = *v;
    if (get("database").empty()) values_["database"] = (dataFolder(environment) / "server.db").string();
}

// Merges into values_, so names absent from this file keep what an earlier file gave them.
void ServerSettings::readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read settings file " + file.string());
    std::stringstream text;
    text << in.rdbuf();
    auto read = safejson::read(text.str());
    if (!read) throw std::runtime_error("settings file " + file.string() + ": " + read.error);
    const auto& j = read.value;
    if (!j.is_object()) throw std::runtime_error("settings file " + file.string() + " is not a JSON object");
    for (const auto& [name, value] : j.items()) {
        bool known = false;
        for (const auto& s : kServerSettings) known = known || s.name == name;
        if (!known) throw std::runtime_error("settings file " + file.string() + " names an unknown setting " + name);
        // Numbers must be quoted too: "workers": "8" is accepted, a bare 8 is refused.
        if (!value.is_string())
            throw std::runtime_error("settings file " + file.string() + ": " + name + " is not a text");
        values_[name] = value.get<std::string>();
    }
}

// An unknown name and an empty setting both give an empty string.
std::string ServerSettings::get(std::string_view name) const {
    auto it = values_.find(name);
    return it == values_.end() ? std::string() : it->second;
}

long long ServerSettings::number(std::string_view name, long long min, long long max) const {
    std::string text = get(name);
    long long v = 0;
    // from_chars skips no spaces and stops at the first non-digit, so the end must be checked as
    // well: "12x" parses as 12 but is refused.
    auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || err != std::errc() || end != text.data() + text.size() || v < min || v > max)
        throw std::runtime_error("setting " + std::string(name) + " is not a whole number from " +
                                 std::to_string(min) + " to " + std::to_string(max));
    return v;
}

// Checks neither name nor value, and the constructor's database fallback is not applied again.
void ServerSettings::set(std::string_view name, std::string value) { values_[std::string(name)] = std::move(value); }

ServerSettings::Environment ServerSettings::processEnvironment() {
    return [](const std::string& name) -> std::optional<std::string> {
        const char* v = std::getenv(name.c_str());
        // Unset gives nullopt, which the constructor tells apart from set but empty.
        if (!v) return std::nullopt;
        return std::string(v);
    };
}

std::filesystem::path ServerSettings::shippedDefaults() {
    // Run from the build tree, the source tree's copy; installed, the shared one.
    std::filesystem::path source = PRISMA_SERVER_SOURCE_SETTINGS;
    if (std::filesystem::exists(source)) return source;
    return PRISMA_SERVER_INSTALLED_SETTINGS;
}

// Empty variables count as unset here. With neither variable the folder is relative to the working
// directory.
std::filesystem::path ServerSettings::dataFolder(const Environment& environment) {
    if (auto xdg = environment("XDG_DATA_HOME"); xdg && !xdg->empty()) return std::filesystem::path(*xdg) / "prismaloop-server";
    if (auto home = environment("HOME"); home && !home->empty())
        return std::filesystem::path(*home) / ".local/share/prismaloop-server";
    return std::filesystem::path("prismaloop-server-data");
}

}  // namespace srv
