// The daily level in real processes: two simulators log in to the reference server as two
// friends, each wins the day's level, and each sees the other's result; the server dealt
// the same level, and a third account that is no friend is not shown.
#include "tests/support/reference_server.h"

#include "rules/calendar.h"
#include "rules/daily_level.h"
#include "rules/solver.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using test::ChildProcess;

// Starts the reference server and three simulators as separate processes, all given the same day
// string, so that each deals the same level. The fixture owns the server; a simulator is created,
// booted and logged in first, then driven by text commands through the day's level, and its
// answers are read back as JSON. The order of the wins matters: Ana and Cy have won before Bo
// opens his list, and Ana's list is read again only after Bo's win.
constexpr char kToday[] = "PRISMALOOP_TODAY=2027-01-10";

struct DailyRoad : ::testing::Test {
    std::unique_ptr<test::ReferenceServer> server;

    void SetUp() override {
        server = std::make_unique<test::ReferenceServer>(std::vector<std::string>{kToday});
        ASSERT_TRUE(server->started()) << "the server did not start";
    }
    // Each name gets its own data directory under the server's, so the stores of the simulators
    // never mix. The process is only started here; the caller has to send "boot".
    std::unique_ptr<ChildProcess> sim(const std::string& name) {
        return std::make_unique<ChildProcess>(
            std::vector<std::string>{PRISMA_SIM_BINARY, "--data-dir", (server->dir() / name).string(), "--settings",
                                     server->settingsFile().string(), "--lang", "English"},
            std::vector<std::string>{kToday});
    }
    // Boots a simulator and logs it in as the account `id`, approved as the page would.
    std::unique_ptr<ChildProcess> loggedIn(const std::string& name, const std::string& id) {
        auto game = sim(name);
        game->ask("boot");
        game->ask("wait 2.5");
        game->ask("invoke SocialPanel FBScript.FBLogin");
        std::string address;
        // Tries up to 300 times, advancing one frame and pausing 2 ms between looks. If no page is
        // ever opened, the address stays empty and the search for the code below reports it.
        for (int i = 0; i < 300 && address.empty(); ++i) {
            auto urls = nlohmann::json::parse(game->ask("opened"))["urls"];
            if (!urls.empty()) {
                address = urls.back();
            } else {
                game->ask("frames 1");
                // The server is another process, so it needs real time to answer; simulated frames
                // alone give it none.
                std::this_thread::sleep_for(2ms);
            }
        }
        std::smatch m;
        // An ASSERT cannot be used in a function that returns a value, hence the EXPECT and the
        // guard on the match size before m[1] is read.
        EXPECT_TRUE(std::regex_search(address, m, std::regex("user_code=([A-Z]{8})"))) << address;
        if (m.size() > 1) {
            EXPECT_EQ(server->admin({"approve", m[1].str(), id}), "");
        }
        game->ask("net 10");
        return game;
    }
    // Enters the daily scene and plays the day's optimal line with the palette's keys.
    void win(ChildProcess& game) {
        game.ask("scene Daily");
        game.ask("wait 1.2");
        const rules::DailyLevel level = rules::dealDaily(rules::parseDate("2027-01-10").value()).value();
        rules::Solver solver;
        const std::optional<std::vector<rules::Move>> line = solver.solve(level.level.board, level.level.budget);
        ASSERT_TRUE(line.has_value());
        for (const rules::Move& m : *line) {
            // The colour must be chosen before the cell is tapped, since a tap plays the colour
            // currently selected.
            game.ask("key " + std::to_string(rules::number(m.colour)));
            game.ask("tapcell " + std::to_string(m.cell.column) + " " + std::to_string(m.cell.row));
            game.ask("wait 2.5");
        }
        game.ask("wait 2");
        EXPECT_EQ(nlohmann::json::parse(game.ask("object CanvasQuit/DailyWin"))["anim"], "NewWinAnim");
        game.ask("net 10");
    }
    // Enters the scene anew so that the list is asked for again; Ana's earlier visit dates from
    // before Bo had won.
    std::string friendsText(ChildProcess& game) {
        game.ask("scene Daily");
        game.ask("net 10");
        game.ask("frames 2");
        return nlohmann::json::parse(game.ask("object Canvas/DailyFriends"))["text"];
    }
};

TEST_F(DailyRoad, FriendsWinTheSameLevelAndSeeEachOthersResults) {
    const std::string ana = server->account("Ana").id, bo = server->account("Bo").id, cy = server->account("Cy").id;
    ASSERT_FALSE(ana.empty() || bo.empty() || cy.empty());
    ASSERT_EQ(server->admin({"befriend", ana, bo}), "");

    // The server deals the level this test plays.
    httplib::Client client("127.0.0.1", server->port());
    auto dealt = client.Get("/daily/level?day=2027-01-10");
    ASSERT_TRUE(dealt);
    EXPECT_EQ(nlohmann::json::parse(dealt->body)["record"],
              rules::dailyRecord(rules::dealDaily(rules::parseDate("2027-01-10").value()).value()));

    auto a = loggedIn("ana", ana);
    win(*a);
    // An empty list, not an empty string: the win was queued and then taken out again.
    EXPECT_EQ(nlohmann::json::parse(a->ask("get plain DailyPosts"))["value"], R"({"posts":[]})") << "posted at the win";
    auto c = loggedIn("cy", cy);
    win(*c);
    auto b = loggedIn("bo", bo);
    win(*b);

    const std::string moves = std::to_string(rules::dealDaily(rules::parseDate("2027-01-10").value())->level.budget);
    const std::string seenByBo = friendsText(*b);
    // The played line is as long as the level's budget, so the expected count can be taken from
    // the deal.
    EXPECT_NE(seenByBo.find("Ana: " + moves + " moves"), std::string::npos) << seenByBo;
    EXPECT_NE(seenByBo.find("Bo: "), std::string::npos) << seenByBo;
    // Cy's win came before Bo's visit, so the missing name is due to the missing friendship and
    // not to a missing result.
    EXPECT_EQ(seenByBo.find("Cy"), std::string::npos) << seenByBo;
    EXPECT_NE(friendsText(*a).find("Bo: " + moves + " moves"), std::string::npos);
    EXPECT_EQ(friendsText(*c), "Friends today:\nCy: " + moves + " moves");
}

}  // namespace
