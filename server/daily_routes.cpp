// The daily module: its schema, the posting of a win, the day's results among friends and
// the day's level.
#include "server/daily_routes.h"

#include "server/graph.h"
#include "server/routes.h"

#include "protocol/request.h"
#include "rules/calendar.h"
#include "rules/daily_level.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstdlib>

namespace srv {
namespace {

// One row per account and day: the first win, never replaced.
constexpr char kV1[] = R"(
CREATE TABLE daily_results (
  account BIGINT NOT NULL REFERENCES graph_accounts(id),
  day INTEGER NOT NULL,
  moves INTEGER NOT NULL CHECK (moves BETWEEN 1 AND 6),
  seconds BIGINT NOT NULL CHECK (seconds >= 0),
  at BIGINT NOT NULL,
  PRIMARY KEY (account, day));
CREATE INDEX daily_results_day ON daily_results (day);
)";

const Migration kMigrations[] = {{1, kV1, {}}};
constexpr std::string_view kTables[] = {"daily_results"};

// Days a win may be posted after its own: what the game keeps of its history.
constexpr int kLateDays = 400;
// Seconds a level may be said to have taken.
constexpr long long kMaxSeconds = 1'000'000;

void answer(httplib::Response& res, int status, const nlohmann::json& body) {
    res.status = status;
    res.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
}

void refuseWith(Context& ctx, const httplib::Request& req, httplib::Response& res, int status, const char* error) {
    ctx.log.write(req.method + " " + req.path + " refused: " + error);
    answer(res, status, {{"error", error}});
}

// A whole decimal number in [least, most], nothing else.
std::optional<long long> number(const std::string& text, long long least, long long most) {
    if (text.empty() || text.size() > 12) return std::nullopt;
    long long n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n < least || n > most) return std::nullopt;
    return n;
}

// The day of a "YYYY-MM-DD" text that may be played now: no later than tomorrow (a
// device's clock a little ahead) and no earlier than the game keeps.
std::optional<int> realDay(Context& ctx, const std::string& text) {
    const rules::Result<int, std::string> day = rules::parseDate(text);
    if (!day) return std::nullopt;
    const int today = serverToday(ctx);
    if (day.value() > today + 1 || day.value() < today - kLateDays) return std::nullopt;
    return day.value();
}

void postResult(Context& ctx, const httplib::Request& req, httplib::Response& res) {
    const std::optional<long long> account = tokenAccount(ctx, req);
    if (!account) return refuseWith(ctx, req, res, 401, "invalid_token");
    // The account is the token's alone: a post that names any other field is refused.
    std::optional<proto::Query> form = proto::parseQuery(req.body);
    if (!form) return refuseWith(ctx, req, res, 400, "invalid_request");
    proto::Values v;
    for (auto& [name, value] : *form)
        if ((name != "day" && name != "moves" && name != "seconds") || !v.emplace(name, value).second)
            return refuseWith(ctx, req, res, 400, "invalid_request");
    if (v.size() != 3) return refuseWith(ctx, req, res, 400, "invalid_request");
    const std::optional<int> day = realDay(ctx, v["day"]);
    if (!day) return refuseWith(ctx, req, res, 400, "invalid_day");
    const std::optional<long long> moves = number(v["moves"], 1, 6), seconds = number(v["seconds"], 0, kMaxSeconds);
    if (!moves || !seconds) return refuseWith(ctx, req, res, 400, "invalid_request");
    const rules::Result<rules::DailyLevel, std::string> level = rules::dealDaily(*day);
    if (!level) return refuseWith(ctx, req, res, 400, "invalid_day");
    // A win takes at least the proven optimum and at most the budget.
    if (*moves < level->level.budget || *moves > level->level.budget) return refuseWith(ctx, req, res, 400, "invalid_moves");
    bool kept = false;
    long long stored = 0;
    const long long d = *day;
    ctx.db.write([&](Connection& c) {
        // Two posts at once for one account and day: the key keeps the first.
        kept = !c.query("INSERT INTO daily_results (account, day, moves, seconds, at) VALUES (?, ?, ?, ?, ?) "
                        "ON CONFLICT (account, day) DO NOTHING RETURNING moves",
                        {*account, d, *moves, *seconds, ctx.now()})
                    .empty();
        stored = std::stoll(c.query("SELECT moves FROM daily_results WHERE account = ? AND day = ?", {*account, d}).first());
    });
    answer(res, 200, {{"day", rules::dateText(*day)}, {"moves", stored}, {"kept", kept}});
}

void dayResults(Context& ctx, const httplib::Request& req, httplib::Response& res) {
    const std::optional<long long> account = tokenAccount(ctx, req);
    if (!account) return refuseWith(ctx, req, res, 401, "invalid_token");
    const std::optional<int> day = realDay(ctx, req.get_param_value("day"));
    if (!day) return refuseWith(ctx, req, res, 400, "invalid_day");
    nlohmann::json data = nlohmann::json::array();
    ctx.db.read([&](Connection& c) {
        // The account itself and its friends who play, as the friends list has them.
        auto rows = c.query(
            "SELECT g.id, g.name, d.moves, d.seconds FROM daily_results d JOIN graph_accounts g ON g.id = d.account "
            "WHERE d.day = ? AND (d.account = ? OR (g.played = 1 AND EXISTS "
            "(SELECT 1 FROM graph_friends f WHERE f.a = ? AND f.b = d.account))) "
            "ORDER BY d.moves, d.seconds, g.id",
            {static_cast<long long>(*day), *account, *account});
        for (const auto& r : rows.rows)
            data.push_back({{"id", r[0].value_or("")},
                            {"name", r[1].value_or("")},
                            {"moves", std::stoll(r[2].value_or("0"))},
                            {"seconds", std::stoll(r[3].value_or("0"))}});
    });
    answer(res, 200, {{"day", rules::dateText(*day)}, {"data", data}});
}

// The day's level as the game deals it, for anyone: every copy of the game computes it.
void dayLevel(Context& ctx, const httplib::Request& req, httplib::Response& res) {
    const rules::Result<int, std::string> day = rules::parseDate(req.get_param_value("day"));
    if (!day) return refuseWith(ctx, req, res, 400, "invalid_day");
    const rules::Result<rules::DailyLevel, std::string> level = rules::dealDaily(day.value());
    if (!level) return refuseWith(ctx, req, res, 400, "invalid_day");
    answer(res, 200, {{"day", rules::dateText(day.value())}, {"record", rules::dailyRecord(level.value())},
                      {"budget", level->level.budget}});
}

}  // namespace

std::span<const Migration> dailyMigrations() { return kMigrations; }
std::span<const std::string_view> dailyTables() { return kTables; }

int serverToday(Context& ctx) {
    if (const char* told = std::getenv("PRISMALOOP_TODAY"); told && *told)
        if (const rules::Result<int, std::string> day = rules::parseDate(told)) return day.value();
    return rules::dayOfSeconds(ctx.now());
}

void addDailyRoutes(Routes& server, Context& ctx) {
    Context* c = &ctx;
    server.Post("/me/daily", [c](const httplib::Request& req, httplib::Response& res) { postResult(*c, req, res); });
    server.Get("/me/daily", [c](const httplib::Request& req, httplib::Response& res) { dayResults(*c, req, res); });
    server.Get("/daily/level", [c](const httplib::Request& req, httplib::Response& res) { dayLevel(*c, req, res); });
}

}  // namespace srv
