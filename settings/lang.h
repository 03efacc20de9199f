// Text look-up by key in the player's language: the one chosen in the settings menu
// (kept in the plain store under "Language": "fr", "en" or "system"), else the
// device's: "lang.fr" on a French device, "lang.en" on any other. A key the table lacks
// reads as the key itself. The component lives for the whole run on an object of its
// own (its object survives every scene change), which the first look-up makes when no
// scene placed one.
#pragma once

#include "engine/component.h"

#include <optional>
#include <string>
#include <unordered_map>

namespace eng {
class Engine;
class GameObject;
}  // namespace eng

namespace game {

// A component that composes texts on screen from the table. A change of language calls
// `retranslate` at once on every such component of the loaded scenes that has started,
// active or not, so each sets its texts again from its own keys and values (what is
// on screen is never read back: a number or a name is no translation, and one text may
// belong to two keys). One that has not started sets its texts when it starts.
class Translated {
public:
    virtual ~Translated() = default;
    virtual void retranslate() = 0;
};

class Lang : public eng::ComponentOf<Lang> {
public:
    static constexpr const char* kTypeName = "Lang";

    Lang() = default;
    Lang(const Lang&) = default;
    ~Lang() override;

    // The text of `key` through the run's one language component, which the first
    // look-up creates. Nothing once the run has begun to end: callers then leave their
    // text as it is.
    [[nodiscard]] static std::optional<std::string> Get(eng::Engine& engine, const std::string& key);

    [[nodiscard]] std::string GetText(const std::string& key);

    // The settings menu's choices, as stored.
    static constexpr const char* kFrench = "fr";
    static constexpr const char* kEnglish = "en";
    static constexpr const char* kSystem = "system";
    // The stored choice: kFrench, kEnglish, or kSystem (also for an absent or unknown
    // value).
    [[nodiscard]] static std::string Choice(eng::Engine& engine);
    // Stores a choice and applies it at once: the table is read again, and when it is
    // another table every `Translated` component retranslates. False, with nothing
    // changed, for an unknown choice or once the run has begun to end.
    static bool SetLanguage(eng::Engine& engine, const std::string& choice);
    // The resource the table was read from ("lang.fr" or "lang.en").
    [[nodiscard]] const std::string& resource() const { return resource_; }
    [[nodiscard]] std::size_t size() const { return _gameTexts.size(); }

    void awake() override;
    void onDestroy() override;
    void inspect(eng::Inspector& in) override;

    // Reads a table: a JSON array of [key, text] pairs. A repeated key keeps its first
    // text; entries that are not pairs of texts are skipped. Each problem is logged
    // under the resource's name; a table that cannot be parsed leaves the map empty.
    static std::unordered_map<std::string, std::string> parseTable(const std::string& resource,
                                                                   const std::string& json, eng::Engine& engine);

private:
    void load();
    void retranslateAll();

    bool loaded_ = false;
    std::string resource_;
    std::unordered_map<std::string, std::string> _gameTexts;
};

// The social network's name as the login texts show it: the setting "social_name", or
// "?" when it is not set.
[[nodiscard]] std::string socialName(eng::Engine& engine);
// `text` with its "%s" (the one place a login text names the network) replaced by
// `socialName`.
[[nodiscard]] std::string withSocialName(eng::Engine& engine, std::string text);

// Sets the text of the Text on `target` to the text of `key`. Leaves it unchanged when
// there is no such object or Text, or when the language component is gone; false then.
bool setTextFromKey(eng::GameObject* target, const std::string& key);

}  // namespace game
