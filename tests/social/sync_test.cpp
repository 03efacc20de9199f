// The progress sync on the in-memory social network and HTTP: binding, fetch, merge,
// balances, upload and self-removal.
#include "social_fixture.h"

#include "save/keys.h"
#include "save/save_bdd.h"
#include "save/server_requests.h"
#include "scene_base/values.h"

namespace {

// Runs game::SaveBDD from RequestSync to its end and checks the stored record, the balances and
// the requests sent. The object reads /me, compares the id with the stored FBID, fetches the
// record with Test01, merges it into the local progress and uploads the result with
// SetAvancementFBBDD. Replies are stored under complete URLs built by the game's own requestUrl,
// so a request with another name or progress line finds no reply. Local progress and replies are
// set before the frames that use them, and phase tells how far a sync has come.
constexpr char kProfile[] = R"({"id":"1001","name":"Chloé Zoë Dupont"})";

// The data and id arguments are inserted as raw JSON, so a test can pass numbers, texts or a
// malformed array; force is wrapped in quotes and an array here. The balances 120 and 7 are the
// ones uploadUrl expects.
std::string record(const std::string& data, const std::string& force = "0", const std::string& id = R"(["77"])") {
    return R"({"Data":)" + data + R"(,"forcebdd":[")" + force + R"("],"monnaie":["120"],"indices":["7"],"id":)" + id +
           "}";
}

struct Sync : test::SocialTest {
    void SetUp() override {
        SocialTest::SetUp();
        social.logged = true;
        social.graph["/me"] = {200, kProfile, ""};
        // Local balances differ from the server's 120 and 7, so a test can tell whether they were
        // replaced.
        secure.setInt(game::keys::monnaie, 9);
        secure.setInt(game::keys::indices, 3);
    }
    std::string url(proto::Script script, const proto::Values& values) {
        auto u = game::requestUrl(settings, script, values, nullptr);
        // A fatal assertion cannot be used in a function that returns a value, so a failed build
        // is reported and an empty URL is returned.
        EXPECT_TRUE(u.has_value());
        return u.value_or("");
    }
    // The defaults follow from the profile's name "Chloé Zoë Dupont": the first word is sent as
    // prenom, the second as nom, and the third is left out.
    std::string fetchUrl(const std::string& line, const std::string& nom = "Zoë", const std::string& prenom = "Chloé") {
        return url(proto::Script::Test01, {{"data", line}, {"nom", nom}, {"prenom", prenom}, {"fbid", "1001"}});
    }
    // The upload sends back the balances and id from the fetched record, not the local 9 and 3.
    std::string uploadUrl(const std::string& line) {
        return url(proto::Script::SetAvancementFBBDD,
                   {{"data", line}, {"monnaie", "120"}, {"indices", "7"}, {"id", "77"}});
    }
    bool requested(const std::string& u) const {
        return std::find(http.requested.begin(), http.requested.end(), u) != http.requested.end();
    }
    std::string progress() { return plain.getString(game::keys::AvancementTest); }
    // Null when there is no sync object, and also once the object is waiting out its last 2 s,
    // when anySync still finds it.
    game::SaveBDD* current() { return game::SaveBDD::Current(*engine); }
    // Any sync object, live or on its way out.
    game::SaveBDD* anySync() {
        game::SaveBDD* found = nullptr;
        engine->forEachObject([&](eng::GameObject& o) {
            // The first match is kept, and objects already marked for destruction do not count.
            if (!found && !o.pendingDestroy()) found = o.get<game::SaveBDD>();
        });
        return found;
    }
};

TEST_F(Sync, MergesTheServersRecordSlotBySlot) {
    struct Case {
        const char* name;
        // With force 0 the larger value wins in each slot: local 5,0 and server 3,1 give 5,1. With
        // 1 the server's record replaces the local one, giving 3,1. With 2 no slot changes, even
        // against a server's 9,9.
        std::string local, server, force;
        std::string merged;   // the local record after the merge
        std::string upload;   // the progress line sent back
        // True where the merged record differs from the local one; the player is then told that
        // progress was restored.
        bool restored;
    } cases[] = {
        {"local ahead, server ahead elsewhere", "[5,0,0,0,0,0,0,0]", R"(["3","1","0","0","0","0","0","0"])", "0",
         R"({"Data":[5,1,0,0,0,0,0,0]})", "5,1,0,0,0,0,0,0", true},
        {"the server overrides", "[5,0,0,0,0,0,0,0]", R"(["3","1","0","0","0","0","0","0"])", "1",
         R"({"Data":[3,1,0,0,0,0,0,0]})", "3,1,0,0,0,0,0,0", true},
        {"equal", "[4,2,0,0,0,0,0,0]", R"(["4","2","0","0","0","0","0","0"])", "0", R"({"Data":[4,2,0,0,0,0,0,0]})",
         "4,2,0,0,0,0,0,0", false},
        {"neither 0 nor 1 changes no slot", "[5,0,0,0,0,0,0,0]", R"(["9","9","0","0","0","0","0","0"])", "2",
         R"({"Data":[5,0,0,0,0,0,0,0]})", "5,0,0,0,0,0,0,0", false},
        {"numbers as well as texts", "[1,0,0,0,0,0,0,0]", "[41,20,1,0,0,0,0,0]", "0", R"({"Data":[41,20,1,0,0,0,0,0]})",
         "41,20,1,0,0,0,0,0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        plain.setString(game::keys::AvancementTest, R"({"Data":)" + c.local + "}");
        // Strips the brackets, as the request carries the bare line: "[5,0,0,0,0,0,0,0]" becomes
        // "5,0,0,0,0,0,0,0".
        std::string before = c.local.substr(1, c.local.size() - 2);
        // The fetch is keyed by the progress before the merge and the upload by the progress after
        // it, so a wrong merge also misses its upload reply.
        http.replies[fetchUrl(before)] = {200, record(c.server, c.force), ""};
        http.replies[uploadUrl(c.upload)] = {200, "OK", ""};
        game::SaveBDD::RequestSync(*engine);
        frames(5);
        EXPECT_EQ(progress(), c.merged);
        EXPECT_TRUE(requested(uploadUrl(c.upload)));
        EXPECT_EQ(secure.getString(game::keys::FBID), "1001");
        EXPECT_EQ(secure.getInt(game::keys::monnaie), 120) << "the server's balances replace the local ones";
        EXPECT_EQ(secure.getInt(game::keys::indices), 7);
        // The store and the game screen hold their own copies of each balance, and both must
        // follow the saved value.
        for (auto* v : {"Store.MonnaieStat", "SwipeTouch.MonnaieStat"})
            EXPECT_EQ(std::get<long long>(eng::SharedValues::find(v)->get()), 120) << v;
        for (auto* v : {"Store.IndiceStat", "SwipeTouch.IndiceStat"})
            EXPECT_EQ(std::get<long long>(eng::SharedValues::find(v)->get()), 7) << v;
        EXPECT_EQ(platform.notices, c.restored ? std::vector<std::string>{"Progress restored"} : std::vector<std::string>{});
        EXPECT_EQ(logCount("erreur"), 0);
        run("wait 2.1");
        EXPECT_EQ(current(), nullptr) << "the sync object removes itself 2 s after the sync";
        TearDown();
    }
}

TEST_F(Sync, AnAccountMadeByTheFetchIsFetchedAgainAndItsWelcomeBalancesShow) {
    plain.setString(game::keys::AvancementTest, R"({"Data":[5,0,0,0,0,0,0,0]})");
    const std::string fetch = fetchUrl("5,0,0,0,0,0,0,0");
    http.replies[fetch] = {200, "Add", ""};
    http.replies[uploadUrl("5,0,0,0,0,0,0,0")] = {200, "OK", ""};
    game::SaveBDD::RequestSync(*engine);
    // Exactly one frame, so that only the first fetch has gone out when the reply is replaced. A
    // second "Add" would end the sync without a record.
    frames(1);
    ASSERT_EQ(http.requested, std::vector<std::string>{fetch});
    // The server has made the account by now: its next answer is the new record.
    http.replies[fetch] = {200, record(R"(["1","0","0","0","0","0","0","0"])"), ""};
    frames(5);
    EXPECT_EQ(std::count(http.requested.begin(), http.requested.end(), fetch), 2);
    EXPECT_EQ(shared::MonnaieStat(), 120) << "the store shows the new account's diamonds";
    EXPECT_EQ(shared::IndiceStat(), 7);
    EXPECT_EQ(secure.getInt(game::keys::monnaie), 120);
    // The new record has 1 in slot 0, so the local 5 is kept and sent.
    EXPECT_TRUE(requested(uploadUrl("5,0,0,0,0,0,0,0")));
}

TEST_F(Sync, ALevelWonWhileTheFetchWasOutCountsInTheMerge) {
    plain.setString(game::keys::AvancementTest, R"({"Data":[5,0,0,0,0,0,0,0]})");
    http.replies[fetchUrl("5,0,0,0,0,0,0,0")] = {200, record(R"(["3","1","0","0","0","0","0","0"])"), ""};
    http.replies[uploadUrl("7,1,0,0,0,0,0,0")] = {200, "OK", ""};
    game::SaveBDD::RequestSync(*engine);
    frames(1);
    ASSERT_TRUE(requested(fetchUrl("5,0,0,0,0,0,0,0")));
    ASSERT_EQ(current()->phase, "fetch");
    // The record changes after the fetch was sent with 5. The merge must read the stored progress
    // when the answer arrives, not the copy it sent: 7 against 3 keeps 7, and 0 against 1 takes 1.
    plain.setString(game::keys::AvancementTest, R"({"Data":[7,0,0,0,0,0,0,0]})");
    frames(3);
    EXPECT_EQ(progress(), R"({"Data":[7,1,0,0,0,0,0,0]})");
    EXPECT_TRUE(requested(uploadUrl("7,1,0,0,0,0,0,0")));
}

TEST_F(Sync, AnUploadAnsweredErrorIsAFailureAndTheObjectStays) {
    plain.setString(game::keys::AvancementTest, R"({"Data":[5,0,0,0,0,0,0,0]})");
    http.replies[fetchUrl("5,0,0,0,0,0,0,0")] = {200, record(R"(["3","1","0","0","0","0","0","0"])"), ""};
    // The status is 200, so the failure has to be read from the body.
    http.replies[uploadUrl("5,1,0,0,0,0,0,0")] = {200, "Error", ""};
    game::SaveBDD::RequestSync(*engine);
    frames(5);
    EXPECT_TRUE(logged("erreur : the server refused the upload"));
    EXPECT_EQ(progress(), R"({"Data":[5,1,0,0,0,0,0,0]})") << "the merge itself stands";
    // Waits past the 2 s after which a finished sync removes its object. After this failure the
    // object remains idle.
    run("wait 3");
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->phase, "idle");
}

TEST_F(Sync, ADeviceBoundToAnotherAccountLogsItOutAndSendsNothing) {
    // The profile answers with id 1001, so 999 is another account. An empty FBID would instead be
    // filled with the profile's id, as the merge test checks.
    secure.setString(game::keys::FBID, "999");
    game::SaveBDD::RequestSync(*engine);
    frames(4);
    EXPECT_TRUE(logged("Profil deja lié a une sauvegarde"));
    EXPECT_EQ(social.logouts, 1);
    // The binding is checked before the fetch, so this device's progress does not reach the other
    // account.
    EXPECT_TRUE(http.requested.empty());
    EXPECT_EQ(secure.getString(game::keys::FBID), "999");
    EXPECT_EQ(secure.getInt(game::keys::monnaie), 9);
}

TEST_F(Sync, AnswersThatStopTheSyncLeaveEverythingAsItWas) {
    struct Case {
        const char* name;
        // Status, body and transport error. A request that could not connect has status 0, and its
        // error text is what the log shows.
        eng::MemoryHttp::Reply reply;
        const char* logged;  // nullptr: nothing logged ("Add")
    } cases[] = {
        {"Add", {200, "Add", ""}, nullptr},
        {"refused", {0, "", "Couldn't connect to server"}, "erreur : Couldn't connect to server"},
        {"seven slots", {200, record(R"(["3","1","0","0","0","0","0"])"), ""}, "erreur : "},
        {"a slot that is not a number", {200, record(R"(["3","x","0","0","0","0","0","0"])"), ""}, "erreur : "},
        {"a slot above 41", {200, record(R"(["3","42","0","0","0","0","0","0"])"), ""}, "erreur : "},
        {"slot 0 at 0", {200, record(R"(["0","1","0","0","0","0","0","0"])"), ""}, "erreur : "},
        {"no id", {200, R"({"Data":["3","1","0","0","0","0","0","0"],"forcebdd":["0"],"monnaie":["1"],"indices":["1"]})", ""},
         "erreur : "},
        {"not JSON", {200, "<html>", ""}, "erreur : "},
        {"an id that is not decimal", {200, record(R"(["3","1","0","0","0","0","0","0"])", "0", R"(["7a"])"), ""},
         "erreur : "},
        {"diamonds that are not decimal",
         {200, R"({"Data":["3","1","0","0","0","0","0","0"],"forcebdd":["0"],"monnaie":["x"],"indices":["1"],"id":["7"]})",
          ""},
         "erreur : "},
        {"a fetch answered Error", {200, "Error", ""}, "erreur : "},
    };
    const std::string local = R"({"Data":[5,0,0,0,0,0,0,0]})";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        plain.setString(game::keys::AvancementTest, local);
        http.replies[fetchUrl("5,0,0,0,0,0,0,0")] = c.reply;
        game::SaveBDD::RequestSync(*engine);
        frames(5);
        // A record is taken whole or not at all. In the case with bad diamonds the eight slots are
        // valid, yet neither the progress nor the balances may change.
        EXPECT_EQ(progress(), local);
        EXPECT_EQ(secure.getInt(game::keys::monnaie), 9);
        EXPECT_EQ(secure.getInt(game::keys::indices), 3);
        // "Add" made the account: the sync asks once more for its record, then stops.
        EXPECT_EQ(http.requested.size(), std::string(c.name) == "Add" ? 2u : 1u) << "nothing is uploaded";
        // The faults share the "erreur : " prefix, so a count of 1 also shows that a failure is
        // reported once.
        if (c.logged) EXPECT_EQ(logCount(c.logged), 1);
        else EXPECT_EQ(logCount("erreur"), 0);
        ASSERT_NE(current(), nullptr) << "the sync object stays, idle";
        EXPECT_EQ(current()->phase, "idle");
        run("wait 3");
        EXPECT_NE(current(), nullptr);
        TearDown();
    }
}

TEST_F(Sync, ProfilesThatCannotBeUsed) {
    struct Case {
        const char* name;
        eng::MemorySocial::Answer me;
        const char* fault;
    } cases[] = {
        {"failed", {500, "", ""}, "erreur : HTTP status 500"},
        {"id not decimal", {200, R"({"id":"10a1","name":"A B"})", ""}, "erreur : the profile's id is not decimal"},
        {"id missing", {200, R"({"name":"A B"})", ""}, "erreur : the profile's id is not decimal"},
        {"no name", {200, R"({"id":"1001"})", ""}, "erreur : the profile has no name"},
        {"not an object", {200, R"(["1001"])", ""}, "erreur : the profile answer is not a JSON object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        social.graph["/me"] = c.me;
        game::SaveBDD::RequestSync(*engine);
        frames(3);
        EXPECT_TRUE(logged(c.fault));
        // An unusable profile must not bind the device. The case without a name has a valid id, so
        // the name has to be checked before FBID is written.
        EXPECT_EQ(secure.getString(game::keys::FBID), "");
        EXPECT_TRUE(http.requested.empty());
        TearDown();
    }
}

TEST_F(Sync, AOneWordNameSendsAnEmptyLastName) {
    social.graph["/me"] = {200, R"({"id":"1001","name":"Cher"})", ""};
    plain.setString(game::keys::AvancementTest, R"({"Data":[1,0,0,0,0,0,0,0]})");
    game::SaveBDD::RequestSync(*engine);
    frames(3);
    const std::string expected = fetchUrl("1,0,0,0,0,0,0,0", "", "Cher");
    // Makes sure that the expected URL itself holds an empty nom parameter, rather than leaving it
    // out, before looking for it among the requests.
    EXPECT_NE(expected.find("&nom=&prenom=Cher&"), std::string::npos);
    EXPECT_TRUE(requested(expected));
}

// A slow upload may still be out when the 2 s are over: the object goes all the same.
TEST_F(Sync, ANoDifferenceMergeRemovesTheObjectWithTheUploadStillOut) {
    eng::MemoryHttp slow;
    slow.held = {"SetAvancementFBBDD"};  // the upload never finishes
    eng::Services s;
    s.http = &slow;
    engine->setServices(s);
    plain.setString(game::keys::AvancementTest, R"({"Data":[4,2,0,0,0,0,0,0]})");
    // The reply goes into slow, since the engine now sends its requests there and not to the
    // fixture's http.
    slow.replies[fetchUrl("4,2,0,0,0,0,0,0")] = {200, record(R"(["4","2","0","0","0","0","0","0"])"), ""};
    game::SaveBDD::RequestSync(*engine);
    frames(4);
    ASSERT_NE(anySync(), nullptr);
    // The fetch was answered and the merge is over; the held upload keeps the object in this
    // phase.
    EXPECT_EQ(anySync()->phase, "upload");
    EXPECT_EQ(current(), nullptr) << "on its way out, it takes no new request";
    // The two waits lie on either side of the 2 s limit: the object is still there after 1.9 s and
    // gone after 2.1 s.
    run("wait 1.9");
    EXPECT_NE(anySync(), nullptr);
    run("wait 0.2");
    EXPECT_EQ(anySync(), nullptr);
    EXPECT_EQ(logCount("erreur"), 0);

    // A later sync request makes a new object, which syncs without initialising again.
    game::SaveBDD::RequestSync(*engine);
    frames(4);
    ASSERT_NE(anySync(), nullptr);
    EXPECT_EQ(anySync()->phase, "upload");
    EXPECT_EQ(social.initialisations, 0);
    // One /me for each of the two objects: the second reads the profile again instead of relying
    // on the first one's result.
    EXPECT_EQ(social.asked, (std::vector<std::string>{"/me", "/me"}));
    // The engine uses slow, a local that is destroyed before the fixture's TearDown runs, so the
    // engine has to go first.
    engine.reset();
}

TEST_F(Sync, TheStartUpSceneSyncsARememberedLoginAndKeepsOneSyncObject) {
    plain.setString(game::keys::AvancementTest, R"({"Data":[1,0,0,0,0,0,0,0]})");
    http.replies[fetchUrl("1,0,0,0,0,0,0,0")] = {200, "Add", ""};
    run("scene Load_Main_Menu");
    frames(3);
    EXPECT_TRUE(logged("FB is logged in"));
    EXPECT_TRUE(requested(fetchUrl("1,0,0,0,0,0,0,0")));
    // Loading the start-up scene again brings another sync object, while the first survives in the
    // persistent scene.
    run("scene Load_Main_Menu");
    frames(1);
    int objects = 0;
    // Unlike anySync, this counts objects marked for destruction too, so an extra copy that is
    // still being visited would show.
    engine->forEachObject([&](eng::GameObject& o) { objects += o.get<game::SaveBDD>() != nullptr; });
    EXPECT_EQ(objects, 1) << "a second start-up scene drops its own copy";
    EXPECT_EQ(social.initialisations, 1);
    EXPECT_EQ(current()->gameObject().scene(), eng::Engine::kPersistentScene);
}

TEST_F(Sync, ProgressRequestsCarryTheLoginsTokenInAHeaderOnly) {
    plain.setString(game::keys::AvancementTest, R"({"Data":[1,0,0,0,0,0,0,0]})");
    // Set before the request, which reads the token when it is sent.
    social.token = "tok-55";
    game::SaveBDD::RequestSync(*engine);
    frames(3);
    // No reply is stored for the fetch, so the sync stops there and this is the one request to
    // examine.
    ASSERT_EQ(http.sent.size(), 1u);
    EXPECT_EQ(http.sent[0].url, fetchUrl("1,0,0,0,0,0,0,0")) << "the URL and digests are unchanged";
    EXPECT_EQ(http.sent[0].headers, (std::vector<std::pair<std::string, std::string>>{{"Authorization", "Bearer tok-55"}}));
    EXPECT_EQ(http.sent[0].url.find("tok-55"), std::string::npos);

    social.logged = false;
    // The level request goes to the address in this setting, so it is filled in before sendRequest
    // is called.
    settings.values["level_server"] = "http://levels.test";
    auto level = game::sendRequest(*engine, proto::Script::Levelsnbredeviceid, {{"deviceid", "abc"}});
    ASSERT_NE(level, nullptr);
    // The token is still set on the network, yet a level request made while logged out carries no
    // header.
    EXPECT_TRUE(http.sent.back().headers.empty());
}

}  // namespace
