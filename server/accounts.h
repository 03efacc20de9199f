// Accounts, balances and devices: every change is one transaction, and every balance
// change writes a ledger row (account, deltas, reason, time). The HTTP scripts and the
// admin commands share these functions.
#pragma once

#include "server/database.h"
#include "server/schema.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace srv {

using Progress = std::array<int, 8>;

// The tables of accounts, ledger, purchase tokens, devices and their levels.
[[nodiscard]] std::span<const Migration> accountMigrations();
// Tables in an order that keeps references valid, for copying between databases.
[[nodiscard]] std::span<const std::string_view> accountTables();

// Eight decimals 0-41 joined by ",", slot 0 at least 1; nullopt otherwise.
[[nodiscard]] std::optional<Progress> parseProgress(std::string_view line);
[[nodiscard]] std::string progressText(const Progress& p);

struct Account {
    long long id = 0;
    std::string fbid, nom, prenom;
    Progress progress{};
    bool forcebdd = false;
    long long diamonds = 0;
    long long hints = 0;
};

[[nodiscard]] std::optional<Account> findAccount(Connection& c, std::string_view fbid);

struct Fetched {
    bool created = false;
    Account account;
};
// The account of `fbid`, made (with `welcomeDiamonds`, ledger "welcome") when absent.
Fetched fetchOrCreate(Database& db, const std::string& fbid, const std::string& nom, const std::string& prenom,
                      const Progress& progress, long long welcomeDiamonds, long long now);

// Slot-wise maximum of stored and sent progress; clears forcebdd. False: no such id.
bool storeProgress(Database& db, long long id, const Progress& sent);

// The bound of every balance (CHECK in the schema too): a change that would pass it is
// refused.
inline constexpr long long kMaxBalance = 1000000000;

enum class Outcome { Done, UnknownAccount, NotEnough, OverBound };

struct Balances {
    Outcome outcome = Outcome::UnknownAccount;
    long long diamonds = 0;
    long long hints = 0;
};

// Spends one hint when one is left.
Balances spendHint(Database& db, const std::string& fbid, long long now);
// Takes `price` diamonds for `count` hints when the diamonds cover the price and the
// hints stay within kMaxBalance.
Balances exchange(Database& db, const std::string& fbid, long long price, long long count, long long now);
// Adds (or, negative, takes) diamonds and hints; NotEnough when a balance would go
// below zero, OverBound when one would pass kMaxBalance.
Balances adjust(Database& db, const std::string& fbid, long long diamonds, long long hints, const std::string& reason,
                long long now);

// Sets the stored progress and raises forcebdd, so the next sync takes it as it is.
bool forceProgress(Database& db, const std::string& fbid, const Progress& progress);

struct LedgerRow {
    long long diamonds = 0, hints = 0, at = 0;
    std::string reason;
};
[[nodiscard]] std::vector<LedgerRow> ledger(Database& db, long long account);

// Purchases: a one-time token for `diamonds`, and its single redemption.
[[nodiscard]] std::optional<std::string> newPurchaseToken(Database& db, const std::string& fbid, long long diamonds,
                                                          long long now);
Balances redeemPurchaseToken(Database& db, const std::string& token, long long now);

// Devices of the level server: a registration step (1 or 2), their level counts.
void registerDevice(Database& db, const std::string& deviceid, int step, long long now);
[[nodiscard]] long long levelCount(Database& db, const std::string& deviceid);
// False when the device never registered.
bool addLevel(Database& db, const std::string& deviceid, const std::string& name, const std::string& record,
              long long now);

struct DeviceSummary {
    std::string deviceid;
    int step = 0;
    long long levels = 0;
};
[[nodiscard]] std::vector<DeviceSummary> devices(Database& db);
struct LevelRow {
    std::string name, record;
};
[[nodiscard]] std::vector<LevelRow> levelsOf(Database& db, const std::string& deviceid);

}  // namespace srv
