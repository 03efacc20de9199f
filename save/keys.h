// Every preference key the game keeps, with the store it lives in and its type.
#pragma once

#include <array>
#include <string_view>

namespace game {

// Key names are case-sensitive and are the stored data's contract: never rename one.
namespace keys {
// Plain store.
inline constexpr char AvancementTest[] = "AvancementTest";
inline constexpr char CurrentLevel[] = "CurrentLevel";
inline constexpr char Nbre_Echec_Level_3[] = "Nbre_Echec_Level_3";
inline constexpr char Player1[] = "Player1";
inline constexpr char Player2[] = "Player2";
inline constexpr char EditorScript[] = "EditorScript";
inline constexpr char Music[] = "Music";
// The daily level: the history of days played and the wins still to post.
inline constexpr char DailyResults[] = "DailyResults";
inline constexpr char DailyPosts[] = "DailyPosts";
// A history that could not be read, kept aside rather than written over.
inline constexpr char DailyResultsBroken[] = "DailyResultsBroken";
inline constexpr char DailyPostsBroken[] = "DailyPostsBroken";
inline constexpr char Language[] = "Language";  // "fr", "en" or "system" (absent: "system")
// Encrypted store.
inline constexpr char monnaie[] = "monnaie";
inline constexpr char indices[] = "indices";
inline constexpr char FBID[] = "FBID";
inline constexpr char JsonResource[] = "JsonResource";
inline constexpr char SolPlayer[] = "SolPlayer";
inline constexpr char PlayerLevels[] = "PlayerLevels";
inline constexpr char NbrLvlPlayer[] = "NbrLvlPlayer";
inline constexpr char FBToken[] = "FBToken";  // the social login: {"token","scope"}
}  // namespace keys

enum class StoreKind { Plain, Secure };
enum class ValueKind { Int, Text };  // an absent Int reads 0, an absent Text reads ""

struct KeyInfo {
    std::string_view name;
    StoreKind store;
    ValueKind type;
};

inline constexpr std::array<KeyInfo, 20> kKeyTable{{
    {keys::AvancementTest, StoreKind::Plain, ValueKind::Text},
    {keys::CurrentLevel, StoreKind::Plain, ValueKind::Text},
    {keys::Nbre_Echec_Level_3, StoreKind::Plain, ValueKind::Int},
    {keys::Player1, StoreKind::Plain, ValueKind::Text},
    {keys::Player2, StoreKind::Plain, ValueKind::Text},
    {keys::EditorScript, StoreKind::Plain, ValueKind::Text},
    {keys::Music, StoreKind::Plain, ValueKind::Text},
    {keys::DailyResults, StoreKind::Plain, ValueKind::Text},
    {keys::DailyPosts, StoreKind::Plain, ValueKind::Text},
    {keys::DailyResultsBroken, StoreKind::Plain, ValueKind::Text},
    {keys::DailyPostsBroken, StoreKind::Plain, ValueKind::Text},
    {keys::Language, StoreKind::Plain, ValueKind::Text},
    {keys::monnaie, StoreKind::Secure, ValueKind::Int},
    {keys::indices, StoreKind::Secure, ValueKind::Int},
    {keys::FBID, StoreKind::Secure, ValueKind::Text},
    {keys::JsonResource, StoreKind::Secure, ValueKind::Text},
    {keys::SolPlayer, StoreKind::Secure, ValueKind::Text},
    {keys::PlayerLevels, StoreKind::Secure, ValueKind::Text},
    {keys::NbrLvlPlayer, StoreKind::Secure, ValueKind::Int},
    {keys::FBToken, StoreKind::Secure, ValueKind::Text},
}};

// The table's row for a key, or nullptr for a key the game does not keep.
[[nodiscard]] constexpr const KeyInfo* findKey(std::string_view name) {
    for (const auto& k : kKeyTable)
        if (k.name == name) return &k;
    return nullptr;
}

}  // namespace game
