// The hint store against the reference server in real processes: a player logged in
// by the device login (the code confirmed as a browser would) is granted diamonds by
// the server's admin, exchanges 130 of them for 10 hints, spends one on the level's
// next step, and asks for an exchange beyond the balance; the store shows what the
// server holds at each step.
#include "tests/support/reference_server.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::ChildProcess;

nlohmann::json answer(ChildProcess& c, const std::string& line) {
    auto j = nlohmann::json::parse(c.ask(line), nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << line;
    return j;
}

struct StoreRoad : ::testing::Test {
    std::unique_ptr<test::ReferenceServer> server;
    // The diamonds the server gives a new account.
    std::string welcome = "0";

    void SetUp() override {
        server = std::make_unique<test::ReferenceServer>(
            std::vector<std::string>{"PRISMALOOP_SERVER_WELCOME_DIAMONDS=" + welcome});
        ASSERT_TRUE(server->started()) << "the server did not start";
    }
    std::string base() const { return server->base(); }
    std::string runAdmin(const std::vector<std::string>& args) const { return server->admin(args); }
    std::unique_ptr<ChildProcess> sim() {
        return std::make_unique<ChildProcess>(
            std::vector<std::string>{PRISMA_SIM_BINARY, "--data-dir", (server->dir() / "game").string(), "--settings",
                                     server->settingsFile().string(), "--lang", "French"},
            std::vector<std::string>{});
    }
    // What a browser does on the confirmation page the game opened: allow the code.
    int approve(ChildProcess& game, const test::ReferenceServer::Account& account, const std::string& name) {
        std::string address;
        // The login's first request goes to the server in real time.
        for (int i = 0; i < 2500 && address.empty(); ++i) {
            auto urls = answer(game, "opened")["urls"];
            if (!urls.empty()) {
                address = urls.back();
            } else {
                game.ask("frames 1");
                std::this_thread::sleep_for(2ms);
            }
        }
        return server->approveInBrowser(address, account, name);
    }
    static bool active(ChildProcess& game, const std::string& path) {
        return answer(game, "object " + path).value("active", false);
    }
    static std::string text(ChildProcess& game, const std::string& path) {
        return answer(game, "object " + path).value("text", std::string("(none)"));
    }
};

TEST_F(StoreRoad, GrantedDiamondsBuyHintsOneIsSpentOnTheNextStepAndAnExchangeBeyondTheBalanceIsRefused) {
    const auto anaAccount = server->account("Ana");
    const std::string ana = anaAccount.id;
    ASSERT_FALSE(ana.empty());
    auto game = sim();
    ASSERT_EQ(game->ask("boot"), R"({"ok":true})");
    game->ask("wait 2.5");
    ASSERT_EQ(game->ask("invoke SocialPanel FBScript.FBLogin"), R"({"ok":true})");
    ASSERT_EQ(approve(*game, anaAccount, "Ana"), 200);
    EXPECT_EQ(answer(*game, "net 10")["inFlight"], 0);
    ASSERT_EQ(answer(*game, "get secure FBID")["value"], ana) << game->ask("log");

    ASSERT_EQ(runAdmin({"grant", ana, "200"}).find("error"), std::string::npos);
    ASSERT_NE(runAdmin({"show", ana}).find("diamonds 200, hints 0"), std::string::npos);

    // The fourth level of the first chapter, whose hint button is on.
    game->ask("set secure JsonResource text A");
    game->ask("set plain CurrentLevel text 4");
    game->ask("scene Game");
    game->ask("wait 1.5");
    EXPECT_TRUE(answer(*game, "press ButtonHint")["accepted"]);
    game->ask("wait 0.1");
    ASSERT_TRUE(active(*game, "CanvasStore/Store/UseIndice"));
    game->ask("net 10");  // the store's sync brings the granted diamonds
    game->ask("frames 1");
    EXPECT_EQ(text(*game, "CanvasStore/Store/Bot/TextMonnaie"), "200");

    EXPECT_TRUE(answer(*game, "press Use_Indice_Store")["accepted"]);
    game->ask("wait 0.1");
    EXPECT_TRUE(answer(*game, "press Indices10")["accepted"]);
    EXPECT_EQ(text(*game, "CanvasStore/Store/Valid_Screen/Valid_Text"), "10 indices contre 130 diamants?");
    EXPECT_EQ(text(*game, "CanvasStore/Store/Valid_Screen/After"), "→ 10 indices, 70 diamants");
    EXPECT_TRUE(answer(*game, "press ValidIndice")["accepted"]);
    game->ask("net 10");
    game->ask("frames 1");
    ASSERT_TRUE(active(*game, "CanvasStore/Store/UseIndice")) << game->ask("log");
    EXPECT_EQ(text(*game, "CanvasStore/Store/UseIndice/TextIndice2"), "10");
    EXPECT_EQ(text(*game, "CanvasStore/Store/Bot/TextMonnaie"), "70");
    EXPECT_NE(runAdmin({"show", ana}).find("diamonds 70, hints 10"), std::string::npos);

    // A spend: the server keeps 9, and the hand plays the level's next step.
    EXPECT_EQ(answer(*game, "field Grid GameGrid.Solution_En_Cours")["value"], 0);
    EXPECT_TRUE(answer(*game, "press OUI")["accepted"]);
    game->ask("net 10");
    EXPECT_FALSE(active(*game, "CanvasStore/Store"));
    EXPECT_TRUE(active(*game, "Main_Astuce")) << "the hand shows the step";
    EXPECT_NE(answer(*game, "get secure SolPlayer")["value"].get<std::string>().find("A40"), std::string::npos);
    game->ask("wait 5");
    EXPECT_EQ(answer(*game, "field Grid GameGrid.Solution_En_Cours")["value"], 1) << "the step was played";
    EXPECT_NE(runAdmin({"show", ana}).find("diamonds 70, hints 9"), std::string::npos);

    // 240 for 20 with 70 diamonds: the store does not send what the server would refuse,
    // and opens its second page.
    EXPECT_TRUE(answer(*game, "press ButtonHint")["accepted"]);
    game->ask("wait 0.1");
    game->ask("net 10");
    EXPECT_TRUE(answer(*game, "press Use_Indice_Store")["accepted"]);
    game->ask("wait 0.1");
    EXPECT_TRUE(answer(*game, "press Indices20")["accepted"]);
    EXPECT_TRUE(answer(*game, "press ValidIndice")["accepted"]);
    game->ask("net 10");
    EXPECT_TRUE(active(*game, "CanvasStore/Store/Store_Base"));
    EXPECT_TRUE(active(*game, "CanvasStore/Store/WarningDia"));
    game->ask("wait 1");
    // Two pages 480 apart, the content shifted by 300: page 1 is in view at x = -150.
    EXPECT_EQ(answer(*game, "object CanvasStore/Store/Store_Base/ScrollView/Content")["x"], -150);
    EXPECT_TRUE(answer(*game, "press BuyDiamonds")["accepted"]);
    EXPECT_EQ(answer(*game, "opened")["urls"].back(), base() + "/Prisma_Loop/purchase.html?fbid=" + ana);
    EXPECT_NE(runAdmin({"show", ana}).find("diamonds 70, hints 9"), std::string::npos);
    std::string lines = game->ask("log");
    EXPECT_EQ(lines.find("Convert_Monnaie_To_Indices:"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("Use_Indice:"), std::string::npos) << lines;
}

struct WelcomeRoad : StoreRoad {
    void SetUp() override {
        welcome = "75";
        StoreRoad::SetUp();
    }
};

TEST_F(WelcomeRoad, ALoginFromTheStoreShowsTheNewAccountsWelcomeDiamondsAndTheirExchangeGoesThrough) {
    const auto anaAccount = server->account("Ana");
    const std::string ana = anaAccount.id;
    ASSERT_FALSE(ana.empty());
    auto game = sim();
    ASSERT_EQ(game->ask("boot"), R"({"ok":true})");
    game->ask("wait 2.5");
    game->ask("set secure JsonResource text A");
    game->ask("set plain CurrentLevel text 4");
    game->ask("scene Game");
    game->ask("wait 1.5");
    EXPECT_TRUE(answer(*game, "press ButtonHint")["accepted"]);
    game->ask("wait 0.1");
    ASSERT_TRUE(active(*game, "CanvasStore/Store/FbConnexion"));
    EXPECT_TRUE(answer(*game, "press FacebookLogin")["accepted"]);
    ASSERT_EQ(approve(*game, anaAccount, "Ana"), 200);
    game->ask("net 10");
    game->ask("frames 2");
    ASSERT_TRUE(active(*game, "CanvasStore/Store/UseIndice")) << game->ask("log");
    EXPECT_TRUE(answer(*game, "press Use_Indice_Store")["accepted"]);
    game->ask("frames 1");
    EXPECT_EQ(text(*game, "CanvasStore/Store/Bot/TextMonnaie"), "75") << "the new account's diamonds, at once";
    game->ask("wait 0.1");
    EXPECT_TRUE(answer(*game, "press Indices5")["accepted"]);
    EXPECT_EQ(text(*game, "CanvasStore/Store/Valid_Screen/After"), "→ 5 indices, 0 diamants");
    EXPECT_TRUE(answer(*game, "press ValidIndice")["accepted"]);
    game->ask("net 10");
    game->ask("frames 1");
    EXPECT_TRUE(active(*game, "CanvasStore/Store/UseIndice")) << game->ask("log");
    EXPECT_EQ(text(*game, "CanvasStore/Store/UseIndice/TextIndice2"), "5");
    EXPECT_NE(runAdmin({"show", ana}).find("diamonds 0, hints 5"), std::string::npos);
}

}  // namespace
