// Readers of every answer form the servers give. A reader never throws: an answer of
// another form comes back as Malformed with the fault in words.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace proto {

inline constexpr int kSlots = 8;
inline constexpr int kMaxSlotValue = 41;  // every level of a chapter won

// A player record as "Test01.php" gives it.
struct PlayerRecord {
    std::array<int, kSlots> data{};  // each 0-41, slot 0 at least 1
    std::string forcebdd;            // first element as text: "0", "1", or something else
    int monnaie = 0;
    int indices = 0;
    std::string id;  // the record id, decimal digits
};

struct FetchAnswer {
    enum class Kind { Add, Record, Malformed } kind = Kind::Malformed;
    PlayerRecord record;
    std::string fault;
};
[[nodiscard]] FetchAnswer readFetchAnswer(std::string_view body);

// "SetAvancementFBBDD.php": any body is success except the word "Error".
[[nodiscard]] bool uploadAccepted(std::string_view body);

struct SpendAnswer {
    enum class Kind { Refused, NoneLeft, Balance, Malformed } kind = Kind::Malformed;
    int hints = 0;  // the balance after spending (Balance)
    std::string fault;
};
[[nodiscard]] SpendAnswer readSpendAnswer(std::string_view body);

struct ExchangeAnswer {
    enum class Kind { Refused, NotEnough, Balances, Malformed } kind = Kind::Malformed;
    int hints = 0;
    int diamonds = 0;
    std::string fault;
};
[[nodiscard]] ExchangeAnswer readExchangeAnswer(std::string_view body);

struct LevelCountAnswer {
    std::optional<int> count;  // nullopt: malformed
    std::string fault;
};
[[nodiscard]] LevelCountAnswer readLevelCountAnswer(std::string_view body);

// The answers our server writes, in the same forms.
[[nodiscard]] std::string writePlayerRecord(const PlayerRecord& r);
[[nodiscard]] std::string writeSpendAnswer(std::optional<long long> hints);
[[nodiscard]] std::string writeExchangeAnswer(long long hints, long long diamonds);
[[nodiscard]] std::string writeLevelCountAnswer(long long count);

// Answers are short; anything longer or nested deeper than this is refused unread.
inline constexpr std::size_t kMaxAnswerBytes = 64 * 1024;
inline constexpr int kMaxAnswerDepth = 8;

}  // namespace proto
