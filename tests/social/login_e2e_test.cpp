// The whole road in real processes: the simulator logs in against the reference server
// on a free loopback port (the code confirmed as a browser would), syncs, uploads a
// level won offline, refuses a second account on a bound device, and keeps the login
// over a restart; the token never reaches a log.
#include <httplib.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::vector<std::string> serverEnvironment(const fs::path& dir) {
    return {"PRISMALOOP_SERVER_LISTEN=127.0.0.1:0", "PRISMALOOP_SERVER_DATABASE=" + (dir / "server.db").string(),
            "PRISMALOOP_SERVER_DEVICE_INTERVAL=0"};
}

// A child process with its standard input and output on pipes (or output to a file).
class Child {
public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& env, const fs::path& outputFile = {}) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            if (outputFile.empty()) {
                dup2(out[1], 1);
            } else {
                FILE* f = std::fopen(outputFile.c_str(), "w");
                if (f) dup2(fileno(f), 1);
            }
            close(in[1]);
            close(out[0]);
            for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
            std::vector<char*> args;
            for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        to_ = fdopen(in[1], "w");
        from_ = fdopen(out[0], "r");
    }
    ~Child() {
        if (to_) std::fclose(to_);
        if (from_) std::fclose(from_);
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    // Sends one command line and reads its one answer line.
    std::string ask(const std::string& line) {
        std::fputs((line + "\n").c_str(), to_);
        std::fflush(to_);
        std::string answer;
        char buf[4096];
        while (std::fgets(buf, sizeof buf, from_)) {
            answer += buf;
            if (!answer.empty() && answer.back() == '\n') break;
        }
        if (!answer.empty()) answer.pop_back();
        return answer;
    }

private:
    pid_t pid_ = -1;
    FILE* to_ = nullptr;
    FILE* from_ = nullptr;
};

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

struct LoginRoad : ::testing::Test {
    fs::path dir;
    int port = 0;
    std::unique_ptr<Child> server;
    std::string simLogs;  // every `log` answer of the simulators

    void SetUp() override {
        char tmpl[] = "/tmp/prismaloop-e2e-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        server = std::make_unique<Child>(std::vector<std::string>{PRISMA_SERVER_BINARY}, serverEnvironment(dir),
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
    std::unique_ptr<Child> sim() {
        return std::make_unique<Child>(std::vector<std::string>{PRISMA_SIM_BINARY, "--data-dir", (dir / "game").string(),
                                                                "--settings", (dir / "settings.json").string(),
                                                                "--lang", "English"},
                                       std::vector<std::string>{});
    }
    std::string log(Child& s) {
        std::string l = s.ask("log");
        simLogs += l + "\n";
        return l;
    }
    // The confirmation address the game opened, once it has.
    std::string opened(Child& s) {
        for (int i = 0; i < 300; ++i) {
            auto urls = nlohmann::json::parse(s.ask("opened"))["urls"];
            if (!urls.empty()) return urls.back();
            s.ask("frames 1");
            std::this_thread::sleep_for(2ms);
        }
        return {};
    }
    // What a browser does on the confirmation page: allow the code for `account`.
    int approveInBrowser(const std::string& address, const std::string& account) {
        std::smatch m;
        EXPECT_TRUE(std::regex_search(address, m, std::regex("/device\\?user_code=([A-Z]{8})$"))) << address;
        httplib::Client browser("127.0.0.1", port);
        auto page = browser.Get(("/device?user_code=" + m[1].str()).c_str());
        if (!page) return 0;
        std::smatch t;
        EXPECT_TRUE(std::regex_search(page->body, t, std::regex(R"re(name="form_token" value="([0-9a-f]{64})")re")));
        auto done = browser.Post("/device",
                                 "form_token=" + t[1].str() + "&user_code=" + m[1].str() + "&account=" + account +
                                     "&decision=allow",
                                 "application/x-www-form-urlencoded");
        return done ? done->status : 0;
    }
};

TEST_F(LoginRoad, ACodeConfirmedInTheBrowserSyncsTheAccountAndBindsTheDevice) {
    std::string ana = runAdmin(dir, {"account", "Ana"});
    std::string bea = runAdmin(dir, {"account", "Bea"});
    ASSERT_FALSE(ana.empty());
    auto game = sim();
    EXPECT_EQ(game->ask("boot"), R"({"ok":true})");
    EXPECT_EQ(game->ask("wait 2.5"), R"({"ok":true})");
    EXPECT_NE(log(*game).find("FB is not logged in"), std::string::npos);
    ASSERT_EQ(nlohmann::json::parse(game->ask("scene?"))["active"], "MainMenu");

    EXPECT_EQ(game->ask("invoke SocialPanel FBScript.FBLogin"), R"({"ok":true})");
    std::string address = opened(*game);
    ASSERT_FALSE(address.empty());
    EXPECT_NE(game->ask("object DeviceLogin/Code"), "") << "the overlay shows the code";
    EXPECT_EQ(approveInBrowser(address, "Ana"), 200);
    auto net = nlohmann::json::parse(game->ask("net 10"));
    EXPECT_EQ(net["inFlight"], 0);
    std::string lines = log(*game);
    EXPECT_NE(lines.find("FB is logged in"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("erreur"), std::string::npos) << lines;
    EXPECT_EQ(nlohmann::json::parse(game->ask("get secure FBID"))["value"], ana);
    EXPECT_NE(runAdmin(dir, {"show", ana}).find("1,0,0,0,0,0,0,0"), std::string::npos) << "the first fetch made the record";

    // The next sync merges and uploads; a level won offline reaches the server.
    game->ask(R"(set plain AvancementTest text {"Data":[7,0,0,0,0,0,0,0]})");
    EXPECT_EQ(game->ask("invoke @SaveBDD SaveBDD.LaunchAll"), R"({"ok":true})");
    game->ask("net 10");
    EXPECT_EQ(nlohmann::json::parse(game->ask("field @SaveBDD SaveBDD.phase"))["value"], "done");
    EXPECT_NE(runAdmin(dir, {"show", ana}).find("7,0,0,0,0,0,0,0"), std::string::npos);
    game->ask("wait 2.5");
    EXPECT_NE(game->ask("field @SaveBDD SaveBDD.phase").find("error"), std::string::npos) << "the sync object is gone";
    std::string token = nlohmann::json::parse(game->ask("get secure FBToken"))["value"];
    ASSERT_NE(token.find("token"), std::string::npos);
    token = nlohmann::json::parse(token)["token"];

    // A restart keeps the login and syncs at once.
    game.reset();
    game = sim();
    game->ask("boot");
    game->ask("net 10");
    EXPECT_NE(log(*game).find("FB is logged in"), std::string::npos);

    // Bea on a device bound to Ana: logged out, nothing exchanged.
    game->ask("wait 2.5");
    game->ask("invoke SocialPanel FBScript.LoggedOut");
    game->ask("invoke SocialPanel FBScript.FBLogin");
    address = opened(*game);
    ASSERT_FALSE(address.empty());
    std::smatch m;
    ASSERT_TRUE(std::regex_search(address, m, std::regex("user_code=([A-Z]{8})")));
    EXPECT_EQ(runAdmin(dir, {"approve", m[1].str(), bea}), "");
    game->ask("net 10");
    lines = log(*game);
    EXPECT_NE(lines.find("Profil deja lié a une sauvegarde"), std::string::npos) << lines;
    EXPECT_EQ(nlohmann::json::parse(game->ask("get secure FBID"))["value"], ana);
    EXPECT_EQ(nlohmann::json::parse(game->ask("get secure FBToken"))["value"], "") << "Bea was logged out";
    EXPECT_EQ(runAdmin(dir, {"show", bea}), "") << "no record was made for Bea";

    std::ifstream serverLog(dir / "server.log");
    std::stringstream all;
    all << serverLog.rdbuf();
    EXPECT_EQ(all.str().find(token), std::string::npos);
    EXPECT_EQ(simLogs.find(token), std::string::npos);
}

}  // namespace
