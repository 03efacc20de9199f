// The hint store against the reference server in real processes: a player logged in
// by the device login (the code confirmed as a browser would) is granted diamonds by
// the server's admin, exchanges 130 of them for 10 hints, spends one on the level's
// next step, and asks for an exchange beyond the balance; the store shows what the
// server holds at each step.
#include "tests/support/child_process.h"

#include <httplib.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::ChildProcess;

std::vector<std::string> serverEnvironment(const fs::path& dir) {
    return {"PRISMALOOP_SERVER_LISTEN=127.0.0.1:0", "PRISMALOOP_SERVER_DATABASE=" + (dir / "server.db").string(),
            "PRISMALOOP_SERVER_DEVICE_INTERVAL=0", "PRISMALOOP_SERVER_WELCOME_DIAMONDS=0"};
}

std::string runAdmin(const fs::path& dir, const std::vector<std::string>& args) {
    std::string cmd;
    for (const auto& e : serverEnvironment(dir)) cmd += e + " ";
    cmd += PRISMA_SERVER_BINARY;
    cmd += " admin";
    for (const auto& a : args) cmd += " '" + a + "'";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[512];
    while (p && std::fgets(buf, sizeof buf, p)) out += buf;
    if (p) pclose(p);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

nlohmann::json answer(ChildProcess& c, const std::string& line) {
    auto j = nlohmann::json::parse(c.ask(line), nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << line;
    return j;
}

struct StoreRoad : ::testing::Test {
    fs::path dir;
    int port = 0;
    std::unique_ptr<ChildProcess> server;

    void SetUp() override {
        char tmpl[] = "/tmp/prismaloop-store-e2e-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        server = std::make_unique<ChildProcess>(std::vector<std::string>{PRISMA_SERVER_BINARY}, serverEnvironment(dir),
                                                dir / "server.log");
        std::regex listening("listening on http://127\\.0\\.0\\.1:(\\d+)");
        for (int i = 0; i < 500 && port == 0; ++i) {
            std::ifstream f(dir / "server.log");
            std::stringstream text;
            text << f.rdbuf();
            std::smatch m;
            std::string s = text.str();
            if (std::regex_search(s, m, listening)) port = std::stoi(m[1]);
            else std::this_thread::sleep_for(10ms);
        }
        ASSERT_GT(port, 0) << "the server did not start";
        nlohmann::json settings = {{"progress_server", base()}, {"level_server", base()}, {"social_graph", base()},
                                   {"app_store_site", base()},  {"makers_site", base()}};
        std::ofstream(dir / "settings.json") << settings.dump();
    }
    void TearDown() override {
        server.reset();
        fs::remove_all(dir);
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port); }
    std::unique_ptr<ChildProcess> sim() {
        return std::make_unique<ChildProcess>(
            std::vector<std::string>{PRISMA_SIM_BINARY, "--data-dir", (dir / "game").string(), "--settings",
                                     (dir / "settings.json").string(), "--lang", "French"},
            std::vector<std::string>{});
    }
    // What a browser does on the confirmation page the game opened: allow the code.
    int approve(ChildProcess& game, const std::string& account) {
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
        std::smatch m;
        if (!std::regex_search(address, m, std::regex("/device\\?user_code=([A-Z]{8})$"))) return 0;
        httplib::Client browser("127.0.0.1", port);
        auto page = browser.Get(("/device?user_code=" + m[1].str()).c_str());
        std::smatch t;
        if (!page || !std::regex_search(page->body, t, std::regex(R"re(name="form_token" value="([0-9a-f]{64})")re")))
            return 0;
        auto done = browser.Post("/device",
                                 "form_token=" + t[1].str() + "&user_code=" + m[1].str() + "&account=" + account +
                                     "&decision=allow",
                                 "application/x-www-form-urlencoded");
        return done ? done->status : 0;
    }
    static bool active(ChildProcess& game, const std::string& path) {
        return answer(game, "object " + path).value("active", false);
    }
    static std::string text(ChildProcess& game, const std::string& path) {
        return answer(game, "object " + path).value("text", std::string("(none)"));
    }
};

TEST_F(StoreRoad, GrantedDiamondsBuyHintsOneIsSpentOnTheNextStepAndAnExchangeBeyondTheBalanceIsRefused) {
    std::string ana = runAdmin(dir, {"account", "Ana"});
    ASSERT_FALSE(ana.empty());
    auto game = sim();
    ASSERT_EQ(game->ask("boot"), R"({"ok":true})");
    game->ask("wait 2.5");
    ASSERT_EQ(game->ask("invoke SocialPanel FBScript.FBLogin"), R"({"ok":true})");
    ASSERT_EQ(approve(*game, "Ana"), 200);
    EXPECT_EQ(answer(*game, "net 10")["inFlight"], 0);
    ASSERT_EQ(answer(*game, "get secure FBID")["value"], ana) << game->ask("log");

    ASSERT_EQ(runAdmin(dir, {"grant", ana, "200"}).find("error"), std::string::npos);
    ASSERT_NE(runAdmin(dir, {"show", ana}).find("diamonds 200, hints 0"), std::string::npos);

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
    EXPECT_NE(runAdmin(dir, {"show", ana}).find("diamonds 70, hints 10"), std::string::npos);

    // A spend: the server keeps 9, and the hand plays the level's next step.
    EXPECT_EQ(answer(*game, "field Grid GameGrid.Solution_En_Cours")["value"], 0);
    EXPECT_TRUE(answer(*game, "press OUI")["accepted"]);
    game->ask("net 10");
    EXPECT_FALSE(active(*game, "CanvasStore/Store"));
    EXPECT_TRUE(active(*game, "Main_Astuce")) << "the hand shows the step";
    EXPECT_NE(answer(*game, "get secure SolPlayer")["value"].get<std::string>().find("A40"), std::string::npos);
    game->ask("wait 5");
    EXPECT_EQ(answer(*game, "field Grid GameGrid.Solution_En_Cours")["value"], 1) << "the step was played";
    EXPECT_NE(runAdmin(dir, {"show", ana}).find("diamonds 70, hints 9"), std::string::npos);

    // 240 for 20 with 70 diamonds: the server refuses, the store opens its second page.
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
    EXPECT_NE(runAdmin(dir, {"show", ana}).find("diamonds 70, hints 9"), std::string::npos);
    std::string lines = game->ask("log");
    EXPECT_EQ(lines.find("Convert_Monnaie_To_Indices:"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("Use_Indice:"), std::string::npos) << lines;
}

}  // namespace
