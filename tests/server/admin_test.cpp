// The admin commands, copying a database to PostgreSQL, schema versions and settings.
#include "server_fixture.h"

#include "pg_cluster.h"

#include "server/accounts.h"
#include "server/admin.h"

#include "protocol/answers.h"

#include <sys/wait.h>

#include <fstream>
#include <sstream>

namespace {

using namespace test;
using proto::Script;

// Runs the admin commands against test databases and checks exit status, output and the effect on
// a server using the same data. Most commands run in-process through admin(), which gathers status
// and both output streams in this struct; one test starts the server binary as a second process
// instead. The remaining tests cover schema versions, the copy from SQLite to PostgreSQL, and
// settings that are read, overridden or refused at start. Tests taking a backend parameter use the
// fixture's database, while the others create their own.
struct Ran {
    int status;
    std::string out, err;
};
Ran admin(srv::Database& db, std::vector<std::string> args) {
    std::ostringstream out, err;
    int status = srv::runAdmin(db, args, out, err);
    return {status, out.str(), err.str()};
}

// Runs a table of commands on one account and one registered device, then fetches the account as
// the game would. The statuses follow a pattern: 0 for done, 1 for a refused value or unknown
// target, 2 for a command line that cannot be used.
TEST_P(ServerTest, AdminCommands) {
    auto& s = start();
    ASSERT_EQ(s.send(Script::Test01, {{"data", "2,0,0,0,0,0,0,0"}, {"nom", "Martin"}, {"prenom", "Léa"}, {"fbid", "4001"}}).body,
              "Add");
    // Registers the device that add-level needs below; dev-5 is left out, so the same command is
    // refused for it.
    ASSERT_EQ(s.send(Script::RegisterFirst, {{"deviceid", "dev-4"}}).status, 200);
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;  // a part of standard output (or of standard error when refused)
    };
    // The order matters, as each case builds on the balances left before it. The account starts
    // with 75 diamonds, so granting 25 gives 100. Hints go to 7, and -8 would make -1, so that is
    // refused and 7 stays. Granting -100 then brings the diamonds to exactly 0, which is allowed.
    const std::vector<Case> cases = {
        {{"grant", "4001", "25"}, 0, "diamonds 100, hints 0"},
        {{"hints", "4001", "7"}, 0, "diamonds 100, hints 7"},
        {{"hints", "4001", "-8"}, 1, "below zero"},
        {{"grant", "4001", "-100"}, 0, "diamonds 0, hints 7"},
        {{"grant", "4999", "5"}, 1, "no account for fbid 4999"},
        {{"grant", "4001", "5x"}, 1, "not a whole number"},
        {{"grant", "1 OR 1=1", "5"}, 1, "fbid is not a decimal number"},
        {{"force", "4001", "12,3,0,0,0,0,0,0"}, 0, "forcebdd 1"},
        {{"force", "4001", "0,3,0,0,0,0,0,0"}, 1, "LINE is not"},
        {{"show", "4001"}, 0, "progress 12,3,0,0,0,0,0,0, forcebdd 1\ndiamonds 0, hints 7"},
        {{"show", "4001"}, 0, "admin diamonds -100 hints 0"},
        {{"add-level", "dev-4", "Mon niveau", "3,1,1,1"}, 0, "1 levels"},
        {{"add-level", "dev-5", "Mon niveau", "3,1,1,1"}, 1, "never registered"},
        {{"add-level", "dev/4", "x", "y"}, 1, "DEVICEID"},
        {{"levels"}, 0, "dev-4 step 1, 1 levels"},
        {{"levels", "dev-4"}, 0, "Mon niveau\t3,1,1,1"},
        {{"migrate", "--to", "/tmp/x.db"}, 2, "not a postgresql:// address"},
        {{"frobnicate"}, 2, "usage:"},
        {{}, 2, "usage:"},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        auto r = admin(s.db(), c.args);
        EXPECT_EQ(r.status, c.status);
        // Successful commands are searched on standard output and refused ones on standard error,
        // so a message on the wrong stream fails the case.
        EXPECT_NE((c.status == 0 ? r.out : r.err).find(c.out), std::string::npos) << r.out << r.err;
    }
    // The forced progress reaches the game as the server's truth.
    auto a = proto::readFetchAnswer(
        s.send(Script::Test01, {{"data", "2,0,0,0,0,0,0,0"}, {"nom", "Martin"}, {"prenom", "Léa"}, {"fbid", "4001"}}).body);
    ASSERT_EQ(a.kind, proto::FetchAnswer::Kind::Record);
    EXPECT_EQ(a.record.forcebdd, "1");
    // The request sent progress 2,0,... but the answer carries the forced 12,3,..., so the stored
    // line wins over the one the game reports.
    EXPECT_EQ(a.record.data, (std::array<int, 8>{12, 3, 0, 0, 0, 0, 0, 0}));
}

// Changes balances from a second process while the server is up, and checks that each side sees
// what the other wrote.
TEST_P(ServerTest, AdminFromAnotherProcessBesideARunningServer) {
    auto& s = start({{"welcome_diamonds", "0"}});
    ASSERT_EQ(s.send(Script::Test01, {{"data", "1,0,0,0,0,0,0,0"}, {"nom", "N"}, {"prenom", "P"}, {"fbid", "4101"}}).body,
              "Add");
    auto run = [&](const std::string& args) {
        // The child learns the database address from its environment, and 2>&1 merges the error
        // stream into the pipe because popen reads standard output alone.
        std::string command = "PRISMALOOP_SERVER_DATABASE='" + database->address() + "' " PRISMA_SERVER_BINARY " admin " +
                              args + " 2>&1";
        std::string out;
        std::FILE* p = ::popen(command.c_str(), "r");
        if (!p) return std::pair{-1, out};
        char buffer[512];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
        // Reading to the end comes first, then pclose waits for the child and returns its wait
        // status.
        int status = ::pclose(p);
        // A child ended by a signal has no exit code, so it is reported as -1, like a failed
        // popen.
        return std::pair{WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
    };
    auto granted = run("grant 4101 75");
    EXPECT_EQ(granted.first, 0) << granted.second;
    EXPECT_EQ(granted.second, "diamonds 75, hints 0\n");
    // Spends the 75 diamonds granted by the other process, leaving 0 diamonds and 5 hints.
    auto a = s.send(Script::UseMonnaieToIndices, {{"fbid", "4101"}, {"monnaie", "75"}, {"indices", "5"}});
    EXPECT_EQ(a.body, R"({"indices":["5"],"monnaie":["0"]})");
    // Taking 6 from the 5 hints just bought would give -1, so the command must see the server's
    // write to refuse it.
    auto refused = run("hints 4101 -6");
    EXPECT_EQ(refused.first, 1);
    EXPECT_NE(refused.second.find("below zero"), std::string::npos) << refused.second;
    auto usage = run("");
    EXPECT_EQ(usage.first, 2);
}

TEST_P(ServerTest, ANewerSchemaStopsTheStart) {
    // The first start creates the schema whose version is raised below.
    start();
    // The server is stopped before its database is edited, and the inner block closes the editing
    // connection before the next start.
    server.reset();
    {
        auto db = srv::openDatabase(database->address());
        db->write([](srv::Connection& c) { c.query("UPDATE schema_versions SET version = 99 WHERE module = 'accounts'"); });
    }
    try {
        start();
        FAIL() << "a server started on a schema it does not know";
    } catch (const srv::DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("newer than this server"), std::string::npos) << e.what();
    }
}

// Fills a SQLite database through a running server, copies it to PostgreSQL and compares snapshots
// of both. The test is skipped when no PostgreSQL is available.
TEST(ServerMigrate, SqliteCopiedIntoPostgresKeepsEverything) {
    TestDatabase from(Backend::SQLite), to(Backend::PostgreSQL);
    if (!to.skipReason().empty()) GTEST_SKIP() << to.skipReason();
    ASSERT_TRUE(from.ready() && to.ready());
    std::string before;
    {
        RunningServer s(from.address());
        for (const char* fbid : {"5001", "5002"})
            ASSERT_EQ(s.send(Script::Test01, {{"data", "4,0,0,0,0,0,0,0"}, {"nom", "N"}, {"prenom", "P"}, {"fbid", fbid}}).body,
                      "Add");
        ASSERT_EQ(s.send(Script::UseMonnaieToIndices, {{"fbid", "5002"}, {"monnaie", "75"}, {"indices", "5"}}).status, 200);
        ASSERT_EQ(s.send(Script::RegisterSecond, {{"deviceid", "dev-5"}}).status, 200);
        ASSERT_TRUE(srv::addLevel(s.db(), "dev-5", "Niveau", "1,2", 0));
        // Taken after the last write to the source, so that it can be compared with the copy.
        before = snapshot(s.db());
        auto r = admin(s.db(), {"migrate", "--to", to.address()});
        ASSERT_EQ(r.status, 0) << r.err;
        // The target now holds rows, and a second copy must be refused rather than mixed into
        // them.
        auto again = admin(s.db(), {"migrate", "--to", to.address()});
        EXPECT_NE(again.status, 0) << "a second copy into a filled database";
    }
    RunningServer s(to.address());
    EXPECT_EQ(snapshot(s.db()), before);
    // New rows continue after the copied ids.
    ASSERT_EQ(s.send(Script::Test01, {{"data", "1,0,0,0,0,0,0,0"}, {"nom", "N"}, {"prenom", "P"}, {"fbid", "5003"}}).body,
              "Add");
    // The copied accounts hold ids 1 and 2. If the target's id counter had not been moved past
    // them, this insert would collide with a copied row instead of getting 3.
    EXPECT_EQ(scalar(s.db(), "SELECT id FROM accounts WHERE fbid = ?", {std::string("5003")}), 3);
}

TEST(ServerSettings, FilesAndEnvironment) {
    // The environment is passed in as a function, so variables set on the machine running the test
    // cannot change the result.
    auto none = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
    srv::ServerSettings defaults(srv::ServerSettings::shippedDefaults(), "", none);
    EXPECT_EQ(defaults.get("listen"), "127.0.0.1:8480");
    EXPECT_EQ(defaults.get("purchases"), "off");
    EXPECT_EQ(defaults.number("welcome_diamonds", 0, 1000), 75);

    // A setting's variable is the common prefix plus its name in capitals. XDG_DATA_HOME is
    // different: it only moves the folder of the default database.
    auto env = [](const std::string& name) -> std::optional<std::string> {
        if (name == "PRISMALOOP_SERVER_PURCHASES") return "test";
        if (name == "XDG_DATA_HOME") return "/data";
        return std::nullopt;
    };
    srv::ServerSettings fromEnv(srv::ServerSettings::shippedDefaults(), "", env);
    EXPECT_EQ(fromEnv.get("purchases"), "test");
    EXPECT_EQ(fromEnv.get("database"), "/data/prismaloop-server/server.db");

    // mkdtemp writes the chosen name over the X characters, so this must be a writable array, and
    // the path is read from it only afterwards.
    char pattern[] = "/tmp/prisma-settings-XXXXXX";
    ASSERT_TRUE(::mkdtemp(pattern));
    const std::filesystem::path dir = pattern;
    struct Case {
        const char* text;
        const char* fault;  // empty: accepted
    };
    const std::vector<Case> cases = {
        {R"({"listen":"0.0.0.0:9000"})", ""},
        {R"({"listen":9000})", "listen is not a text"},
        {R"({"lisen":"x"})", "unknown setting lisen"},
        {R"(["listen"])", "is not a JSON object"},
        {R"({"listen":)", "not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the settings read it. Each case overwrites the same file.
        std::ofstream(dir / "s.json") << c.text;
        try {
            srv::ServerSettings s(srv::ServerSettings::shippedDefaults(), dir / "s.json", none);
            EXPECT_STREQ(c.fault, "");
            EXPECT_EQ(s.get("listen"), "0.0.0.0:9000");
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
            // Needed beside the search above, because an empty fault would be found in any message
            // and an unexpected throw would pass.
            EXPECT_STRNE(c.fault, "");
        }
    }
    std::filesystem::remove_all(dir);
    EXPECT_THROW(srv::ServerSettings(dir / "missing.json", "", none), std::runtime_error);
    EXPECT_THROW((void)srv::splitListen("localhost"), std::runtime_error);
    // Ports end at 65535, so 99999 is refused, while port 0 below is accepted; the brackets around
    // an IPv6 host are removed.
    EXPECT_THROW((void)srv::splitListen("h:99999"), std::runtime_error);
    EXPECT_EQ(srv::splitListen("127.0.0.1:0"), (std::pair<std::string, int>{"127.0.0.1", 0}));
    EXPECT_EQ(srv::splitListen("[::1]:8480"), (std::pair<std::string, int>{"::1", 8480}));
}

// Starts a server with one bad setting at a time and expects an exception that names the cause.
TEST(ServerStart, AnUnusableDatabaseOrSettingStopsTheStartWithItsReason) {
    struct Case {
        std::map<std::string, std::string> settings;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {{{"database", "/proc/no-such-folder/server.db"}}, "cannot open SQLite database"},
        {{{"database", "postgresql:///none?host=/nonexistent-socket-folder"}}, "cannot connect to PostgreSQL"},
        {{{"purchases", "maybe"}}, "purchases is neither off nor test"},
        {{{"welcome_diamonds", "-5"}}, "welcome_diamonds is not a whole number"},
        {{{"workers", "0"}}, "workers is not a whole number"},
        {{{"max_body_bytes", "lots"}}, "max_body_bytes is not a whole number"},
        {{{"request_seconds", "0"}}, "request_seconds is not a whole number"},
        {{{"idle_seconds", "-1"}}, "idle_seconds is not a whole number"},
        {{{"max_connections", "0"}}, "max_connections is not a whole number"},
        {{{"max_headers", "2"}}, "max_headers is not a whole number"},
        {{{"tls_cert", "/nonexistent/cert.pem"}}, "tls_cert and tls_key go together"},
        {{{"tls_key", "/nonexistent/key.pem"}}, "tls_cert and tls_key go together"},
        {{{"tls_cert", "/nonexistent/cert.pem"}, {"tls_key", "/nonexistent/key.pem"}}, "cannot use tls_cert"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        TestDatabase db(Backend::SQLite);
        auto settings = c.settings;
        // emplace keeps an existing key, so the cases that bring their own unusable database
        // address are not overwritten by the working one.
        settings.emplace("database", db.address());
        try {
            RunningServer s(settings.at("database"), settings);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "the server started";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

}  // namespace
