// Reading the settings files and the environment.
#include "platform/file_settings.h"

#include "platform/paths.h"
#include "platform/small_file.h"

#include "json/safe_json.h"

#include <cstdlib>
#include <system_error>

namespace plat {

namespace {

bool isKnown(std::string_view name) {
    for (const auto& s : kSettings)
        if (s.name == name) return true;
    return false;
}

const char* sourceName(FileSettings::Source source) {
    switch (source) {
        case FileSettings::Source::Defaults:
            return "defaults";
        case FileSettings::Source::File:
            return "settings file";
        case FileSettings::Source::Environment:
            return "environment";
        case FileSettings::Source::Unset:
            break;
    }
    return "unset";
}

}  // namespace

// A name missing from kSettings counts as not secret, so a misspelt one gets false.
bool isSecretSetting(std::string_view name) {
    for (const auto& s : kSettings)
        if (s.name == name) return s.secret;
    return false;
}

std::string environmentVariable(std::string_view name) {
    std::string out = "PRISMALOOP_";
    for (char c : name) out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return out;
}

std::filesystem::path shippedSettingsFile() {
    std::error_code ec;
    if (auto share = installedShareDir(); !share.empty()) {
        auto installed = share / "default_settings.json";
        // The error_code overload turns a failed lookup into false instead of an exception. The
        // compiled-in path is then returned untested, and readFile logs it when it is absent.
        if (std::filesystem::is_regular_file(installed, ec)) return installed;
    }
    return PRISMA_SOURCE_SETTINGS_FILE;
}

std::filesystem::path userSettingsFile() { return defaultConfigDir() / "settings.json"; }

FileSettings::Environment FileSettings::processEnvironment() {
    return [](const std::string& variable) -> std::optional<std::string> {
        // A variable set to nothing still yields an engaged, empty text, unlike an absent one. The
        // copy matters because getenv's storage may change when the environment does.
        if (const char* v = std::getenv(variable.c_str())) return std::string(v);
        return std::nullopt;
    };
}

// Runs lowest priority first, since each layer overwrites the entries it names. With level_server
// "a" in the defaults, "b" in the overrides and PRISMALOOP_LEVEL_SERVER=c, get returns "c";
// without the variable it returns "b".
FileSettings::FileSettings(const std::filesystem::path& defaults, const std::filesystem::path& overrides, eng::Log* log,
                           const Environment& environment) {
    readFile(defaults, Source::Defaults, true, log);
    if (!overrides.empty()) readFile(overrides, Source::File, false, log);
    // Walks the known names rather than the environment, so a misspelt variable goes unreported.
    // An empty variable replaces a file's value too.
    for (const auto& s : kSettings)
        if (auto v = environment(environmentVariable(s.name))) values_[std::string(s.name)] = {*v, Source::Environment};
}

void FileSettings::readFile(const std::filesystem::path& file, Source source, bool mustExist, eng::Log* log) {
    auto note = [&](const std::string& line) {
        if (log) log->write("settings " + file.string() + ": " + line);
    };
    std::error_code ec;
    // A lookup that fails with an error reads as absent too, so an override file that can't be
    // reached is passed over without a log line.
    if (!std::filesystem::exists(file, ec)) {
        if (mustExist) note("not found; its settings are unset");
        return;
    }
    std::string problem;
    std::optional<std::string> bytes = readSmallFile(file, &problem);
    if (!bytes) {
        note("cannot be read (" + problem + "); it is ignored");
        return;
    }
    const std::string& text = *bytes;
    // The reader's errors give a position only, never the file's text, which may
    // hold a key.
    safejson::Read read = safejson::read(text);
    if (!read) {
        note("is not a JSON object of settings (" + read.error + "); it is ignored");
        return;
    }
    const nlohmann::json& doc = read.value;
    if (!doc.is_object()) {
        note("is not a JSON object of settings; it is ignored");
        return;
    }
    for (const auto& [name, value] : doc.items()) {
        if (!isKnown(name)) {
            note("unknown setting \"" + name + "\" ignored");
        } else if (!value.is_string()) {
            note("setting \"" + name + "\" is not a text; it is ignored");
        } else {
            // Replaces text and source together. An entry refused above leaves the earlier layer's
            // value standing: level_server set to the number 5 in the overrides keeps its default.
            values_[name] = {value.get<std::string>(), source};
        }
    }
}

// Unset and set-to-empty both give empty text; source() tells them apart.
std::string FileSettings::get(const std::string& name) const {
    auto it = values_.find(name);
    return it == values_.end() ? std::string() : it->second.first;
}

FileSettings::Source FileSettings::source(const std::string& name) const {
    auto it = values_.find(name);
    return it == values_.end() ? Source::Unset : it->second.second;
}

void FileSettings::logEffective(eng::Log& log) const {
    for (const auto& s : kSettings) {
        std::string name(s.name);
        Source from = source(name);
        // Unset is tested first, so a secret without a value shows as "(unset)". The get call sits
        // in the last branch, which keeps a secret's text out of the line.
        std::string shown = from == Source::Unset ? "(unset)" : s.secret ? "(secret)" : "\"" + get(name) + "\"";
        log.write("setting " + name + " = " + shown + " from " + sourceName(from));
    }
}

}  // namespace plat
