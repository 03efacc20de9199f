// Concurrent spenders, exchanges, and a server killed in the middle of a spend storm.
#include "server_fixture.h"

#include "server/accounts.h"

#include "protocol/answers.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <barrier>
#include <set>

namespace {

using namespace test;
using proto::Script;

// Many client threads hit one account at once, and the answers are then checked against the
// accounts table and the ledger. Each test makes its account over HTTP, funds it with srv::adjust
// and sends identical requests. The first two release their threads through together; the third
// runs a loop against a separate server process, so that it can be killed mid-traffic. The welcome
// gift is set to 0, so the expected sums rest on the funding alone.
void makeAccount(RunningServer& s, const std::string& fbid) {
    ASSERT_EQ(s.send(Script::Test01, {{"data", "1,0,0,0,0,0,0,0"}, {"nom", "N"}, {"prenom", "P"}, {"fbid", fbid}}).body,
              "Add");
}

// `n` threads send `target` together; their answers.
std::vector<Answer> together(RunningServer& s, const std::string& target, int n) {
    // Sized before any thread starts, and each thread writes only its own slot, so no lock is
    // needed. A request without an answer leaves its slot as a default Answer.
    std::vector<Answer> answers(static_cast<std::size_t>(n));
    std::barrier start(n);
    std::vector<std::thread> threads;
    for (int i = 0; i < n; ++i)
        threads.emplace_back([&, i] {
            httplib::Client client("127.0.0.1", s.port());
            client.set_url_encode(false);
            client.set_connection_timeout(10);
            client.set_read_timeout(30);
            // The client is built and configured before this wait, so only the requests themselves
            // are left to overlap once all n threads have arrived.
            start.arrive_and_wait();
            auto r = client.Get(target.c_str());
            if (r) answers[static_cast<std::size_t>(i)] = {r->status, r->body, r->headers};
        });
    // The threads hold references to locals of this function, so they must end before it returns.
    for (auto& t : threads) t.join();
    return answers;
}

TEST_P(ServerTest, HundredSpendersOnFiftyHints) {
    auto& s = start({{"welcome_diamonds", "0"}});
    makeAccount(s, "3001");
    ASSERT_EQ(srv::adjust(s.db(), "3001", 0, 50, "test", 0).outcome, srv::Outcome::Done);
    auto answers = together(s, requestTarget(Script::SetGetIndicesBDD, {{"fbid", "3001"}, {"indices", "1"}}), 100);
    int none = 0;
    // A set drops duplicates: two spends that read the same balance would leave fewer than 50
    // entries.
    std::set<int> balances;
    for (const auto& a : answers) {
        ASSERT_EQ(a.status, 200) << a.body;
        auto r = proto::readSpendAnswer(a.body);
        if (r.kind == proto::SpendAnswer::Kind::NoneLeft) ++none;
        else if (r.kind == proto::SpendAnswer::Kind::Balance) balances.insert(r.hints);
        else ADD_FAILURE() << a.body;
    }
    // 50 hints against 100 spends of 1: fifty succeed, with balances 49 down to 0, and fifty find
    // none left.
    EXPECT_EQ(none, 50);
    EXPECT_EQ(balances.size(), 50u) << "each spend saw its own balance";
    EXPECT_EQ(*balances.begin(), 0);
    EXPECT_EQ(*balances.rbegin(), 49);
    EXPECT_EQ(scalar(s.db(), "SELECT hints FROM accounts WHERE fbid = ?", {std::string("3001")}), 0);
    // The funding was booked under the reason 'test', so this sum holds the spends alone: 50 times
    // -1.
    EXPECT_EQ(scalar(s.db(), "SELECT SUM(hints) FROM ledger WHERE reason = 'hint'"), -50);
}

TEST_P(ServerTest, HundredExchangesOnFiveHundredDiamonds) {
    auto& s = start({{"welcome_diamonds", "0"}});
    makeAccount(s, "3002");
    ASSERT_EQ(srv::adjust(s.db(), "3002", 500, 0, "test", 0).outcome, srv::Outcome::Done);
    auto answers = together(
        s, requestTarget(Script::UseMonnaieToIndices, {{"fbid", "3002"}, {"monnaie", "75"}, {"indices", "5"}}), 100);
    int done = 0, short_ = 0;
    for (const auto& a : answers) {
        auto r = proto::readExchangeAnswer(a.body);
        if (r.kind == proto::ExchangeAnswer::Kind::Balances) {
            ++done;
            EXPECT_GE(r.diamonds, 0);
        } else if (r.kind == proto::ExchangeAnswer::Kind::NotEnough) {
            ++short_;
        } else {
            ADD_FAILURE() << a.status << " " << a.body;
        }
    }
    // 500 diamonds pay for six exchanges of 75, which is 450. The 50 left are too few for a
    // seventh, so 94 are refused, and the six give 30 hints.
    EXPECT_EQ(done, 6);
    EXPECT_EQ(short_, 94);
    EXPECT_EQ(scalar(s.db(), "SELECT diamonds FROM accounts WHERE fbid = ?", {std::string("3002")}), 50);
    EXPECT_EQ(scalar(s.db(), "SELECT hints FROM accounts WHERE fbid = ?", {std::string("3002")}), 30);
    EXPECT_EQ(scalar(s.db(), "SELECT SUM(diamonds) FROM ledger WHERE reason = 'exchange'"), -450);
}

TEST_P(ServerTest, EveryAcknowledgedSpendSurvivesAKill) {
    {
        auto& s = start({{"welcome_diamonds", "0"}});
        makeAccount(s, "3003");
        ASSERT_EQ(srv::adjust(s.db(), "3003", 0, 100000, "test", 0).outcome, srv::Outcome::Done);
        // The in-process server only prepares the account; it ends here so that the child alone
        // serves the database during the storm.
        server.reset();
    }
    ChildServer child(database->address());
    ASSERT_GT(child.port(), 0) << "the server binary did not start";
    const std::string target = requestTarget(Script::SetGetIndicesBDD, {{"fbid", "3003"}, {"indices", "1"}});
    std::atomic<long long> acknowledged{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> spenders;
    for (int i = 0; i < 16; ++i)
        spenders.emplace_back([&] {
            httplib::Client client("127.0.0.1", child.port());
            client.set_url_encode(false);
            while (!stop) {
                auto r = client.Get(target.c_str());
                if (!r) break;  // the server is gone
                if (proto::readSpendAnswer(r->body).kind == proto::SpendAnswer::Kind::Balance) ++acknowledged;
            }
        });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (acknowledged < 200 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(acknowledged.load(), 200) << "the storm never got going";
    // The kill comes before stop is set, so the spenders are still sending when the process dies.
    child.kill();
    stop = true;
    for (auto& t : spenders) t.join();

    auto& s = start();
    const long long spent = -scalar(s.db(), "SELECT SUM(hints) FROM ledger WHERE reason = 'hint'");
    // At least, not equal: a spend can be committed while its answer is lost in the kill, and then
    // no client counted it.
    EXPECT_GE(spent, acknowledged.load()) << "an acknowledged spend was lost";
    EXPECT_EQ(scalar(s.db(), "SELECT hints FROM accounts WHERE fbid = ?", {std::string("3003")}), 100000 - spent)
        << "balance and ledger disagree";
    // Still serving after the restart.
    EXPECT_EQ(proto::readSpendAnswer(s.send(Script::SetGetIndicesBDD, {{"fbid", "3003"}, {"indices", "1"}}).body).hints,
              100000 - spent - 1);
}

}  // namespace
