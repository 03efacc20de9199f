// The graph module: schema, device login, graph answers, share dialogs, binding checks
// and its admin commands.
#include "server/graph.h"

#include "server/digest.h"
#include "server/pages.h"
#include "server/routes.h"

#include "protocol/request.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <openssl/rand.h>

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

const Migration kMigrations[] = {{1, kV1, {}}};
constexpr std::string_view kTables[] = {"graph_accounts", "graph_friends", "graph_codes",
                                        "graph_forms",    "graph_tokens",  "graph_shares"};

constexpr char kDeviceGrant[] = "urn:ietf:params:oauth:grant-type:device_code";
constexpr long long kSlowDownStep = 5;
constexpr std::size_t kMaxText = 512;

// 32 random bytes as hexadecimal: device codes, tokens, form tokens.
std::string secret() {
    unsigned char bytes[32];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes");
    return hexOf(bytes, sizeof bytes);
}

// Secrets are kept only as digests: a copy of the database logs nobody in.
std::string digest(const std::string& text) { return sha256Hex(text); }

std::string userCode() {
    constexpr std::size_t letters = sizeof kUserCodeAlphabet - 1;
    std::string code;
    while (code.size() < kUserCodeLength) {
        unsigned char b = 0;
        if (RAND_bytes(&b, 1) != 1) throw std::runtime_error("no random bytes");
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
        if (!std::strchr(kUserCodeAlphabet, up) || up == '\0') return {};
        code += up;
    }
    return code.size() == kUserCodeLength ? code : std::string();
}

std::string escapeHtml(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

bool decimal(const std::string& s) { return !proto::formFault(proto::Form::Decimal, s) && s.size() <= 18; }

// Form or query fields by name; a field given twice or a broken escape refuses all.
std::optional<proto::Values> fields(std::string_view raw) {
    auto q = proto::parseQuery(raw);
    if (!q) return std::nullopt;
    proto::Values v;
    for (auto& [name, value] : *q)
        if (!v.emplace(name, value).second) return std::nullopt;
    return v;
}

std::string field(const proto::Values& v, const std::string& name) {
    auto it = v.find(name);
    return it == v.end() ? std::string() : it->second;
}

void answerJson(httplib::Response& res, int status, const nlohmann::json& body) {
    res.status = status;
    res.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
}

void oauthError(httplib::Response& res, const char* error, int status = 400) {
    answerJson(res, status, {{"error", error}});
}

// The address the player's browser reaches this server at, from the request's host.
std::string base(const httplib::Request& req) {
    std::string host = req.get_header_value("Host");
    bool clean = !host.empty() && host.size() <= 255 && std::all_of(host.begin(), host.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
    });
    return "http://" + (clean ? host : std::string("127.0.0.1"));
}

std::string html(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>" +
           escapeHtml(title) +
           "</title><style>body{font-family:sans-serif;max-width:36em;margin:2em auto;padding:0 1em;"
           "line-height:1.5;color:#1d2340}h1{color:#27366d}input{font-size:1.2em;padding:.3em}"
           "button{font-size:1.1em;padding:.5em 1.2em;margin-right:.5em}.code{letter-spacing:.2em}"
           "blockquote{border-left:4px solid #27366d;margin:1em 0;padding:.2em 1em}</style></head><body>\n" +
           body + "\n</body></html>\n";
}

std::string newFormToken(Context& ctx) {
    std::string token = secret();
    ctx.db.write([&](Connection& c) {
        c.query("DELETE FROM graph_forms WHERE expires <= ?", {ctx.now()});
        c.query("INSERT INTO graph_forms (token_hash, expires) VALUES (?, ?)", {digest(token), ctx.now() + kCodeLifetime});
    });
    return token;
}

// A form token works once, before it expires.
bool useFormToken(Context& ctx, const std::string& token) {
    if (token.size() != 64) return false;
    bool ok = false;
    ctx.db.write([&](Connection& c) {
        auto rows = c.query("DELETE FROM graph_forms WHERE token_hash = ? AND expires > ? RETURNING token_hash",
                            {digest(token), ctx.now()});
        ok = !rows.empty();
    });
    return ok;
}

// ---- device login ----

void deviceCode(Context& ctx, const httplib::Request& req, httplib::Response& res) {
    auto form = fields(req.body);
    if (!form) return oauthError(res, "invalid_request");
    if (field(*form, "client_id") != ctx.settings.get("social_app_id")) return oauthError(res, "invalid_client");
    std::string scope = field(*form, "scope");
    if (scope.size() > 200 || !std::all_of(scope.begin(), scope.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || c == '_' || c == ' ';
        }))
        return oauthError(res, "invalid_scope");
    long long interval = ctx.settings.number("device_interval", 0, 60);
    std::string device = secret();
    std::string user;
    ctx.db.write([&](Connection& c) {
        c.query("DELETE FROM graph_codes WHERE expires <= ?", {ctx.now()});
        // A clash with a live code is drawn again.
        for (int attempt = 0; attempt < 10 && user.empty(); ++attempt) {
            std::string candidate = userCode();
            if (c.query("SELECT 1 FROM graph_codes WHERE user_code = ?", {candidate}).empty()) user = candidate;
        }
        if (user.empty()) throw std::runtime_error("no free login code");
        c.query("INSERT INTO graph_codes (device_hash, user_code, scope, expires, poll_interval) VALUES (?, ?, ?, ?, ?)",
                {digest(device), user, scope, ctx.now() + kCodeLifetime, interval});
    });
    std::string page = base(req) + "/device";
    answerJson(res, 200,
               {{"device_code", device},
                {"user_code", user},
                {"verification_uri", page},
                {"verification_uri_complete", page + "?user_code=" + user},
                {"expires_in", kCodeLifetime},
                {"interval", interval}});
}

void deviceToken(Context& ctx, const httplib::Request& req, httplib::Response& res) {
    auto form = fields(req.body);
    if (!form) return oauthError(res, "invalid_request");
    if (field(*form, "grant_type") != kDeviceGrant) return oauthError(res, "unsupported_grant_type");
    if (field(*form, "client_id") != ctx.settings.get("social_app_id")) return oauthError(res, "invalid_client");
    std::string device = field(*form, "device_code");
    if (device.size() != 64) return oauthError(res, "invalid_grant");
    const long long now = ctx.now();
    std::string error, token, scope;
    ctx.db.write([&](Connection& c) {
        auto rows = c.query("SELECT state, expires, poll_interval, last_poll, account, scope FROM graph_codes "
                            "WHERE device_hash = ?" + std::string(c.lockRows()),
                            {digest(device)});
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
            c.query("INSERT INTO graph_tokens (token_hash, account, scope, created) VALUES (?, ?, ?, ?)",
                    {digest(token), std::stoll(*r[4]), scope, now});
            c.query("DELETE FROM graph_codes WHERE device_hash = ?", {digest(device)});
            return;
        }
        long long interval = std::stoll(r[2].value_or("0"));
        long long last = std::stoll(r[3].value_or("0"));
        if (last > 0 && now - last < interval) {
            c.query("UPDATE graph_codes SET poll_interval = poll_interval + ?, last_poll = ? WHERE device_hash = ?",
                    {kSlowDownStep, now, digest(device)});
            return void(error = "slow_down");
        }
        c.query("UPDATE graph_codes SET last_poll = ? WHERE device_hash = ?", {now, digest(device)});
        error = "authorization_pending";
    });
    if (!error.empty()) return oauthError(res, error.c_str());
    answerJson(res, 200, {{"access_token", token}, {"token_type", "bearer"}, {"scope", scope}});
}

std::string devicePage(const std::string& token, const std::string& code, const std::string& note) {
    return html("Prisma Loop — Connexion / Log in",
                "<h1>Connexion à Prisma Loop / Log in to Prisma Loop</h1>" +
                    (note.empty() ? std::string() : "<p><strong>" + escapeHtml(note) + "</strong></p>") +
                    "<form method=\"post\" action=\"/device\">"
                    "<input type=\"hidden\" name=\"form_token\" value=\"" + token + "\">"
                    "<p><label>Code affiché par le jeu / Code shown by the game<br>"
                    "<input class=\"code\" name=\"user_code\" value=\"" + escapeHtml(code) +
                    "\" maxlength=\"12\" autocomplete=\"off\"></label></p>"
                    "<p><label>Compte / Account<br><input name=\"account\" maxlength=\"64\"></label></p>"
                    "<p><button name=\"decision\" value=\"allow\">Autoriser / Allow</button>"
                    "<button name=\"decision\" value=\"deny\">Refuser / Deny</button></p></form>");
}

std::string messagePage(const std::string& fr, const std::string& en) {
    return html("Prisma Loop", "<p lang=\"fr\">" + escapeHtml(fr) + "</p><p lang=\"en\">" + escapeHtml(en) + "</p>");
}

void deviceForm(Context& ctx, const httplib::Request& req, httplib::Response& res) {
    auto query = fields(rawQuery(req));
    std::string code = query ? normaliseCode(field(*query, "user_code")) : std::string();
    page(res, 200, devicePage(newFormToken(ctx), code, {}));
}

void deviceDecision(Context& ctx, const httplib::Request& req, httplib::Response& res) {
    auto form = fields(req.body);
    if (!form || !useFormToken(ctx, field(*form, "form_token")))
        return page(res, 400, messagePage("Ce formulaire a expiré : rechargez la page.",
                                          "This form has expired: reload the page."));
    std::string code = normaliseCode(field(*form, "user_code"));
    bool allow = field(*form, "decision") == "allow";
    std::optional<long long> account;
    if (allow) {
        std::string name = field(*form, "account");
        ctx.db.read([&](Connection& c) {
            auto rows = c.query("SELECT id FROM graph_accounts WHERE name = ?", {name});
            if (!rows.empty()) account = std::stoll(rows.first());
        });
    }
    switch (code.empty() ? Approval::UnknownCode : decideCode(ctx.db, code, account, allow, ctx.now())) {
    case Approval::Approved:
        return page(res, 200, messagePage("C'est fait : revenez au jeu.", "Done: go back to the game."));
    case Approval::Denied:
        return page(res, 200, messagePage("Connexion refusée.", "Login denied."));
    case Approval::UnknownCode:
        return page(res, 404, devicePage(newFormToken(ctx), {}, "Code inconnu ou expiré / Unknown or expired code"));
    case Approval::UnknownAccount:
        return page(res, 404, devicePage(newFormToken(ctx), code, "Compte inconnu / Unknown account"));
    }
}

// ---- the graph ----

struct Me {
    long long id = 0;
    std::string name;
};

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
    ctx.db.read([&](Connection& c) {
        // Friends who use this game: those who logged in to it at least once.
        auto rows = c.query("SELECT g.id, g.name FROM graph_friends f JOIN graph_accounts g ON g.id = f.b "
                            "WHERE f.a = ? AND EXISTS (SELECT 1 FROM graph_tokens t WHERE t.account = g.id) "
                            "ORDER BY g.id",
                            {m->id});
        for (const auto& r : rows.rows) data.push_back({{"name", r[1].value_or("")}, {"id", r[0].value_or("")}});
    });
    answerJson(res, 200, {{"data", data}});
}

std::optional<long long> pathId(const httplib::Request& req) {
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
    std::string url = base(req) + "/" + std::to_string(*id) + "/picture.png";
    if (req.get_param_value("redirect") == "false") return answerJson(res, 200, {{"data", {{"url", url}}}});
    res.set_redirect(url);
}

// A small picture of its own for each account: a disc of a colour drawn from its id.
void picturePng(Context&, const httplib::Request& req, httplib::Response& res) {
    auto id = pathId(req);
    if (!id) return oauthError(res, "invalid_request", 404);
    static constexpr std::uint32_t colours[] = {0x3A78B8, 0xE0602D, 0xFFC83D, 0x5DAA62, 0xF2F2F2};
    std::uint32_t colour = colours[static_cast<std::size_t>(*id) % 5];
    constexpr int size = 48;
    std::string rows;
    for (int y = 0; y < size; ++y) {
        rows += '\0';
        for (int x = 0; x < size; ++x) {
            int dx = x - size / 2, dy = y - size / 2;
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
        std::string progress = c.query("SELECT progress FROM accounts WHERE fbid = ?", {std::to_string(*id)}).first();
        std::size_t start = 0;
        while (!progress.empty() && start <= progress.size()) {
            auto comma = progress.find(',', start);
            std::string slot = progress.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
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
        if (std::string(name) != "picture" && !v.empty())
            body += "<p class=\"" + std::string(name) + "\">" + escapeHtml(v) + "</p>";
        hidden += "<input type=\"hidden\" name=\"" + std::string(name) + "\" value=\"" + escapeHtml(v) + "\">";
    }
    body += "</blockquote><form method=\"post\" action=\"" + std::string(d.path) + "\">" + hidden +
            "<button>Publier / Post</button></form>";
    page(res, 200, html("Prisma Loop — Partager / Share", body));
}

void dialogConfirm(Context& ctx, const Dialog& d, const httplib::Request& req, httplib::Response& res) {
    auto form = fields(req.body);
    if (!form || !useFormToken(ctx, field(*form, "form_token")))
        return page(res, 400, messagePage("Ce formulaire a expiré.", "This form has expired."));
    auto get = [&](const char* name) { return field(*form, name).substr(0, kMaxText); };
    bool feed = std::string(d.kind) == "feed";
    ctx.db.write([&](Connection& c) {
        c.query("INSERT INTO graph_shares (kind, link, name, caption, description, picture, at) "
                "VALUES (?, ?, ?, ?, ?, ?, ?)",
                {std::string(d.kind), feed ? get("link") : get("href"), feed ? get("name") : std::string(),
                 feed ? get("caption") : std::string(), feed ? get("description") : std::string(), get("picture"),
                 ctx.now()});
    });
    page(res, 200, messagePage("Publié.", "Posted."));
}

}  // namespace

std::span<const Migration> graphMigrations() { return kMigrations; }
std::span<const std::string_view> graphTables() { return kTables; }

std::optional<long long> createGraphAccount(Database& db, const std::string& name, long long now) {
    if (name.empty() || name.size() > 64 || proto::formFault(proto::Form::Text, name) ||
        std::any_of(name.begin(), name.end(), [](unsigned char c) { return c < ' '; }))
        return std::nullopt;
    std::optional<long long> id;
    db.write([&](Connection& c) {
        auto rows = c.query("INSERT INTO graph_accounts (name, created) VALUES (?, ?) ON CONFLICT (name) DO NOTHING "
                            "RETURNING id",
                            {name, now});
        if (!rows.empty()) id = std::stoll(rows.first());
    });
    return id;
}

bool befriend(Database& db, long long a, long long b) {
    if (a == b) return false;
    bool ok = false;
    db.write([&](Connection& c) {
        auto known = c.query("SELECT COUNT(*) FROM graph_accounts WHERE id = ? OR id = ?", {a, b});
        if (known.first() != "2") return;
        for (auto [x, y] : {std::pair{a, b}, std::pair{b, a}})
            c.query("INSERT INTO graph_friends (a, b) VALUES (?, ?) ON CONFLICT (a, b) DO NOTHING", {x, y});
        ok = true;
    });
    return ok;
}

Approval decideCode(Database& db, const std::string& userCode, std::optional<long long> account, bool allow,
                    long long now) {
    Approval result = Approval::UnknownCode;
    db.write([&](Connection& c) {
        auto rows = c.query("SELECT tries FROM graph_codes WHERE user_code = ? AND state = 'pending' AND expires > ?" +
                                std::string(c.lockRows()),
                            {userCode, now});
        if (rows.empty()) return;
        if (!allow) {
            c.query("UPDATE graph_codes SET state = 'denied' WHERE user_code = ?", {userCode});
            return void(result = Approval::Denied);
        }
        bool known = account && !c.query("SELECT 1 FROM graph_accounts WHERE id = ?", {*account}).empty();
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
    std::string header = req.get_header_value("Authorization");
    constexpr std::string_view bearer = "Bearer ";
    if (header.size() != bearer.size() + 64 || header.compare(0, bearer.size(), bearer) != 0) return std::nullopt;
    std::optional<long long> id;
    ctx.db.read([&](Connection& c) {
        auto rows = c.query("SELECT account FROM graph_tokens WHERE token_hash = ?", {digest(header.substr(bearer.size()))});
        if (!rows.empty()) id = std::stoll(rows.first());
    });
    return id;
}

bool bindingRefuses(Context& ctx, const httplib::Request& req, const std::string& fbid) {
    if (ctx.settings.get("bind_accounts") == "off") return false;
    auto token = tokenAccount(ctx, req);
    if (token) return !decimal(fbid) || std::to_string(*token) != fbid;
    bool bound = false;
    if (decimal(fbid))
        ctx.db.read([&](Connection& c) {
            bound = !c.query("SELECT 1 FROM graph_accounts WHERE id = ?", {std::stoll(fbid)}).empty();
        });
    return bound;
}

void addGraphRoutes(Routes& server, Context& ctx) {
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
    post("/device", deviceDecision);
    get("/me", profile);
    get("/me/friends", friendsList);
    get(R"(/(\d+)/picture)", picture);
    get(R"(/(\d+)/picture\.png)", picturePng);
    get(R"(/(\d+)/scores)", scores);
    for (const Dialog* d : {&kFeed, &kShare}) {
        server.Get(d->path, [c, d](const httplib::Request& req, httplib::Response& res) { dialogPage(*c, *d, req, res); });
        server.Post(d->path,
                    [c, d](const httplib::Request& req, httplib::Response& res) { dialogConfirm(*c, *d, req, res); });
    }
}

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
    if (a[0] == "account" && a.size() == 2) {
        auto made = createGraphAccount(db, a[1], now());
        if (!made) {
            err << "NAME is taken, empty, longer than 64 bytes or not clean text\n";
            return 1;
        }
        out << *made << "\n";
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
        switch (code.empty() || !account ? Approval::UnknownCode : decideCode(db, code, account, true, now())) {
        case Approval::Approved: return 0;
        case Approval::UnknownAccount: err << "no account with that id\n"; return 1;
        default: err << "no pending login code " << a[1] << "\n"; return 1;
        }
    }
    return std::nullopt;
}

}  // namespace srv
