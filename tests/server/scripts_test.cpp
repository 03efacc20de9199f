// Every script's answers and refusals, forgeries, and the pages, on both backends.
#include "server_fixture.h"

#include "server/accounts.h"

#include "protocol/answers.h"
#include "protocol/digest.h"

namespace {

using namespace test;
using proto::Script;

// The name holds an ampersand, spaces and an accent, so every fetch built here also exercises the
// encoding of values.
proto::Values fetchValues(const std::string& fbid, const std::string& data = "3,0,0,0,0,0,0,0") {
    return {{"data", data}, {"nom", "Dupré & Fils"}, {"prenom", "Zoé"}, {"fbid", fbid}};
}

// Creates the account of `fbid` and returns its record.
proto::PlayerRecord makeAccount(RunningServer& s, const std::string& fbid) {
    // The first fetch of an unknown fbid answers "Add" and no record, so a second one is needed to
    // read it. The fbid must therefore be new to the database. EXPECT is used because ASSERT
    // cannot return from a function that yields a value.
    EXPECT_EQ(s.send(Script::Test01, fetchValues(fbid)).body, "Add");
    auto a = proto::readFetchAnswer(s.send(Script::Test01, fetchValues(fbid)).body);
    EXPECT_EQ(a.kind, proto::FetchAnswer::Kind::Record) << a.fault;
    return a.record;
}

// A query written back as a target, each value encoded except the progress line.
std::string targetOf(const std::string& path, const proto::Query& q) {
    // The path "/p" with data=1,0 and id=7 becomes "/p?data=1,0&id=7". Parameters keep their
    // order, and a hash in the query is copied as it is, never computed again, which the forgeries
    // below rely on.
    std::string t = path;
    char sep = '?';
    for (const auto& [name, value] : q) {
        t += sep;
        sep = '&';
        t += name + "=" + (name == "data" ? value : proto::percentEncode(value));
    }
    return t;
}

TEST_P(ServerTest, FetchMakesTheRecordThenAnswersIt) {
    auto& s = start();
    EXPECT_EQ(s.send(Script::Test01, fetchValues("1001")).body, "Add");
    // The second fetch sends 9,9 in the first two slots, yet the stored 3,0 must come back.
    auto a = proto::readFetchAnswer(s.send(Script::Test01, fetchValues("1001", "9,9,0,0,0,0,0,0")).body);
    ASSERT_EQ(a.kind, proto::FetchAnswer::Kind::Record) << a.fault;
    EXPECT_EQ(a.record.data, (std::array<int, 8>{3, 0, 0, 0, 0, 0, 0, 0})) << "a fetch never changes the record";
    EXPECT_EQ(a.record.forcebdd, "0");
    EXPECT_EQ(a.record.monnaie, 75) << "the welcome grant";
    EXPECT_EQ(a.record.indices, 0);
    std::optional<srv::Account> account;
    // Reads the row directly, to show that the names were stored decoded and not in their
    // percent-encoded form.
    s.db().read([&](srv::Connection& c) { account = srv::findAccount(c, "1001"); });
    ASSERT_TRUE(account);
    EXPECT_EQ(account->nom, "Dupré & Fils");
    EXPECT_EQ(account->prenom, "Zoé");
    EXPECT_EQ(std::to_string(account->id), a.record.id);
    auto ledger = srv::ledger(s.db(), account->id);
    // One entry after two fetches: the welcome grant is not repeated when the record is merely
    // read.
    ASSERT_EQ(ledger.size(), 1u);
    EXPECT_EQ(ledger[0].reason, "welcome");
    EXPECT_EQ(ledger[0].diamonds, 75);
}

TEST_P(ServerTest, UploadKeepsTheSlotWiseMaximumClearsForcebddAndIgnoresBalances) {
    auto& s = start();
    auto r = makeAccount(s, "1002");
    ASSERT_TRUE(srv::forceProgress(s.db(), "1002", {5, 3, 0, 0, 0, 0, 0, 0}));
    // An upload names the record by its id, not by the fbid. Against the forced 5,3,0 it sends
    // 4,6,1, and the larger of each pair gives 5,6,1: slot one keeps the server's value, the other
    // two take the upload's.
    auto a = s.send(Script::SetAvancementFBBDD,
                    {{"data", "4,6,1,0,0,0,0,0"}, {"monnaie", "99999"}, {"indices", "99999"}, {"id", r.id}});
    EXPECT_EQ(a.status, 200);
    auto after = proto::readFetchAnswer(s.send(Script::Test01, fetchValues("1002")).body);
    ASSERT_EQ(after.kind, proto::FetchAnswer::Kind::Record);
    EXPECT_EQ(after.record.data, (std::array<int, 8>{5, 6, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(after.record.forcebdd, "0");
    EXPECT_EQ(after.record.monnaie, 75) << "balances in an upload change nothing";
    EXPECT_EQ(after.record.indices, 0);
}

TEST_P(ServerTest, SpendingHintsUntilNoneIsLeft) {
    auto& s = start();
    makeAccount(s, "1003");
    ASSERT_EQ(srv::adjust(s.db(), "1003", 0, 2, "test", 0).outcome, srv::Outcome::Done);
    const proto::Values spend = {{"fbid", "1003"}, {"indices", "1"}};
    // Two hints are granted and four spends are sent. The answers count what is left, 1 then 0,
    // and an empty string means there was nothing to spend, which is not the same as the "0" after
    // the last hint.
    const std::vector<std::string> expected = {R"({"indices":["1"]})", R"({"indices":["0"]})", R"({"indices":[""]})",
                                               R"({"indices":[""]})"};
    for (const auto& body : expected) {
        auto a = s.send(Script::SetGetIndicesBDD, spend);
        EXPECT_EQ(a.status, 200);
        EXPECT_EQ(a.body, body);
    }
    // The grant was booked under "test", so this sum holds only the spends. It stays at -2, so the
    // two empty answers took nothing.
    EXPECT_EQ(scalar(s.db(), "SELECT SUM(hints) FROM ledger WHERE reason = 'hint'"), -2);
}

TEST_P(ServerTest, ExchangingDiamondsForHints) {
    // Without the welcome grant the balance is exactly the 445 given below, which is 75 + 130 +
    // 240, the price of the three exchanges that succeed.
    auto& s = start({{"welcome_diamonds", "0"}});
    makeAccount(s, "1004");
    ASSERT_EQ(srv::adjust(s.db(), "1004", 445, 0, "test", 0).outcome, srv::Outcome::Done);
    struct Case {
        std::string price, count;
        std::string body;
    };
    // The cases run in order on one account: 445 falls to 370, 240 and 0 while the hints rise to
    // 5, 15 and 35. The fourth repeats a valid offer with nothing left and gets "Monney". The last
    // two pairs are not on offer and get "Error" even at balance 0, so the two refusals stay
    // distinct.
    const std::vector<Case> cases = {
        {"75", "5", R"({"indices":["5"],"monnaie":["370"]})"},
        {"130", "10", R"({"indices":["15"],"monnaie":["240"]})"},
        {"240", "20", R"({"indices":["35"],"monnaie":["0"]})"},
        {"75", "5", "Monney"},
        {"75", "6", "Error"},
        {"1", "1000", "Error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.price + " for " + c.count);
        auto a = s.send(Script::UseMonnaieToIndices, {{"fbid", "1004"}, {"monnaie", c.price}, {"indices", c.count}});
        EXPECT_EQ(a.status, 200);
        EXPECT_EQ(a.body, c.body);
    }
    // Only the three successful exchanges leave an entry.
    EXPECT_EQ(scalar(s.db(), "SELECT COUNT(*) FROM ledger WHERE reason = 'exchange'"), 3);
}

TEST_P(ServerTest, DeviceRegistrationStepsAndLevelCount) {
    auto& s = start();
    auto count = [&] { return proto::readLevelCountAnswer(s.send(Script::Levelsnbredeviceid, {{"deviceid", "dev-7"}}).body).count; };
    // A device that has not registered yet reads as zero levels.
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(s.send(Script::RegisterFirst, {{"deviceid", "dev-7"}}).status, 200);
    EXPECT_EQ(scalar(s.db(), "SELECT step FROM devices WHERE deviceid = ?", {std::string("dev-7")}), 1);
    EXPECT_EQ(s.send(Script::RegisterSecond, {{"deviceid", "dev-7"}}).status, 200);
    EXPECT_EQ(scalar(s.db(), "SELECT step FROM devices WHERE deviceid = ?", {std::string("dev-7")}), 2);
    EXPECT_EQ(s.send(Script::RegisterFirst, {{"deviceid", "dev-7"}}).status, 200);
    EXPECT_EQ(scalar(s.db(), "SELECT step FROM devices WHERE deviceid = ?", {std::string("dev-7")}), 2)
        << "a repeated first step does not undo the second";
    ASSERT_TRUE(srv::addLevel(s.db(), "dev-7", "Mon niveau", "1,2,3", 0));
    ASSERT_TRUE(srv::addLevel(s.db(), "dev-7", "Autre", "4,5,6", 0));
    EXPECT_EQ(count(), 2);
    // A level needs a registered device; for an unknown one addLevel returns false.
    EXPECT_FALSE(srv::addLevel(s.db(), "dev-unknown", "x", "y", 0));
}

TEST_P(ServerTest, RefusalsAnswerErrorAndChangeNothing) {
    auto& s = start();
    auto r = makeAccount(s, "1005");
    ASSERT_EQ(srv::adjust(s.db(), "1005", 0, 3, "test", 0).outcome, srv::Outcome::Done);
    // Taken after the account and its hints exist, so any later difference comes from the refused
    // requests.
    const std::string before = snapshot(s.db());
    struct Case {
        const char* what;
        std::string target;
        int status;
    };
    // Every case answers "Error", but the spend and exchange scripts do so with status 200 and the
    // rest with 403. Targets written by hand carry a correct digest where the script is signed, so
    // the refusal comes from the rule named and not from the hash: "10051" is fbid 1005 followed
    // by indices 1. No account 2001 is ever made, so a fetch that wrongly got through would show
    // in the snapshot.
    const std::vector<Case> cases = {
        {"fetch without fbid", "/Prisma_Loop/Test01.php?data=1,0,0,0,0,0,0,0&nom=a&prenom=b", 403},
        {"fetch with a locked first chapter", requestTarget(Script::Test01, fetchValues("2001", "0,0,0,0,0,0,0,0")),
         403},
        {"fetch with a slot of 42", requestTarget(Script::Test01, fetchValues("2001", "1,42,0,0,0,0,0,0")), 403},
        {"fetch with a repeated fbid", requestTarget(Script::Test01, fetchValues("2001")) + "&fbid=2002", 403},
        {"fetch with a smuggled parameter",
         "/Prisma_Loop/Test01.php?data=1,0,0,0,0,0,0,0&nom=a&prenom=b&fbid=1%26indices%3D9", 403},
        {"fetch with a broken escape", "/Prisma_Loop/Test01.php?data=1,0,0,0,0,0,0,0&nom=%zz&prenom=b&fbid=2001", 403},
        {"upload of an unknown record id",
         requestTarget(Script::SetAvancementFBBDD,
                       {{"data", "9,0,0,0,0,0,0,0"}, {"monnaie", "0"}, {"indices", "0"}, {"id", "987654"}}),
         403},
        {"upload of a slot above 41",
         requestTarget(Script::SetAvancementFBBDD,
                       {{"data", "9,50,0,0,0,0,0,0"}, {"monnaie", "0"}, {"indices", "0"}, {"id", r.id}}),
         403},
        {"upload with forcebdd=1",
         "/Prisma_Loop/SetAvancementFBBDD.php?data=9,0,0,0,0,0,0,0&pushid=&hash=" +
             proto::md5Hex("9,0,0,0,0,0,0,0" + r.id + kKeys.at("progress_key")) + "&monnaie=0&forcebdd=1&indices=0&id=" +
             r.id,
         403},
        {"spend for an unknown fbid", requestTarget(Script::SetGetIndicesBDD, {{"fbid", "2001"}, {"indices", "1"}}), 200},
        {"spend of two hints", requestTarget(Script::SetGetIndicesBDD, {{"fbid", "1005"}, {"indices", "2"}}), 200},
        {"spend with another method",
         "/Prisma_Loop/SetGetIndicesBDD.php?fbid=1005&indices=1&method=plus&hash=" +
             proto::md5Hex("10051" + kKeys.at("currency_key")),
         200},
        {"exchange off the offers",
         requestTarget(Script::UseMonnaieToIndices, {{"fbid", "1005"}, {"monnaie", "0"}, {"indices", "5"}}), 200},
        {"exchange for an unknown fbid",
         requestTarget(Script::UseMonnaieToIndices, {{"fbid", "2001"}, {"monnaie", "75"}, {"indices", "5"}}), 200},
        {"registration signed with another key",
         requestTarget(Script::RegisterFirst, {{"deviceid", "dev-1"}}, {{"registration_key_first", "nope"}}), 403},
        {"registration of a device id with a dot", "/Set_Get_DeviceId.php?deviceid=dev.1&hash=" +
                                                       proto::md5Hex("dev.1" + kKeys.at("registration_key_first")),
         403},
        {"level count without a device", "/Levelsnbredeviceid.php", 403},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto a = s.get(c.target);
        EXPECT_EQ(a.status, c.status);
        EXPECT_EQ(a.body, "Error");
    }
    // One comparison covers the whole table. If it fails, rerun the cases singly to find the one
    // that wrote.
    EXPECT_EQ(snapshot(s.db()), before);
}

TEST_P(ServerTest, EveryForgeryIsRefusedAndChangesNothing) {
    auto& s = start();
    auto r = makeAccount(s, "1006");
    // Enough diamonds and hints for the spend and the exchange below, so a forged one cannot be
    // refused merely for lack of balance.
    ASSERT_EQ(srv::adjust(s.db(), "1006", 500, 5, "test", 0).outcome, srv::Outcome::Done);
    struct Genuine {
        Script script;
        proto::Values values;
        // The status expected for a refusal of this script, not for the genuine request, which is
        // never sent.
        int status;
    };
    const std::vector<Genuine> genuine = {
        {Script::SetAvancementFBBDD, {{"data", "20,1,0,0,0,0,0,0"}, {"monnaie", "0"}, {"indices", "0"}, {"id", r.id}}, 403},
        {Script::SetGetIndicesBDD, {{"fbid", "1006"}, {"indices", "1"}}, 200},
        {Script::UseMonnaieToIndices, {{"fbid", "1006"}, {"monnaie", "130"}, {"indices", "10"}}, 200},
        {Script::RegisterFirst, {{"deviceid", "dev-9"}}, 403},
        {Script::RegisterSecond, {{"deviceid", "dev-9"}}, 403},
    };
    const std::string before = snapshot(s.db());
    int forgeries = 0, refused = 0;
    for (const auto& g : genuine) {
        const auto& e = proto::endpoint(g.script);
        const std::string path = proto::scriptPath(e);
        std::string target = requestTarget(g.script, g.values);
        // The genuine target is taken apart again so that its valid hash can be carried over into
        // altered queries. The dereference relies on requestTarget producing a query that parses.
        const proto::Query query = *proto::parseQuery(target.substr(target.find('?') + 1));
        std::vector<std::pair<std::string, std::string>> forged;  // what, target
        auto wrongKeys = kKeys;
        // Only the key this script signs with is altered, and only in the copy.
        wrongKeys[std::string(e.keySetting)] += "x";
        forged.emplace_back("wrong key", requestTarget(g.script, g.values, wrongKeys));
        // One forgery for each signed field, with the old hash kept. Most values get a "0"
        // appended, so 1006 becomes 10060. The progress line and the device id are swapped for
        // other well-formed values, so their format gives no reason to refuse.
        for (auto name : e.digestOver) {
            proto::Query q = query;
            for (auto& [n, v] : q)
                if (n == name) v = n == "data" ? "21,1,0,0,0,0,0,0" : (n == "deviceid" ? "dev-8" : v + "0");
            forged.emplace_back("changed " + std::string(name), targetOf(path, q));
        }
        // Rebuilds the query with only the hash altered and all else in its place. `change`
        // returns nullopt to drop the parameter altogether, or an empty string to send it without
        // a value; the two are separate forgeries.
        auto withHash = [&](const std::string& what, auto change) {
            proto::Query q;
            for (const auto& [n, v] : query) {
                if (n != "hash") q.emplace_back(n, v);
                else if (auto h = change(v)) q.emplace_back(n, *h);
            }
            forged.emplace_back(what, targetOf(path, q));
        };
        withHash("no hash", [](const std::string&) { return std::optional<std::string>(); });
        // The same digest in other letter case must not match: the comparison is exact.
        withHash("upper case", [](std::string h) {
            for (auto& ch : h) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            return std::optional<std::string>(h);
        });
        withHash("31 digits", [](const std::string& h) { return std::optional<std::string>(h.substr(1)); });
        withHash("empty hash", [](const std::string&) { return std::optional<std::string>(""); });
        // Repeats the first parameter with its genuine value, so the repetition itself is the only
        // thing wrong.
        forged.emplace_back("repeated parameter", target + "&" + std::string(e.query[0].name) + "=" +
                                                      (e.query[0].name == "data" ? g.values.at("data")
                                                                                 : proto::percentEncode(g.values.at(std::string(e.query[0].name)))));
        for (const auto& [what, t] : forged) {
            SCOPED_TRACE(std::string(e.script) + ": " + what);
            ++forgeries;
            auto a = s.get(t);
            EXPECT_EQ(a.status, g.status);
            EXPECT_EQ(a.body, "Error");
            if (a.body == "Error") ++refused;
        }
    }
    EXPECT_EQ(refused, forgeries);
    // Each of the 5 requests gets a wrong key, four hash changes and a repeated parameter, which
    // makes 30. The other 9 are the signed fields, one forgery for each. Adding a script, a signed
    // field or a kind of forgery changes this number.
    EXPECT_EQ(forgeries, 39) << "5 signed requests, each forged every way";
    EXPECT_EQ(snapshot(s.db()), before);
}

TEST_P(ServerTest, PagesAndTheLog) {
    auto& s = start();
    struct Case {
        const char* target;
        int status;
        const char* contains;
    };
    // The privacy page is asked for twice because one page must hold both the French and the
    // English text.
    const std::vector<Case> cases = {
        {"/probe.html", 200, "OK"},
        {"/Prisma_Loop/privacy_policy.html", 200, "Ce qui est gardé"},
        {"/Prisma_Loop/privacy_policy.html", 200, "What is kept"},
        {"/Prisma_Loop/terms_and_conditions.html", 200, "Terms of use"},
        {"/store/apps/details?id=fr.MoriboGames.PrismaLoop", 200, "Prisma Loop"},
        {"/Titre.png", 200, "\x89PNG\r\n\x1a\n"},
        {"/nothing-here", 404, "Not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        auto a = s.get(c.target);
        EXPECT_EQ(a.status, c.status);
        EXPECT_NE(a.body.find(c.contains), std::string::npos);
    }
    // The share picture's header: 600 by 315, 8-bit RGB.
    auto png = s.get("/Titre.png").body;
    // The 8-byte signature and the whole IHDR chunk take 33 bytes: 4 of length, 4 of type, 13 of
    // data and 4 of checksum. The type therefore starts at 12 and the data at 16.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    // The explicit length 13 is needed because the literal holds zero bytes, at which a plain
    // conversion would stop. Width and height are big-endian: 0x0258 is 600 and 0x013b is 315.
    EXPECT_EQ(png.substr(16, 13), std::string("\0\0\x02\x58\0\0\x01\x3b\x08\x02\0\0\0", 13));
    makeAccount(s, "1007");
    // The new account has no hints, but a spend with nothing left still answers 200, the status
    // looked for in the log. The target is kept because its hash is searched for at the end.
    auto spend = requestTarget(Script::SetGetIndicesBDD, {{"fbid", "1007"}, {"indices", "1"}});
    s.get(spend);
    // The request's line is written just after its answer has gone.
    std::string log = s.logText();
    // Polls for at least two seconds in all, then falls through, so a missing line fails the check
    // below and prints the log instead of hanging.
    for (int i = 0; i < 2000 && log.find("SetGetIndicesBDD.php 200") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        log = s.logText();
    }
    EXPECT_NE(log.find("GET /Prisma_Loop/SetGetIndicesBDD.php 200 "), std::string::npos) << log;
    EXPECT_NE(log.find("GET /probe.html 200 "), std::string::npos) << log;
    // Outside text cannot forge a line of the log.
    s.get("/Prisma_Loop/Test01.php?data=1,0,0,0,0,0,0,0&nom=a&prenom=b&fbid=1&x%0Afake=1");
    // %0A decodes to a line feed, which the log must write as "?". The loop below waits for this
    // request's line before the log is read again.
    s.get("/probe%0Afake.html");
    for (int i = 0; i < 2000 && s.logText().find("probe?fake.html") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    log = s.logText();
    EXPECT_NE(log.find("unexpected parameter x?fake"), std::string::npos) << log;
    EXPECT_NE(log.find("GET /probe?fake.html 404"), std::string::npos) << log;
    // A raw line feed would have put "fake" at the start of a line of its own.
    EXPECT_EQ(log.find("\nfake"), std::string::npos) << log;
    // The log may name the method, path and status, but not the player's id or first name, the
    // request's digest or the signing key. All of these were in play in the requests above.
    for (const std::string& secret : {std::string("fbid=1007"), spend.substr(spend.find("hash=") + 5),
                                     kKeys.at("currency_key"), std::string("Zoé")})
        EXPECT_EQ(log.find(secret), std::string::npos) << "logged: " << secret;
}

TEST_P(ServerTest, TestPurchasesGrantOncePerToken) {
    // Purchases are not enabled in this first start, so the page must say so.
    auto& off = start();
    makeAccount(off, "1008");
    EXPECT_NE(off.get("/Prisma_Loop/purchase.html?fbid=1008").body.find("not available"), std::string::npos);
    // The account made under the first start is used again here, so the database has to outlast
    // the restart. `off` is not touched after this line.
    auto& s = start({{"purchases", "test"}});
    auto offers = s.get("/Prisma_Loop/purchase.html?fbid=1008");
    for (const char* amount : {"offer=100", "offer=250", "offer=500"}) EXPECT_NE(offers.body.find(amount), std::string::npos);
    EXPECT_EQ(s.get("/Prisma_Loop/purchase.html?fbid=9999").status, 404);
    EXPECT_EQ(s.get("/Prisma_Loop/purchase.html?fbid=1008&offer=99999").status, 400);
    auto confirm = s.get("/Prisma_Loop/purchase.html?fbid=1008&offer=250");
    auto at = confirm.body.find("name=\"token\" value=\"");
    ASSERT_NE(at, std::string::npos) << confirm.body;
    // The text searched for is 20 characters long, so the token starts right after it and runs for
    // 32.
    std::string token = confirm.body.substr(at + 20, 32);
    httplib::Client client("127.0.0.1", s.port());
    // Yields 0 when no answer arrives, which matches none of the expected statuses and so fails
    // the check.
    auto post = [&](const std::string& body) {
        auto r = client.Post("/Prisma_Loop/purchase.html", body, "application/x-www-form-urlencoded");
        return r ? r->status : 0;
    };
    // The order matters: the first post uses the token up, so the same body must then conflict. A
    // well-formed token that was never issued gets the same 409, while a repeated parameter is a
    // malformed request and gets 400.
    EXPECT_EQ(post("token=" + token), 200);
    EXPECT_EQ(post("token=" + token), 409) << "a token grants once";
    EXPECT_EQ(post("token=" + std::string(32, 'a')), 409);
    EXPECT_EQ(post("token=" + token + "&token=" + token), 400);
    // The welcome 75 and a single grant of 250 make 325; a second grant would show as 575.
    EXPECT_EQ(scalar(s.db(), "SELECT diamonds FROM accounts WHERE fbid = ?", {std::string("1008")}), 75 + 250);
    EXPECT_EQ(scalar(s.db(), "SELECT COUNT(*) FROM ledger WHERE reason = 'purchase'"), 1);
    // Looks the token up exactly as the page showed it, and must find no row.
    EXPECT_EQ(scalar(s.db(), "SELECT COUNT(*) FROM purchase_tokens WHERE token_hash = ?", {token}), 0)
        << "tokens are kept only as hashes";
}

}  // namespace
