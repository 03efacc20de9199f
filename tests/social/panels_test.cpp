// The social panel, the connection panel, the login overlay, the invitation and the share.
#include "social_fixture.h"

#include "save/save_bdd.h"
#include "scene_base/values.h"
#include "social/share_fb.h"

namespace {

using Panels = test::SocialTest;

// Sends simulator commands to the panels, then checks what reached the in-memory network, what was
// logged and which objects are active. Fields such as loginError, loginSucceeds, holdLogin and
// canInvite decide how a call ends, so they are set before the invoke. Logins need some frames
// before their result is read, while invitations and shares are checked at once. The main menu's
// login goes on to start a progress sync, seen as a request for /me; the connection panel's login
// does not.
TEST_F(Panels, TheSocialPanelsLoginAnswers) {
    struct Case {
        const char* name;
        // Empty when the login could be carried out, accepted or refused; otherwise the text
        // expected in the log.
        std::string error;
        bool succeeds;
        const char* line;
        bool syncs;
    } cases[] = {
        {"logged in", "", true, "FB is logged in", true},
        {"refused", "", false, "FB is not logged in", false},
        {"failed", "the login failed: HTTP status 500", true, "the login failed: HTTP status 500", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        run("scene MainMenu");
        social.loginError = c.error;
        // The "failed" case leaves this true with an error set, so the error must win: it is
        // logged and no sync starts.
        social.loginSucceeds = c.succeeds;
        run("invoke SocialPanel FBScript.FBLogin");
        frames(4);
        EXPECT_TRUE(logged(c.line));
        EXPECT_EQ(social.loginPermissions.back(), (std::vector<std::string>{"public_profile", "user_friends", "email"}));
        EXPECT_EQ(asked("/me"), c.syncs) << "a successful login asks the sync to start";
        EXPECT_EQ(social.initialisations, 0) << "a sync made on request does not initialise the platform";
        EXPECT_EQ(engine->find("DeviceLogin"), nullptr) << "the overlay goes with the login";
        // A login that could not be made is told; a refusal is the player's own choice.
        EXPECT_EQ(platform.notices, c.error.empty() ? std::vector<std::string>{}
                                                    : std::vector<std::string>{"game.login.failed"});
        TearDown();
    }
}

TEST_F(Panels, TheConnectionPanelReportsPermissionsAndStartsNoSync) {
    run("scene LevelSelection");
    run("invoke CanvasQuitLevel Confidentiality.Set_Setting_Menu");
    const std::string panel = "CanvasQuitLevel/SettingMenu/FBConnexion";
    frames(1);
    EXPECT_TRUE(engine->find(panel + "/NotConnected")->activeSelf());
    EXPECT_FALSE(engine->find(panel + "/IsConnected")->activeSelf());
    run("invoke " + panel + " FBConnexion.Loggin");
    frames(3);
    EXPECT_EQ(social.loginPermissions.back(), (std::vector<std::string>{"public_profile", "email", "user_friends"}));
    // The permissions granted are written to the log by name.
    for (const char* permission : {"public_profile", "user_friends", "email"}) EXPECT_TRUE(logged(permission));
    EXPECT_FALSE(asked("/me"));
    EXPECT_EQ(engine->find(panel + "/NotConnected")->activeSelf(), false);
    EXPECT_EQ(engine->find(panel + "/IsConnected")->activeSelf(), true);

    // Logging out first makes the second login start from the logged-out state, so the indicator
    // checked at the end reflects the cancelled login.
    run("invoke " + panel + " FBConnexion.LoggedOut");
    social.loginSucceeds = false;
    run("invoke " + panel + " FBConnexion.Loggin");
    frames(3);
    EXPECT_TRUE(logged("user canceled login"));
    EXPECT_EQ(engine->find(panel + "/NotConnected")->activeSelf(), true);
}

TEST_F(Panels, TheIndicatorsFollowTheLoginEveryFrame) {
    run("scene MainMenu");
    EXPECT_TRUE(logged("not login"));
    auto* on = engine->find("SocialPanel/IsConnected");
    auto* off = engine->find("SocialPanel/IsNotConnected");
    ASSERT_TRUE(on && off);
    EXPECT_FALSE(on->activeSelf());
    EXPECT_TRUE(off->activeSelf());
    // Changed directly on the network with no panel method called, so the indicators can follow
    // only if the panel looks at the login state itself.
    social.logged = true;
    frames(1);
    EXPECT_TRUE(on->activeSelf());
    EXPECT_FALSE(off->activeSelf());
    run("invoke SocialPanel FBScript.LoggedOut");
    frames(1);
    EXPECT_EQ(social.logouts, 1);
    EXPECT_FALSE(on->activeSelf());
}

TEST_F(Panels, AnOverlayShowsAHeldLoginAndItsCancelEndsIt) {
    run("scene MainMenu");
    // Without the hold the login would end within the next frames and take its overlay with it.
    social.holdLogin = true;
    run("invoke SocialPanel FBScript.FBLogin");
    run("invoke SocialPanel FBScript.FBLogin");
    EXPECT_EQ(social.logins, 1) << "the second call joins the first";
    frames(2);
    auto* overlay = engine->find("DeviceLogin");
    ASSERT_NE(overlay, nullptr);
    // Belonging to the persistent scene is what keeps the overlay through the load of quartiers
    // below.
    EXPECT_EQ(overlay->scene(), eng::Engine::kPersistentScene);
    EXPECT_NE(run("object DeviceLogin/Title").find("TestNet"), std::string::npos);
    run("scene quartiers");
    ASSERT_NE(engine->find("DeviceLogin"), nullptr) << "the overlay survives scene loads";
    // The map below takes no press while the code is shown; Escape is the way out.
    EXPECT_EQ(run("controls"), R"({"controls":["DeviceLogin/Blocker","DeviceLogin/Cancel"]})");
    EXPECT_TRUE(answers("press DeviceLogin/Cancel", R"("accepted":true)"));
    frames(2);
    EXPECT_EQ(engine->find("DeviceLogin"), nullptr);
    // Cancelling must also withdraw the login from the network, not just remove the overlay;
    // otherwise a late answer could still log the player in.
    EXPECT_EQ(social.pending(), 0u);
    EXPECT_FALSE(social.logged);
    EXPECT_FALSE(asked("/me"));
}

TEST_F(Panels, TheInvitationLogsBothOutcomes) {
    run("scene MainMenu");
    run("invoke SocialPanel FBScript.Invite");
    EXPECT_TRUE(logged("invite succes"));
    ASSERT_EQ(social.invitations.size(), 1u);
    EXPECT_EQ(social.invitations[0].first, "http://store.test/store/apps/details?id=fr.MoriboGames.PrismaLoop&hl=fr");
    EXPECT_EQ(social.invitations[0].second, "http://pic.test/invite.png");
    social.canInvite = false;
    run("invoke SocialPanel FBScript.Invite");
    EXPECT_TRUE(logged("Invite error"));
    // The network accepts invitations again here, so the second error can come only from the
    // unusable store address.
    settings.values["app_store_site"] = "javascript:x";
    social.canInvite = true;
    run("invoke SocialPanel FBScript.Invite");
    EXPECT_EQ(logCount("Invite error"), 2) << "no store address, no invitation";
    // Still the first invitation: neither failed attempt was recorded.
    EXPECT_EQ(social.invitations.size(), 1u);
}

TEST_F(Panels, AShareNamesTheLevelsGlobalNumber) {
    auto& o = engine->create("Share");
    auto& share = o.add<social::ShareFB>();
    struct Case {
        const char* current;
        // Chapters count from 0 and hold 40 levels, so the shared number is chapter * 40 +
        // current: level 5 of chapter 2 gives 85, and level 40 of chapter 7 gives 320. A current
        // level outside 1 to 40, or one that is not a number, shares nothing.
        int chapter;
        const char* name;  // nullptr: nothing shared
    } cases[] = {
        {"5", 2, "I just cleared level 85"}, {"40", 7, "I just cleared level 320"}, {"1", 0, "I just cleared level 1"},
        {"0", 1, nullptr},  {"41", 0, nullptr},  {"x", 0, nullptr}, {"", 3, nullptr}, {"-3", 3, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        // The passes share one fixture, so the previous share has to be cleared before counting.
        social.shares.clear();
        plain.setString("CurrentLevel", c.current);
        shared::SceneNumber = c.chapter;
        share.ShareWithFriends();
        if (!c.name) {
            EXPECT_TRUE(social.shares.empty());
            continue;
        }
        ASSERT_EQ(social.shares.size(), 1u);
        EXPECT_EQ(social.shares[0].name, c.name);
        EXPECT_EQ(social.shares[0].link, "http://store.test/store/apps/details?id=fr.MoriboGames.PrismaLoop&hl=fr");
        EXPECT_EQ(social.shares[0].caption, "Cap");
        EXPECT_EQ(social.shares[0].description, "Desc");
        EXPECT_EQ(social.shares[0].picture, "http://pic.test/Titre.png");
    }
    // One line for each of the five rejected values: 0, 41, x, the empty text and -3.
    EXPECT_EQ(logCount("ShareFB: nothing shared"), 5);
}

TEST_F(Panels, TheNetworksScreensPauseTheGameUntilItShowsAgain) {
    run("scene Load_Main_Menu");
    EXPECT_EQ(social.initialisations, 1);
    EXPECT_TRUE(logged("FB is not logged in"));
    // False means the network's own screen covers the game, which stops game time; true brings the
    // scale back to 1.
    social.setShown(false);
    EXPECT_EQ(engine->time().timeScale, 0);
    social.setShown(true);
    EXPECT_EQ(engine->time().timeScale, 1);
}

}  // namespace
