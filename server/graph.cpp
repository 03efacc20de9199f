// The graph module: schema, device login, graph answers, share dialogs, binding checks
// and its admin commands.
#include "server/graph.h"

#include "server/digest.h"
#include "server/pages.h"
#include "server/passwords.h"
#include "server/rate_limits.h"
#include "server/routes.h"

#include "protocol/request.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <openssl/rand.h>
#include <sodium.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>

namespace srv {
namespace {

// Version 1, for both backends.
constexpr char kV1[] = R"(
CREATE TABLE graph_accounts (
  id {auto_key},
  name TEXT NOT NULL UNIQUE,
  created BIGINT NOT NULL);
CREATE TABLE graph_friends (
  a BIGINT NOT NULL REFERENCES graph_accounts(id),
  b BIGINT NOT NULL REFERENCES graph_accounts(id),
  PRIMARY KEY (a, b));
CREATE TABLE graph_codes (
  device_hash TEXT PRIMARY KEY,
  user_code TEXT NOT NULL UNIQUE,
  scope TEXT NOT NULL,
  expires BIGINT NOT NULL,
  poll_interval BIGINT NOT NULL,
  last_poll BIGINT NOT NULL DEFAULT 0,
  state TEXT NOT NULL DEFAULT 'pending',
  account BIGINT REFERENCES graph_accounts(id),
  tries INTEGER NOT NULL DEFAULT 0);
CREATE TABLE graph_forms (
  token_hash TEXT PRIMARY KEY,
  expires BIGINT NOT NULL);
CREATE TABLE graph_tokens (
  token_hash TEXT PRIMARY KEY,
  account BIGINT NOT NULL REFERENCES graph_accounts(id),
  scope TEXT NOT NULL,
  created BIGINT NOT NULL);
CREATE TABLE graph_shares (
  id {auto_key},
  kind TEXT NOT NULL,
  link TEXT NOT NULL,
  name TEXT NOT NULL,
  caption TEXT NOT NULL,
  description TEXT NOT NULL,
  picture TEXT NOT NULL,
  at BIGINT NOT NULL);
)";

// Version 2: passwords, whether an account ever played (a logout no longer hides it
// from its friends), the attempt counters and the key that signs the pages' forms.
// graph_forms now holds the form tokens already used.
constexpr char kV2[] = R"(
ALTER TABLE graph_accounts ADD COLUMN password_hash TEXT;
ALTER TABLE graph_accounts ADD COLUMN played INTEGER NOT NULL DEFAULT 0;
UPDATE graph_accounts SET played = 1 WHERE id IN (SELECT account FROM graph_tokens);
CREATE INDEX graph_tokens_account ON graph_tokens(account);
CREATE TABLE rate_counters (
  rate_key TEXT PRIMARY KEY,
  window_start BIGINT NOT NULL,
  attempts INTEGER NOT NULL,
  held_until BIGINT NOT NULL,
  holds INTEGER NOT NULL);
CREATE INDEX rate_counters_window ON rate_counters(window_start);
CREATE TABLE graph_secrets (
  name TEXT PRIMARY KEY,
  value TEXT NOT NULL);
)";

// The order matters: version 2 alters graph_accounts and fills its new column from graph_tokens,
// both of which version 1 creates.
const Migration kMigrations[] = {{1, kV1, {}}, {2, kV2, {}}};
// Lists the six tables of version 1 and the two of version 2. A migration that creates a table
// needs its name added here too.
constexpr std::string_view kTables[] = {"graph_accounts", "graph_friends", "graph_codes",   "graph_forms",
                                        "graph_tokens",   "graph_shares",  "rate_counters", "graph_secrets"};

// The grant type RFC 8628 defines for device login; deviceToken accepts no other.
constexpr char kDeviceGrant[] = "urn:ietf:params:oauth:grant-type:device_code";
// Seconds added to a code's stored poll_interval each time the game polls too soon: from 5 it goes
// to 10, then to 15.
constexpr long long kSlowDownStep = 5;
// Limit in bytes for each field of a share: dialogPage refuses a longer one, dialogConfirm cuts
// it.
constexpr std::size_t kMaxText = 512;
constexpr long long kSecondsPerDay = 86400;

// 32 random bytes as hexadecimal: device codes, tokens, form tokens.
std::string secret() {
    // The size is relied on elsewhere: 32 bytes make the 64 digits that bearerToken and
    // deviceToken check for, and the 2 * crypto_auth_KEYBYTES digits that formKey expects.
    unsigned char bytes[32];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes");
    return hexOf(bytes, sizeof bytes);
}

// Secrets are kept only as digests: a copy of the database logs nobody in.
std::string digest(const std::string& text) { return sha256Hex(text); }

std::string userCode() {
    // sizeof counts the closing zero of the alphabet, which must not be drawn as a letter.
    constexpr std::size_t letters = sizeof kUserCodeAlphabet - 1;
    std::string code;
    while (code.size() < kUserCodeLength) {
        unsigned char b = 0;
        if (RAND_bytes(&b, 1) != 1) throw std::runtime_error("no random bytes");
        // The bound is the largest multiple of the alphabet's size that fits in 256. With 20
        // letters it would be 240: bytes 240 to 255 are drawn again, since b % 20 would otherwise
        // favour the first 16 letters.
        if (b >= 256 / letters * letters) continue;  // no letter more likely than another
        code += kUserCodeAlphabet[b % letters];
    }
    return code;
}

// What a player types: letters of the alphabet, any case, with dashes or spaces.
std::string normaliseCode(const std::string& typed) {
    std::string code;
    for (char c : typed) {
        if (c == '-' || c == ' ') continue;
        char up = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        // strchr also finds the closing zero of the alphabet, so a zero byte in the input needs
        // its own test. One foreign character refuses the whole code rather than being skipped.
        if (!std::strchr(kUserCodeAlphabet, up) || up == '\0') return {};
        code += up;
    }
    // The length is checked once separators are gone, so dashes may stand anywhere. Empty text is
    // the one sign of a bad code, and callers treat it as an unknown code.
    return code.size() == kUserCodeLength ? code : std::string();
}

// The token of an "Authorization: Bearer" header, when it has a token's shape.
std::optional<std::string> bearerToken(const httplib::Request& req) {
    std::string header = req.get_header_value("Authorization");
    constexpr std::string_view bearer = "Bearer ";
    // Demands exactly "Bearer " in this case plus 64 characters, 71 in all. The characters need
    // not be checked as hexadecimal: the token is used through its digest, and one that was not
    // issued finds no row.
    if (header.size() != bearer.size() + 64 || header.compare(0, bearer.size(), bearer) != 0) return std::nullopt;
    return header.substr(bearer.size());
}

// The cap of 18 characters keeps std::stoll from overflowing: 999999999999999999 is still below
// the long long maximum of 9223372036854775807. Code that converts an id or expiry from outside
// calls this first.
bool decimal(const std::string& s) { return !proto::formFault(proto::Form::Decimal, s) && s.size() <= 18; }

// Form or query fields by name; a field given twice or a broken escape refuses all.
std::optional<proto::Values> fields(std::string_view raw) {
    auto q = proto::parseQuery(raw);
    if (!q) return std::nullopt;
    proto::Values v;
    // emplace does not overwrite, so its false result reveals a repeated name. Keeping either
    // value would leave it unclear which one the caller meant.
    for (auto& [name, value] : *q)
        if (!v.emplace(name, value).second) return std::nullopt;
    return v;
}

// A missing field reads as empty text, so a caller cannot tell it from one sent empty.
std::string field(const proto::Values& v, const std::string& name) {
    auto it = v.find(name);
    return it == v.end() ? std::string() : it->second;
}

void answerJson(httplib::Response& res, int status, const nlohmann::json& body) {
    res.status = status;
    // Text that is not valid UTF-8 gets replacement characters here; with the library's default
    // handler dump would throw instead.
    res.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
}

void oauthError(httplib::Response& res, const char* error, int status = 400) {
    answerJson(res, status, {{"error", error}});
}

// The address the player's browser reaches this server at, from the request's host
// (https when this server speaks TLS or, behind the proxy of trust_proxy, when the
// proxy was reached by it).
std::string base(Context& ctx, const httplib::Request& req) {
    std::string host = req.get_header_value("Host");
    // The host is copied into addresses sent back to the client, in JSON and in redirects, so it
    // may hold only the characters of a host name, an IPv4 or bracketed IPv6 address and a port.
    // Anything else falls back to 127.0.0.1.
    bool clean = !host.empty() && host.size() <= 255 && std::all_of(host.begin(), host.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
    });
    std::string scheme = "http";
    if (!ctx.settings.get("tls_cert").empty() && !ctx.settings.get("tls_key").empty()) scheme = "https";
    // The header counts only with trust_proxy on, because a client that connects directly can
    // write whatever it likes in it.
    if (ctx.settings.get("trust_proxy") == "on" && req.get_header_value("X-Forwarded-Proto") == "https") scheme = "https";
    return scheme + "://" + (clean ? host : std::string("127.0.0.1"));
}

// The address a request comes from: the peer, or behind the proxy of trust_proxy the
// address the proxy saw (X-Real-IP).
std::string clientAddress(Context& ctx, const httplib::Request& req) {
    if (ctx.settings.get("trust_proxy") == "on") {
        std::string real = req.get_header_value("X-Real-IP");
        // The longest IPv6 text, with an IPv4 tail, has 45 characters. The value becomes part of a
        // rate counter's key, so one that is too long or has other characters is dropped and the
        // peer's address is used.
        if (!real.empty() && real.size() <= 45 && std::all_of(real.begin(), real.end(), [](char c) {
                return std::isxdigit(static_cast<unsigned char>(c)) || c == '.' || c == ':';
            }))
            return real;
    }
    return req.remote_addr;
}

// Sets the header and nothing else: the caller still has to send the 429 answer and return.
void tooMany(httplib::Response& res, long long wait) { res.set_header("Retry-After", std::to_string(wait)); }

// The key that signs form tokens, made once per database: every server process on it
// accepts the forms of the others.
std::string formKey(Context& ctx) {
    std::string key;
    ctx.db.read([&](Connection& c) {
        key = c.query("SELECT value FROM graph_secrets WHERE name = 'form_key'").first();
    });
    // Once the key exists, a read is enough and no write transaction is taken. A missing row reads
    // as empty text, which fails the length test and leads to the creation below.
    if (key.size() == 2 * crypto_auth_KEYBYTES) return key;
    std::string mine = secret();
    ctx.db.write([&](Connection& c) {
        // Two processes may both have found no key. The insert that comes second does nothing, and
        // the query after it returns the stored key instead of `mine`, so both sign with the same
        // one.
        c.query("INSERT INTO graph_secrets (name, value) VALUES ('form_key', ?) ON CONFLICT (name) DO NOTHING", {mine});
        key = c.query("SELECT value FROM graph_secrets WHERE name = 'form_key'").first();
    });
    return key;
}

std::string formMac(const std::string& key, const std::string& message) {
    unsigned char raw[crypto_auth_KEYBYTES];
    // sodium_init may be called again and again: it returns 1 when the library is already set up,
    // so only a negative result is a failure.
    if (sodium_init() < 0 ||
        sodium_hex2bin(raw, sizeof raw, key.data(), key.size(), nullptr, nullptr, nullptr) != 0)
        throw std::runtime_error("the form key is unreadable");
    unsigned char mac[crypto_auth_BYTES];
    crypto_auth(mac, reinterpret_cast<const unsigned char*>(message.data()), message.size(), raw);
    // Wipes the key from the stack; an ordinary memset on a buffer no longer read could be
    // optimised away.
    sodium_memzero(raw, sizeof raw);
    return hexOf(mac, sizeof mac);
}

// A form token: a nonce and its expiry, signed. Showing a form writes nothing; the
// token is remembered only once used, so that it works once.
std::string newFormToken(Context& ctx) {
    // The layout is 32 hexadecimal digits, a dot, the expiry in seconds, a dot and a MAC of 64
    // digits. With a ten-digit expiry that makes 32 + 1 + 10 + 1 + 64 = 108 characters, within the
    // 128 that useFormToken accepts.
    std::string message = secret().substr(0, 32) + "." + std::to_string(ctx.now() + kCodeLifetime);
    return message + "." + formMac(formKey(ctx), message);
}

bool useFormToken(Context& ctx, const std::string& token) {
    if (token.size() > 128) return false;
    auto dot = token.rfind('.');
    auto first = token.find('.');
    // The first dot must follow the 32 digits of the nonce, and a second one must come later,
    // before the MAC. This lets the substr calls below cut the token without further checks.
    if (dot == std::string::npos || first == dot || first != 32) return false;
    const std::string message = token.substr(0, dot);
    const std::string mac = token.substr(dot + 1);
    const std::string expected = formMac(formKey(ctx), message);
    // The sizes are compared first because sodium_memcmp reads the same number of bytes from both.
    // It takes the same time wherever the texts differ, so timing does not show how much of a MAC
    // was right.
    if (mac.size() != expected.size() || sodium_memcmp(mac.data(), expected.data(), mac.size()) != 0) return false;
    long long expires = 0;
    const std::string when = message.substr(first + 1);
    // The expiry comes from the signed part and is read only after the MAC has matched. decimal
    // runs before std::stoll, which would throw on other text.
    if (!decimal(when) || (expires = std::stoll(when)) <= ctx.now()) return false;
    bool fresh = false;
    ctx.db.write([&](Connection& c) {
        // Used tokens can be forgotten once expired, since the test above already refuses them by
        // their expiry. This keeps the table to the used tokens still within their lifetime.
        c.query("DELETE FROM graph_forms WHERE expires <= ?", {ctx.now()});
        // RETURNING gives a row only when the insert took place. When the same form is posted
        // twice at once, the primary key lets one insert through and the other post sees no row,
        // hence a token already spent.
        fresh = !c.query("INSERT INTO graph_forms (token_hash, expires) VALUES (?, ?) ON CONFLICT (token_hash) DO NOTHING "
                         "RETURNING token_hash",
                         {digest(token), expires})
                     .empty();
    });
    return fresh;
}

// ---- device login ----

// Attempts a client address and an account name may fail within a minute, and login
// codes an address may ask for, before they are held (see rate_limits.h).
constexpr int kFailuresPerMinute = 10;
// An account's own hold stays short: anyone who knows a name can fail it on purpose,
// and the account's owner waits too. An address's grows to a day.
constexpr long long kLongestAccountHold = 900;
constexpr int kCodesPerMinute = 10;
constexpr int kSharesPerMinute = 10;

// The kind separates the counters of one address. deviceDecision and proveAccount both use
// "login", so failures on the login page and in proveAccount add up in one counter.
std::string addressKey(const std::string& kind, Context& ctx, const httplib::Request& req) {
    return kind + "-from:" + clientAddress(ctx, req);
}
// The name is typed by the caller and may be of any length; the cut bounds the stored key.
// createGraphAccount allows at most 64 bytes, so no name it made is shortened.
std::string nameKey(const std::string& name) { return "login-name:" + name.substr(0, 64); }


// First step of the device login. It stores a pending row and hands the game two codes: decideCode
// finds the row by the user code when the player answers, and deviceToken finds it by the digest
// of the device code when the game polls.
void deviceCode(Context& ctx, const httplib::Request& req, httplib::Response& res) {
    auto form = fields(req.body);
    if (!form) return oauthError(res, "invalid_request");
    if (field(*form, "client_id") != ctx.settings.get("social_app_id")) return oauthError(res, "invalid_client");
    std::string scope = field(*form, "scope");
    // Accepts lower-case letters, underscores and spaces, up to 200 bytes. An empty scope passes,
    // as all_of is true for no characters.
    if (scope.size() > 200 || !std::all_of(scope.begin(), scope.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || c == '_' || c == ' ';
        }))
        return oauthError(res, "invalid_scope");
    long long interval = ctx.settings.number("device_interval", 0, 60);
    const long long now = ctx.now();
    const std::string limitKey = addressKey("code", ctx, req);
    std::string device = secret();
    std::string user;
    long long wait = 0;
    ctx.db.write([&](Connection& c) {
        // Every code asked counts, so that no caller fills the table.
        if ((wait = retryAfter(c, {limitKey}, now)) > 0) return;
        // Check, count and insert share one transaction, so parallel requests from an address
        // cannot all pass on the same old count. A caller already held returned above and is not
        // counted again.
        countAttempt(c, limitKey, kCodesPerMinute, now);
        // Done before drawing: user_code is unique across the table, so a code that has expired
        // would otherwise keep its letters from being used again.
        c.query("DELETE FROM graph_codes WHERE expires <= ?", {now});
        // A clash with a live code is drawn again.
        user.clear();
        for (int attempt = 0; attempt < 10 && user.empty(); ++attempt) {
            std::string candidate = userCode();
            if (c.query("SELECT 1 FROM graph_codes WHERE user_code = ?", {candidate}).empty()) user = candidate;
        }
        // The throw rolls the transaction back, and with it the attempt counted above.
        if (user.empty()) throw std::runtime_error("no free login code");
        // The device code is kept as a digest, because the game sends it back whole. The user code
        // is stored as it is, in the upper-case form without dashes that normaliseCode produces.
        c.query("INSERT INTO graph_codes (device_hash, user_code, scope, expires, poll_interval) VALUES (?, ?, ?, ?, ?)",
                {digest(device), user, scope, now + kCodeLifetime, interval});
    });
    // The return inside the lambda ended only the transaction; the refusal itself has to be
    // answered here.
    if (wait > 0) {
        tooMany(res, wait);
        return oauthError(res, "too_many_requests", 429);
    }
    std::string page = base(ctx, req) + "/device";
    answerJson(res, 200,
               {{"device_code", device},
                {"user_code", user},
                {"verification_uri", page},
                {"verification_uri_complete", page + "?user_code=" + user},
                {"expires_in", kCodeLifetime},
                {"interval", interval}});
}

// The game calls this repeatedly until the player has decided. The stored row is tested in a fixed
// order: unknown, expired, denied, approved, polled too soon, still pending. Approval comes before
// the pace test, so a fast poll still gets its token.
void deviceToken(Context& ctx, const httplib::Request& req, httplib::Response& res) {
    auto form = fields(req.body);
    if (!form) return oauthError(res, "invalid_request");
    if (field(*form, "grant_type") != kDeviceGrant) return oauthError(res, "unsupported_grant_type");
    if (field(*form, "client_id") != ctx.settings.get("social_app_id")) return oauthError(res, "invalid_client");
    std::string device = field(*form, "device_code");
    if (device.size() != 64) return oauthError(res, "invalid_grant");
    const long long now = ctx.now();
    // No expiry is stored with a token: its age is compared with this setting whenever it is
    // checked, so a changed token_lifetime_days applies to tokens already issued as well.
    const long long lifetime = ctx.settings.number("token_lifetime_days", 1, 3650) * kSecondsPerDay;
    std::string error, token, scope;
    ctx.db.write([&](Connection& c) {
        // The work may run a second time after a broken connection, so a leftover error must go.
        // Empty text at the end is what marks success.
        error.clear();
        // The row is locked on PostgreSQL; SQLite has a single writer. If two polls meet on an
        // approved code, the second waits and then finds the row gone, so one approval yields one
        // token.
        auto rows = c.query("SELECT state, expires, poll_interval, last_poll, account, scope FROM graph_codes "
                            "WHERE device_hash = ?" + std::string(c.lockRows()),
                            {digest(device)});
        // Refusals in this lambda leave by return, not by a throw: a throw would roll back the
        // DELETE or UPDATE made on the way. The cast to void lets one statement set the error and
        // return nothing.
        if (rows.empty()) return void(error = "invalid_grant");
        const auto& r = rows.rows[0];
        const std::string state = r[0].value_or("");
        if (std::stoll(r[1].value_or("0")) <= now) {
            c.query("DELETE FROM graph_codes WHERE device_hash = ?", {digest(device)});
            return void(error = "expired_token");
        }
        if (state == "denied") {
            c.query("DELETE FROM graph_codes WHERE device_hash = ?", {digest(device)});
            return void(error = "access_denied");
        }
        if (state == "approved" && r[4]) {
            token = secret();
            scope = r[5].value_or("");
            const long long account = std::stoll(*r[4]);
            // Clears this account's tokens that are past their lifetime. The test is the exact
            // opposite of the `created > ?` in tokenAccount, so no token still accepted is
            // removed.
            c.query("DELETE FROM graph_tokens WHERE account = ? AND created <= ?", {account, now - lifetime});
            c.query("INSERT INTO graph_tokens (token_hash, account, scope, created) VALUES (?, ?, ?, ?)",
                    {digest(token), account, scope, now});
            // From now on friendsList shows this account to its friends, and a later logout does
            // not change that.
            c.query("UPDATE graph_accounts SET played = 1 WHERE id = ?", {account});
            // The code is used up in the same transaction that stores the token, so it cannot be
            // traded twice.
            c.query("DELETE FROM graph_codes WHERE device_hash = ?", {digest(device)});
            return;
        }
        long long interval = std::stoll(r[2].value_or("0"));
        long long last = std::stoll(r[3].value_or("0"));
        // A last_poll of 0 means no poll yet, so the first is not too soon. With interval 5 and a
        // poll at 100, one at 103 comes after 3 seconds: the interval becomes 10 and last_poll
        // 103, so the next is accepted from 113 on.
        if (last > 0 && now - last < interval) {
            c.query("UPDATE graph_codes SET poll_interval = poll_interval + ?, last_poll = ? WHERE device_hash = ?",
                    {kSlowDownStep, now, digest(device)});
            return void(error = "slow_down");
        }
        c.query("UPDATE graph_codes SET last_poll = ? WHERE device_hash = ?", {now, digest(device)});
        error = "authorization_pending";
    });
    if (!error.empty()) return oauthError(res, error.c_str());
    answerJson(res, 200,
               {{"access_token", token}, {"token_type", "bearer"}, {"scope", scope}, {"expires_in", lifetime}});
}

// Shown for a first visit and again after a refusal, with `note` saying why. The account and
// password fields come back empty. Whichever button is pressed sends `decision`, and
// deviceDecision takes any value but "allow" as a denial.
std::string devicePage(const std::string& token, const std::string& code, const std::string& note) {
    return htmlPage("Prisma Loop — Connexion / Log in",
                    "<h1>Connexion à Prisma Loop / Log in to Prisma Loop</h1>" +
                        (note.empty() ? std::string() : "<p><strong>" + escapeHtml(note) + "</strong></p>") +
                        "<form method=\"post\" action=\"/device\">"
                        "<input type=\"hidden\" name=\"form_token\" value=\"" + escapeHtml(token) + "\">"
                        "<p><label>Code affiché par le jeu / Code shown by the game<br>"
                        "<input class=\"code\" name=\"user_code\" value=\"" + escapeHtml(code) +
                        "\" maxlength=\"12\" autocomplete=\"off\"></label></p>"
                        "<p><label>Compte / Account<br><input name=\"account\" maxlength=\"64\" "
                        "autocomplete=\"username\"></label></p>"
                        "<p><label>Mot de passe / Password<br><input type=\"password\" name=\"password\" "
                        "maxlength=\"128\" autocomplete=\"current-password\"></label></p>"
                        "<p><button name=\"decision\" value=\"allow\">Autoriser / Allow</button>"
                        "<button name=\"decision\" value=\"deny\">Refuser / Deny</button></p></form>");
}

std::string messagePage(const std::string& fr, const std::string& en) {
    return htmlPage("Prisma Loop", "<p lang=\"fr\">" + escapeHtml(fr) + "</p><p lang=\"en\">" + escapeHtml(en) + "</p>");
}

void deviceForm(Context& ctx, const httplib::Request& req, httplib::Response& res) {
    auto query = fields(rawQuery(req));
    // A code in the link is filled in only when normaliseCode accepts it; a broken query or a
    // wrong code leaves the field empty for the player to type.
    std::string code = query ? normaliseCode(field(*query, "user_code")) : std::string();
    page(res, 200, devicePage(newFormToken(ctx), code, {}));
}

// The account `name` whose password is `password`; nullopt for an unknown name or a
// wrong password alike, in about the same time.
std::optional<long long> checkLogin(Context& ctx, const std::string& name, const std::string& password) {
    std::optional<long long> id;
    std::string stored;
    ctx.db.read([&](Connection& c) {
        auto rows = c.query("SELECT id, password_hash FROM graph_accounts WHERE name = ?", {name});
        if (rows.empty()) return;
        id = std::stoll(rows.first(0));
        stored = rows.first(1);
    });
    // An unknown name and an account without a password hash both leave `stored` empty, and
    // verifyPassword still runs. A password that is too long is refused before hashing, whatever
    // the name. `id` may already be set here, so a failure has to return nullopt explicitly.
    if (password.size() > kMaxPassword || !verifyPassword(stored, password)) return std::nullopt;
    return id;
}

// Handles the posted login page in an order that matters: spend the form token, reserve an
// attempt, check the password, decide the code, then give the attempt back unless it failed.
void deviceDecision(Context& ctx, const httplib::Request& req, httplib::Response& res) {
    auto form = fields(req.body);
    const std::string expired = messagePage("Ce formulaire a expiré : rechargez la page.",
                                            "This form has expired: reload the page.");
    if (!form) return page(res, 400, expired);
    const std::string name = field(*form, "account");
    const bool allow = field(*form, "decision") == "allow";
    const long long now = ctx.now();
    const std::string fromKey = addressKey("login", ctx, req);
    // A denial needs no account: only the address is counted then.
    const std::string accountKey = allow ? nameKey(name) : fromKey;
    // Comes before the counting, so a form that is stale or sent twice costs no attempt.
    if (!useFormToken(ctx, field(*form, "form_token"))) return page(res, 400, expired);
    long long wait = 0;
    ctx.db.write([&](Connection& c) {
        // The attempt is counted before the password is checked; otherwise many requests sent at
        // once would all pass before the first failure was recorded. A denial has both keys equal,
        // so the address is listed once and not counted twice.
        wait = accountKey == fromKey
                   ? reserveAttempt(c, {{fromKey, kFailuresPerMinute}}, now)
                   : reserveAttempt(c, {{fromKey, kFailuresPerMinute}, {accountKey, kFailuresPerMinute, kLongestAccountHold}},
                                    now);
    });
    if (wait > 0) {
        tooMany(res, wait);
        return page(res, 429, messagePage("Trop d'essais : réessayez dans " + std::to_string(wait) + " s.",
                                          "Too many attempts: try again in " + std::to_string(wait) + " s."));
    }
    const std::string code = normaliseCode(field(*form, "user_code"));
    std::optional<long long> account;
    // Runs outside any write transaction: hashing is slow and would keep SQLite's single writer
    // busy meanwhile.
    if (allow) account = checkLogin(ctx, name, field(*form, "password"));
    // A failed login reaches decideCode as an account of nullopt, which counts as a try against
    // that code. A malformed code cannot match a row, so decideCode is not called for it.
    Approval outcome = code.empty() ? Approval::UnknownCode : decideCode(ctx.db, code, account, allow, now);
    if (outcome == Approval::UnknownCode || outcome == Approval::UnknownAccount) {
        // The log tells the reason but not the name, the code or the address.
        ctx.log.write(std::string("device login refused: ") +
                      (outcome == Approval::UnknownCode ? "unknown or expired code" : "wrong account or password"));
    } else {
        // It did not fail: the attempt counted beforehand is taken back.
        ctx.db.write([&](Connection& c) {
            forgiveAttempt(c, fromKey);
            if (accountKey != fromKey) forgiveAttempt(c, accountKey);
        });
    }
    switch (outcome) {
    case Approval::Approved:
        return page(res, 200, messagePage("C'est fait : revenez au jeu.", "Done: go back to the game."));
    case Approval::Denied:
        return page(res, 200, messagePage("Connexion refusée.", "Login denied."));
    case Approval::UnknownCode:
        // The posted form token is spent, so the page needs a new one. The code field is emptied
        // here, while the wrong account case below keeps the code for another try.
        return page(res, 404, devicePage(newFormToken(ctx), {}, "Code inconnu ou expiré / Unknown or expired code"));
    case Approval::UnknownAccount:
        // The same words whether the name or the password was wrong.
        return page(res, 401, devicePage(newFormToken(ctx), code,
                                         "Compte ou mot de passe incorrect / Wrong account or password"));
    }
}

// POST /logout with the bearer header: that token stops working at once, on every
// server process.
void logout(Context& ctx, const httplib::Request& req, httplib::Response& res) {
    auto token = bearerToken(req);
    const long long oldest = ctx.now() - ctx.settings.number("token_lifetime_days", 1, 3650) * kSecondsPerDay;
    bool revoked = false;
    if (token)
        ctx.db.write([&](Connection& c) {
            // Deleting and reading are one statement, so when the same token logs out twice at
            // once, only one call gets the row and answers success.
            auto rows = c.query("DELETE FROM graph_tokens WHERE token_hash = ? RETURNING created", {digest(*token)});
            revoked = !rows.empty() && std::stoll(rows.first()) > oldest;  // an expired one was over already
        });
    if (!revoked) return oauthError(res, "invalid_token", 401);
    answerJson(res, 200, {{"success", true}});
}

// ---- the graph ----

struct Me {
    long long id = 0;
    std::string name;
};

// On nullopt the 401 answer is already written, so the caller must simply return.
std::optional<Me> me(Context& ctx, const httplib::Request& req, httplib::Response& res) {
    auto id = tokenAccount(ctx, req);
    if (!id) {
        oauthError(res, "invalid_token", 401);
        return std::nullopt;
    }
    Me m;
    m.id = *id;
    ctx.db.read([&](Connection& c) { m.name = c.query("SELECT name FROM graph_accounts WHERE id = ?", {*id}).first(); });
    return m;
}

// Self, or a friend of `self`.
bool visible(Context& ctx, long long self, long long other) {
    if (self == other) return true;
    bool friends = false;
    ctx.db.read([&](Connection& c) {
        // One direction is enough, because befriend stores each friendship both ways.
        friends = !c.query("SELECT 1 FROM graph_friends WHERE a = ? AND b = ?", {self, other}).empty();
    });
    return friends;
}

void profile(Context& ctx, const httplib::Request& req, httplib::Response& res) {
    auto m = me(ctx, req, res);
    if (!m) return;
    answerJson(res, 200, {{"id", std::to_string(m->id)}, {"name", m->name}});
}

void friendsList(Context& ctx, const httplib::Request& req, httplib::Response& res) {
    auto m = me(ctx, req, res);
    if (!m) return;
    nlohmann::json data = nlohmann::json::array();
    // The list is reset inside the lambda because a read may run again on a fresh connection;
    // entries from the first run would otherwise appear twice.
    ctx.db.read([&](Connection& c) {
        // Friends who use this game: those who logged in to it at least once.
        data = nlohmann::json::array();
        auto rows = c.query("SELECT g.id, g.name FROM graph_friends f JOIN graph_accounts g ON g.id = f.b "
                            "WHERE f.a = ? AND g.played = 1 ORDER BY g.id",
                            {m->id});
        for (const auto& r : rows.rows) data.push_back({{"name", r[1].value_or("")}, {"id", r[0].value_or("")}});
    });
    answerJson(res, 200, {{"data", data}});
}

std::optional<long long> pathId(const httplib::Request& req) {
    // matches[0] is the whole path and matches[1] the digits captured by the route. The route's
    // \d+ allows any length, so decimal still has to refuse ids too long for std::stoll.
    if (req.matches.size() < 2) return std::nullopt;
    std::string id = req.matches[1];
    if (!decimal(id)) return std::nullopt;
    return std::stoll(id);
}

void picture(Context& ctx, const httplib::Request& req, httplib::Response& res) {
    auto m = me(ctx, req, res);
    if (!m) return;
    auto id = pathId(req);
    if (!id || !visible(ctx, m->id, *id)) return oauthError(res, "not_a_friend", 403);
    std::string url = base(ctx, req) + "/" + std::to_string(*id) + "/picture.png";
    // redirect=false asks for the picture's address as JSON; otherwise the client is sent there.
    // The address leads to picturePng, which asks for no token.
    if (req.get_param_value("redirect") == "false") return answerJson(res, 200, {{"data", {{"url", url}}}});
    res.set_redirect(url);
}

// A small picture of its own for each account: a disc of a colour drawn from its id.
void picturePng(Context&, const httplib::Request& req, httplib::Response& res) {
    auto id = pathId(req);
    if (!id) return oauthError(res, "invalid_request", 404);
    static constexpr std::uint32_t colours[] = {0x3A78B8, 0xE0602D, 0xFFC83D, 0x5DAA62, 0xF2F2F2};
    // An id maps to the same colour each time: 7 % 5 = 2 picks 0xFFC83D. The id has digits only,
    // so the index cannot be negative.
    std::uint32_t colour = colours[static_cast<std::size_t>(*id) % 5];
    constexpr int size = 48;
    std::string rows;
    for (int y = 0; y < size; ++y) {
        // In PNG data each row starts with a filter byte, and 0 means unfiltered. Without it the
        // pixels would be read one byte out of place.
        rows += '\0';
        for (int x = 0; x < size; ++x) {
            int dx = x - size / 2, dy = y - size / 2;
            // The centre is (24, 24) and the radius 22, compared squared: 22 * 22 = 484. On the
            // middle row x = 3 gives 441 and is inside, x = 2 gives 484 and is background.
            bool in = dx * dx + dy * dy < (size / 2 - 2) * (size / 2 - 2);
            std::uint32_t c = in ? colour : 0x1D2340;
            rows += static_cast<char>(c >> 16);
            rows += static_cast<char>((c >> 8) & 0xff);
            rows += static_cast<char>(c & 0xff);
        }
    }
    res.set_content(encodeRgbPng(size, size, rows), "image/png");
}

void scores(Context& ctx, const httplib::Request& req, httplib::Response& res) {
    auto m = me(ctx, req, res);
    if (!m) return;
    auto id = pathId(req);
    if (!id || !visible(ctx, m->id, *id)) return oauthError(res, "not_a_friend", 403);
    long long won = 0;
    ctx.db.read([&](Connection& c) {
        won = 0;
        // The accounts table keys its rows by fbid as text, so the numeric id is converted. No row
        // reads as empty text and gives a score of 0.
        std::string progress = c.query("SELECT progress FROM accounts WHERE fbid = ?", {std::to_string(*id)}).first();
        std::size_t start = 0;
        while (!progress.empty() && start <= progress.size()) {
            auto comma = progress.find(',', start);
            std::string slot = progress.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            // Each slot of the comma-separated list adds its value less one, and not below zero:
            // "3,1,0,2" gives 2 + 0 + 0 + 1 = 3. A slot that is not a decimal number adds nothing.
            if (decimal(slot)) won += std::max(0LL, std::stoll(slot) - 1);
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    });
    answerJson(res, 200, {{"data", nlohmann::json::array({{{"score", won}}})}});
}

// ---- dialogs ----

struct Dialog {
    const char* kind;     // "feed" or "share"
    const char* path;
    std::vector<const char*> names;  // the fields it shows and records
};
// addGraphRoutes stores pointers to these two objects in its handlers, so they must live as long
// as the server does; at namespace scope they do.
const Dialog kFeed{"feed", "/dialog/feed", {"link", "name", "caption", "description", "picture"}};
const Dialog kShare{"share", "/dialog/share", {"href", "picture"}};

void dialogPage(Context& ctx, const Dialog& d, const httplib::Request& req, httplib::Response& res) {
    auto query = fields(rawQuery(req));
    if (!query) return page(res, 400, messagePage("Lien incomplet.", "Broken link."));
    std::string body = "<h1>Partager / Share</h1><blockquote>";
    std::string hidden = "<input type=\"hidden\" name=\"form_token\" value=\"" + newFormToken(ctx) + "\">";
    for (const char* name : d.names) {
        std::string v = field(*query, name);
        if (v.size() > kMaxText) return page(res, 400, messagePage("Texte trop long.", "Text too long."));
        // The picture's address is not printed on the page, and empty fields get no paragraph.
        // Both still travel in the hidden inputs below.
        if (std::string(name) != "picture" && !v.empty())
            body += "<p class=\"" + std::string(name) + "\">" + escapeHtml(v) + "</p>";
        // The confirming post carries the fields along, so nothing is stored until the player
        // presses the button.
        hidden += "<input type=\"hidden\" name=\"" + std::string(name) + "\" value=\"" + escapeHtml(v) + "\">";
    }
    body += "</blockquote><form method=\"post\" action=\"" + std::string(d.path) + "\">" + hidden +
            "<button>Publier / Post</button></form>";
    page(res, 200, htmlPage("Prisma Loop — Partager / Share", body));
}

void dialogConfirm(Context& ctx, const Dialog& d, const httplib::Request& req, httplib::Response& res) {
    auto form = fields(req.body);
    // The token is spent before the share is counted, so an expired or repeated form does not use
    // up the address's allowance.
    if (!form || !useFormToken(ctx, field(*form, "form_token")))
        return page(res, 400, messagePage("Ce formulaire a expiré.", "This form has expired."));
    // Anyone may post a share: each address only so many a minute.
    if (long long wait = countWrite(ctx, req, "share", kSharesPerMinute); wait > 0) {
        tooMany(res, wait);
        return page(res, 429, messagePage("Trop de partages : réessayez dans " + std::to_string(wait) + " s.",
                                          "Too many shares: try again in " + std::to_string(wait) + " s."));
    }
    // The length is enforced again because a post need not carry what dialogPage displayed; here a
    // longer field is cut instead of refused.
    auto get = [&](const char* name) { return field(*form, name).substr(0, kMaxText); };
    bool feed = std::string(d.kind) == "feed";
    ctx.db.write([&](Connection& c) {
        // Both dialogs share one table: the href of a share goes in the link column. The columns
        // it lacks get empty text, as they are declared NOT NULL.
        c.query("INSERT INTO graph_shares (kind, link, name, caption, description, picture, at) "
                "VALUES (?, ?, ?, ?, ?, ?, ?)",
                {std::string(d.kind), feed ? get("link") : get("href"), feed ? get("name") : std::string(),
                 feed ? get("caption") : std::string(), feed ? get("description") : std::string(), get("picture"),
                 ctx.now()});
    });
    page(res, 200, messagePage("Publié.", "Posted."));
}

}  // namespace

// The spans point into static arrays and stay valid for the whole run.
std::span<const Migration> graphMigrations() { return kMigrations; }
std::span<const std::string_view> graphTables() { return kTables; }

std::optional<long long> createGraphAccount(Database& db, const std::string& name, const std::string& password,
                                           long long now) {
    // A name has 1 to 64 bytes and no control characters. The lambda takes unsigned char because
    // the bytes of accented letters are negative where char is signed and would then count as
    // below a space.
    if (name.empty() || name.size() > 64 || proto::formFault(proto::Form::Text, name) ||
        std::any_of(name.begin(), name.end(), [](unsigned char c) { return c < ' '; }) || !passwordFault(password).empty())
        return std::nullopt;
    // Hashed before the transaction opens, so the slow step does not hold up other writers.
    const std::string hash = hashPassword(password);
    std::optional<long long> id;
    db.write([&](Connection& c) {
        // The unique name decides between two creations at once: the loser's insert does nothing
        // and returns no row, so `id` stays empty. A taken name therefore looks to the caller like
        // a bad name or password.
        auto rows = c.query("INSERT INTO graph_accounts (name, created, password_hash) VALUES (?, ?, ?) "
                            "ON CONFLICT (name) DO NOTHING RETURNING id",
                            {name, now, hash});
        if (!rows.empty()) id = std::stoll(rows.first());
    });
    return id;
}

// False stands for both an unacceptable password and an unknown account. The hash is computed
// before the transaction, as in createGraphAccount.
bool setGraphPassword(Database& db, long long account, const std::string& password) {
    if (!passwordFault(password).empty()) return false;
    const std::string hash = hashPassword(password);
    bool found = false;
    db.write([&](Connection& c) {
        // RETURNING shows whether the account exists. The tokens go in the same transaction, so
        // the new password is not in force while old tokens still work.
        found = !c.query("UPDATE graph_accounts SET password_hash = ? WHERE id = ? RETURNING id", {hash, account}).empty();
        // A new password is how an operator ends a stolen login: every token goes.
        if (found) c.query("DELETE FROM graph_tokens WHERE account = ?", {account});
    });
    return found;
}

bool befriend(Database& db, long long a, long long b) {
    if (a == b) return false;
    bool ok = false;
    db.write([&](Connection& c) {
        // Values are read back as text, hence the comparison with "2". Equal ids were refused
        // above; they would count one account and fail here too.
        auto known = c.query("SELECT COUNT(*) FROM graph_accounts WHERE id = ? OR id = ?", {a, b});
        if (known.first() != "2") return;
        // Both directions are stored because visible and friendsList search by column a alone.
        // Repeating a friendship changes nothing and still succeeds.
        for (auto [x, y] : {std::pair{a, b}, std::pair{b, a}})
            c.query("INSERT INTO graph_friends (a, b) VALUES (?, ?) ON CONFLICT (a, b) DO NOTHING", {x, y});
        ok = true;
    });
    return ok;
}

// Shared by the login page and the operator's approve command. It only moves the row's state; the
// token itself is made later, when the game polls deviceToken.
Approval decideCode(Database& db, const std::string& userCode, std::optional<long long> account, bool allow,
                    long long now) {
    Approval result = Approval::UnknownCode;
    db.write([&](Connection& c) {
        // Only a live, pending code matches, so a decision once made cannot be changed by a second
        // one. The lock makes two decisions on the same code take turns.
        auto rows = c.query("SELECT tries FROM graph_codes WHERE user_code = ? AND state = 'pending' AND expires > ?" +
                                std::string(c.lockRows()),
                            {userCode, now});
        if (rows.empty()) return;
        if (!allow) {
            c.query("UPDATE graph_codes SET state = 'denied' WHERE user_code = ?", {userCode});
            return void(result = Approval::Denied);
        }
        // The id is looked up even when given, since the approve command passes whatever number
        // was typed. An empty account is a login that failed.
        bool known = account && !c.query("SELECT 1 FROM graph_accounts WHERE id = ?", {*account}).empty();
        // With a limit of 3 the third wrong account would find tries at 2, and 2 + 1 >= 3 turns
        // the state to denied. The game's next accepted lookup of that code then answers
        // access_denied. Leaving by return commits the count.
        if (!known) {
            // Each wrong account counts; the code is refused once it has had its tries.
            c.query("UPDATE graph_codes SET tries = tries + 1, state = CASE WHEN tries + 1 >= ? THEN 'denied' "
                    "ELSE state END WHERE user_code = ?",
                    {static_cast<long long>(kCodeTries), userCode});
            return void(result = Approval::UnknownAccount);
        }
        c.query("UPDATE graph_codes SET state = 'approved', account = ? WHERE user_code = ?", {*account, userCode});
        result = Approval::Approved;
    });
    return result;
}

std::optional<long long> tokenAccount(Context& ctx, const httplib::Request& req) {
    auto token = bearerToken(req);
    if (!token) return std::nullopt;
    // With a lifetime of 30 days `oldest` lies 2592000 seconds back, and a token created at that
    // very second is already refused. deviceToken and logout draw the line at the same place.
    const long long oldest = ctx.now() - ctx.settings.number("token_lifetime_days", 1, 3650) * kSecondsPerDay;
    std::optional<long long> id;
    ctx.db.read([&](Connection& c) {
        auto rows = c.query("SELECT account FROM graph_tokens WHERE token_hash = ? AND created > ?", {digest(*token), oldest});
        if (!rows.empty()) id = std::stoll(rows.first());
    });
    return id;
}

// This and spendFormToken give other modules the same tokens as this module's pages, so a token
// made by either can be spent by the other.
std::string formToken(Context& ctx) { return newFormToken(ctx); }
bool spendFormToken(Context& ctx, const std::string& token) { return useFormToken(ctx, token); }

// Checks the password again for an account already known by id, with the same counters as the
// login page. `wait` must not be null: it receives the seconds to wait, or 0 when the attempt was
// allowed.
Proof proveAccount(Context& ctx, const httplib::Request& req, long long account, const std::string& password,
                   long long* wait) {
    const long long now = ctx.now();
    std::string name;
    ctx.db.read([&](Connection& c) { name = c.query("SELECT name FROM graph_accounts WHERE id = ?", {account}).first(); });
    const std::string fromKey = addressKey("login", ctx, req), accountKey = nameKey(name);
    ctx.db.write([&](Connection& c) {
        *wait = reserveAttempt(c, {{fromKey, kFailuresPerMinute}, {accountKey, kFailuresPerMinute, kLongestAccountHold}},
                               now);
    });
    if (*wait > 0) return Proof::Held;
    // checkLogin gives nullopt on failure, which does not equal any account id. The reserved
    // attempt is taken back only on success, so a wrong password stays counted.
    if (!name.empty() && checkLogin(ctx, name, password) == account) {
        ctx.db.write([&](Connection& c) {
            forgiveAttempt(c, fromKey);
            forgiveAttempt(c, accountKey);
        });
        return Proof::Proven;
    }
    ctx.log.write("account password refused");
    return Proof::Wrong;
}

// Returns 0 when the write may go ahead, else the seconds to wait. Each accepted call counts,
// whether or not the write then succeeds; there is no taking back as for logins.
long long countWrite(Context& ctx, const httplib::Request& req, const std::string& kind, int perMinute) {
    const std::string key = kind + "-from:" + clientAddress(ctx, req);
    const long long now = ctx.now();
    long long wait = 0;
    ctx.db.write([&](Connection& c) {
        if ((wait = retryAfter(c, {key}, now)) > 0) return;
        countAttempt(c, key, perMinute, now);
    });
    return wait;
}

// With a valid token, fbid must be that account's own id. Without one, an fbid that belongs to a
// graph account is refused and other ids pass. Any setting but "off" keeps the check on.
bool bindingRefuses(Context& ctx, const httplib::Request& req, const std::string& fbid) {
    if (ctx.settings.get("bind_accounts") == "off") return false;
    auto token = tokenAccount(ctx, req);
    // Compared as text, so "007" does not pass for account 7.
    if (token) return !decimal(fbid) || std::to_string(*token) != fbid;
    bool bound = false;
    if (decimal(fbid))
        ctx.db.read([&](Connection& c) {
            bound = !c.query("SELECT 1 FROM graph_accounts WHERE id = ?", {std::stoll(fbid)}).empty();
        });
    return bound;
}

void addGraphRoutes(Routes& server, Context& ctx) {
    // The handlers run long after this function has returned, so they copy this pointer instead of
    // capturing the reference parameter's name; the context must outlive the server.
    Context* c = &ctx;
    using Handler = void (*)(Context&, const httplib::Request&, httplib::Response&);
    auto get = [&](const char* path, Handler h) {
        server.Get(path, [c, h](const httplib::Request& req, httplib::Response& res) { h(*c, req, res); });
    };
    auto post = [&](const char* path, Handler h) {
        server.Post(path, [c, h](const httplib::Request& req, httplib::Response& res) { h(*c, req, res); });
    };
    post("/device/code", deviceCode);
    post("/device/token", deviceToken);
    get("/device", deviceForm);
    // The password check takes a tenth of a second: off the connections' loops.
    server.Post(
        "/device", [c](const httplib::Request& req, httplib::Response& res) { deviceDecision(*c, req, res); },
        Pace::Slow);
    post("/logout", logout);
    get("/me", profile);
    get("/me/friends", friendsList);
    get(R"(/(\d+)/picture)", picture);
    get(R"(/(\d+)/picture\.png)", picturePng);
    get(R"(/(\d+)/scores)", scores);
    // One pair of handlers serves both dialogs. `d` is captured by value, as the loop variable is
    // gone when a request arrives.
    for (const Dialog* d : {&kFeed, &kShare}) {
        server.Get(d->path, [c, d](const httplib::Request& req, httplib::Response& res) { dialogPage(*c, *d, req, res); });
        server.Post(d->path,
                    [c, d](const httplib::Request& req, httplib::Response& res) { dialogConfirm(*c, *d, req, res); });
    }
}

// The result is the exit status, 0 or 1, when a command was handled. nullopt means the words do
// not form one of these commands, and nothing has been printed then.
std::optional<int> runGraphAdmin(Database& db, const std::vector<std::string>& a, std::ostream& out,
                                 std::ostream& err) {
    if (a.empty()) return std::nullopt;
    auto now = [] {
        return static_cast<long long>(
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    };
    auto id = [&](const std::string& s) -> std::optional<long long> {
        if (!decimal(s)) return std::nullopt;
        return std::stoll(s);
    };
    // The password of `account` and `password`: from --password-file FILE when given
    // (nothing printed), else a new one, printed on its own line.
    auto password = [&](std::size_t at, std::string& chosen, bool& generated) {
        // `at` is the index where the options would start. No words left means a password is
        // generated; exactly two, the option and its file, mean it is read; anything else is
        // refused.
        if (a.size() == at) {
            chosen = newPassword();
            generated = true;
            return true;
        }
        if (a.size() != at + 2 || a[at] != "--password-file") return false;
        std::string why;
        auto read = readPasswordFile(a[at + 1], &why);
        if (!read) {
            err << why << "\n";
            return false;
        }
        chosen = *read;
        return true;
    };
    if (a[0] == "account" && (a.size() == 2 || a.size() == 4)) {
        std::string chosen;
        bool generated = false;
        // After --password-file the reason has already been printed, so the status is 1. A wrong
        // third word means the command was not understood, hence nullopt.
        if (!password(2, chosen, generated)) return a.size() == 4 && a[2] == "--password-file" ? std::optional(1) : std::nullopt;
        auto made = createGraphAccount(db, a[1], chosen, now());
        if (!made) {
            err << "NAME is taken, empty, longer than 64 bytes or not clean text\n";
            return 1;
        }
        // The id is on the first line and a generated password on the second, so a script can read
        // them apart. A password from a file is not echoed.
        out << *made << "\n";
        if (generated) out << chosen << "\n";
        return 0;
    }
    if (a[0] == "password" && (a.size() == 2 || a.size() == 4)) {
        auto account = id(a[1]);
        std::string chosen;
        bool generated = false;
        // Tested before the password is chosen, so a mistyped id neither reads the file nor
        // generates anything.
        if (!account) {
            err << "ID is not an account id\n";
            return 1;
        }
        if (!password(2, chosen, generated)) return a.size() == 4 && a[2] == "--password-file" ? std::optional(1) : std::nullopt;
        if (!setGraphPassword(db, *account, chosen)) {
            err << "no account with that id\n";
            return 1;
        }
        if (generated) out << chosen << "\n";
        return 0;
    }
    if (a[0] == "befriend" && a.size() == 3) {
        auto x = id(a[1]), y = id(a[2]);
        if (!x || !y || !befriend(db, *x, *y)) {
            err << "two different existing account ids are needed\n";
            return 1;
        }
        return 0;
    }
    if (a[0] == "approve" && a.size() == 3) {
        std::string code = normaliseCode(a[1]);
        auto account = id(a[2]);
        // A malformed code or id does not reach the database. The operator's word replaces the
        // player's password here, but the code must still be pending and the account must exist.
        switch (code.empty() || !account ? Approval::UnknownCode : decideCode(db, code, account, true, now())) {
        case Approval::Approved: return 0;
        case Approval::UnknownAccount: err << "no account with that id\n"; return 1;
        // Covers UnknownCode; Denied cannot come back, because allow is passed as true.
        default: err << "no pending login code " << a[1] << "\n"; return 1;
        }
    }
    return std::nullopt;
}

}  // namespace srv
