// The game's scenes on in-memory services with a scripted social network and HTTP.
#pragma once

#include "tests/support/sim_test.h"

#include "engine/social.h"

#include <algorithm>
#include <string>

namespace test {

// Runs scenes against an HTTP service, a social network and settings held in memory, so a test
// scripts the answers and then reads back what was sent. SetUp renews the services, lets SimTest
// build the engine, then fills settings and texts and hands the engine the addresses of its three
// services. A test adds its replies, steps the engine with frames or run, and checks the log.
// After TearDown the same test can call SetUp again.
struct SocialTest : SimTest {
    eng::MemoryHttp http;
    eng::MemorySocial social;
    eng::MemorySettings settings;

    // Also a fresh start for a case of a table: every service is new.
    void SetUp() override {
        plain = {};
        secure = {};
        platform = {};
        http = {};
        social = {};
        SimTest::SetUp();
        settings.values = {{"progress_server", "http://prog.test"},
                           {"progress_key", "Clé-de-progrès"},
                           {"social_graph", "http://graph.test"},
                           {"app_store_site", "http://store.test"},
                           {"social_share_picture", "http://pic.test/Titre.png"},
                           {"social_invite_picture", "http://pic.test/invite.png"},
                           {"social_name", "TestNet"}};
        resources.texts["lang.en"] = R"([["game.fb.message","I just cleared level "],["game.fb.caption","Cap"],)"
                                     R"(["game.fb.description","Desc"],["game.sync.restored","Progress restored"],)"
                                     R"(["game.login.title","Log in with %s"],["game.friends.levels","%d won"]])";
        secure.initialise("p", "s");
        eng::Services s;
        s.http = &http;
        s.social = &social;
        s.settings = &settings;
        engine->setServices(s);
    }
    void TearDown() override {
        // Members of a derived struct are destroyed before those of its base. Without these resets
        // the engine, which the base owns, would outlive http, social and settings while it still
        // had their addresses.
        simulator.reset();
        engine.reset();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->runFrame(1.0 / 60);
    }
    int logCount(const std::string& text) const {
        int n = 0;
        // The comparison adds 0 or 1, so a line that holds the text twice counts once.
        for (const auto& line : engine->log().all()) n += line.find(text) != std::string::npos;
        return n;
    }
    bool logged(const std::string& line) const {
        const auto& all = engine->log().all();
        return std::find(all.begin(), all.end(), line) != all.end();
    }
    // A command that prints one member: whether its answer holds `member` ("accepted":true).
    bool answers(const std::string& line, const std::string& member) { return run(line).find(member) != std::string::npos; }
    bool asked(const std::string& path) const {
        return std::find(social.asked.begin(), social.asked.end(), path) != social.asked.end();
    }
};

}  // namespace test
