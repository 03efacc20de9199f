// The reference server in a child process on a free loopback port, for the tests that
// run the real programs: its database and log in a fresh temporary folder, a settings
// file that points the game at it, its `admin` commands, and what a browser does on the
// device-login confirmation page.
#pragma once

#include "tests/support/child_process.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace test {

class ReferenceServer {
public:
    // `extraEnvironment`: further PRISMALOOP_SERVER_* settings for this server.
    explicit ReferenceServer(std::vector<std::string> extraEnvironment = {}) : extra_(std::move(extraEnvironment)) {
        char tmpl[] = "/tmp/prismaloop-e2e-XXXXXX";
        if (!mkdtemp(tmpl)) return;
        dir_ = tmpl;
        process_ = std::make_unique<ChildProcess>(std::vector<std::string>{PRISMA_SERVER_BINARY}, environment(),
                                                  dir_ / "server.log");
        // The server writes its port once it listens; it picked a free one.
        const std::regex listening("listening on http://127\\.0\\.0\\.1:(\\d+)");
        for (int i = 0; i < 500 && port_ == 0; ++i) {
            std::smatch m;
            const std::string text = log();
            if (std::regex_search(text, m, listening)) port_ = std::stoi(m[1]);
            else std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (port_ == 0) return;
        nlohmann::json settings = {{"progress_server", base()}, {"level_server", base()}, {"social_graph", base()},
                                   {"app_store_site", base()},  {"makers_site", base()}};
        std::ofstream(settingsFile()) << settings.dump();
    }
    ReferenceServer(const ReferenceServer&) = delete;
    ReferenceServer& operator=(const ReferenceServer&) = delete;
    ~ReferenceServer() {
        process_.reset();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

    bool started() const { return port_ > 0; }
    int port() const { return port_; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    const std::filesystem::path& dir() const { return dir_; }
    std::filesystem::path settingsFile() const { return dir_ / "settings.json"; }
    std::string log() const {
        std::ifstream f(dir_ / "server.log");
        std::stringstream text;
        text << f.rdbuf();
        return text.str();
    }

    std::vector<std::string> environment() const {
        std::vector<std::string> env{"PRISMALOOP_SERVER_LISTEN=127.0.0.1:0",
                                     "PRISMALOOP_SERVER_DATABASE=" + (dir_ / "server.db").string(),
                                     "PRISMALOOP_SERVER_DEVICE_INTERVAL=0"};
        env.insert(env.end(), extra_.begin(), extra_.end());
        return env;
    }

    // One `admin` command on the server's database; its output without the last newline.
    // The arguments are the tests' own words, quoted for the shell.
    std::string admin(const std::vector<std::string>& args) const {
        std::string cmd;
        for (const auto& e : environment()) cmd += e + " ";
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

    // A new graph account made with `admin account`: its id and generated password
    // (both empty when it failed).
    struct Account {
        std::string id, password;
    };
    Account account(const std::string& name) const {
        std::istringstream lines(admin({"account", name}));
        Account a;
        if (!std::getline(lines, a.id) || !std::getline(lines, a.password)) return {};
        return a;
    }

    // What a browser does on the confirmation page at `address` (the one the game opened):
    // allow its code for `account` with its password. The page's answer status, or 0
    // when a step failed.
    int approveInBrowser(const std::string& address, const Account& account, const std::string& name) const {
        std::smatch m;
        if (!std::regex_search(address, m, std::regex("/device\\?user_code=([A-Z]{8})$"))) return 0;
        httplib::Client browser("127.0.0.1", port_);
        auto page = browser.Get(("/device?user_code=" + m[1].str()).c_str());
        std::smatch t;
        if (!page || !std::regex_search(page->body, t, std::regex(R"re(name="form_token" value="([0-9a-f.]+)")re")))
            return 0;
        // The tests' names and generated passwords need no escaping.
        auto done = browser.Post("/device",
                                 "form_token=" + t[1].str() + "&user_code=" + m[1].str() + "&account=" + name +
                                     "&password=" + account.password + "&decision=allow",
                                 "application/x-www-form-urlencoded");
        return done ? done->status : 0;
    }

private:
    std::vector<std::string> extra_;
    std::filesystem::path dir_;
    int port_ = 0;
    std::unique_ptr<ChildProcess> process_;
};

}  // namespace test
