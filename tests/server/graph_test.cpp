// The graph over HTTP: the device login with its page, the profile, friends, pictures
// and scores, the share dialogs, the binding of progress to a login, and the admin
// commands that make accounts.
#include "graph_client.h"

#include "server/admin.h"
#include "server/graph.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <regex>
#include <sstream>

namespace {

using test::Answer;
using test::Graph;
using test::ServerTest;

// Drives the graph's pages and endpoints through the Graph client and checks both the answers and
// the rows behind them. A login goes in order: /device/code gives a device code and a user code,
// the page at /device or admin's approve decides the user code, and /device/token trades the
// device code for a bearer token. Admin commands work on the database of the running server, so
// their accounts, friendships and approvals show in its next answers. Tests that log in set
// device_interval to 0, so polls can follow each other at once; the test of failed logins keeps 5
// s and moves a clock of its own.
TEST_P(ServerTest, ADeviceLoginConfirmedInThePageGivesATokenOnce) {
    Graph g{start({{"device_interval", "0"}})};
    long long ana = g.account("Ana Lima");
    auto c = g.code();
    EXPECT_EQ(c["interval"], 0);
    EXPECT_EQ(c["expires_in"], 600);
    const std::string user = c["user_code"];
    // Eight capitals with no vowels and no Y. regex_match has to cover the whole string, so a
    // longer code fails too.
    EXPECT_TRUE(std::regex_match(user, std::regex("[BCDFGHJKLMNPQRSTVWXZ]{8}")));
    EXPECT_EQ(c["verification_uri"], g.server.base() + "/device");
    EXPECT_EQ(c["verification_uri_complete"], g.server.base() + "/device?user_code=" + user);
    // Polled before anyone has decided, which must leave the code usable for the steps below.
    EXPECT_EQ(g.error(g.token(c["device_code"])), "authorization_pending");

    std::string page = g.get("/device?user_code=" + user).body;
    EXPECT_NE(page.find("value=\"" + user + "\""), std::string::npos);
    std::string form = g.formToken(page);
    // The fields are put together by hand rather than through decide, so that the very same body
    // can be posted twice.
    const std::string typed = "&user_code=" + user + "&account=Ana%20Lima&password=" + g.passwords["Ana Lima"] +
                              "&decision=allow";
    auto approved = g.post("/device", "form_token=" + form + typed);
    EXPECT_EQ(approved.status, 200) << approved.body;
    EXPECT_EQ(g.post("/device", "form_token=" + form + typed).status, 400) << "a form token works once";

    auto t = g.token(c["device_code"]);
    ASSERT_EQ(t.status, 200) << t.body;
    auto granted = nlohmann::json::parse(t.body);
    EXPECT_EQ(granted["token_type"], "bearer");
    EXPECT_EQ(granted["scope"], "public_profile user_friends");
    const std::string token = granted["access_token"];
    EXPECT_EQ(g.error(g.token(c["device_code"])), "invalid_grant") << "the code is spent";

    auto me = g.get("/me", g.bearer(token));
    ASSERT_EQ(me.status, 200);
    EXPECT_EQ(nlohmann::json::parse(me.body), (nlohmann::json{{"id", std::to_string(ana)}, {"name", "Ana Lima"}}));
    EXPECT_EQ(g.get("/me").status, 401);
    // This has the length of a token but was never given out, so it must fare like a missing one.
    EXPECT_EQ(g.get("/me", g.bearer(std::string(64, 'a'))).status, 401);
    EXPECT_EQ(g.server.logText().find(token), std::string::npos);
    // The raw token is looked up in the digest column; a match would mean it was stored as given.
    EXPECT_EQ(test::scalar(g.server.db(), "SELECT COUNT(*) FROM graph_tokens WHERE token_hash = ?", {token}), 0)
        << "tokens are kept as digests";
}

TEST_P(ServerTest, EveryOtherEndOfADeviceLogin) {
    // Atomic because the server reads this clock while the test moves it forward.
    std::atomic<long long> now{1'000'000};
    Graph g{start({{"device_interval", "5"}}, [&now] { return now.load(); })};
    g.account("Bea");

    auto denied = g.code();
    // A denial needs neither an account nor a password.
    EXPECT_EQ(g.decide(denied["user_code"], "", "deny").status, 200);
    EXPECT_EQ(g.error(g.token(denied["device_code"])), "access_denied");

    auto expired = g.code();
    // A code lives 600 s, the expires_in of the login test, so 601 is just past its end.
    now += 601;
    EXPECT_EQ(g.error(g.token(expired["device_code"])), "expired_token");
    EXPECT_EQ(g.decide(expired["user_code"], "Bea", "allow", g.passwords["Bea"]).status, 404)
        << "an expired code is unknown to the page";

    auto quick = g.code();
    EXPECT_EQ(g.error(g.token(quick["device_code"])), "authorization_pending");
    EXPECT_EQ(g.error(g.token(quick["device_code"])), "slow_down") << "polled within the interval";
    // The early poll raised the interval from 5 to 10 s, so 9 s is still too soon and raises it to
    // 15. A wait of exactly 15 s is then enough.
    now += 9;
    EXPECT_EQ(g.error(g.token(quick["device_code"])), "slow_down") << "the interval grew to 10 s";
    now += 15;
    EXPECT_EQ(g.error(g.token(quick["device_code"])), "authorization_pending") << "15 s: the interval now";

    auto guessed = g.code();
    // Each wrong login uses up one try of this code. decide fetches a new page every time, so the
    // 401 comes from the login and not from a used form token.
    for (int i = 0; i < srv::kCodeTries; ++i)
        EXPECT_EQ(g.decide(guessed["user_code"], "Nobody", "allow", "whatever-it-is").status, 401);
    EXPECT_EQ(g.decide(guessed["user_code"], "Bea", "allow", g.passwords["Bea"]).status, 404) << "out of tries";
    now += 20;
    // The device learns that the tries ran out in the same way as a denial made in the page.
    EXPECT_EQ(g.error(g.token(guessed["device_code"])), "access_denied");

    EXPECT_EQ(g.error(g.post("/device/code", "client_id=other")), "invalid_client");
    // The scope decodes to a<b, which is refused instead of being carried on.
    EXPECT_EQ(g.error(g.post("/device/code", "client_id=000000000000000&scope=a%3Cb")), "invalid_scope");
    EXPECT_EQ(g.error(g.post("/device/token", "grant_type=password&device_code=x")), "unsupported_grant_type");
    EXPECT_EQ(g.error(g.token(std::string(64, 'f'))), "invalid_grant");
    EXPECT_EQ(g.post("/device", "form_token=" + std::string(64, '0') + "&user_code=X&decision=allow").status, 400);
}

TEST_P(ServerTest, FriendsPicturesAndScoresAreForFriendsWhoPlay) {
    Graph g{start({{"device_interval", "0"}})};
    // The four stand for different cases: Ana asks, Bó is a friend who plays, Cy a friend who
    // never logged in, and Dee no friend at all.
    long long ana = g.account("Ana"), bo = g.account("Bó"), cy = g.account("Cy"), dee = g.account("Dee");
    std::ostringstream out, err;
    EXPECT_EQ(srv::runAdmin(g.server.db(), {"befriend", std::to_string(ana), std::to_string(bo)}, out, err), 0);
    EXPECT_EQ(srv::runAdmin(g.server.db(), {"befriend", std::to_string(ana), std::to_string(cy)}, out, err), 0);
    // Befriending oneself and befriending an unknown id both fail with exit code 1.
    EXPECT_EQ(srv::runAdmin(g.server.db(), {"befriend", std::to_string(ana), std::to_string(ana)}, out, err), 1);
    EXPECT_EQ(srv::runAdmin(g.server.db(), {"befriend", std::to_string(ana), "99999"}, out, err), 1);
    std::string ta = g.login("Ana");
    g.login("Bó");  // Cy never logged in to the game

    auto friends = g.get("/me/friends", g.bearer(ta));
    ASSERT_EQ(friends.status, 200);
    // Cy is missing although a friend, since only friends who have logged in are listed. The extra
    // braces make data an array holding one object.
    EXPECT_EQ(nlohmann::json::parse(friends.body),
              (nlohmann::json{{"data", {{{"name", "Bó"}, {"id", std::to_string(bo)}}}}}));

    auto pic = g.get("/" + std::to_string(bo) + "/picture?redirect=false", g.bearer(ta));
    ASSERT_EQ(pic.status, 200);
    std::string url = nlohmann::json::parse(pic.body)["data"]["url"];
    EXPECT_EQ(url, g.server.base() + "/" + std::to_string(bo) + "/picture.png");
    // The image itself is served without a token, while asking for its address needs one: the same
    // request with no bearer gets 401 below.
    auto png = g.get("/" + std::to_string(bo) + "/picture.png");
    EXPECT_EQ(png.status, 200);
    // These eight bytes are the PNG signature, so the body is checked to be an image and not just
    // a 200.
    EXPECT_EQ(png.body.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(g.get("/" + std::to_string(ana) + "/picture?redirect=false", g.bearer(ta)).status, 200);
    EXPECT_EQ(g.get("/" + std::to_string(dee) + "/picture?redirect=false", g.bearer(ta)).status, 403);
    EXPECT_EQ(g.get("/" + std::to_string(bo) + "/picture?redirect=false").status, 401);

    // Bó has a progress record under the graph id: 12 levels in chapter 0, 3 in chapter 1.
    std::string tb = g.login("Bó");
    httplib::Client client("127.0.0.1", g.server.port());
    client.set_url_encode(false);
    // The fbid is a graph account's id, so the request has to carry Bó's own token; another login
    // would get "Error".
    auto made = client.Get(test::requestTarget(proto::Script::Test01, {{"data", "13,4,0,0,0,0,0,0"}, {"nom", ""},
                                                                       {"prenom", "Bó"}, {"fbid", std::to_string(bo)}})
                               .c_str(),
                           g.bearer(tb));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->body, "Add");
    auto score = g.get("/" + std::to_string(bo) + "/scores", g.bearer(ta));
    ASSERT_EQ(score.status, 200);
    // Each of the first two numbers counts one past the levels done: 13 - 1 plus 4 - 1 gives 15.
    // The chapters at 0 add nothing.
    EXPECT_EQ(nlohmann::json::parse(score.body)["data"][0]["score"], 15);
    EXPECT_EQ(g.get("/" + std::to_string(dee) + "/scores", g.bearer(ta)).status, 403);
}

TEST_P(ServerTest, ShareDialogsShowTheirTextsEscapedAndRecordAConfirmedShare) {
    Graph g{start()};
    // Inside link, %26 keeps the ampersand as part of the value instead of starting a new
    // parameter. The caption decodes to a script element, which the page may show only as text.
    auto page = g.get("/dialog/feed?link=http%3A%2F%2Fs.test%2Fp%3Fa%3D1%26b%3D2&name=Niveau%2085%20%26%20%C3%A9t%C3%A9"
                      "&caption=%3Cscript%3Ex%3C%2Fscript%3E&description=D%C3%A9j%C3%A0&picture=http%3A%2F%2Fp.test%2Ft.png");
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("Niveau 85 &amp; été"), std::string::npos);
    EXPECT_NE(page.body.find("&lt;script&gt;x&lt;/script&gt;"), std::string::npos);
    // This searches the whole page, so it holds only while the page has no plain script tag of its
    // own.
    EXPECT_EQ(page.body.find("<script>"), std::string::npos);
    EXPECT_EQ(test::scalar(g.server.db(), "SELECT COUNT(*) FROM graph_shares"), 0) << "shown is not shared";

    std::string form = g.formToken(page.body);
    auto posted = g.post("/dialog/feed", "form_token=" + form +
                                             "&link=http%3A%2F%2Fs.test%2Fp%3Fa%3D1%26b%3D2&name=Niveau%2085%20%26%20%C3%A9t%C3%A9"
                                             "&caption=c&description=d&picture=p");
    EXPECT_EQ(posted.status, 200);
    srv::Rows rows;
    // The stored values are compared unescaped: HTML escaping belongs to the page, and the row
    // keeps the text as it was sent.
    g.server.db().read([&](srv::Connection& c) { rows = c.query("SELECT kind, link, name FROM graph_shares"); });
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0][0], "feed");
    EXPECT_EQ(rows.rows[0][1], "http://s.test/p?a=1&b=2");
    EXPECT_EQ(rows.rows[0][2], "Niveau 85 & été");
    // The first post used up this form token, so a second share needs a newly loaded page.
    EXPECT_EQ(g.post("/dialog/feed", "form_token=" + form + "&name=again").status, 400);

    auto invite = g.get("/dialog/share?href=http%3A%2F%2Fs.test%2Fstore&picture=http%3A%2F%2Fp.test%2Fi.png");
    ASSERT_EQ(invite.status, 200);
    EXPECT_EQ(g.post("/dialog/share", "form_token=" + g.formToken(invite.body) + "&href=http%3A%2F%2Fs.test%2Fstore").status,
              200);
    // The filter on kind leaves out the feed share recorded above.
    EXPECT_EQ(test::scalar(g.server.db(), "SELECT COUNT(*) FROM graph_shares WHERE kind = 'share'"), 1);
}

TEST_P(ServerTest, ABoundAccountsProgressAnswersOnlyItsOwnLogin) {
    Graph g{start({{"device_interval", "0"}})};
    long long ana = g.account("Ana");
    g.account("Bea");
    std::string ta = g.login("Ana"), tb = g.login("Bea");
    const std::string fbid = std::to_string(ana);
    httplib::Client client("127.0.0.1", g.server.port());
    client.set_url_encode(false);
    // An empty token sends no Authorization header at all, which is a different case from sending
    // another account's token.
    auto send = [&](proto::Script s, const proto::Values& v, const std::string& token) {
        auto r = client.Get(test::requestTarget(s, v).c_str(), token.empty() ? httplib::Headers{} : g.bearer(token));
        return r ? r->body : std::string("(no answer)");
    };
    const proto::Values fetch{{"data", "3,0,0,0,0,0,0,0"}, {"nom", ""}, {"prenom", "Ana"}, {"fbid", fbid}};
    EXPECT_EQ(send(proto::Script::Test01, fetch, ta), "Add");
    std::ostringstream out, err;
    // Ana needs hints to lose, or the refused spends below would prove nothing.
    ASSERT_EQ(srv::runAdmin(g.server.db(), {"hints", fbid, "3"}, out, err), 0);
    // Taken after the setup and before the first refusal. Ana's own fetch also falls between the
    // two snapshots, so reading a record must not change the database either.
    const std::string before = test::snapshot(g.server.db());

    EXPECT_EQ(send(proto::Script::Test01, fetch, tb), "Error") << "another account's token";
    EXPECT_EQ(send(proto::Script::Test01, fetch, ""), "Error") << "a stolen fbid without a token";
    const proto::Values spend{{"fbid", fbid}, {"indices", "1"}};
    EXPECT_EQ(send(proto::Script::SetGetIndicesBDD, spend, ""), "Error") << "a replayed signed spend";
    EXPECT_EQ(send(proto::Script::SetGetIndicesBDD, spend, tb), "Error");
    EXPECT_EQ(send(proto::Script::UseMonnaieToIndices, {{"fbid", fbid}, {"monnaie", "75"}, {"indices", "5"}}, tb),
              "Error");
    std::string record = send(proto::Script::Test01, fetch, ta);
    // An upload names the record by this id and not by fbid, so the server has to get from the
    // record to its account before it can refuse a foreign login.
    std::string id = nlohmann::json::parse(record)["id"][0];
    const proto::Values upload{{"data", "9,0,0,0,0,0,0,0"}, {"monnaie", "0"}, {"indices", "0"}, {"id", id}};
    EXPECT_EQ(send(proto::Script::SetAvancementFBBDD, upload, tb), "Error");
    EXPECT_EQ(send(proto::Script::SetAvancementFBBDD, upload, ""), "Error");
    EXPECT_EQ(test::snapshot(g.server.db()), before) << "nothing changed";

    // 3 - 1 = 2: the refused spends above took nothing, and the owner's token still works after
    // them.
    EXPECT_EQ(send(proto::Script::SetGetIndicesBDD, spend, ta), R"({"indices":["2"]})");
    EXPECT_EQ(send(proto::Script::Test01, {{"data", "1,0,0,0,0,0,0,0"}, {"nom", ""}, {"prenom", "X"}, {"fbid", "555"}}, ""),
              "Add")
        << "an id the graph never gave is not bound";

    start({{"bind_accounts", "off"}});
    EXPECT_NE(send(proto::Script::Test01, fetch, tb), "Error") << "with bind_accounts off, no binding";
}

TEST_P(ServerTest, AdminMakesAccountsAndApprovesCodes) {
    Graph g{start({{"device_interval", "0"}})};
    std::ostringstream out, err;
    EXPECT_EQ(srv::runAdmin(g.server.db(), {"account", "Ana"}, out, err), 0);
    // The output starts with the new id; stoll stops at the first character that is not a digit,
    // so the password after it is ignored.
    long long ana = std::stoll(out.str());
    EXPECT_EQ(srv::runAdmin(g.server.db(), {"account", "Ana"}, out, err), 1) << "names are unique";
    EXPECT_EQ(srv::runAdmin(g.server.db(), {"account", ""}, out, err), 1);
    auto c = g.code();
    // First a real code with an unknown account, then an unknown code with a real account. Neither
    // failure uses up the real code, which is approved below.
    EXPECT_EQ(srv::runAdmin(g.server.db(), {"approve", c["user_code"], "424242"}, out, err), 1);
    EXPECT_EQ(srv::runAdmin(g.server.db(), {"approve", "BCDFGHJK", std::to_string(ana)}, out, err), 1);
    // The code is given out in capitals; in lower case it must still be found.
    std::string lower = c["user_code"];
    for (auto& ch : lower) ch = static_cast<char>(std::tolower(ch));
    EXPECT_EQ(srv::runAdmin(g.server.db(), {"approve", lower, std::to_string(ana)}, out, err), 0);
    // Approval by admin stands in for the page: the device gets its token with no form and no
    // password.
    EXPECT_EQ(g.token(c["device_code"]).status, 200);
}

}  // namespace
