// Server requests from a component: built from the settings, sent through the engine's
// HTTP, awaited in a timed sequence; values of the wrong form send nothing.
#include "save/server_requests.h"

#include "engine/engine.h"
#include "engine/memory_services.h"

#include <gtest/gtest.h>

namespace {

// The engine runs sequences on a component, so the tests need one to start spend on; replies stays
// empty until a sequence has finished its wait.
struct Caller : eng::ComponentOf<Caller> {
    static constexpr const char* kTypeName = "Caller";
    std::vector<game::ServerReply> replies;
};

// fbid is taken by value so that the coroutine keeps its own copy while it is suspended. The
// caller is held by plain pointer and must outlive the sequence. One reply is stored per run, for
// a failed request too, which is what the failure cases count on.
eng::Task spend(Caller* c, std::string fbid) {
    game::ServerReply reply;
    proto::Values values;
    values["fbid"] = fbid;
    values["indices"] = "1";
    // reply lives in the coroutine's own frame, so its address stays valid across the wait.
    co_await game::awaitReply(game::sendRequest(c->engine(), proto::Script::SetGetIndicesBDD, values), &reply);
    c->replies.push_back(reply);
}

// The engine is handed pointers to settings and http, so they are declared before it and destroyed
// after it.
struct Rig {
    eng::MemorySettings settings;
    eng::MemoryHttp http;
    eng::Engine engine;
    Caller* caller = nullptr;
    Rig() {
        // One base ends in a slash and the other does not; the expected URLs have a single slash
        // after the host in both cases.
        settings.values = {{"progress_server", "http://progress.example/"},
                           {"level_server", "http://levels.example"},
                           {"currency_key", "Monnaie-Clé-015"}};
        eng::Services s;
        s.settings = &settings;
        s.http = &http;
        engine.setServices(s);
        caller = &engine.create("Store").add<Caller>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(1.0 / 60);
    }
};

TEST(ServerRequests, ASignedRequestIsSentAndItsAnswerAwaited) {
    Rig r;
    // This is the key the canned reply is stored under, so it has to match the sent URL exactly.
    // spend supplies only fbid and indices; method and hash are added while the URL is built.
    const std::string url =
        "http://progress.example/Prisma_Loop/SetGetIndicesBDD.php?fbid=1234567&indices=1&method=moins"
        "&hash=c1adc4a09ff24ea9e6cda4ff366a7e08";
    r.http.replies[url] = {200, R"({"indices":["4"]})", ""};
    // The sequence runs up to its first wait inside this call, which is why the request is already
    // recorded before a frame has run.
    r.caller->startSequence(spend(r.caller, "1234567"));
    EXPECT_EQ(r.http.requested, std::vector<std::string>{url});
    EXPECT_TRUE(r.caller->replies.empty()) << "the answer arrived before any frame ran";
    r.frames(3);
    ASSERT_EQ(r.caller->replies.size(), 1u);
    EXPECT_TRUE(r.caller->replies[0].ok);
    EXPECT_EQ(r.caller->replies[0].body, R"({"indices":["4"]})");
}

TEST(ServerRequests, FailuresAndValuesOfTheWrongForm) {
    struct Case {
        const char* what;
        std::string fbid;
        bool unsetKey;
        std::size_t sent;
        std::string error;
        std::string logged;
    };
    // The first case registers no reply for its URL, and that is what makes the connection fail.
    // The other two are stopped before sending, so they expect no request and one log line naming
    // the script and the reason.
    const std::vector<Case> cases = {
        {"refused connection", "7", false, 1, "Couldn't connect to server", ""},
        {"smuggled parameter", "1&indices=9", false, 0, "request not sent",
         "request not sent: SetGetIndicesBDD.php: fbid is not a decimal number"},
        {"unset key", "7", true, 0, "request not sent", "request not sent: SetGetIndicesBDD.php: currency_key is not set"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r;
        // The engine holds a pointer to these settings, so a key erased after construction is
        // missing when the URL is built.
        if (c.unsetKey) r.settings.values.erase("currency_key");
        r.caller->startSequence(spend(r.caller, c.fbid));
        r.frames(3);
        EXPECT_EQ(r.http.requested.size(), c.sent);
        ASSERT_EQ(r.caller->replies.size(), 1u);
        EXPECT_FALSE(r.caller->replies[0].ok);
        EXPECT_EQ(r.caller->replies[0].error, c.error);
        auto lines = r.engine.log().all();
        if (c.logged.empty()) {
            EXPECT_TRUE(lines.empty());
        } else {
            EXPECT_EQ(lines, std::vector<std::string>{c.logged});
        }
        for (const auto& line : lines) EXPECT_EQ(line.find("Monnaie-Clé"), std::string::npos) << "a key was logged";
    }
}

TEST(ServerRequests, EachRoleHasItsOwnBase) {
    Rig r;
    r.settings.values["registration_key_first"] = "rK4q";
    // requestUrl only builds the address, so no engine frame or HTTP service takes part. Unlike
    // fbid above, deviceid may hold letters and a dash.
    auto level = game::requestUrl(r.settings, proto::Script::RegisterFirst, {{"deviceid", "dev-1"}}, nullptr);
    EXPECT_EQ(level, "http://levels.example/Set_Get_DeviceId.php?deviceid=dev-1&hash=7ee0a2980f4b0d0ba3261211416a0c7a");
    r.settings.values.erase("level_server");
    eng::Log log;
    // With its base missing the call yields no URL, and the reason goes to the log passed in.
    EXPECT_FALSE(game::requestUrl(r.settings, proto::Script::Levelsnbredeviceid, {{"deviceid", "d"}}, &log));
    EXPECT_EQ(log.all(), std::vector<std::string>{"request not sent: Levelsnbredeviceid.php: level_server is not set"});
}

}  // namespace
