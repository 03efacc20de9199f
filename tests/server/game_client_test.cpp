// The game's request layer against the real server through the game's own HTTP client.
#include "server_fixture.h"

#include "pg_cluster.h"

#include "server/http_server.h"

#include "save/server_requests.h"

#include "engine/engine.h"
#include "engine/memory_services.h"
#include "platform/curl_http.h"

#include "protocol/answers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

using proto::Script;

// Runs the game's request code, through its curl client, against a real server on SQLite. Game
// wires settings, HTTP and engine together; its run starts call as a sequence on the Caller and
// pumps frames until call has appended the reply to the Caller's list. The first test goes through
// accepted requests and then repeats some kinds with wrong keys. The second covers HTTPS: which
// certificate is believed, how a silent connection ends, and a start without the key file.
struct Caller : eng::ComponentOf<Caller> {
    static constexpr const char* kTypeName = "Caller";
    std::vector<game::ServerReply> replies;
};

// A coroutine that stays suspended at co_await across frames until the reply is in. Script and
// values are taken by value, so they live in the coroutine's own frame and not in the caller's.
eng::Task call(Caller* c, Script script, proto::Values values) {
    game::ServerReply reply;
    co_await game::awaitReply(game::sendRequest(c->engine(), script, values), &reply);
    c->replies.push_back(reply);
}

// The engine is given pointers to settings and http. Members are destroyed in reverse order, so
// engine must stay declared after both, or it would outlive what it points to.
struct Game {
    eng::MemorySettings settings;
    plat::CurlHttp http;
    eng::Engine engine;
    Caller* caller = nullptr;
    explicit Game(const std::string& base) {
        // Both addresses lead to the same test server, whichever of the two a script is sent to.
        settings.values = {{"progress_server", base}, {"level_server", base}};
        for (const auto& [name, value] : test::kKeys) settings.values[name] = value;
        eng::Services s;
        s.settings = &settings;
        s.http = &http;
        engine.setServices(s);
        caller = &engine.create("Sync").add<Caller>();
    }
    // Runs frames until the answer arrives (bounded in real time).
    game::ServerReply run(Script script, proto::Values values) {
        // The count is taken before the request starts, so a reply from an earlier run is not
        // mistaken for this one.
        const std::size_t before = caller->replies.size();
        caller->startSequence(call(caller, script, std::move(values)));
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (caller->replies.size() == before && std::chrono::steady_clock::now() < deadline) {
            // A frame advances the engine by 1/60 s while the loop sleeps about 1 ms, so engine
            // time is no measure of the wait; the deadline uses the real clock.
            engine.runFrame(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_GT(caller->replies.size(), before) << "no answer within 10 s";
        return caller->replies.size() > before ? caller->replies.back() : game::ServerReply{};
    }
};

TEST(GameClient, FetchAddsThenReadsTheRecordAndWrongKeysAreRefused) {
    test::TestDatabase db(test::Backend::SQLite);
    test::RunningServer server(db.address());
    Game game(server.base());
    // The ampersand would cut the nom parameter short if it went into the query unescaped, and the
    // accents test its UTF-8.
    const proto::Values fetch = {{"data", "20,1,0,0,0,0,0,0"}, {"nom", "Dupré & Fils"}, {"prenom", "Zoé"}, {"fbid", "6001"}};

    auto added = game.run(Script::Test01, fetch);
    ASSERT_TRUE(added.ok) << added.error;
    EXPECT_EQ(added.body, "Add");
    // The same request again: the account exists now, so the answer is its record and not "Add".
    auto record = game.run(Script::Test01, fetch);
    auto a = proto::readFetchAnswer(record.body);
    ASSERT_EQ(a.kind, proto::FetchAnswer::Kind::Record) << a.fault;
    EXPECT_EQ(a.record.data, (std::array<int, 8>{20, 1, 0, 0, 0, 0, 0, 0}));

    auto upload = game.run(Script::SetAvancementFBBDD,
                           {{"data", "21,1,0,0,0,0,0,0"}, {"monnaie", "75"}, {"indices", "0"}, {"id", a.record.id}});
    EXPECT_TRUE(upload.ok) << upload.error;
    EXPECT_TRUE(proto::uploadAccepted(upload.body));
    // The exchange costs 75 and must end on 0 diamonds, so the balance has to be exactly 75 before
    // it.
    auto exchange = game.run(Script::UseMonnaieToIndices, {{"fbid", "6001"}, {"monnaie", "75"}, {"indices", "5"}});
    auto e = proto::readExchangeAnswer(exchange.body);
    EXPECT_EQ(e.kind, proto::ExchangeAnswer::Kind::Balances);
    EXPECT_EQ(e.hints, 5);
    EXPECT_EQ(e.diamonds, 0);

    // The engine holds a pointer to these settings, so the new values reach the next request
    // without a new Game.
    game.settings.values["progress_key"] = "wrong";
    game.settings.values["currency_key"] = "wrong";
    game.settings.values["registration_key_first"] = "nope";
    auto forgedUpload = game.run(Script::SetAvancementFBBDD,
                                 {{"data", "41,1,0,0,0,0,0,0"}, {"monnaie", "0"}, {"indices", "0"}, {"id", a.record.id}});
    EXPECT_FALSE(forgedUpload.ok);
    EXPECT_EQ(forgedUpload.status, 403);
    auto forgedSpend = game.run(Script::SetGetIndicesBDD, {{"fbid", "6001"}, {"indices", "1"}});
    EXPECT_TRUE(forgedSpend.ok) << "currency refusals come with status 200";
    // Since ok is true here, only the parsed body tells a refusal from a spend.
    EXPECT_EQ(proto::readSpendAnswer(forgedSpend.body).kind, proto::SpendAnswer::Kind::Refused);
    auto forgedRegistration = game.run(Script::RegisterFirst, {{"deviceid", "dev-6"}});
    EXPECT_FALSE(forgedRegistration.ok);
    auto after = proto::readFetchAnswer(game.run(Script::Test01, fetch).body);
    // The forged upload carried 41 and 0 hints. Finding 21 and 5 shows that neither it nor the
    // forged spend took effect.
    EXPECT_EQ(after.record.data[0], 21) << "the forged upload changed the record";
    EXPECT_EQ(after.record.indices, 5);
}

}  // namespace

namespace {

// A self-signed certificate for 127.0.0.1 made with the openssl tool; empty (and `why`
// set) when it cannot be made.
std::filesystem::path makeCertificate(const std::filesystem::path& dir, std::string* why) {
    const auto cert = dir / "cert.pem", key = dir / "key.pem";
    // The server is reached by IP, so the address has to stand in subjectAltName as an IP entry.
    // With -nodes the key is written without a passphrase, and the server can load it unattended.
    const std::string command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=127.0.0.1 "
                                "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
                                key.string() + "' -out '" + cert.string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0 || !std::filesystem::exists(cert)) {
        *why = "the openssl tool cannot make a certificate";
        return {};
    }
    return dir;
}

TEST(GameClient, OverHttpsTheGameTrustsOnlyTheAuthorityItIsGiven) {
    char pattern[] = "/tmp/prisma-tls-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path dir = pattern;
    std::string why;
    // FAIL and GTEST_SKIP both leave the test, so the directory is removed first. Under CI a
    // missing tool is a failure; elsewhere it only skips.
    if (makeCertificate(dir, &why).empty()) {
        std::filesystem::remove_all(dir);
        if (test::underCi()) FAIL() << why;
        GTEST_SKIP() << why;
    }
    const std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
    test::TestDatabase db(test::Backend::SQLite);
    {
        test::RunningServer server(db.address(), {{"tls_cert", cert}, {"tls_key", key}, {"request_seconds", "1"}});
        ASSERT_TRUE(server.base().starts_with("https://")) << server.base();
        const proto::Values fetch = {{"data", "3,0,0,0,0,0,0,0"}, {"nom", "N"}, {"prenom", "P"}, {"fbid", "6101"}};

        Game trusting(server.base());
        trusting.http.setCaFile(cert);
        auto added = trusting.run(Script::Test01, fetch);
        ASSERT_TRUE(added.ok) << added.error;
        EXPECT_EQ(added.body, "Add");
        auto record = proto::readFetchAnswer(trusting.run(Script::Test01, fetch).body);
        EXPECT_EQ(record.kind, proto::FetchAnswer::Kind::Record) << record.fault;

        // The system's authorities do not know this certificate: no answer is believed.
        Game unaware(server.base());
        auto refused = unaware.run(Script::Test01, fetch);
        EXPECT_FALSE(refused.ok);
        EXPECT_NE(refused.body, "Add");
        // Plain HTTP to the HTTPS port gets nothing a player could take for an answer.
        Game plain("http" + server.base().substr(5));
        // substr(5) drops "https" and keeps the rest, so the same host and port are asked without
        // TLS.
        EXPECT_FALSE(plain.run(Script::Test01, fetch).ok);

        // A connection that never starts its handshake is held no longer than a request.
        const auto began = std::chrono::steady_clock::now();
        // A raw socket that connects and sends nothing, so the TLS handshake never begins.
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(server.port()));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        // Without this limit a server that never closes would hang the test. A timeout makes recv
        // return -1, which differs from the 0 of an orderly close.
        timeval wait{4, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char byte;
        EXPECT_EQ(::recv(fd, &byte, 1, 0), 0) << "the server did not close a silent connection";
        // 2.5 s leaves slack above the 1 s of request_seconds, yet stays below the 4 s receive
        // timeout.
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(2500));
        ::close(fd);
    }
    {
        test::ChildServer child(db.address(), {{"tls_cert", cert}, {"tls_key", key}});
        EXPECT_TRUE(child.firstLine().starts_with("listening on https://127.0.0.1:")) << child.firstLine();
    }
    // A key that is not there stops the start with the setting's name.
    try {
        // The certificate exists and only the key is missing, so the error has to come from the
        // key. The constructor itself must throw; the empty handlers are never reached.
        srv::HttpServer broken(srv::HttpLimits{}, srv::TlsFiles{cert, (dir / "missing.pem").string()},
                               [](httplib::Request&, httplib::Response&) {}, [](std::string_view) {});
        ADD_FAILURE() << "the server started without its key";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("tls_key"), std::string::npos) << e.what();
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
