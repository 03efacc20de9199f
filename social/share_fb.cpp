// Sharing a won level.
#include "social/share_fb.h"

#include "engine/engine.h"
#include "save/keys.h"
#include "settings/lang.h"
#include "scene_base/values.h"
#include "social/social_panels.h"

namespace social {

namespace {

// Turns the stored level and the current chapter into a feed post and hands it to the social
// service. ShareWithFriends asks shareContent for the post; an empty result, already logged there,
// ends the press before the social service is reached. The texts come from the language table, and
// a key without a translation is posted as the key itself.
std::string text(eng::Engine& e, const std::string& key) { return game::Lang::Get(e, key).value_or(key); }

// Two characters at most, so "07" gives 7, while "0", "41" and "007" give nothing.
std::optional<int> levelNumber(const std::string& s) {
    if (s.empty() || s.size() > 2) return std::nullopt;
    int n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n < 1 || n > 40) return std::nullopt;
    return n;
}

}  // namespace

std::optional<eng::FeedShare> shareContent(eng::Engine& engine) {
    std::string stored = engine.services().plain->getString(game::keys::CurrentLevel);
    auto level = levelNumber(stored);
    int chapter = shared::SceneNumber;
    if (!level || chapter < 0 || chapter > 7) {
        engine.log().write("ShareFB: nothing shared, the current level is not a level of a chapter");
        return std::nullopt;
    }
    eng::FeedShare s;
    s.link = storeLink(engine);
    // Numbers run on through the chapters, 40 to each: level 5 of chapter 2 is posted as 85.
    s.name = text(engine, "game.fb.message") + std::to_string(*level + 40 * chapter);
    s.caption = text(engine, "game.fb.caption");
    s.description = text(engine, "game.fb.description");
    s.picture = engine.services().settings ? engine.services().settings->get("social_share_picture") : "";
    return s;
}

void ShareFB::ShareWithFriends() {
    auto content = shareContent(engine());
    if (!content) return;
    if (!engine().services().social->feedShare(*content)) engine().log().write("ShareFB: the share could not be opened");
}

void ShareFB::inspect(eng::Inspector& in) { in.op("ShareWithFriends", [this] { ShareWithFriends(); }); }

}  // namespace social
