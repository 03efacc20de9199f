// The daily results on the graph, on both backends: the first win kept, the day and the
// moves checked, the token's account only, and the day's results among friends who play.
#include "graph_client.h"

#include "rules/calendar.h"
#include "rules/daily_level.h"
#include "server/admin.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace test {
namespace {

// Noon of 2027-01-03 UTC.
constexpr long long kNoon = 20821LL * 86400 + 43200;

std::string movesOf(const char* date) { return std::to_string(rules::dealDaily(rules::parseDate(date).value())->level.budget); }

TEST_P(ServerTest, ADailyWinIsKeptOnceAndOnlyAsTheTokensAccount) {
    Graph g{start({{"device_interval", "0"}}, [] { return kNoon; })};
    const long long ana = g.account("Ana"), bo = g.account("Bo");
    const std::string ta = g.login("Ana"), tb = g.login("Bo");
    const std::string moves = movesOf("2027-01-03");

    Answer first = g.post("/me/daily", "day=2027-01-03&moves=" + moves + "&seconds=40", g.bearer(ta));
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(nlohmann::json::parse(first.body)["kept"], true);
    // A second win of the same day changes nothing: the first is kept.
    Answer again = g.post("/me/daily", "day=2027-01-03&moves=" + moves + "&seconds=5", g.bearer(ta));
    ASSERT_EQ(again.status, 200) << again.body;
    EXPECT_EQ(nlohmann::json::parse(again.body)["kept"], false);
    EXPECT_EQ(scalar(g.server.db(), "SELECT seconds FROM daily_results WHERE account = ?", {ana}), 40);

    // No post names another account: the token's is the only one.
    const std::string before = snapshot(g.server.db());
    struct Refused {
        std::string form;
        std::string token;
        int status;
    } refused[] = {
        {"day=2027-01-03&moves=" + moves + "&seconds=9&account=" + std::to_string(bo), ta, 400},
        {"day=2027-01-03&moves=" + moves + "&seconds=9&id=" + std::to_string(bo), ta, 400},
        {"day=2027-01-03&moves=" + moves + "&seconds=9&day=2027-01-02", tb, 400},
        {"day=2027-01-03&moves=" + moves + "&seconds=9", "", 401},
        {"day=2027-01-03&moves=" + moves + "&seconds=9", std::string(64, 'a'), 401},
        // Not a real day, a day to come, a day beyond what the game keeps.
        {"day=2027-02-29&moves=" + moves + "&seconds=9", tb, 400},
        {"day=2027-01-05&moves=" + moves + "&seconds=9", tb, 400},
        {"day=2025-01-03&moves=" + movesOf("2025-01-03") + "&seconds=9", tb, 400},
        // Fewer moves than the proven optimum, or more than the budget.
        {"day=2027-01-03&moves=" + std::to_string(std::stoi(moves) - 1) + "&seconds=9", tb, 400},
        {"day=2027-01-03&moves=" + std::to_string(std::stoi(moves) + 1) + "&seconds=9", tb, 400},
        {"day=2027-01-03&moves=x&seconds=9", tb, 400},
        {"day=2027-01-03&moves=" + moves + "&seconds=-1", tb, 400},
        {"day=2027-01-03&moves=" + moves, tb, 400},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.form);
        Answer a = g.post("/me/daily", r.form, r.token.empty() ? httplib::Headers{} : g.bearer(r.token));
        EXPECT_EQ(a.status, r.status) << a.body;
    }
    EXPECT_EQ(snapshot(g.server.db()), before);
    // Bo's own post lands under Bo, yesterday's too (a win queued offline).
    EXPECT_EQ(g.post("/me/daily", "day=2027-01-02&moves=" + movesOf("2027-01-02") + "&seconds=70", g.bearer(tb)).status, 200);
    EXPECT_EQ(scalar(g.server.db(), "SELECT COUNT(*) FROM daily_results WHERE account = ?", {bo}), 1);
}

TEST_P(ServerTest, TheDaysResultsShowFriendsWhoPlayAndNoStranger) {
    Graph g{start({{"device_interval", "0"}}, [] { return kNoon; })};
    const long long ana = g.account("Ana"), bo = g.account("Bo"), cy = g.account("Cy");
    std::ostringstream out, err;
    ASSERT_EQ(srv::runAdmin(g.server.db(), {"befriend", std::to_string(ana), std::to_string(bo)}, out, err), 0);
    const std::string ta = g.login("Ana"), tb = g.login("Bo"), tc = g.login("Cy");
    const std::string moves = movesOf("2027-01-03");
    for (const auto& [token, seconds] : {std::pair{tb, "30"}, std::pair{tc, "20"}, std::pair{ta, "50"}})
        ASSERT_EQ(g.post("/me/daily", "day=2027-01-03&moves=" + moves + "&seconds=" + seconds, g.bearer(token)).status, 200);

    Answer a = g.get("/me/daily?day=2027-01-03", g.bearer(ta));
    ASSERT_EQ(a.status, 200) << a.body;
    const nlohmann::json data = nlohmann::json::parse(a.body)["data"];
    ASSERT_EQ(data.size(), 2u) << a.body;  // Bo the friend and Ana herself; Cy the stranger is not shown
    EXPECT_EQ(data[0]["id"], std::to_string(bo));
    EXPECT_EQ(data[0]["name"], "Bo");
    EXPECT_EQ(data[0]["seconds"], 30);
    EXPECT_EQ(data[1]["id"], std::to_string(ana));
    for (const auto& entry : data) EXPECT_NE(entry["id"], std::to_string(cy));
    // Another day has nothing; a bad day and a missing token are refused.
    EXPECT_EQ(nlohmann::json::parse(g.get("/me/daily?day=2027-01-02", g.bearer(ta)).body)["data"].size(), 0u);
    EXPECT_EQ(g.get("/me/daily?day=2027-13-01", g.bearer(ta)).status, 400);
    EXPECT_EQ(g.get("/me/daily?day=2027-01-03").status, 401);
}

// The server deals what the game and the tool deal: the pinned days' records.
TEST_P(ServerTest, TheServerDealsThePinnedDaysRecords) {
    Graph g{start({}, [] { return kNoon; })};
    std::ifstream pins(PRISMA_DAILY_PINS);
    ASSERT_TRUE(pins) << PRISMA_DAILY_PINS;
    std::string line;
    int compared = 0;
    while (std::getline(pins, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string date, record;
        int budget = 0;
        fields >> date >> record >> budget;
        Answer a = g.get("/daily/level?day=" + date);
        ASSERT_EQ(a.status, 200) << date << ": " << a.body;
        const nlohmann::json j = nlohmann::json::parse(a.body);
        EXPECT_EQ(j["record"], record) << date;
        EXPECT_EQ(j["budget"], budget) << date;
        ++compared;
    }
    EXPECT_GE(compared, 7);
    EXPECT_EQ(g.get("/daily/level?day=2027-02-30").status, 400);
}

}  // namespace
}  // namespace test
