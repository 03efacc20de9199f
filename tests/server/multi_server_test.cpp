// PostgreSQL as the service runs it: a restart of PostgreSQL under load costs no request
// made once it is back, and two server processes on one database serve the same
// players (balances, logins, form tokens and attempt counters).
#include "pg_cluster.h"
#include "server_fixture.h"

#include "server/accounts.h"
#include "server/admin.h"

#include "protocol/answers.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <barrier>
#include <mutex>
#include <regex>
#include <sstream>

namespace {

using namespace test;
using proto::Script;
using Clock = std::chrono::steady_clock;

// A fresh database of the throwaway cluster; skips (outside CI) when there is none.
#define POSTGRES_DATABASE(name)                                              \
    TestDatabase name(Backend::PostgreSQL);                                  \
    if (!name.skipReason().empty()) GTEST_SKIP() << name.skipReason();       \
    ASSERT_TRUE(name.ready())

TEST(ServerPostgres, ARestartUnderLoadCostsNoRequestMadeOnceItIsBack) {
    POSTGRES_DATABASE(database);
    const PgCluster* cluster = sharedCluster(nullptr);
    ASSERT_NE(cluster, nullptr);
    RunningServer s(database.address(), {{"welcome_diamonds", "0"}});
    ASSERT_EQ(s.send(Script::Test01, {{"data", "1,0,0,0,0,0,0,0"}, {"nom", "N"}, {"prenom", "P"}, {"fbid", "9001"}}).body,
              "Add");
    // A million hints outlast all the spending below, so an answer that none are left cannot be
    // mistaken for a failure caused by the restart.
    ASSERT_EQ(srv::adjust(s.db(), "9001", 0, 1000000, "test", 0).outcome, srv::Outcome::Done);
    const std::string target = requestTarget(Script::SetGetIndicesBDD, {{"fbid", "9001"}, {"indices", "1"}});

    // Each request is kept with its starting time, and sorted into before, during and after the
    // restarts once all threads are done.
    struct Sent {
        Clock::time_point at;
        bool ok;
    };
    std::mutex mutex;
    std::vector<Sent> sent;
    std::atomic<long long> acknowledged{0};
    // Sends one spend after another until the given number is reached or stop is set. Results are
    // gathered in a list of the thread's own and handed over once at the end, so the lock does not
    // slow the load.
    auto spender = [&](const std::atomic<bool>& stop, int most) {
        httplib::Client client("127.0.0.1", s.port());
        client.set_url_encode(false);
        client.set_read_timeout(20);
        std::vector<Sent> mine;
        for (int i = 0; i < most && !stop; ++i) {
            // Taken before the request is sent: one stamped after the restart was made wholly
            // after it, and has no excuse to fail.
            auto at = Clock::now();
            auto r = client.Get(target.c_str());
            // The result is tested first because it is empty when the connection failed. A 200
            // alone is not enough; the body must read as a balance.
            bool ok = r && r->status == 200 && proto::readSpendAnswer(r->body).kind == proto::SpendAnswer::Kind::Balance;
            acknowledged += ok;
            mine.push_back({at, ok});
        }
        std::lock_guard lock(mutex);
        sent.insert(sent.end(), mine.begin(), mine.end());
    };
    // 48 spenders at once: the pool holds as many connections.
    auto burst = [&] {
        // Bursts run to their full number, so their stop flag stays false. The threads hold a
        // reference to it, which is sound because they are joined before it goes. One burst is 48
        // * 20 = 960 requests.
        std::atomic<bool> never{false};
        std::vector<std::thread> threads;
        for (int i = 0; i < 48; ++i) threads.emplace_back([&] { spender(never, 20); });
        for (auto& t : threads) t.join();
    };
    // Twice: once with the pool's connections idle through the restart (each broken,
    // until a request takes it), once with a lighter load going on through it.
    burst();
    bool restarted = cluster->restart();
    auto back = Clock::now();
    burst();
    // Marks the end of the burst made after the first restart, so that the requests of the lighter
    // load are not counted with it.
    const auto loadStart = Clock::now();
    std::atomic<bool> stop{false};
    std::vector<std::thread> load;
    // The number is far beyond what the test can send, so in practice the load ends with the stop
    // flag.
    for (int i = 0; i < 4; ++i) load.emplace_back([&] { spender(stop, 1 << 30); });
    // Gives the four threads time to be in the middle of requests when the database goes down.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The call stands on the left so that the second restart takes place even if the first one
    // failed.
    restarted = cluster->restart() && restarted;
    // The time of the first restart is set aside before the variable takes that of the second.
    const auto idleBack = back;
    back = Clock::now();
    burst();
    stop = true;
    for (auto& t : load) t.join();
    // Checked after the joins and not where it happens: leaving the test with threads still
    // running would end the whole process.
    ASSERT_TRUE(restarted) << "pg_ctl restart failed";

    long long afterIdle = 0, failedAfterIdle = 0, after = 0, failedAfter = 0, failedDuring = 0;
    // Requests later than the second restart go to the first group, the burst between the first
    // restart and the lighter load to the second. The rest, the opening burst included, may fail
    // without failing the test, and their failures are just shown in the message.
    for (const auto& r : sent) {
        if (r.at > back) ++after, failedAfter += !r.ok;
        else if (r.at > idleBack && r.at < loadStart) ++afterIdle, failedAfterIdle += !r.ok;
        else failedDuring += !r.ok;
    }
    EXPECT_GE(afterIdle, 960) << "the burst after the first restart";
    EXPECT_EQ(failedAfterIdle, 0) << "requests made after a restart with idle connections failed";
    EXPECT_GE(after, 960) << "the burst after the second restart";
    EXPECT_EQ(failedAfter, 0) << "requests made after a restart under load failed (" << failedDuring
                              << " failed while it was down)";
    // Each hint spent is a negative ledger entry. With 3000 spent the sum is -3000, and the
    // balance must be 1000000 - 3000 = 997000.
    EXPECT_EQ(scalar(s.db(), "SELECT hints FROM accounts WHERE fbid = '9001'"),
              1000000 + scalar(s.db(), "SELECT SUM(hints) FROM ledger WHERE reason = 'hint'"))
        << "balance and ledger disagree";
    // At least, and not equal: a spend can be stored and its answer lost when the connection
    // breaks, so the ledger may hold more than the clients saw confirmed, but not less.
    EXPECT_GE(-scalar(s.db(), "SELECT SUM(hints) FROM ledger WHERE reason = 'hint'"), acknowledged.load());
}

struct Http {
    int port;
    // Each call opens its own connection. When there is no response the caller gets an empty
    // Answer, so a dead server shows up in the status checks and not as a null dereference.
    Answer get(const std::string& target, const httplib::Headers& headers = {}) const {
        httplib::Client c("127.0.0.1", port);
        c.set_url_encode(false);
        auto r = c.Get(target.c_str(), headers);
        return r ? Answer{r->status, r->body, r->headers} : Answer{};
    }
    // The form must arrive encoded already, as it is sent unchanged as the body.
    Answer post(const std::string& path, const std::string& form, const httplib::Headers& headers = {}) const {
        httplib::Client c("127.0.0.1", port);
        auto r = c.Post(path.c_str(), headers, form, "application/x-www-form-urlencoded");
        return r ? Answer{r->status, r->body, r->headers} : Answer{};
    }
};

std::string formToken(const std::string& page) {
    std::smatch m;
    // Gives an empty string when the page has no such field; the request then goes out with an
    // empty token and its status check tells of it.
    return std::regex_search(page, m, std::regex(R"re(name="form_token" value="([0-9a-f.]+)")re")) ? m[1].str() : "";
}

TEST(ServerPostgres, TwoServersOnOneDatabaseServeTheSamePlayers) {
    POSTGRES_DATABASE(database);
    std::string password;
    long long ana = 0;
    {
        // The schema and Ana's account are made before either server starts, so the two do not
        // meet an empty database. The handle is closed at the end of the block.
        auto db = srv::openAndMigrate(database.address());
        std::ostringstream out, err;
        ASSERT_EQ(srv::runAdmin(*db, {"account", "Ana"}, out, err), 0) << err.str();
        std::istringstream lines(out.str());
        // The command prints the id first and the password after it, parted by white space, so the
        // order of these two reads matters.
        lines >> ana >> password;
    }
    const std::map<std::string, std::string> env = {{"device_interval", "0"}, {"welcome_diamonds", "0"}};
    // Two processes share no memory, so whatever one knows of the other's work must have come
    // through the database.
    ChildServer one(database.address(), env), two(database.address(), env);
    ASSERT_GT(one.port(), 0);
    ASSERT_GT(two.port(), 0);
    const Http a{one.port()}, b{two.port()};
    auto db = srv::openDatabase(database.address());

    // 64 racing spenders and exchangers, half on each server.
    ASSERT_EQ(a.get(requestTarget(Script::Test01, {{"data", "1,0,0,0,0,0,0,0"}, {"nom", "N"}, {"prenom", "P"},
                                                   {"fbid", "9101"}}))
                  .body,
              "Add");
    // The amounts are diamonds first, then hints: 300 diamonds and 40 hints.
    ASSERT_EQ(srv::adjust(*db, "9101", 300, 40, "test", 0).outcome, srv::Outcome::Done);
    const std::string spend = requestTarget(Script::SetGetIndicesBDD, {{"fbid", "9101"}, {"indices", "1"}});
    const std::string exchange =
        requestTarget(Script::UseMonnaieToIndices, {{"fbid", "9101"}, {"monnaie", "75"}, {"indices", "5"}});
    std::atomic<int> spent{0}, exchanged{0}, noneLeft{0}, short_{0}, other{0};
    // The count must match the number of racers below, or they would all wait here for ever.
    std::barrier start(64);
    std::vector<std::thread> racers;
    for (int i = 0; i < 64; ++i)
        racers.emplace_back([&, i] {
            // Odd racers go to the first server and even ones to the second. What they do goes by
            // i % 4, where 0 and 1 spend and 2 and 3 exchange, so each server gets 16 spenders and
            // 16 exchangers.
            httplib::Client client("127.0.0.1", i % 2 ? one.port() : two.port());
            client.set_url_encode(false);
            client.set_read_timeout(30);
            start.arrive_and_wait();
            // Three rounds make 32 * 3 = 96 spends and 96 exchanges in all.
            for (int round = 0; round < 3; ++round) {
                auto r = client.Get((i % 4 < 2 ? spend : exchange).c_str());
                if (!r || r->status != 200) {
                    ++other;
                    continue;
                }
                if (i % 4 < 2) {
                    auto s = proto::readSpendAnswer(r->body);
                    if (s.kind == proto::SpendAnswer::Kind::Balance) ++spent;
                    else if (s.kind == proto::SpendAnswer::Kind::NoneLeft) ++noneLeft;
                    else ++other;
                } else {
                    auto e = proto::readExchangeAnswer(r->body);
                    if (e.kind == proto::ExchangeAnswer::Kind::Balances) ++exchanged;
                    else if (e.kind == proto::ExchangeAnswer::Kind::NotEnough) ++short_;
                    else ++other;
                }
            }
        });
    for (auto& t : racers) t.join();
    EXPECT_EQ(other, 0);
    EXPECT_EQ(exchanged, 4) << "300 diamonds buy four exchanges of 75";
    // The other 92 of the 96 exchanges must be told there are too few diamonds. Had two servers
    // read the same balance and both taken from it, more than four would have gone through.
    EXPECT_EQ(short_, 96 - 4);
    const long long hints = scalar(*db, "SELECT hints FROM accounts WHERE fbid = '9101'");
    const long long diamonds = scalar(*db, "SELECT diamonds FROM accounts WHERE fbid = '9101'");
    EXPECT_EQ(diamonds, 0);
    // Four exchanges add 20 hints to the 40, so at most 60 of the 96 spends can succeed. A lost
    // update would leave more hints than this sum allows.
    EXPECT_EQ(hints, 40 + 5 * exchanged - spent) << "every acknowledged spend took one hint";
    EXPECT_GE(hints, 0);
    // The sum runs over the whole ledger without naming a player, so it holds as long as 9101 is
    // the one player with entries.
    EXPECT_EQ(scalar(*db, "SELECT SUM(hints) FROM ledger"), hints) << "ledger = balance";
    EXPECT_EQ(scalar(*db, "SELECT SUM(diamonds) FROM ledger"), diamonds);

    // A login asked on one server, confirmed on the other's page with a form the first
    // showed, used on both, ended on one: ended on both.
    auto code = nlohmann::json::parse(
        a.post("/device/code", "client_id=000000000000000&scope=public_profile").body, nullptr, false);
    ASSERT_TRUE(code.is_object() && code.contains("user_code"));
    const std::string user = code["user_code"], device = code["device_code"];
    // The token comes from the first server and is posted to the second, which has to accept a
    // form it did not show.
    const std::string form = formToken(a.get("/device?user_code=" + user).body);
    auto approved = b.post("/device", "form_token=" + form + "&user_code=" + user + "&account=Ana&password=" +
                                          password + "&decision=allow");
    EXPECT_EQ(approved.status, 200) << approved.body;
    // Asked on the first server although the approval was given on the second.
    auto granted = a.post("/device/token", "grant_type=urn%3Aietf%3Aparams%3Aoauth%3Agrant-type%3Adevice_code"
                                           "&device_code=" + device + "&client_id=000000000000000");
    ASSERT_EQ(granted.status, 200) << granted.body;
    const httplib::Headers bearer{
        {"Authorization", "Bearer " + nlohmann::json::parse(granted.body)["access_token"].get<std::string>()}};
    EXPECT_EQ(b.get("/me", bearer).status, 200);
    EXPECT_EQ(a.get("/me", bearer).status, 200);
    EXPECT_EQ(b.post("/logout", "", bearer).status, 200);
    EXPECT_EQ(a.get("/me", bearer).status, 401) << "revoked on the other server";

    // Failures counted on one server hold the address on the other.
    for (int i = 0; i < 10; ++i) {
        // A new form for each try, since its token serves once. No address header is sent, so all
        // the tries count against the loopback address.
        auto page = a.get("/device");
        auto r = a.post("/device", "form_token=" + formToken(page.body) + "&user_code=" + user +
                                       "&account=Ana&password=wrong-password&decision=allow");
        // The code was already used for the login above, so a try may fail on the code or on the
        // password; either way it counts as a failure.
        EXPECT_TRUE(r.status == 401 || r.status == 404) << r.status;
    }
    // The password is right this time and this server has seen none of the ten failures itself, so
    // the 429 must rest on the shared counters.
    auto held = b.post("/device", "form_token=" + formToken(b.get("/device").body) + "&user_code=" + user +
                                      "&account=Ana&password=" + password + "&decision=allow");
    EXPECT_EQ(held.status, 429);
    EXPECT_FALSE(held.header("Retry-After").empty());
    (void)ana;
}

}  // namespace
