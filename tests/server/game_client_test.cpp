// The game's request layer against the real server through the game's own HTTP client.
#include "server_fixture.h"

#include "save/server_requests.h"

#include "engine/engine.h"
#include "engine/memory_services.h"
#include "platform/curl_http.h"

#include "protocol/answers.h"

namespace {

using proto::Script;

// Gives the request sequence an object in the engine to run on, and collects the replies in the
// order they arrive.
struct Caller : eng::ComponentOf<Caller> {
    static constexpr const char* kTypeName = "Caller";
    std::vector<game::ServerReply> replies;
};

// The arguments are taken by value because the coroutine outlives the call that starts it. The
// reply lives in the coroutine's frame, so its address stays valid while the request is pending.
// The push comes last, and its effect on the count is what run() waits for.
eng::Task call(Caller* c, Script script, proto::Values values) {
    game::ServerReply reply;
    co_await game::awaitReply(game::sendRequest(c->engine(), script, values), &reply);
    c->replies.push_back(reply);
}

struct Game {
    // settings and http are declared ahead of the engine, which is given their addresses; members
    // are destroyed in reverse order, so both outlive it.
    eng::MemorySettings settings;
    plat::CurlHttp http;
    eng::Engine engine;
    Caller* caller = nullptr;
    explicit Game(const std::string& base) {
        settings.values = {{"progress_server", base}, {"level_server", base}};
        // The client signs with the test keys, the ones the server is expected to accept.
        for (const auto& [name, value] : test::kKeys) settings.values[name] = value;
        eng::Services s;
        s.settings = &settings;
        s.http = &http;
        engine.setServices(s);
        caller = &engine.create("Sync").add<Caller>();
    }
    // Runs frames until the answer arrives (bounded in real time).
    game::ServerReply run(Script script, proto::Values values) {
        // The count before the call tells a new reply from the earlier ones.
        const std::size_t before = caller->replies.size();
        caller->startSequence(call(caller, script, std::move(values)));
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (caller->replies.size() == before && std::chrono::steady_clock::now() < deadline) {
            // Each frame lets the sequence and the HTTP client move on. Engine time advances 1/60
            // s per round while the thread sleeps only about 1 ms, so the limit is measured on the
            // real clock.
            engine.runFrame(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_GT(caller->replies.size(), before) << "no answer within 10 s";
        // After a timeout an empty reply is returned, not the last one, which would belong to an
        // earlier request.
        return caller->replies.size() > before ? caller->replies.back() : game::ServerReply{};
    }
};

TEST(GameClient, FetchAddsThenReadsTheRecordAndWrongKeysAreRefused) {
    test::TestDatabase db(test::Backend::SQLite);
    test::RunningServer server(db.address());
    Game game(server.base());
    // The ampersand, the space and the accents have to survive the client's encoding, because a
    // bare & would split the query.
    const proto::Values fetch = {{"data", "20,1,0,0,0,0,0,0"}, {"nom", "Dupré & Fils"}, {"prenom", "Zoé"}, {"fbid", "6001"}};

    auto added = game.run(Script::Test01, fetch);
    ASSERT_TRUE(added.ok) << added.error;
    EXPECT_EQ(added.body, "Add");
    // The same request again: the account now exists, so its record comes back, with the id that
    // uploads need.
    auto record = game.run(Script::Test01, fetch);
    auto a = proto::readFetchAnswer(record.body);
    ASSERT_EQ(a.kind, proto::FetchAnswer::Kind::Record) << a.fault;
    EXPECT_EQ(a.record.data, (std::array<int, 8>{20, 1, 0, 0, 0, 0, 0, 0}));

    auto upload = game.run(Script::SetAvancementFBBDD,
                           {{"data", "21,1,0,0,0,0,0,0"}, {"monnaie", "75"}, {"indices", "0"}, {"id", a.record.id}});
    EXPECT_TRUE(upload.ok) << upload.error;
    EXPECT_TRUE(proto::uploadAccepted(upload.body));
    auto exchange = game.run(Script::UseMonnaieToIndices, {{"fbid", "6001"}, {"monnaie", "75"}, {"indices", "5"}});
    auto e = proto::readExchangeAnswer(exchange.body);
    EXPECT_EQ(e.kind, proto::ExchangeAnswer::Kind::Balances);
    EXPECT_EQ(e.hints, 5);
    EXPECT_EQ(e.diamonds, 0);

    // Only the client's keys change; the server keeps its own, so the next three requests carry
    // signatures or keys it must refuse.
    game.settings.values["progress_key"] = "wrong";
    game.settings.values["currency_key"] = "wrong";
    game.settings.values["registration_key_first"] = "nope";
    auto forgedUpload = game.run(Script::SetAvancementFBBDD,
                                 {{"data", "41,1,0,0,0,0,0,0"}, {"monnaie", "0"}, {"indices", "0"}, {"id", a.record.id}});
    EXPECT_FALSE(forgedUpload.ok);
    EXPECT_EQ(forgedUpload.status, 403);
    auto forgedSpend = game.run(Script::SetGetIndicesBDD, {{"fbid", "6001"}, {"indices", "1"}});
    EXPECT_TRUE(forgedSpend.ok) << "currency refusals come with status 200";
    EXPECT_EQ(proto::readSpendAnswer(forgedSpend.body).kind, proto::SpendAnswer::Kind::Refused);
    auto forgedRegistration = game.run(Script::RegisterFirst, {{"deviceid", "dev-6"}});
    EXPECT_FALSE(forgedRegistration.ok);
    auto after = proto::readFetchAnswer(game.run(Script::Test01, fetch).body);
    // The fetch sends 20 and the forged upload sent 41, so 21 can only be the record of the
    // accepted upload.
    EXPECT_EQ(after.record.data[0], 21) << "the forged upload changed the record";
    // The 5 hints of the exchange are intact: the forged upload would have set 0, the forged spend
    // would have left 4.
    EXPECT_EQ(after.record.indices, 5);
}

}  // namespace
