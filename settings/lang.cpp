// The language component: reading the translation table and answering look-ups.
#include "settings/lang.h"

#include "engine/engine.h"
#include "engine/primitives.h"
#include "save/keys.h"
#include "settings/singleton.h"

#include "json/safe_json.h"

#include <vector>

namespace game {

// Repeats what onDestroy reports. After the first report instance_ is null, so the second returns
// without effect, and the end of a copy that was never the instance changes nothing.
Lang::~Lang() { Singleton<Lang>::destroyed(this); }

void Lang::awake() {
    // The run's one table: it must outlive every scene.
    engine().dontDestroyOnLoad(gameObject());
    // Does nothing when a look-up made before awake has already read the table.
    load();
}

void Lang::onDestroy() { Singleton<Lang>::destroyed(this); }

// Two kinds of miss stay apart here: a key absent from the table comes back as the key itself,
// while nullopt means there is no component to ask.
std::optional<std::string> Lang::Get(eng::Engine& engine, const std::string& key) {
    Lang* lang = Singleton<Lang>::instance(engine);
    if (!lang) return std::nullopt;
    return lang->GetText(key);
}

std::string Lang::GetText(const std::string& key) {
    // Made while a scene is being built, the component awakes only once the build is
    // complete; a look-up before then reads the table itself.
    load();
    auto it = _gameTexts.find(key);
    return it == _gameTexts.end() ? key : it->second;
}

std::string Lang::Choice(eng::Engine& engine) {
    const std::string stored = engine.services().plain->getString(keys::Language);
    // A value outside the three choices reads as "system", so a damaged entry falls back to the
    // device's language.
    return stored == kFrench || stored == kEnglish ? stored : kSystem;
}

bool Lang::SetLanguage(eng::Engine& engine, const std::string& choice) {
    // Tested before the write, so an unknown choice never reaches the store.
    if (choice != kFrench && choice != kEnglish && choice != kSystem) return false;
    // A write the store could not make durable still reads back for the rest of the run
    // (the player is told by the store), so the choice applies all the same.
    if (!engine.services().plain->setString(keys::Language, choice))
        engine.log().write("Lang: the language choice could not be stored; it holds for this run");
    Lang* lang = Singleton<Lang>::instance(engine);
    if (!lang) return false;
    // A component that has read no table yet reads it here, already under the new choice. The old
    // and new names then match and nothing is retranslated, which is right because no text has
    // come from the table so far.
    lang->load();
    const std::string was = lang->resource_;
    // load() returns at once while loaded_ is set, so the flag must drop first. Clearing the map
    // keeps the former language's texts from surviving a failed read.
    lang->loaded_ = false;
    lang->_gameTexts.clear();
    lang->load();
    // Tables are compared, not choices: going from "system" to "fr" on a French device stays on
    // "lang.fr", so no component is called.
    if (lang->resource_ != was) lang->retranslateAll();
    return true;
}

void Lang::retranslateAll() {
    // Gathered first: a component setting its texts may create or remove objects.
    std::vector<Translated*> all;
    // A component qualifies by also deriving from Translated, hence the cast. Objects waiting for
    // destruction are passed over, and unstarted components are left to set their texts in
    // start().
    engine().forEachObject([&](eng::GameObject& o) {
        if (o.pendingDestroy()) return;
        for (const auto& c : o.components())
            if (auto* t = dynamic_cast<Translated*>(c.get()); t && c->started()) all.push_back(t);
    });
    for (Translated* t : all) t->retranslate();
}

void Lang::load() {
    if (loaded_) return;
    // Set before the read, so a missing or broken table is tried and logged once and not again at
    // every look-up.
    loaded_ = true;
    const std::string choice = Choice(engine());
    // The device's language counts only for "system". With "system" on a device reporting "German"
    // this is false and "lang.en" is read; with "fr" stored the device is not asked.
    const bool french = choice == kSystem ? engine().services().platform->systemLanguage() == "French" : choice == kFrench;
    // Named before the read, so resource() tells which table was wanted even when reading it
    // fails.
    resource_ = french ? "lang.fr" : "lang.en";
    std::string error;
    auto text = engine().services().resources->load(resource_, &error);
    if (!text) {
        engine().log().write("Lang: the translation table cannot be read (" + error + "); keys are shown as they are");
        return;
    }
    _gameTexts = parseTable(resource_, *text, engine());
}

std::unordered_map<std::string, std::string> Lang::parseTable(const std::string& resource, const std::string& json,
                                                              eng::Engine& engine) {
    std::unordered_map<std::string, std::string> table;
    auto complain = [&](const std::string& what) { engine.log().write("Lang: \"" + resource + "\" " + what); };
    safejson::Read read = safejson::read(json);
    if (!read) {
        complain("is not a JSON array of [key, text] pairs (" + read.error + "); keys are shown as they are");
        return table;
    }
    const nlohmann::json& doc = read.value;
    if (!doc.is_array()) {
        complain("is not a JSON array of [key, text] pairs; keys are shown as they are");
        return table;
    }
    table.reserve(doc.size());
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const auto& entry = doc[i];
        // The order matters: the size is known to be 2 before either element is touched, and both
        // must be strings before they are taken as such below.
        if (!entry.is_array() || entry.size() != 2 || !entry[0].is_string() || !entry[1].is_string()) {
            complain("entry " + std::to_string(i) + " is not a [key, text] pair of texts; skipped");
            continue;
        }
        const auto& key = entry[0].get_ref<const std::string&>();
        // emplace leaves an existing key alone and returns false in second. For
        // [["a","x"],["a","y"]] the table keeps "x" and the log names entry 1.
        if (!table.emplace(key, entry[1].get<std::string>()).second)
            complain("repeats the key \"" + key + "\" at entry " + std::to_string(i) + "; the first text is kept");
    }
    return table;
}

std::string socialName(eng::Engine& engine) {
    auto* settings = engine.services().settings;
    // Missing settings and an empty value both end as "?", so a login text is never left with a
    // gap where the name belongs.
    std::string name = settings ? settings->get("social_name") : std::string();
    return name.empty() ? "?" : name;
}

std::string withSocialName(eng::Engine& engine, std::string text) {
    // Only the first "%s" is replaced, and a text without one comes back unchanged. The 2 is the
    // length of "%s".
    if (auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, socialName(engine));
    return text;
}

bool setTextFromKey(eng::GameObject* target, const std::string& key) {
    auto* label = target ? target->get<eng::Text>() : nullptr;
    if (!label) return false;
    auto text = Lang::Get(target->engine(), key);
    if (!text) return false;
    label->text = *text;
    return true;
}

void Lang::inspect(eng::Inspector& in) {
    in.readOnly("resource", [this] { return eng::Value{resource_}; });
    in.readOnly("size", [this] { return eng::Value{static_cast<long long>(_gameTexts.size())}; });
}

}  // namespace game
