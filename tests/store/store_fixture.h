// The story grid on in-memory services with a scripted social network and HTTP, for
// the hint store: a logged-in player answers "/me" with a fixed id, and the server's
// answers are set per request.
#pragma once

#include "grid_fixture.h"

#include "engine/memory_services.h"
#include "engine/social.h"
#include "protocol/endpoints.h"
#include "protocol/request.h"

#include <string>

namespace test {

struct StoreTest : GridFixture {
    static constexpr char kFbid[] = "4242";
    eng::MemoryHttp http;
    eng::MemorySocial social;
    eng::MemorySettings settings;

    void SetUp() override;
    void TearDown() override;

    // A board of two steps, blue at "0.0" then green at "1.0", as level 1 of "T".
    void twoStepLevel();
    // The signed address of a request, as the game sends it.
    std::string url(proto::Script script, const proto::Values& values);
    std::string spendUrl();
    std::string exchangeUrl(const std::string& price, const std::string& count);
    bool sent(const std::string& address) const;
    // Requests sent to the spend and exchange scripts.
    int storeRequests() const;

    bool active(const std::string& path);
    std::string text(const std::string& path);
    std::string notices();
    // Whether a `press` command's click was accepted.
    bool answersAccepted(const std::string& command);
    // Log lines holding `part` written since the last markLog().
    int logCount(const std::string& part) const;
    void markLog();
    std::size_t logMark = 0;
    // The pager's page, once its content has settled on it; -1 while it moves.
    int page();
    // Opens the store from the grid's hint button and waits for its first panel.
    void openStore();
};

}  // namespace test
