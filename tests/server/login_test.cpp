// Logging in proves who you are: the page's password check, its limits on failed
// attempts and guessed codes, what it writes for whom, the expiry and revocation of
// tokens, and the purchases of an account that only its login may make.
#include "graph_client.h"

#include "server/graph.h"
#include "server/rate_limits.h"
#include "pg_cluster.h"

#include <filesystem>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <thread>

namespace {

using test::Answer;
using test::Graph;
using test::ServerTest;

// The page as the player sees it, without its one-time form token.
std::string withoutFormToken(std::string page) {
    // The class [^"]* ends at the next quote, so just this one attribute pair is cut and the rest
    // of the page stays comparable. Without the cut, two otherwise equal pages would differ in
    // their tokens.
    return std::regex_replace(page, std::regex(R"re(name="form_token" value="[^"]*")re"), "");
}

// Every connection of a test comes from the loopback address, so this header is what makes one
// process look like many clients. The tests that use it start the server with trust_proxy on.
httplib::Headers from(const std::string& address) { return {{"X-Real-IP", address}}; }

TEST_P(ServerTest, ThePageLogsInWithTheAccountsPasswordOnly) {
    // An interval of 0 lets the test ask for the token twice in quick succession, once while the
    // code is pending and once after the approval.
    Graph g{start({{"device_interval", "0"}})};
    long long ana = g.account("Ana");
    g.account("Bea");

    auto form = g.get("/device");
    ASSERT_EQ(form.status, 200);
    EXPECT_NE(form.body.find("type=\"password\" name=\"password\""), std::string::npos);
    EXPECT_EQ(form.header("X-Frame-Options"), "DENY");
    EXPECT_EQ(form.header("Referrer-Policy"), "no-referrer");
    EXPECT_NE(form.header("Content-Security-Policy").find("frame-ancestors 'none'"), std::string::npos);
    EXPECT_NE(form.header("Content-Security-Policy").find("default-src 'none'"), std::string::npos);

    // One code serves all four faults and the right login after them. A code takes five wrong
    // logins, so four leave it usable; two more faults added here would make the last login fail.
    auto c = g.code();
    const std::string user = c["user_code"];
    // Wrong password, another account's password, an unknown name, no password: one answer.
    auto wrong = g.decide(user, "Ana", "allow", "not-anas-password");
    auto others = g.decide(user, "Ana", "allow", g.passwords["Bea"]);
    auto unknown = g.decide(user, "Nobody", "allow", g.passwords["Ana"]);
    auto none = g.decide(user, "Ana", "allow", "");
    // The first page is the yardstick for the other three. Status, text and the code still filled
    // in must all match, or the answer would show which account names exist.
    for (const Answer* a : {&wrong, &others, &unknown, &none}) {
        EXPECT_EQ(a->status, 401) << a->body;
        EXPECT_EQ(withoutFormToken(a->body), withoutFormToken(wrong.body)) << "the page tells one fault from the other";
        EXPECT_NE(a->body.find("value=\"" + user + "\""), std::string::npos) << "the code stays typed";
    }
    EXPECT_NE(wrong.body.find("Wrong account or password"), std::string::npos);
    // Asked before the right login, so a pending answer here shows that none of the four attempts
    // approved the code by mistake.
    EXPECT_EQ(g.error(g.token(c["device_code"])), "authorization_pending") << "no fault approved the code";

    EXPECT_EQ(g.decide(user, "Ana", "allow", g.passwords["Ana"]).status, 200);
    auto t = g.token(c["device_code"]);
    ASSERT_EQ(t.status, 200) << t.body;
    auto me = g.get("/me", g.bearer(nlohmann::json::parse(t.body)["access_token"]));
    // The id is compared as text because the JSON answer carries it as a string.
    EXPECT_EQ(nlohmann::json::parse(me.body)["id"], std::to_string(ana));
    EXPECT_EQ(g.server.logText().find(g.passwords["Ana"]), std::string::npos) << "a password reached the log";
    // The count is 2 because Ana and Bea are the two accounts made above; a row holding anything
    // but an argon2id hash would lower it.
    EXPECT_EQ(test::scalar(g.server.db(), "SELECT COUNT(*) FROM graph_accounts WHERE password_hash LIKE '$argon2id$%'"),
              2);

    // A new password ends the old one and every login of the account.
    std::ostringstream out, err;
    // The command works on the database directly and not through a request, so the server can
    // learn of the change just by looking at the database again when the old token is next shown.
    ASSERT_EQ(srv::runAdmin(g.server.db(), {"password", std::to_string(ana)}, out, err), 0) << err.str();
    // The output starts with the new password, and its first 20 characters are taken as that
    // password. A change of its length or of the output's start breaks the login below. The map in
    // g still holds the old one.
    std::string fresh = out.str().substr(0, 20);
    EXPECT_EQ(g.get("/me", g.bearer(nlohmann::json::parse(t.body)["access_token"])).status, 401);
    auto again = g.code();
    // The old password is tried first on the same code: a single refusal must leave the code open
    // for the new password.
    EXPECT_EQ(g.decide(again["user_code"], "Ana", "allow", g.passwords["Ana"]).status, 401);
    EXPECT_EQ(g.decide(again["user_code"], "Ana", "allow", fresh).status, 200);
}

TEST_P(ServerTest, FailedLoginsAreHeldPerAddressAndPerAccount) {
    // The test moves this clock while the server may read it from its own threads, hence the
    // atomic. Time stands still between the steps, so the waits can be compared exactly.
    std::atomic<long long> now{2'000'000};
    Graph g{start({{"device_interval", "0"}, {"trust_proxy", "on"}}, [&now] { return now.load(); })};
    g.account("Ana");
    g.account("Bea");
    // A fresh code for each attempt (a code takes few wrong logins), each asked from an
    // address of its own (asking is limited too).
    int asked = 0;
    // The test calls this 35 times, so the last octet stays well below 255. The 192.0.2 range is
    // kept apart from the addresses that log in below.
    auto fresh = [&] { return g.code(from("192.0.2." + std::to_string(++asked)))["user_code"].get<std::string>(); };

    // Ten wrong passwords from one address: it is held a minute, for every account.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(g.decide(fresh(), "Ana", "allow", "guess-" + std::to_string(i), from("198.51.100.1")).status, 401);
    // Bea has no failure yet and her password is right, so this refusal can come from the address
    // alone.
    auto held = g.decide(fresh(), "Bea", "allow", g.passwords["Bea"], from("198.51.100.1"));
    EXPECT_EQ(held.status, 429);
    EXPECT_EQ(held.header("Retry-After"), "60");
    EXPECT_EQ(g.decide(fresh(), "Ana", "allow", g.passwords["Ana"], from("198.51.100.1")).status, 429)
        << "the right password is held too: no guess gets through";

    // The account is held as well once ten addresses failed it.
    for (int i = 2; i <= 11; ++i)
        EXPECT_EQ(g.decide(fresh(), "Bea", "allow", "guess", from("198.51.100." + std::to_string(i))).status, 401);
    // The ten failures came from the addresses ending in 2 to 11, one each, so no address among
    // them is near its own limit. This one has not failed at all, which leaves the account's name
    // as the reason for the hold.
    auto account = g.decide(fresh(), "Bea", "allow", g.passwords["Bea"], from("203.0.113.50"));
    EXPECT_EQ(account.status, 429);
    // The refusal must not repeat the name of the account that is held.
    EXPECT_EQ(account.body.find("Bea"), std::string::npos);

    // A minute later both try again; the address failing again is held twice as long.
    now += 61;
    // The clock is now one second past the 60 second hold. The failures go to another name, so
    // they count against the address again and leave Bea's own count alone for the login from the
    // second address.
    for (int i = 0; i < 10; ++i) g.decide(fresh(), "Nobody", "allow", "guess", from("198.51.100.1"));
    // The attempt after the ten meets the second hold: 60 doubled is 120, in full because the
    // clock has not moved since.
    EXPECT_EQ(g.decide(fresh(), "Bea", "allow", "x", from("198.51.100.1")).header("Retry-After"), "120") << "holds grow";
    EXPECT_EQ(g.decide(fresh(), "Bea", "allow", g.passwords["Bea"], from("203.0.113.50")).status, 200);
    // One search covers both "guess" and the numbered "guess-0" to "guess-9".
    EXPECT_EQ(g.server.logText().find("guess"), std::string::npos);
}

TEST_P(ServerTest, ACrowdOfGuessesSentAtOnceGetsNoMoreTriesThanOneAtATime) {
    Graph g{start({{"device_interval", "0"}, {"trust_proxy", "on"}})};
    g.account("Ana");
    const std::string user = g.code()["user_code"];
    // Forms first, so that every guess is ready to go at once.
    std::vector<std::string> forms;
    // Each guess needs a form token of its own because a token serves once. They are fetched
    // without the address header, apart from the address the guesses come from.
    for (int i = 0; i < 40; ++i) forms.push_back(g.formToken(g.get("/device").body));
    std::vector<int> statuses(forms.size());
    // The count must equal the number of threads: with fewer arrivals everyone would wait for
    // ever.
    std::barrier go(static_cast<std::ptrdiff_t>(forms.size()));
    std::vector<std::thread> guessers;
    // The index is captured by value, since the loop moves on while the threads run.
    for (std::size_t i = 0; i < forms.size(); ++i)
        guessers.emplace_back([&, i] {
            go.arrive_and_wait();
            // Each thread writes its own element of a vector sized beforehand, so no lock is
            // needed. The account names all differ, so no name collects more than one failure and
            // just the limits of the code and the address are in play.
            statuses[i] = g.post("/device", "form_token=" + forms[i] + "&user_code=" + user + "&account=Nobody" +
                                                std::to_string(i) + "&password=guess&decision=allow",
                                 from("198.51.100.40"))
                              .status;
        });
    // The statuses may be read once every thread has been joined, not before.
    for (auto& t : guessers) t.join();
    // A code takes five wrong logins and is then unknown (404): both were tries.
    const auto tried = std::count(statuses.begin(), statuses.end(), 401) + std::count(statuses.begin(), statuses.end(), 404);
    // The expected split is five answers of 401 until the code is used up, five of 404 after that,
    // then the address is held: 5 + 5 = 10 tried, and 40 - 10 = 30 refused. A check and a count
    // done in separate steps would let more through.
    EXPECT_EQ(tried, 10) << "guesses checked";
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 429), 30);
}

TEST_P(ServerTest, HoldsDoubleInARowUpToTheirBoundAndAQuietHourForgivesThem) {
    auto& s = start();
    // The limiter takes the time as an argument, so a plain number will do here; no server thread
    // reads it.
    long long now = 5'000'000;
    // Ten attempts, then the hold each key is given.
    auto round = [&](const std::string& key, long long longest) {
        // The ten attempts share one write, and the wait is read afterwards in a separate read, so
        // it is the stored state that is measured.
        s.db().write([&](srv::Connection& c) {
            for (int i = 0; i < 10; ++i) srv::countAttempt(c, key, 10, now, longest);
        });
        long long wait = 0;
        s.db().read([&](srv::Connection& c) { wait = srv::retryAfter(c, {key}, now); });
        return wait;
    };
    std::vector<long long> address, account;
    // Both keys go through the same rounds and differ just in their bound, which shows that each
    // key has its own count.
    for (int i = 0; i < 6; ++i) {
        address.push_back(round("login-from:192.0.2.1", srv::kLongestHold));
        account.push_back(round("login-name:Ana", 900));
        // The address's hold is as long as the account's or longer in every round, so waiting it
        // out plus one second ends both. The step is far below an hour of quiet after the hold, so
        // the doubling carries on.
        now += address.back() + 1;
    }
    EXPECT_EQ(address, (std::vector<long long>{60, 120, 240, 480, 960, 1920}));
    // The fifth hold would be 480 * 2 = 960, which the bound of 900 cuts; the sixth stays there.
    EXPECT_EQ(account, (std::vector<long long>{60, 120, 240, 480, 900, 900}));
    long long nine = 0;
    s.db().write([&](srv::Connection& c) {
        for (int i = 0; i < 9; ++i) srv::countAttempt(c, "login-from:192.0.2.2", 10, now);
    });
    s.db().read([&](srv::Connection& c) { nine = srv::retryAfter(c, {"login-from:192.0.2.2"}, now); });
    // A key without a hold may give zero or a negative number of seconds, so the check is for no
    // more than 0. Together with the rounds above it puts the start of a hold at the tenth attempt
    // exactly.
    EXPECT_LE(nine, 0) << "nine attempts hold nothing";
    // The loop left the clock one second after the last hold of 1920 seconds ended. Adding 5521
    // makes that 5522 seconds of quiet, more than the 3600 that are needed, and the next hold
    // starts again at 60.
    now += 1920 + 3601;
    EXPECT_EQ(round("login-from:192.0.2.1", srv::kLongestHold), 60) << "an hour after the hold ended, forgiven";
}

TEST_P(ServerTest, CodesCannotBeGuessedNorAskedWithoutLimit) {
    std::atomic<long long> now{3'000'000};
    Graph g{start({{"device_interval", "0"}, {"trust_proxy", "on"}}, [&now] { return now.load(); })};
    g.account("Ana");
    auto c = g.code();

    // Guessed codes count against the address, whatever the password.
    for (const char* guess : {"BCDFGHJK", "BCDFGHJL", "BCDFGHJM", "BCDFGHJN", "BCDFGHJP", "BCDFGHJQ", "BCDFGHJR",
                              "BCDFGHJS", "BCDFGHJT", "BCDFGHJV"})
        EXPECT_EQ(g.decide(guess, "Ana", "allow", g.passwords["Ana"], from("192.0.2.9")).status, 404);
    // Here the code and the password are both right, so nothing but the hold on the address can
    // refuse it.
    auto held = g.decide(c["user_code"], "Ana", "allow", g.passwords["Ana"], from("192.0.2.9"));
    EXPECT_EQ(held.status, 429) << "the eleventh guess in a minute";
    // A refusal by status alone would not prove it; the code still being pending shows that the
    // held request approved nothing.
    EXPECT_EQ(g.error(g.token(c["device_code"])), "authorization_pending");

    // Showing the page writes nothing; asking codes is limited per address.
    const auto rows = [&] {
        // Both tables are added up, so a row written to either one changes the number.
        return test::scalar(g.server.db(), "SELECT (SELECT COUNT(*) FROM graph_codes) + (SELECT COUNT(*) FROM graph_forms)");
    };
    const long long before = rows();
    for (int i = 0; i < 30; ++i) ASSERT_EQ(g.get("/device?user_code=BCDFGHJK").status, 200);
    // Thirty requests from one address are three times what the limit below lets through, yet each
    // gets the same error: a wrong client id is turned away without using up the allowance.
    for (int i = 0; i < 30; ++i) EXPECT_EQ(g.error(g.post("/device/code", "client_id=wrong")), "invalid_client");
    EXPECT_EQ(rows(), before) << "unauthenticated requests wrote rows";
    int made = 0, refused = 0;
    std::string retry;
    for (int i = 0; i < 15; ++i) {
        auto a = g.post("/device/code", "client_id=000000000000000&scope=public_profile", from("192.0.2.77"));
        if (a.status == 200) ++made;
        // The comma keeps both steps under the condition, so the header is read from refused
        // answers only.
        if (a.status == 429) ++refused, retry = a.header("Retry-After");
    }
    // Ten and five make up all fifteen requests, so no third kind of answer occurred.
    EXPECT_EQ(made, 10);
    EXPECT_EQ(refused, 5);
    // The clock stands still in this test, so the full minute is still to wait at the last
    // refusal.
    EXPECT_EQ(retry, "60");
    // One row for each code granted, and none for the five refusals.
    EXPECT_EQ(rows(), before + 10);
    EXPECT_EQ(g.post("/device/code", "client_id=000000000000000&scope=public_profile", from("192.0.2.78")).status, 200)
        << "another address is not held";
}

TEST_P(ServerTest, WritesThatNeedNoLoginAreLimitedPerAddress) {
    Graph g{start({{"purchases", "test"}, {"trust_proxy", "on"}})};
    // The purchase page needs a player to sell to. This one has no login account, which is why the
    // page asks neither a token nor a password of it.
    ASSERT_EQ(g.server.send(proto::Script::Test01,
                            {{"data", "1,0,0,0,0,0,0,0"}, {"nom", "N"}, {"prenom", "P"}, {"fbid", "8801"}})
                  .body,
              "Add");
    // A table name cannot be bound as a parameter, so it is joined into the text; the callers pass
    // literals.
    auto count = [&](const char* table) { return test::scalar(g.server.db(), std::string("SELECT COUNT(*) FROM ") + table); };
    std::vector<int> shares, purchases;
    // Each pass makes one share and one purchase from the same address. Both lists reach ten
    // successes, so the two are counted apart; a shared count of ten would have run out after five
    // passes.
    for (int i = 0; i < 12; ++i) {
        auto dialog = g.get("/dialog/share?href=http%3A%2F%2Fs.test%2F&picture=p", from("192.0.2.30"));
        shares.push_back(g.post("/dialog/share", "form_token=" + g.formToken(dialog.body) + "&href=h", from("192.0.2.30")).status);
        // A plain GET counts as a write here because naming an offer makes a purchase token.
        purchases.push_back(g.get("/Prisma_Loop/purchase.html?fbid=8801&offer=100", from("192.0.2.30")).status);
    }
    const std::vector<int> expected = {200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 429, 429};
    EXPECT_EQ(shares, expected);
    EXPECT_EQ(purchases, expected);
    // Ten rows for twelve requests: the two refused ones stored nothing.
    EXPECT_EQ(count("graph_shares"), 10);
    EXPECT_EQ(count("purchase_tokens"), 10);
    auto other = g.get("/Prisma_Loop/purchase.html?fbid=8801&offer=100", from("192.0.2.31"));
    EXPECT_EQ(other.status, 200) << "another address";
    EXPECT_EQ(g.get("/Prisma_Loop/purchase.html?fbid=8801&offer=100", from("192.0.2.30")).header("Retry-After"), "60");
}

TEST_P(ServerTest, TokensExpireAndALogoutEndsThemOnTheServer) {
    std::atomic<long long> now{4'000'000};
    Graph g{start({{"device_interval", "0"}, {"token_lifetime_days", "60"}}, [&now] { return now.load(); })};
    g.account("Ana");
    // This token is made on day 0 and the next on day 30, so at day 60 the first has run out while
    // the second is half way.
    const std::string early = g.login("Ana");
    now += 30 * 86400;
    const std::string later = g.login("Ana");
    now += 30 * 86400 - 1;
    EXPECT_EQ(g.get("/me", g.bearer(early)).status, 200) << "one second before sixty days";
    // The clock now stands at exactly 2 * 30 * 86400 = 5184000 seconds after the first login. The
    // limit itself already counts as expired.
    now += 1;
    EXPECT_EQ(g.get("/me", g.bearer(early)).status, 401) << "sixty days old";
    EXPECT_EQ(g.get("/me", g.bearer(later)).status, 200);

    EXPECT_EQ(g.post("/logout", "").status, 401) << "no token";
    // An expired token is refused like a missing one, so logging out takes a token that still
    // works.
    EXPECT_EQ(g.post("/logout", "", g.bearer(early)).status, 401) << "an expired token";
    auto out = g.post("/logout", "", g.bearer(later));
    EXPECT_EQ(out.status, 200) << out.body;
    EXPECT_EQ(g.get("/me", g.bearer(later)).status, 401) << "revoked";
    EXPECT_EQ(g.post("/logout", "", g.bearer(later)).status, 401);

    start({{"device_interval", "0"}, {"token_lifetime_days", "1"}}, [&now] { return now.load(); });
    // Ana is not created again: the second server finds her account in the database, and just her
    // password has to be handed on.
    Graph day{*server, g.passwords};
    const std::string shortLived = day.login("Ana");
    // Exactly one day, to meet the same boundary as above: a token as old as its lifetime is
    // refused.
    now += 86400;
    EXPECT_EQ(day.get("/me", day.bearer(shortLived)).status, 401) << "the setting sets the lifetime";
}

TEST_P(ServerTest, ABoundAccountsPurchasesNeedItsTokenOrItsPassword) {
    Graph g{start({{"device_interval", "0"}, {"purchases", "test"}})};
    const std::string ana = std::to_string(g.account("Ana"));
    g.account("Bea");
    const std::string ta = g.login("Ana"), tb = g.login("Bea");
    httplib::Client client("127.0.0.1", g.server.port());
    // The target is sent as requestTarget built it; encoding it a second time would change the
    // values.
    client.set_url_encode(false);
    ASSERT_EQ(client.Get(test::requestTarget(proto::Script::Test01, {{"data", "1,0,0,0,0,0,0,0"}, {"nom", ""},
                                                                     {"prenom", "Ana"}, {"fbid", ana}})
                             .c_str(),
                         g.bearer(ta))
                  ->body,
              "Add");
    // Taken after the accounts, logins and the game's own account exist, so a difference found
    // later can come just from the refused purchases.
    const std::string before = test::snapshot(g.server.db());
    for (const std::string& token : {std::string(), tb}) {
        SCOPED_TRACE(token.empty() ? "no token" : "Bea's token");
        auto headers = token.empty() ? httplib::Headers{} : g.bearer(token);
        // Without a token (a browser), the page asks the account's password instead.
        const int refused = token.empty() ? 401 : 403;
        // The page without an offer is refused like the one with an offer, so the list of offers
        // is no way round the login.
        EXPECT_EQ(g.get("/Prisma_Loop/purchase.html?fbid=" + ana, headers).status, refused);
        auto offer = g.get("/Prisma_Loop/purchase.html?fbid=" + ana + "&offer=250", headers);
        EXPECT_EQ(offer.status, refused);
        EXPECT_EQ(offer.body.find("name=\"token\""), std::string::npos);
        // The password field must appear exactly when no token was sent. Bea's token already names
        // someone else, so her page offers no password to try.
        EXPECT_EQ(offer.body.find("name=\"password\"") != std::string::npos, token.empty());
    }
    EXPECT_NE(g.server.logText().find("purchase for a bound account without its login"), std::string::npos);

    // The password path: a wrong one (or Bea's) makes nothing; Ana's gives the confirmation.
    auto byPassword = [&](const std::string& password) {
        // The form is fetched for every attempt because its token serves once; a reused one would
        // be refused before the password mattered.
        auto form = g.get("/Prisma_Loop/purchase.html?fbid=" + ana);
        return g.post("/Prisma_Loop/purchase.html", "form_token=" + g.formToken(form.body) + "&fbid=" + ana +
                                                        "&offer=100&password=" + Graph::escape(password));
    };
    EXPECT_EQ(byPassword("not-anas-password").status, 401);
    EXPECT_EQ(byPassword(g.passwords["Bea"]).status, 401);
    // The password is right, so the 400 comes from the form token alone.
    EXPECT_EQ(g.post("/Prisma_Loop/purchase.html", "form_token=forged&fbid=" + ana + "&offer=100&password=" +
                                                       g.passwords["Ana"]).status,
              400);
    EXPECT_EQ(test::snapshot(g.server.db()), before) << "no purchase token was made";
    auto proven = byPassword(g.passwords["Ana"]);
    ASSERT_EQ(proven.status, 200) << proven.body;
    std::smatch t;
    // The right password does not buy yet: it gives a page with a hidden token of 32 hex digits,
    // and posting that token completes the purchase.
    ASSERT_TRUE(std::regex_search(proven.body, t, std::regex(R"re(name="token" value="([0-9a-f]{32})")re")));
    EXPECT_EQ(g.post("/Prisma_Loop/purchase.html", "token=" + t[1].str()).status, 200);
    // The account held 75 before, and the offer adds 100, once.
    EXPECT_EQ(test::scalar(g.server.db(), "SELECT diamonds FROM accounts WHERE fbid = ?", {ana}), 75 + 100);
    EXPECT_EQ(g.server.logText().find(g.passwords["Ana"]), std::string::npos);

    // With Ana's own token the confirmation comes at once, without the password step.
    auto confirm = g.get("/Prisma_Loop/purchase.html?fbid=" + ana + "&offer=250", g.bearer(ta));
    ASSERT_EQ(confirm.status, 200);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(confirm.body, m, std::regex(R"re(name="token" value="([0-9a-f]{32})")re")));
    // No login is sent with this request: the purchase token already stands for the account and
    // the offer, giving 75 + 100 + 250 = 425.
    EXPECT_EQ(g.post("/Prisma_Loop/purchase.html", "token=" + m[1].str()).status, 200);
    EXPECT_EQ(test::scalar(g.server.db(), "SELECT diamonds FROM accounts WHERE fbid = ?", {ana}), 75 + 100 + 250);
}

TEST(GraphOverTls, TheLoginPageIsGivenAtAnHttpsAddress) {
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/prisma-graph-tls-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path dir = pattern;
    const std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
    const bool made = std::system(("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
                                   "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" + key +
                                   "' -out '" + cert + "' >/dev/null 2>&1")
                                      .c_str()) == 0;
    // Both ways out return from the test, so the directory is removed first. A missing tool is a
    // failure under CI and a skip elsewhere.
    if (!made) {
        std::filesystem::remove_all(dir);
        if (test::underCi()) FAIL() << "the openssl tool cannot make a certificate";
        GTEST_SKIP() << "the openssl tool cannot make a certificate";
    }
    test::TestDatabase db(test::Backend::SQLite);
    {
        // The inner block ends the server and the client before the directory with their
        // certificate is deleted.
        test::RunningServer server(db.address(), {{"tls_cert", cert}, {"tls_key", key}});
        httplib::SSLClient client("127.0.0.1", server.port());
        client.set_ca_cert_path(cert.c_str());
        client.enable_server_certificate_verification(true);
        auto r = client.Post("/device/code", "client_id=000000000000000&scope=public_profile",
                             "application/x-www-form-urlencoded");
        // The result is empty when the connection or the certificate check failed, so it must be
        // tested before the body is read.
        ASSERT_TRUE(r);
        // With exceptions turned off, a body that is not JSON gives a discarded value, which the
        // next check reports along with the text.
        auto code = nlohmann::json::parse(r->body, nullptr, false);
        ASSERT_TRUE(code.is_object()) << r->body;
        EXPECT_EQ(code.value("verification_uri", ""), "https://127.0.0.1:" + std::to_string(server.port()) + "/device");
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
