// The game's outside links: the makers' policy pages and the rating link. Addresses
// built from a setting are checked before they are handed to the platform.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace eng {
class Engine;
}

namespace game::links {

inline constexpr char kPrivacyPolicyPath[] = "/Prisma_Loop/privacy_policy.html";
inline constexpr char kTermsPath[] = "/Prisma_Loop/terms_and_conditions.html";
inline constexpr char kRating[] = "market://details?id=fr.MoriboGames.PrismaLoop";
inline constexpr char kMakersSiteSetting[] = "makers_site";
// The notice shown when a link cannot be opened.
inline constexpr char kUnavailableKey[] = "game.settings.nolink";

// The page at `path` on `site`, when `site` is an http or https address with a host
// and nothing after it but an optional "/"; nullopt otherwise.
[[nodiscard]] std::optional<std::string> pageOn(std::string_view site, std::string_view path);

// The notice's text in the player's language.
[[nodiscard]] std::string unavailableText(eng::Engine& engine);

// Hands `url` to the platform; when the platform cannot open it, says so in a short
// notice and in the log. True when the link was opened.
bool open(eng::Engine& engine, const std::string& url);

// Opens a page of the makers' site; a missing or malformed site setting is logged and
// told in a notice, and nothing is opened.
bool openMakersPage(eng::Engine& engine, std::string_view path);

}  // namespace game::links
