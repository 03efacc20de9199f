// The device login against in-memory HTTP: codes, polling, refusals, the stored login
// and the graph requests that carry it.
#include "engine/engine.h"
#include "engine/memory_services.h"
#include "save/keys.h"
#include "social/device_social.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr char kGraph[] = "http://graph.test";
constexpr char kCode[] = "http://graph.test/device/code";
constexpr char kToken[] = "http://graph.test/device/token";
// An interval of 0 lets polling go on from frame to frame, so most tests need only a few frames.
// Both the plain and the complete address are given, since they are used for different things.
constexpr char kCodeAnswer[] =
    R"({"device_code":"dev-123","user_code":"WDJBMJHT","verification_uri":"http://graph.test/device",)"
    R"("verification_uri_complete":"http://graph.test/device?user_code=WDJBMJHT","expires_in":600,"interval":0})";
// The scope lists two of the three permissions asked for, so a test can tell what was granted from
// what was requested.
constexpr char kGranted[] = R"({"access_token":"s3cr3t-t0ken","token_type":"Bearer","scope":"public_profile email"})";

// A refusal is a 400 whose JSON names the error. The last field of a reply is the transport's own
// message, used below with status 0 when no answer came at all.
eng::MemoryHttp::Reply refusal(const std::string& error) { return {400, R"({"error":")" + error + R"("})", ""}; }

struct DeviceLogin : ::testing::Test, eng::MemoryServiceSet {
    eng::MemoryHttp http;
    eng::MemorySettings settings;
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<social::DeviceSocial> net;

    void SetUp() override {
        settings.values = {{"social_graph", kGraph}, {"social_app_id", "4242"}};
        secure.initialise("p", "s");
        eng::Services s = newRun();
        s.http = &http;
        s.settings = &settings;
        // The engine and the login need each other: DeviceSocial is built on an engine, and the
        // engine's services must point to it. The engine is therefore created first without a
        // social service, and its services are replaced once the login exists.
        engine = std::make_unique<eng::Engine>(s);
        net = std::make_unique<social::DeviceSocial>(*engine);
        s.social = net.get();
        engine->setServices(s);
        // Code requests succeed unless a test replaces this reply; each test that polls sets its
        // own token reply.
        http.replies[kCode] = {200, kCodeAnswer, ""};
    }
    // Time here is counted in frames of 1/60 s, so 60 frames make one second of polling time.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->runFrame(1.0 / 60);
    }
    int tokenRequests() const {
        int n = 0;
        for (const auto& m : http.sent) n += m.url == kToken;
        return n;
    }
    bool logMentions(const std::string& text) const {
        // Reads the log without emptying it, so one test can look for several texts.
        for (const auto& line : engine->log().all())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(DeviceLogin, PendingThenApprovedLogsInAndKeepsTheTokenEncrypted) {
    http.replies[kToken] = refusal("authorization_pending");
    auto login = net->logIn({"public_profile", "email", "user_friends"});
    // The second call asks for fewer permissions but gets the same login object back, and the
    // single request sent still carries the first call's list.
    auto joined = net->logIn({"public_profile"});
    EXPECT_EQ(login, joined) << "a second call joins the login in progress";
    ASSERT_EQ(http.sent.size(), 1u);
    EXPECT_EQ(http.sent[0].method, eng::HttpMessage::Method::Post);
    EXPECT_EQ(http.sent[0].form, "client_id=4242&scope=public_profile%20email%20user_friends");

    frames(1);  // the code arrives; interval 0: the first token request leaves at once
    ASSERT_TRUE(net->loginPrompt());
    EXPECT_EQ(net->loginPrompt()->userCode, "WDJBMJHT");
    EXPECT_EQ(net->loginPrompt()->address, "http://graph.test/device");
    // The browser gets the complete address, with the code already in it, while the prompt keeps
    // the plain address and the code for a player who types them in.
    ASSERT_EQ(platform.opened, std::vector<std::string>{"http://graph.test/device?user_code=WDJBMJHT"});
    frames(3);
    EXPECT_FALSE(login->done);
    // A pending answer is not an ending: the same request is simply sent again, so at least two
    // have left by now.
    EXPECT_GE(tokenRequests(), 2);
    EXPECT_EQ(http.sent.back().form,
              "grant_type=urn%3Aietf%3Aparams%3Aoauth%3Agrant-type%3Adevice_code&device_code=dev-123&client_id=4242");

    // Only the server's answer changes; the poll already under way picks it up.
    http.replies[kToken] = {200, kGranted, ""};
    frames(3);
    ASSERT_TRUE(login->done);
    EXPECT_TRUE(login->loggedIn);
    EXPECT_EQ(login->error, "");
    EXPECT_TRUE(net->loggedIn());
    EXPECT_FALSE(net->loginPrompt());
    // The list comes from the scope in the token answer, so user_friends, asked for but not
    // granted, is absent.
    EXPECT_EQ(net->grantedPermissions(), (std::vector<std::string>{"public_profile", "email"}));
    // The token is kept in the secure store, and the next check makes sure it never reaches the
    // log.
    EXPECT_NE(secure.getString(game::keys::FBToken).find("s3cr3t-t0ken"), std::string::npos);
    EXPECT_FALSE(logMentions("s3cr3t-t0ken"));

    // A new run reads the stored login when first asked.
    social::DeviceSocial later(*engine);
    EXPECT_TRUE(later.loggedIn());
    EXPECT_EQ(later.accessToken(), "s3cr3t-t0ken");
}

// Only a denial is an ordinary ending, with an empty error, because the player chose it. Every
// other case, including a 200 without a usable bearer token, sets an error. None of them may leave
// a stored login or a prompt behind.
TEST_F(DeviceLogin, EveryEndingOfTheTokenPolling) {
    struct Case {
        const char* name;
        eng::MemoryHttp::Reply reply;
        bool loggedIn;
        bool error;
    } cases[] = {
        {"denied", refusal("access_denied"), false, false},
        {"expired", refusal("expired_token"), false, true},
        {"unknown error", refusal("invalid_grant"), false, true},
        {"server failure without JSON", {500, "oops", ""}, false, true},
        {"transport failure", {0, "", "Couldn't connect to server"}, false, true},
        {"success that is not JSON", {200, "<html>", ""}, false, true},
        {"success without a token", {200, R"({"token_type":"bearer"})", ""}, false, true},
        {"token of another type", {200, R"({"access_token":"t","token_type":"mac"})", ""}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        net->logOut();
        http.replies[kToken] = c.reply;
        auto login = net->logIn({"public_profile"});
        // One frame brings the code and sends the token request, and the rest deliver its answer
        // and finish the login.
        frames(3);
        ASSERT_TRUE(login->done);
        EXPECT_EQ(login->loggedIn, c.loggedIn);
        EXPECT_EQ(!login->error.empty(), c.error) << login->error;
        EXPECT_FALSE(net->loggedIn());
        EXPECT_EQ(secure.getString(game::keys::FBToken), "");
        EXPECT_FALSE(net->loginPrompt());
    }
}

// The interval starts at 0 and slow_down adds 5, so the next request is due five seconds later.
TEST_F(DeviceLogin, SlowDownAddsFiveSecondsOfUnscaledTime) {
    http.replies[kToken] = refusal("slow_down");
    auto login = net->logIn({"public_profile"});
    frames(2);
    EXPECT_EQ(net->pollInterval(), 5.0);
    int asked = tokenRequests();
    http.replies[kToken] = refusal("authorization_pending");
    engine->setTimeScale(0);  // a paused game still polls: the wait is in unscaled time
    // 290 frames are about 4.83 s, just short of the interval, so no request may leave yet. The 12
    // frames that follow bring the total to 302, about 5.03 s, and exactly one request goes out.
    frames(60 * 5 - 10);
    EXPECT_EQ(tokenRequests(), asked);
    frames(12);
    EXPECT_EQ(tokenRequests(), asked + 1);
    EXPECT_FALSE(login->done);
}

// The code lasts 2 s and the server keeps answering "pending". After 125 frames, about 2.08 s, the
// login must end by its own clock, without the server saying so.
TEST_F(DeviceLogin, ACodeThatRunsOutEndsTheLoginWithAnError) {
    http.replies[kCode] = {200,
                           R"({"device_code":"d","user_code":"U","verification_uri":"http://graph.test/device",)"
                           R"("expires_in":2,"interval":1})",
                           ""};
    http.replies[kToken] = refusal("authorization_pending");
    auto login = net->logIn({"public_profile"});
    frames(60 * 2 + 5);
    ASSERT_TRUE(login->done);
    EXPECT_NE(login->error.find("expired"), std::string::npos);
    EXPECT_EQ(platform.opened.back(), "http://graph.test/device") << "without a complete address, the plain one";
}

// Cancelling finishes the login at once with no error, like a denial. The request still in flight
// is dropped as well, so pending() falls to 0 and no later answer can revive the login.
TEST_F(DeviceLogin, CancelEndsAsNotLoggedInAndStopsPolling) {
    http.replies[kToken] = refusal("authorization_pending");
    auto login = net->logIn({"public_profile"});
    frames(2);
    net->cancelLogin();
    ASSERT_TRUE(login->done);
    EXPECT_FALSE(login->loggedIn);
    EXPECT_EQ(login->error, "");
    int asked = tokenRequests();
    frames(10);
    EXPECT_EQ(tokenRequests(), asked);
    EXPECT_EQ(net->pending(), 0u);
}

TEST_F(DeviceLogin, CodeAnswersThatCannotStartALogin) {
    // The answer is checked in full before the browser opens or polling starts: a missing code, an
    // address that is not a web one, an interval given as text or JSON nested 40 deep all end the
    // login. One raw string uses the delimiter j because its text contains a parenthesis followed
    // by a quote, which would close a plain one.
    const std::pair<const char*, eng::MemoryHttp::Reply> cases[] = {
        {"refused", {400, R"({"error":"invalid_client"})", ""}},
        {"not JSON", {200, "Add", ""}},
        {"no user code", {200, R"({"device_code":"d","verification_uri":"http://g/device","expires_in":60})", ""}},
        {"address of another scheme",
         {200, R"j({"device_code":"d","user_code":"U","verification_uri":"javascript:alert(1)","expires_in":60})j", ""}},
        {"interval not a number",
         {200, R"({"device_code":"d","user_code":"U","verification_uri":"http://g/d","expires_in":60,"interval":"5"})",
          ""}},
        {"too deep", {200, std::string(40, '[') + std::string(40, ']'), ""}},
    };
    for (const auto& [name, reply] : cases) {
        SCOPED_TRACE(name);
        http.replies[kCode] = reply;
        auto login = net->logIn({"public_profile"});
        frames(1);
        ASSERT_TRUE(login->done);
        EXPECT_FALSE(login->error.empty());
        // The list is never cleared between cases, so an address opened by any of them would show
        // here.
        EXPECT_TRUE(platform.opened.empty());
    }
}

// Without a server address there is nothing to ask, so the login is already done when logIn
// returns, before any frame.
TEST_F(DeviceLogin, WithoutSettingsTheLoginFailsAtOnce) {
    settings.values.erase("social_graph");
    auto login = net->logIn({"public_profile"});
    EXPECT_TRUE(login->done);
    EXPECT_FALSE(login->error.empty());
    EXPECT_TRUE(http.sent.empty());
}

TEST_F(DeviceLogin, GraphRequestsCarryTheTokenInAHeaderAndA401ForgetsIt) {
    // The login is written straight into the store before net is first asked about it, so the
    // first graph request has to load it.
    secure.setString(game::keys::FBToken, R"({"token":"tok-9","scope":"public_profile"})");
    http.replies["http://graph.test/me"] = {200, R"({"id":"1","name":"A B"})", ""};
    auto me = net->graphGet("/me");
    frames(1);
    ASSERT_TRUE(me->done);
    EXPECT_EQ(me->body, R"({"id":"1","name":"A B"})");
    ASSERT_EQ(http.sent.size(), 1u);
    // The address is only the base and the path: the token travels in the header and so stays out
    // of anything that records addresses.
    EXPECT_EQ(http.sent[0].url, "http://graph.test/me");
    EXPECT_EQ(http.sent[0].headers,
              (std::vector<std::pair<std::string, std::string>>{{"Authorization", "Bearer tok-9"}}));

    // A 401 means the server no longer accepts the token. Both the copy in memory and the stored
    // one are dropped, with a single log line that does not show the token.
    http.replies["http://graph.test/me/friends"] = {401, R"({"error":"invalid_token"})", ""};
    auto friends = net->graphGet("/me/friends");
    frames(1);
    ASSERT_TRUE(friends->done);
    EXPECT_FALSE(friends->error.empty());
    EXPECT_FALSE(net->loggedIn());
    EXPECT_EQ(secure.getString(game::keys::FBToken), "");
    int lines = 0;
    for (const auto& line : engine->log().all()) lines += line.find("logged out") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_FALSE(logMentions("tok-9"));

    // With the login gone, the call fails on the spot and needs no frame to finish.
    auto after = net->graphGet("/me");
    EXPECT_TRUE(after->done);
    EXPECT_EQ(after->error, "not logged in");
}

// The path is joined directly to the base address, so it must start with a slash: "@evil.test/me"
// would otherwise turn the base's host into a user name on another host. Line breaks, spaces and
// fragments are refused too, and a stored token is present so that these refusals are not mistaken
// for "not logged in".
TEST_F(DeviceLogin, PathsThatCouldLeaveTheGraphAreRefusedUnsent) {
    secure.setString(game::keys::FBToken, R"({"token":"tok-9"})");
    for (const char* bad : {"me", "@evil.test/me", "/me\r\nX: y", "/a b", "/me#frag", ""}) {
        SCOPED_TRACE(bad);
        auto call = net->graphGet(bad);
        EXPECT_TRUE(call->done);
        EXPECT_FALSE(call->error.empty());
    }
    EXPECT_TRUE(http.sent.empty());
}

// A stored login must be a JSON object with a non-empty text token. Anything else counts as no
// login, and a log line says so.
TEST_F(DeviceLogin, AnUnreadableStoredLoginIsIgnoredAndLogged) {
    for (const char* stored : {"not json", R"({"token":""})", R"({"token":5})", "[]"}) {
        SCOPED_TRACE(stored);
        secure.setString(game::keys::FBToken, stored);
        // Each case needs its own object, because the store is read when a DeviceSocial is first
        // asked.
        social::DeviceSocial fresh(*engine);
        EXPECT_FALSE(fresh.loggedIn());
        EXPECT_TRUE(logMentions("stored login is unreadable"));
    }
}

// The local login goes first, whatever the server says afterwards. A 401 means it was already over
// there, so only a server or transport failure is worth a log line.
TEST_F(DeviceLogin, LogOutEndsTheLoginOnTheServerAndForgetsItWhateverTheAnswer) {
    struct Case {
        const char* name;
        eng::MemoryHttp::Reply reply;
        bool logged;  // a line says the server could not end it
    } cases[] = {
        {"ended", {200, R"({"success":true})", ""}, false},
        {"already over", {401, R"({"error":"invalid_token"})", ""}, false},
        {"server failure", {500, "Error", ""}, true},
        {"transport failure", {0, "", "Couldn't connect to server"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        (void)engine->log().take();
        http.sent.clear();
        http.replies["http://graph.test/logout"] = c.reply;
        secure.setString(game::keys::FBToken, R"({"token":"tok-9"})");
        // By the second round net has already forgotten its login, and initialise makes it take up
        // the one just stored.
        net->initialise({});
        ASSERT_TRUE(net->loggedIn());
        net->logOut();
        EXPECT_FALSE(net->loggedIn()) << "forgotten before any answer";
        EXPECT_EQ(secure.getString(game::keys::FBToken), "");
        ASSERT_EQ(http.sent.size(), 1u);
        EXPECT_EQ(http.sent[0].method, eng::HttpMessage::Method::Post);
        EXPECT_EQ(http.sent[0].url, "http://graph.test/logout");
        // The request still carries the token although the login is already forgotten, so the
        // header has to be prepared before the token is cleared.
        EXPECT_EQ(http.sent[0].headers,
                  (std::vector<std::pair<std::string, std::string>>{{"Authorization", "Bearer tok-9"}}));
        EXPECT_EQ(net->pending(), 1u) << "the call is kept until it answers";
        frames(1);
        EXPECT_EQ(net->pending(), 0u);
        bool logged = false;
        for (const auto& line : engine->log().take()) logged = logged || line.find("could not end the login") != std::string::npos;
        EXPECT_EQ(logged, c.logged);
        EXPECT_FALSE(logMentions("tok-9"));
        // A new object finds nothing in the store either, so the login cannot come back on the
        // next run.
        social::DeviceSocial fresh(*engine);
        EXPECT_FALSE(fresh.loggedIn());
    }
    http.sent.clear();
    net->logOut();
    EXPECT_TRUE(http.sent.empty()) << "no login, no call";
}

// Each text becomes one encoded parameter: a space is %20, the & of "85 & plus" is %26 so that it
// cannot start a new parameter, and é is the two UTF-8 bytes %C3%A9.
TEST_F(DeviceLogin, DialogsOpenInTheBrowserWithTheirTextsEncoded) {
    eng::FeedShare share{"http://store.test/store/apps/details?id=fr.MoriboGames.PrismaLoop&hl=fr", "Niveau 85 & plus",
                         "Légende", "Déjà", "http://pic.test/Titre.png"};
    ASSERT_TRUE(net->feedShare(share));
    // An invitation uses the share dialog, where the link is called href and only the picture goes
    // with it.
    ASSERT_TRUE(net->invite(share.link, "http://pic.test/invite.png"));
    ASSERT_EQ(platform.opened.size(), 2u);
    EXPECT_EQ(platform.opened[0],
              "http://graph.test/dialog/feed?link=http%3A%2F%2Fstore.test%2Fstore%2Fapps%2Fdetails%3Fid%3Dfr."
              "MoriboGames.PrismaLoop%26hl%3Dfr&name=Niveau%2085%20%26%20plus&caption=L%C3%A9gende&description=D%C3%A9j%"
              "C3%A0&picture=http%3A%2F%2Fpic.test%2FTitre.png");
    EXPECT_EQ(platform.opened[1],
              "http://graph.test/dialog/share?href=http%3A%2F%2Fstore.test%2Fstore%2Fapps%2Fdetails%3Fid%3Dfr."
              "MoriboGames.PrismaLoop%26hl%3Dfr&picture=http%3A%2F%2Fpic.test%2Finvite.png");
    // The result reports whether the platform could open the address, so the caller can tell that
    // no dialog appeared.
    platform.canOpen = false;
    EXPECT_FALSE(net->invite(share.link, ""));
}

}  // namespace
