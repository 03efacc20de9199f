// The social graph the game logs in to on a desktop: accounts with names and friends,
// the device login (codes confirmed in a browser, tokens kept as digests), the
// profile, friends, pictures and scores the game reads, and the share dialogs. Module
// "graph" of the server; operators make accounts and friendships with `admin`.
#pragma once

#include "server/context.h"

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace srv {

[[nodiscard]] std::span<const Migration> graphMigrations();
[[nodiscard]] std::span<const std::string_view> graphTables();
void addGraphRoutes(Routes& server, Context& ctx);

// Seconds a login code lives, and how many wrong logins a code takes.
inline constexpr long long kCodeLifetime = 600;
inline constexpr int kCodeTries = 5;
inline constexpr int kUserCodeLength = 8;
// Letters that cannot be mistaken for one another or spell words.
inline constexpr char kUserCodeAlphabet[] = "BCDFGHJKLMNPQRSTVWXZ";

// A new account named `name` (1-64 bytes of clean text, unique) with `password` (see
// passwordFault); its id, or nullopt.
std::optional<long long> createGraphAccount(Database& db, const std::string& name, const std::string& password,
                                           long long now);
// Sets the password of `account` and revokes its tokens; false: no such account or an
// unfit password.
bool setGraphPassword(Database& db, long long account, const std::string& password);
// Makes two accounts friends of each other; false when either is missing or they are one.
bool befriend(Database& db, long long a, long long b);
enum class Approval { Approved, Denied, UnknownCode, UnknownAccount };
// What the confirmation page does: approves (or denies) a pending, unexpired code for
// `account`.
Approval decideCode(Database& db, const std::string& userCode, std::optional<long long> account, bool allow,
                    long long now);

// The account a request's "Authorization: Bearer" token belongs to, while the token
// is younger than token_lifetime_days and not revoked.
[[nodiscard]] std::optional<long long> tokenAccount(Context& ctx, const httplib::Request& req);

// A one-time form token for a page of this server, and its use (false: forged,
// expired or used already).
[[nodiscard]] std::string formToken(Context& ctx);
[[nodiscard]] bool spendFormToken(Context& ctx, const std::string& token);

// The account's password checked as the login page checks it: held while the client
// address or the account is held (`wait` its seconds), a failure counted.
enum class Proof { Proven, Wrong, Held };
[[nodiscard]] Proof proveAccount(Context& ctx, const httplib::Request& req, long long account,
                                 const std::string& password, long long* wait);

// Counts one write of `kind` that needs no login ("share", "purchase") from the
// request's client address; 0, or the seconds the address must wait instead (it is
// held after `perMinute` in a minute, see rate_limits.h).
[[nodiscard]] long long countWrite(Context& ctx, const httplib::Request& req, const std::string& kind, int perMinute);

// With the setting bind_accounts on: true when a request about `fbid` must be refused,
// because `fbid` is one of the graph's accounts and the request's token is not its own
// (or it has none), or because it carries a token of another account.
[[nodiscard]] bool bindingRefuses(Context& ctx, const httplib::Request& req, const std::string& fbid);

// `admin account NAME [--password-file FILE]`, `admin password ID [--password-file FILE]`,
// `admin befriend ID ID`, `admin approve USER_CODE ACCOUNT_ID`; nullopt when `args` is
// none of them.
std::optional<int> runGraphAdmin(Database& db, const std::vector<std::string>& args, std::ostream& out,
                                 std::ostream& err);

}  // namespace srv
