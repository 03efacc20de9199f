// Text look-up by key in the device's language. The table is chosen once, when the
// language component comes into being: "lang.fr" on a French device, "lang.en" on any
// other. A key the table lacks reads as the key itself. The component lives for the
// whole run on an object of its own (its object survives every scene change), which
// the first look-up makes when no scene placed one.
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
