// The whole road in real processes: the simulator logs in against the reference server
// on a free loopback port (the code confirmed as a browser would), syncs, uploads a
// level won offline, refuses a second account on a bound device, and keeps the login
// over a restart; the token never reaches a log.
#include "tests/support/reference_server.h"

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

struct LoginRoad : ::testing::Test {
    std::unique_ptr<test::ReferenceServer> server;
    std::string simLogs;  // every `log` answer of the simulators

    void SetUp() override {
        server = std::make_unique<test::ReferenceServer>();
        ASSERT_TRUE(server->started()) << "the server did not start";
    }
    std::string runAdmin(const std::vector<std::string>& args) const { return server->admin(args); }
    std::unique_ptr<ChildProcess> sim() {
        return std::make_unique<ChildProcess>(
            std::vector<std::string>{PRISMA_SIM_BINARY, "--data-dir", (server->dir() / "game").string(), "--settings",
                                     server->settingsFile().string(), "--lang", "English"},
            std::vector<std::string>{});
    }
    std::string log(ChildProcess& s) {
        std::string l = s.ask("log");
        simLogs += l + "\n";
        return l;
    }
    // The confirmation address the game opened, once it has.
    std::string opened(ChildProcess& s) {
        for (int i = 0; i < 300; ++i) {
            auto urls = nlohmann::json::parse(s.ask("opened"))["urls"];
            if (!urls.empty()) return urls.back();
            s.ask("frames 1");
            std::this_thread::sleep_for(2ms);
        }
        return {};
    }
    int approveInBrowser(const std::string& address, const test::ReferenceServer::Account& account,
                         const std::string& name) {
        EXPECT_TRUE(std::regex_search(address, std::regex("/device\\?user_code=([A-Z]{8})$"))) << address;
        return server->approveInBrowser(address, account, name);
    }
};

TEST_F(LoginRoad, ACodeConfirmedInTheBrowserSyncsTheAccountAndBindsTheDevice) {
    const auto anaAccount = server->account("Ana");
    const std::string ana = anaAccount.id;
    const std::string bea = server->account("Bea").id;
    ASSERT_FALSE(ana.empty());
    ASSERT_FALSE(bea.empty());
    auto game = sim();
    EXPECT_EQ(game->ask("boot"), R"({"ok":true})");
    EXPECT_EQ(game->ask("wait 2.5"), R"({"ok":true})");
    EXPECT_NE(log(*game).find("FB is not logged in"), std::string::npos);
    ASSERT_EQ(nlohmann::json::parse(game->ask("scene?"))["active"], "MainMenu");

    EXPECT_EQ(game->ask("invoke SocialPanel FBScript.FBLogin"), R"({"ok":true})");
    std::string address = opened(*game);
    ASSERT_FALSE(address.empty());
    EXPECT_NE(game->ask("object DeviceLogin/Code"), "") << "the overlay shows the code";
    EXPECT_EQ(approveInBrowser(address, anaAccount, "Ana"), 200);
    auto net = nlohmann::json::parse(game->ask("net 10"));
    EXPECT_EQ(net["inFlight"], 0);
    std::string lines = log(*game);
    EXPECT_NE(lines.find("FB is logged in"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("erreur"), std::string::npos) << lines;
    EXPECT_EQ(nlohmann::json::parse(game->ask("get secure FBID"))["value"], ana);
    EXPECT_NE(runAdmin({"show", ana}).find("1,0,0,0,0,0,0,0"), std::string::npos) << "the first fetch made the record";
    // The fetch that made the account reads it back and the sync goes to its end.
    EXPECT_EQ(nlohmann::json::parse(game->ask("field @SaveBDD SaveBDD.phase"))["value"], "done");
    game->ask("wait 2.5");
    EXPECT_NE(game->ask("field @SaveBDD SaveBDD.phase").find("error"), std::string::npos) << "the sync object is gone";
    std::string token = nlohmann::json::parse(game->ask("get secure FBToken"))["value"];
    ASSERT_NE(token.find("token"), std::string::npos);
    token = nlohmann::json::parse(token)["token"];

    // A restart keeps the login and syncs at once; a level won offline reaches the server.
    game->ask(R"(set plain AvancementTest text {"Data":[7,0,0,0,0,0,0,0]})");
    game.reset();
    game = sim();
    game->ask("boot");
    game->ask("net 10");
    EXPECT_NE(log(*game).find("FB is logged in"), std::string::npos);
    EXPECT_NE(runAdmin({"show", ana}).find("7,0,0,0,0,0,0,0"), std::string::npos);

    // Bea on a device bound to Ana: logged out, nothing exchanged.
    game->ask("wait 2.5");
    game->ask("invoke SocialPanel FBScript.LoggedOut");
    game->ask("net 10");
    {
        // The logout ended Ana's token on the server: a copy of it logs nobody in.
        httplib::Client graph("127.0.0.1", server->port());
        auto me = graph.Get("/me", {{"Authorization", "Bearer " + token}});
        ASSERT_TRUE(me);
        EXPECT_EQ(me->status, 401) << me->body;
    }
    game->ask("invoke SocialPanel FBScript.FBLogin");
    address = opened(*game);
    ASSERT_FALSE(address.empty());
    std::smatch m;
    ASSERT_TRUE(std::regex_search(address, m, std::regex("user_code=([A-Z]{8})")));
    EXPECT_EQ(runAdmin({"approve", m[1].str(), bea}), "");
    game->ask("net 10");
    lines = log(*game);
    EXPECT_NE(lines.find("Profil deja lié a une sauvegarde"), std::string::npos) << lines;
    EXPECT_EQ(nlohmann::json::parse(game->ask("get secure FBID"))["value"], ana);
    EXPECT_EQ(nlohmann::json::parse(game->ask("get secure FBToken"))["value"], "") << "Bea was logged out";
    EXPECT_EQ(runAdmin({"show", bea}), "") << "no record was made for Bea";

    EXPECT_EQ(server->log().find(token), std::string::npos);
    EXPECT_EQ(simLogs.find(token), std::string::npos);
}

}  // namespace
