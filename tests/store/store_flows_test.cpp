// The hint store's flows on the level screen and the map: the offers and their
// confirmation, every answer of the server to a spend and an exchange with the screens
// and balances after it, the way back from each screen, the warnings, the store's own
// login, a hint answered after the player left the level, the device's own path for a
// player without an account, and the purchase page.
#include "store_fixture.h"

#include "platform/file_resources.h"

#include <nlohmann/json.hpp>
#include "protocol/answers.h"
#include "scene_base/values.h"
#include "store/show_store.h"
#include "store/store_controller.h"
#include "store/store_parts.h"

#include <functional>

#include <nlohmann/json.hpp>

using test::StoreTest;

namespace {

// The level screen, the map and the level library each hold their store at this same path, so one
// set of paths and helpers serves the tests on every one of those screens.
constexpr char kStore[] = "CanvasStore/Store";
// These strings are built when the program starts, from kStore, which is a compile-time constant.
// They therefore do not depend on what another source file has initialized first.
const std::string kBase = std::string(kStore) + "/Store_Base";
const std::string kBot = std::string(kStore) + "/Bot";
const std::string kValid = std::string(kStore) + "/Valid_Screen";
const std::string kUse = std::string(kStore) + "/UseIndice";
const std::string kFb = std::string(kStore) + "/FbConnexion";
const std::string kQuit = std::string(kStore) + "/Quit";

// Each test starts with the two-step level in place but no level started. A test picks its own
// start, through loggedIn(), play(1) or a scene command, after setting the login, language or
// replies it needs.
struct StoreFlows : StoreTest {
    void SetUp() override {
        StoreTest::SetUp();
        twoStepLevel();
    }
    // The login and the bound id are in place before the level starts, because the store picks its
    // first panel by the login. The balances are written after play(1), so the test begins from
    // exactly these numbers whatever the start of the level did. They go to the shared values
    // only, not to the stored "monnaie" and "indices".
    void loggedIn(int hints, int diamonds) {
        social.logged = true;
        secure.setString("FBID", kFbid);
        play(1);
        shared::IndiceStat = hints;
        shared::MonnaieStat = diamonds;
    }
    // Looked up afresh on each call, since a scene change or resetWorld() replaces the objects. It
    // needs a screen that holds a store: neither the object nor its component is checked for null.
    game::Store& store() { return *engine->find(kStore)->get<game::Store>(); }
    // What is open on the store, as a short text ("closed", or the screens shown).
    std::string screens() {
        // The store object itself is checked first, which separates "closed" from "empty", a store
        // that is open with none of the four panels shown. The bottom bar, the warnings and the
        // device's shop are not reported, so the tests look at those on their own.
        if (!active(kStore)) return "closed";
        std::string s;
        const std::pair<const std::string*, const char*> shown[] = {
            {&kBase, "offers"}, {&kValid, "confirm"}, {&kUse, "hint"}, {&kFb, "login"}};
        // Two open panels would read "offers+confirm", so a comparison with a single name also
        // checks that the other three panels are hidden.
        for (auto [path, name] : shown)
            if (active(*path)) s += (s.empty() ? "" : "+") + std::string(name);
        return s.empty() ? "empty" : s;
    }
    // The offers from the hint-offer panel, then the 10-hint offer confirmed.
    void exchangeTen() {
        // Needs a login and at least 130 diamonds, or the store keeps the offer to itself. No
        // frame is run after the last press, so the caller can look at the store while the request
        // is still on its way.
        openStore();
        run("press Use_Indice_Store");
        run("wait 0.1");
        run("press Indices10");
        run("press ValidIndice");
    }
};

}  // namespace

// From 0 hints and 200 diamonds the 10-hint offer leaves 0 + 10 = 10 hints and 200 - 130 = 70
// diamonds, which is what the confirmation announces before anything is sent.
TEST_F(StoreFlows, TheTenHintOfferIsConfirmedQuitThenSentWithItsPriceAndCount) {
    loggedIn(0, 200);
    openStore();
    EXPECT_EQ(screens(), "hint");
    run("press Use_Indice_Store");
    EXPECT_EQ(screens(), "offers");
    EXPECT_TRUE(active(kBot));
    // The pager moves over time and page() gives -1 until it has settled, so every look at the
    // page waits first.
    run("wait 1");
    EXPECT_EQ(page(), 0);
    run("press Indices10");
    EXPECT_EQ(screens(), "confirm");
    EXPECT_FALSE(active(kBot)) << "the bottom bar goes while the confirmation is open";
    EXPECT_EQ(text(kValid + "/Valid_Text"), "10 hints for 130 diamonds?");
    EXPECT_EQ(text(kValid + "/After"), "→ 10 hints, 70 diamonds");
    // Pressing an offer only notes its count here. The confirmation reads the note to know what to
    // send.
    EXPECT_EQ(store().SelectIndice, 10);
    run("press " + kQuit);
    EXPECT_EQ(screens(), "offers") << "Quit goes back to the offers";
    EXPECT_TRUE(active(kBot));
    EXPECT_EQ(storeRequests(), 0);

    run("press Indices10");
    run("press ValidIndice");
    // Checked before a frame runs: the note is cleared by the press itself, not by the server's
    // answer. A second confirmation therefore finds nothing to send, as the direct call below
    // shows.
    EXPECT_EQ(store().SelectIndice, 0);
    run("frames 3");
    EXPECT_TRUE(sent(exchangeUrl("130", "10"))) << "price 130 and count 10 on the address";
    EXPECT_EQ(storeRequests(), 1);

    // Nothing noted: nothing sent.
    run("invoke " + std::string(kStore) + " Store.ValidIndice");
    // Calls the method directly, because the confirmation's button is no longer on screen to be
    // pressed.
    run("frames 3");
    EXPECT_EQ(storeRequests(), 1);
    EXPECT_EQ(store().SelectIndice, 0);
}

// With 100 diamonds the 240-diamond offer is 240 - 100 = 140 short. The 75-diamond one fits and
// leaves 3 + 5 = 8 hints and 100 - 75 = 25 diamonds.
TEST_F(StoreFlows, AnOfferTheDiamondsDoNotCoverSaysHowManyAreMissing) {
    loggedIn(3, 100);
    openStore();
    run("press Use_Indice_Store");
    run("press Indices20");
    EXPECT_EQ(text(kValid + "/Valid_Text"), "20 hints for 240 diamonds?");
    EXPECT_EQ(text(kValid + "/After"), "You are 140 diamonds short.");
    // Confirmed anyway: the offer is not sent; the store shows the way to more diamonds.
    markLog();
    run("press ValidIndice");
    run("frames 3");
    EXPECT_EQ(storeRequests(), 0);
    EXPECT_EQ(screens(), "offers");
    EXPECT_TRUE(active(std::string(kStore) + "/WarningDia"));
    run("wait 1");
    // Page 1 is the one with the way to more diamonds. The offers are on page 0, hence the press
    // on Prev before the next one is chosen.
    EXPECT_EQ(page(), 1);
    run("press Prev");
    run("wait 1");
    run("press Indices5");
    EXPECT_EQ(text(kValid + "/After"), "→ 8 hints, 25 diamonds");
    run("press ValidIndice");
    run("frames 3");
    EXPECT_TRUE(sent(exchangeUrl("75", "5"))) << "an offer the diamonds cover goes through";
}

TEST_F(StoreFlows, TheOffersAreAskedInThePlayersLanguageAndTheFrenchKeepsItsOwnWords) {
    plat::FileResources shipped;
    // The fixture's resources are in memory, so the shipped French table is copied in and the test
    // checks the words players really get.
    resources.texts["lang.fr"] = *shipped.load("lang.fr");
    const std::pair<const char*, std::array<const char*, 3>> languages[] = {
        {"English", {"5 hints for 75 diamonds?", "10 hints for 130 diamonds?", "20 hints for 240 diamonds?"}},
        {"French",
         {"5 indices contre 75 diamants?", "10 indices contre 130 diamants?", "20 indices contre 240 diamants?"}},
    };
    for (const auto& [language, asked] : languages) {
        SCOPED_TRACE(language);
        platform.language = language;
        // The language is changed first and the world rebuilt after it, so the screens of the new
        // level are made in that language and none is left from the previous turn.
        engine->resetWorld();
        // 500 diamonds cover each of the three offers, the dearest being 240. Each is cancelled
        // after its text is read, so the balance stays the same for the next.
        loggedIn(0, 500);
        openStore();
        run("press Use_Indice_Store");
        const char* offers[] = {"Indices5", "Indices10", "Indices20"};
        for (int i = 0; i < 3; ++i) {
            run(std::string("press ") + offers[i]);
            EXPECT_EQ(text(kValid + "/Valid_Text"), asked[static_cast<std::size_t>(i)]);
            run("press Cancel");
        }
    }
}

// The panel's sentence has a place for the network's name. The three checks on it cover the name
// being put in, no fixed name left in the words, and no unfilled "%s" shown to the player.
TEST_F(StoreFlows, TheLoginPanelNamesTheSocialNetworkOfTheSettingsInBothLanguages) {
    plat::FileResources shipped;
    resources.texts["lang.fr"] = *shipped.load("lang.fr");
    settings.values["social_name"] = "TestNet";
    for (const char* language : {"English", "French"}) {
        SCOPED_TRACE(language);
        platform.language = language;
        engine->resetWorld();
        play(1);
        openStore();
        ASSERT_EQ(screens(), "login");
        run("wait 1");
        const std::string said = text(kFb + "/Text");
        EXPECT_NE(said.find("TestNet"), std::string::npos) << said;
        EXPECT_EQ(said.find("Facebook"), std::string::npos) << said;
        EXPECT_EQ(said.find("%s"), std::string::npos) << said;
    }
}

TEST_F(StoreFlows, WithoutALoginTheStoreOpensOnTheLoginPanelAndSendsNothing) {
    play(1);
    openStore();
    EXPECT_EQ(screens(), "login");
    EXPECT_FALSE(active(kUse));
    // The methods are called directly, as most of their buttons are not on the login panel. Each
    // must notice the missing login by itself and leave that panel up.
    for (const char* op : {"UseIndiceGame", "Indices5", "Indices10", "Indices20", "ValidIndice", "BuyDiamonds"}) {
        SCOPED_TRACE(op);
        run("invoke " + std::string(kStore) + " Store." + op);
        EXPECT_EQ(screens(), "login");
    }
    run("frames 5");
    EXPECT_EQ(storeRequests(), 0);
    // storeRequests() counts only the spend and exchange scripts. The full HTTP list and the
    // social network's list are checked as well, to show that nothing else was asked for.
    EXPECT_TRUE(http.requested.empty()) << "no sync either";
    EXPECT_TRUE(social.asked.empty());
}

// The balance shown comes from the server and is not worked out on the device: 7 hints and an
// answer of 4 give 4, not 6. Every answer that brings no usable balance leaves the 7 in place and
// marks no step as paid.
TEST_F(StoreFlows, EachAnswerToASpendLeavesItsScreenAndBalances) {
    struct Case {
        const char* name;
        std::optional<std::string> body;  // nullopt: the transfer fails
        std::string screensAfter;
        int hintsShown;
        const char* solPlayer;
        bool warning, notice, logged;
    } cases[] = {
        {"a balance of 4", proto::writeSpendAnswer(4), "closed", 4, ",T10", false, false, false},
        {"none left", proto::writeSpendAnswer(std::nullopt), "offers", 7, "", true, false, false},
        {"Error", std::string("Error"), "hint", 7, "", false, false, true},
        {"a failed transfer", std::nullopt, "hint", 7, "", false, true, true},
        {"a value that is no number", std::string(R"({"indices":["quatre"]})"), "hint", 7, "", false, false, true},
        {"an answer of the wrong shape", std::string("[1,2]"), "hint", 7, "", false, false, true},
        {"a negative balance", proto::writeSpendAnswer(-1), "hint", 7, "", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The replies of the case before must go, since a failed transfer is made by scripting no
        // reply at all for the address.
        http.replies.clear();
        if (c.body) http.replies[spendUrl()] = {200, *c.body, ""};
        // The first case leaves a paid step behind. With that step still noted, the hint button
        // would show it straight away and the store would not open for the next case.
        secure.setString("SolPlayer", "");
        loggedIn(7, 50);
        openStore();
        ASSERT_EQ(screens(), "hint");
        EXPECT_EQ(text(kUse + "/TextIndice2"), "7");
        markLog();
        // Reading the notices also empties them, so the check further down sees only what this
        // press brought up. markLog() does the same for the log counts.
        run("notices");
        run("press OUI");
        // A spend takes two requests, the player's profile and then the server's script, so
        // several frames are needed before its answer has been handled.
        run("frames 4");
        EXPECT_TRUE(sent(spendUrl()));
        EXPECT_EQ(screens(), c.screensAfter);
        EXPECT_EQ(shared::IndiceStat(), c.hintsShown);
        EXPECT_EQ(secure.getString("SolPlayer"), c.solPlayer);
        EXPECT_EQ(active(std::string(kStore) + "/WarningInd"), c.warning);
        EXPECT_EQ(notices(), c.notice ? "Vérifiez votre connection\n" : "");
        EXPECT_EQ(logCount("Use_Indice:"), c.logged ? 1 : 0);
        // The flag must be down after every kind of answer, failures included, because a press is
        // ignored while it is up and the player could not try again.
        EXPECT_FALSE(store().SpendInFlight);
        if (c.screensAfter == "closed") {
            EXPECT_TRUE(run("object Main_Astuce").find(R"("active":true)") != std::string::npos) << "the step is shown";
        }
        if (c.warning) {
            run("wait 1");
            EXPECT_EQ(page(), 0);
        }
    }
}

// The scripted 15 and 55 are deliberately not the sums the device could do, 2 + 10 = 12 and 300 -
// 130 = 170. Seeing them on screen shows that the server's balances replaced the local ones.
TEST_F(StoreFlows, EachAnswerToAnExchangeLeavesItsScreenAndBalances) {
    struct Case {
        const char* name;
        std::optional<std::string> body;
        std::string screensAfter;
        int hintsShown, diamondsShown;
        int pageAfter;  // -1: not looked at
        bool warning, notice, logged;
    } cases[] = {
        {"15 and 55", proto::writeExchangeAnswer(15, 55), "hint", 15, 55, -1, false, false, false},
        {"not enough diamonds", std::string("Monney"), "offers", 2, 300, 1, true, false, false},
        {"Error", std::string("Error"), "offers", 2, 300, 0, false, false, true},
        {"a failed transfer", std::nullopt, "offers", 2, 300, 0, false, true, true},
        {"a value that is no number", std::string(R"({"indices":["x"],"monnaie":["55"]})"), "offers", 2, 300, 0,
         false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        http.replies.clear();
        if (c.body) http.replies[exchangeUrl("130", "10")] = {200, *c.body, ""};
        // 300 diamonds cover the price of 130, so the store does send the request and the "not
        // enough diamonds" case is the server's refusal, not the store's own check.
        loggedIn(2, 300);
        markLog();
        run("notices");
        exchangeTen();
        EXPECT_EQ(screens(), "empty") << "the request is on its way";
        run("frames 4");
        EXPECT_EQ(screens(), c.screensAfter);
        EXPECT_EQ(shared::IndiceStat(), c.hintsShown);
        EXPECT_EQ(shared::MonnaieStat(), c.diamondsShown);
        // The shared value is already new here. The label gets one more frame to take it up before
        // its text is read.
        run("frames 1");
        EXPECT_EQ(text(kBot + "/TextMonnaie"), std::to_string(c.diamondsShown));
        EXPECT_EQ(active(std::string(kStore) + "/WarningDia"), c.warning);
        EXPECT_EQ(notices(), c.notice ? "Vérifiez votre connection\n" : "");
        EXPECT_EQ(logCount("Convert_Monnaie_To_Indices:"), c.logged ? 1 : 0);
        if (c.screensAfter == "hint") {
            EXPECT_EQ(text(kUse + "/TextIndice2"), "15");
        }
        if (c.pageAfter >= 0) {
            run("wait 1");
            EXPECT_EQ(page(), c.pageAfter);
            EXPECT_TRUE(active(kBot));
        }
        EXPECT_EQ(secure.getInt("monnaie"), 0) << "the stored balances wait for the next sync";
    }
}

// The way back depends on how a panel was reached: the login panel returns to the hint-offer panel
// when it was opened from there, but closes the store when it was the first screen.
TEST_F(StoreFlows, QuitWalksBackOneScreenAtATime) {
    struct Case {
        const char* name;
        std::vector<std::string> steps;  // from the hint-offer panel
        std::string before, after;
    } cases[] = {
        {"the hint-offer panel", {}, "hint", "closed"},
        {"the offers from the hint-offer panel", {"press Use_Indice_Store"}, "offers", "hint"},
        {"the confirmation", {"press Use_Indice_Store", "press Indices5"}, "confirm", "offers"},
        {"the login panel from the hint-offer panel", {"invoke CanvasStore/Store Store.FBCO"}, "login", "hint"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts the level again for each case, since three of the four leave the store open on an
        // earlier screen.
        loggedIn(1, 100);
        openStore();
        for (const auto& s : c.steps) run(s);
        EXPECT_EQ(screens(), c.before);
        EXPECT_FALSE(shared::CanPlay());
        run("press " + kQuit);
        EXPECT_EQ(screens(), c.after);
        // The board stays locked on every screen of the store and is given back only when the
        // store is closed.
        EXPECT_EQ(shared::CanPlay(), c.after == "closed");
    }
    // Without a login the login panel is the first screen: Quit closes the store.
    social.logged = false;
    play(1);
    openStore();
    EXPECT_EQ(screens(), "login");
    run("press " + kQuit);
    EXPECT_EQ(screens(), "closed");
    EXPECT_TRUE(shared::CanPlay());
    // A store closed on a later screen opens again on its first one.
    social.logged = true;
    openStore();
    run("press Use_Indice_Store");
    // Escape has to count as a step back here. If it did nothing, the Quit after it would only
    // lead from the offers to the hint-offer panel, and the store would not be closed.
    run("key Escape");
    run("press " + kQuit);
    EXPECT_EQ(screens(), "closed");
    openStore();
    EXPECT_EQ(screens(), "hint");
}

// The warnings are called up directly, without an offer or a request. The two waits look just
// before and just after the second is over, at 0.95 and at 0.95 + 0.06 = 1.01.
TEST_F(StoreFlows, AWarningShowsForOneSecond) {
    for (const char* warning : {"WarningInd", "WarningDia"}) {
        SCOPED_TRACE(warning);
        loggedIn(0, 0);
        openStore();
        // One side of the comparison is a std::string, so the texts are compared and not the
        // addresses of two literals.
        run(std::string("invoke CanvasStore/Store Store.") + (warning == std::string("WarningInd") ? "No_Indice" : "No_Diamant"));
        const std::string path = std::string(kStore) + "/" + warning;
        EXPECT_TRUE(active(path));
        run("wait 0.95");
        EXPECT_TRUE(active(path));
        run("wait 0.06");
        EXPECT_FALSE(active(path));
    }
}

TEST_F(StoreFlows, TheStoresLoginSyncsAndGoesOnToTheHintOfferPanel) {
    struct Case {
        const char* name;
        std::string error;
        bool succeeds;
        const char* line;
        std::string screensAfter;
    } cases[] = {
        {"a login", "", true, "FB is logged in", "hint"},
        {"a refusal", "", false, "FB is not logged in", "login"},
        {"an error", "the network said no", false, "the network said no", "login"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears everything the last case left in the network, above all its login, which would
        // make the store open past the login panel. The profile's answer goes with it and has to
        // be scripted again.
        social = {};
        social.graph["/me"] = {200, R"({"id":"4242","name":"Ana Lima"})", ""};
        social.loginError = c.error;
        social.loginSucceeds = c.succeeds;
        play(1);
        openStore();
        ASSERT_EQ(screens(), "login");
        markLog();
        run("press FacebookLogin");
        run("frames 3");
        EXPECT_EQ(logCount(c.line), 1);
        EXPECT_EQ(screens(), c.screensAfter);
        // The profile request is the first sign of a sync, so its count tells whether one began:
        // once after a login, not at all after a refusal or an error.
        EXPECT_EQ(std::count(social.asked.begin(), social.asked.end(), "/me"), c.succeeds ? 1 : 0) << "the sync starts";
    }
}

// The spend is held at its profile request while the scene changes, so the store that sent it is
// gone when the answer arrives. The paid step and the new balance must reach the stored and shared
// values without that store.
TEST_F(StoreFlows, AHintAnsweredAfterThePlayerLeftTheLevelIsKept) {
    http.replies[spendUrl()] = {200, proto::writeSpendAnswer(3), ""};
    loggedIn(4, 0);
    openStore();
    social.holdGraph = true;
    run("press OUI");
    EXPECT_TRUE(store().SpendInFlight);
    // Pressed while the first spend is still out. SpendInFlight makes the store ignore it, so the
    // hint is not paid for twice.
    run("press OUI");
    run("scene quartiers");
    run("frames 2");
    // The sync's profile request came first; the spend's follows.
    while (social.release("/me")) run("frames 3");
    // Lets the spend's own HTTP request go out and be answered, since it is only sent once the
    // held profile has come back.
    run("frames 5");
    EXPECT_EQ(std::count(http.requested.begin(), http.requested.end(), spendUrl()), 1) << "one press, one spend";
    EXPECT_EQ(secure.getString("SolPlayer"), ",T10") << "the step the server took is kept";
    EXPECT_EQ(shared::IndiceStat(), 3);
    EXPECT_FALSE(active("CanvasStore/Store")) << "the map's store is left alone";

    // With the step already noted as paid, the hint button shows the hand at once and does not
    // open the store.
    play(1);
    run("press ButtonHint");
    EXPECT_TRUE(run("object Main_Astuce").find(R"("active":true)") != std::string::npos)
        << "back at the level, the step is paid for";
}

// Hints kept on the device are spent without the server: the stored count goes from 2 to 1 and no
// request is made. With a login the same button is gone and the count stays at 1.
TEST_F(StoreFlows, ThePlayerWithoutAnAccountPaysFromTheDeviceAndIsNotOfferedThatOnceLoggedIn) {
    secure.setInt("indices", 2);
    play(1);
    openStore();
    EXPECT_EQ(screens(), "login");
    run("frames 1");
    EXPECT_EQ(text(kFb + "/UseStoredHint/Count"), "2");
    EXPECT_TRUE(answersAccepted("press UseStoredHint"));
    EXPECT_EQ(secure.getInt("indices"), 1);
    EXPECT_EQ(secure.getString("SolPlayer"), ",T10");
    EXPECT_EQ(screens(), "closed");
    EXPECT_EQ(storeRequests(), 0);

    social.logged = true;
    // Forgets the step just paid for, or the hint button would show it again and the store would
    // not open.
    secure.setString("SolPlayer", "");
    play(1);
    openStore();
    EXPECT_EQ(screens(), "hint");
    EXPECT_EQ(run("controls").find("UseStoredHint"), std::string::npos);
    EXPECT_FALSE(answersAccepted("press UseStoredHint"));
    EXPECT_EQ(secure.getInt("indices"), 1);
}

TEST_F(StoreFlows, BuyDiamondsOpensTheServersPurchasePageForTheBoundAccount) {
    loggedIn(0, 0);
    openStore();
    run("press Use_Indice_Store");
    run("invoke CanvasStore/Store Store.No_Diamant");
    run("wait 1");
    EXPECT_EQ(page(), 1);
    // Reading the opened addresses empties the list, so the check below sees the purchase page
    // alone.
    run("opened");
    EXPECT_TRUE(answersAccepted("press BuyDiamonds"));
    // The account on the address is the id stored under FBID. With that id empty the press opens
    // nothing, even though the social login is still there.
    EXPECT_EQ(run("opened"), R"({"urls":["http://prog.test/Prisma_Loop/purchase.html?fbid=4242"]})");

    // No account bound to the device yet: nothing opens, the player is told.
    secure.setString("FBID", "");
    run("notices");
    run("press BuyDiamonds");
    EXPECT_EQ(run("opened"), R"({"urls":[]})");
    EXPECT_NE(notices(), "");
}

TEST_F(StoreFlows, OpeningTheStoreWithALoginAsksForASync) {
    loggedIn(0, 0);
    // Drops what was asked while the level started, so that only the request made by opening the
    // store is counted.
    social.asked.clear();
    openStore();
    EXPECT_EQ(std::count(social.asked.begin(), social.asked.end(), "/me"), 1);
    EXPECT_EQ(storeRequests(), 0);
}

// The map differs from the level in its first screen: with a login it opens on the offers, not on
// the hint-offer panel.
TEST_F(StoreFlows, TheMapsStoreOpensOnTheOffersOrOnTheLoginPanelWithTheLocalShop) {
    run("scene quartiers");
    run("press StoreButton");
    run("wait 0.1");
    EXPECT_EQ(screens(), "login");
    EXPECT_TRUE(answersAccepted("press LocalShop"));
    EXPECT_TRUE(active(std::string(kStore) + "/UseMonnaie"));
    run("press QuitBoutique");
    run("press " + kQuit);
    EXPECT_EQ(screens(), "closed");

    social.logged = true;
    social.asked.clear();
    run("press StoreButton");
    // Counted before the wait, so the sync is tied to the press on the button and not to the panel
    // that shows afterwards.
    EXPECT_EQ(std::count(social.asked.begin(), social.asked.end(), "/me"), 1) << "a sync";
    run("wait 0.1");
    EXPECT_EQ(screens(), "offers");
    EXPECT_TRUE(active(kBot));
    run("press Indices5");
    EXPECT_EQ(screens(), "confirm");

    // The map's login goes on to the offers.
    run("press " + kQuit);
    // Two steps back: from the confirmation to the offers, then out of the store, which closes
    // here because the offers were its first screen.
    run("press " + kQuit);
    social.logged = false;
    run("press StoreButton");
    run("wait 0.1");
    run("press FacebookLogin");
    run("frames 3");
    EXPECT_EQ(screens(), "offers");
}

namespace {

// A drawn item's rectangle, in frame pixels.
struct Rect {
    // Left, top, right and bottom edges, with x0 <= x1 and y0 <= y1, so one rectangle lies inside
    // another when its four edges do.
    double x0, y0, x1, y1;
};
// Uses the first item drawn for the path, and gives a rectangle of zeros when nothing is drawn
// there.
Rect drawnRect(StoreTest& t, const std::string& path) {
    auto items = nlohmann::json::parse(t.run("drawn " + path))["items"];
    if (items.empty()) return {0, 0, 0, 0};
    const auto& i = items[0];
    double x = i["x"], y = i["y"], w = i["w"], h = i["h"];
    // The drawn position is the item's centre: an x of 100 with a width of 40 gives edges at 80
    // and 120.
    return {x - w / 2, y - h / 2, x + w / 2, y + h / 2};
}

}  // namespace

TEST_F(StoreFlows, TheDevicesShopNamesWhatItSellsSaysWhenDiamondsFallShortAndClosesFromInside) {
    const std::string shop = std::string(kStore) + "/UseMonnaie";
    plat::FileResources shipped;
    resources.texts["lang.fr"] = *shipped.load("lang.fr");
    struct Words {
        const char* language;
        const char* one;
        const char* ten;
        const char* price;
        const char* shortOf;
    } words[] = {{"English", "+1\u00a0hint", "+10\u00a0hints", "5\u00a0diamonds", "Not enough diamonds!"},
                 {"French", "+1\u00a0indice", "+10\u00a0indices", "5\u00a0diamants", "Pas assez de diamants !"}};
    for (const auto& w : words) {
        SCOPED_TRACE(w.language);
        platform.language = w.language;
        engine->resetWorld();
        // No diamonds at all, below the price of 5, so the press on an offer takes the warning's
        // path and never reaches the confirmation.
        secure.setInt("monnaie", 0);
        run("scene quartiers");
        run("press StoreButton");
        run("wait 0.1");
        ASSERT_TRUE(answersAccepted("press LocalShop"));
        run("frames 1");
        EXPECT_EQ(text(shop + "/Indice1/Text"), w.one);
        EXPECT_EQ(text(shop + "/Indice10/Text"), w.ten);
        EXPECT_EQ(text(shop + "/Indice1/Price"), w.price);

        // Too few diamonds: the press is answered, and nothing is noted.
        EXPECT_TRUE(answersAccepted("press " + shop + "/Indice1"));
        EXPECT_TRUE(active(shop + "/Warning"));
        run("frames 1");
        EXPECT_EQ(text(shop + "/Warning/Text"), w.shortOf);
        EXPECT_FALSE(active(shop + "/ValidScreen"));
        run("wait 1.05");
        EXPECT_FALSE(active(shop + "/Warning")) << "for one second";

        // One way out, inside the panel: the store's own close is not drawn over it.
        EXPECT_NE(run("press " + kQuit).find(R"("why":"not drawn")"), std::string::npos);
        const Rect panel = drawnRect(*this, shop), close = drawnRect(*this, shop + "/QuitBoutique");
        EXPECT_TRUE(close.x0 >= panel.x0 && close.x1 <= panel.x1 && close.y0 >= panel.y0 && close.y1 <= panel.y1);
        EXPECT_EQ(text(shop + "/QuitBoutique/Text"), std::string(w.language) == "English" ? "Close" : "Fermer");
        run("press " + shop + "/QuitBoutique");
        EXPECT_FALSE(active(shop));
        // Escape closes the shop alone, as its close does.
        ASSERT_TRUE(answersAccepted("press LocalShop"));
        EXPECT_EQ(run("key Escape"), R"({"handled":true,"key":"Escape"})");
        EXPECT_FALSE(active(shop));
        EXPECT_EQ(screens(), "login");
        EXPECT_TRUE(answersAccepted("press " + kQuit)) << "back on the login panel, the store's close is there again";
    }
}

// SwipeTouch is a second component on the store object that drives the same panels. Its steps run
// in one sequence, each starting from the screens the one before left open.
TEST_F(StoreFlows, TheInGamePanelWalksTheSameScreensAndSendsThroughTheSameServerSide) {
    const std::string page0 = kBase + "/ScrollView/Content/0", page1 = kBase + "/ScrollView/Content/1";
    const std::string swipe = "invoke " + std::string(kStore) + " SwipeTouch.";
    loggedIn(0, 300);
    openStore();
    run("press Use_Indice_Store");
    struct Step {
        const char* op;
        std::vector<std::pair<std::string, bool>> shown;  // paths and whether each is active after
    } steps[] = {
        {"Magasin3", {{page1, true}, {page0, false}, {kUse, false}}},
        {"Magasin2", {{page0, true}, {page1, false}}},
        {"Indices5", {{kValid, true}, {kBase + "/ScrollView", false}}},
        {"NON", {{kValid, false}, {page0, true}, {page1, false}}},
        {"Magasin", {{kBase + "/ScrollView", true}, {kValid, false}}},
        {"FBCO", {{kFb, true}, {page0, false}, {kUse, false}}},
        {"Magasin4", {{kUse, true}, {kFb, false}, {page0, false}, {page1, false}}},
        {"Quit", {{kStore, false}}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.op);
        run(swipe + s.op);
        // Reads each object's own flag, which does not depend on its parents. A page can thus be
        // told apart from the view around it, even when that view is hidden.
        for (const auto& [path, on] : s.shown) EXPECT_EQ(engine->find(path)->activeSelf(), on) << path;
    }
    EXPECT_TRUE(shared::CanPlay());

    // Quit on the level screen with a page open goes back to the hint-offer panel.
    run(swipe + "Magasin2");
    run(swipe + "Quit");
    EXPECT_TRUE(engine->find(kUse)->activeSelf());
    EXPECT_TRUE(engine->find(kStore)->activeSelf());

    run(swipe + "Indices20");
    EXPECT_EQ(text(kValid + "/Valid_Text"), "20 hints for 240 diamonds?");
    http.replies[exchangeUrl("240", "20")] = {200, proto::writeExchangeAnswer(20, 60), ""};
    run(swipe + "ValidIndice");
    // Checked before any frame, so the pages are put away by the press. The answer then brings 0 +
    // 20 = 20 hints and 300 - 240 = 60 diamonds.
    EXPECT_FALSE(engine->find(page0)->activeSelf()) << "all its pages put away";
    run("frames 4");
    EXPECT_EQ(shared::IndiceStat(), 20) << "the answer shows through the store controller";
    EXPECT_EQ(shared::MonnaieStat(), 60);
    EXPECT_EQ(shared::SwipeMonnaieStat(), 0) << "its own balances wait for the sync";

    social.logged = false;
    run(swipe + "UseIndiceGame");
    EXPECT_TRUE(engine->find(kFb)->activeSelf());
    // The one request is the exchange sent earlier. Without a login, asking for a hint opens the
    // login panel and adds none.
    EXPECT_EQ(storeRequests(), 1);
}

TEST_F(StoreFlows, OnTheMapHintsBoughtAreShownWithoutAStepToSpendThemOn) {
    http.replies[exchangeUrl("75", "5")] = {200, proto::writeExchangeAnswer(5, 25), ""};
    social.logged = true;
    secure.setString("FBID", kFbid);
    run("scene quartiers");
    shared::MonnaieStat = 100;
    run("press StoreButton");
    run("wait 0.1");
    run("press Indices5");
    run("press ValidIndice");
    run("frames 4");
    EXPECT_EQ(screens(), "hint");
    EXPECT_EQ(text(kUse + "/TextIndice2"), "5");
    // The button is absent from the map's panel altogether, not merely hidden, so no press or key
    // can reach it.
    EXPECT_EQ(engine->find(kUse + "/OUI"), nullptr) << "no hint is spent on the map";
    EXPECT_TRUE(answersAccepted("press Use_Indice_Store"));
    EXPECT_EQ(screens(), "offers");
    // After a purchase the hint panel has become a screen to go back to, so Quit takes two steps
    // here, where leaving the map's first offers takes one.
    run("press " + kQuit);
    EXPECT_EQ(screens(), "hint");
    run("press " + kQuit);
    EXPECT_EQ(screens(), "closed");
}

// Both requests ask the social network for the profile first and need a decimal id from it. The id
// stored on the device, still set here, is not used in its place.
TEST_F(StoreFlows, AProfileWithoutAUsableIdSendsNothingAndGoesBack) {
    struct Case {
        const char* name;
        std::optional<eng::MemorySocial::Answer> profile;  // nullopt: the graph does not answer
        bool notice;
    } cases[] = {
        {"an id that is not decimal", eng::MemorySocial::Answer{200, R"({"id":"ana","name":"Ana"})", ""}, false},
        {"no JSON object", eng::MemorySocial::Answer{200, "[]", ""}, false},
        {"no answer", std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loggedIn(3, 300);
        social.graph.clear();
        if (c.profile) social.graph["/me"] = *c.profile;
        openStore();
        // Marked after the store has opened, because its sync asks for the same unusable profile
        // and what it logs is not what this test counts.
        markLog();
        run("notices");
        run("press OUI");
        run("frames 3");
        EXPECT_EQ(screens(), "hint");
        EXPECT_EQ(logCount("Use_Indice:"), 1);
        EXPECT_EQ(notices(), c.notice ? "Vérifiez votre connection\n" : "");
        run("press Use_Indice_Store");
        run("press Indices5");
        run("press ValidIndice");
        run("frames 3");
        EXPECT_EQ(screens(), "offers") << "the exchange goes back to the offers";
        EXPECT_EQ(logCount("Convert_Monnaie_To_Indices:"), 1);
        EXPECT_EQ(storeRequests(), 0);
        EXPECT_EQ(shared::IndiceStat(), 3);
        run("press " + kQuit);
        run("press " + kQuit);
    }
}

// The exchange is held on its way while the player goes to the map. Its answer of 12 and 70
// matches 2 + 10 and 200 - 130, and only the shared balances may change.
TEST_F(StoreFlows, AnExchangeAnsweredAfterThePlayerLeftStillShowsTheNewBalances) {
    http.replies[exchangeUrl("130", "10")] = {200, proto::writeExchangeAnswer(12, 70), ""};
    loggedIn(2, 200);
    // Held before the store opens, so the profile request of the sync waits as well as that of the
    // exchange. The loop below releases them one by one, with frames in between for what each one
    // sets off.
    social.holdGraph = true;
    exchangeTen();
    run("scene quartiers");
    while (social.release("/me")) run("frames 3");
    run("frames 5");
    EXPECT_EQ(shared::IndiceStat(), 12);
    EXPECT_EQ(shared::MonnaieStat(), 70);
    EXPECT_FALSE(active("CanvasStore/Store")) << "the map's store is left alone";
}

TEST_F(StoreFlows, AScreensStoreButtonOpensTheStoreOfItsCanvas) {
    social.logged = true;
    play(1);
    auto& button = engine->create("LibraryButton");
    button.add<game::Library>();
    run("invoke LibraryButton Library.Store");
    run("wait 0.1");
    EXPECT_EQ(screens(), "hint") << "away from the map, on the hint-offer panel";
    // OpenedIn sits on the store's parent, the canvas, and keeps the name of the scene where the
    // store was opened.
    EXPECT_EQ(engine->find(kStore)->parent()->get<game::ShowStore>()->OpenedIn, "Game");
}

TEST_F(StoreFlows, TheLevelLibraryHasAStoreButtonOfItsOwn) {
    social.logged = true;
    run("scene Bibliotheque");
    EXPECT_NE(run("press CanvasStore/StoreButton").find(R"("accepted":true)"), std::string::npos);
    run("wait 0.1");
    EXPECT_EQ(screens(), "hint");
    EXPECT_EQ(engine->find(kStore)->parent()->get<game::ShowStore>()->OpenedIn, "Bibliotheque");
}

// The device's shop and its confirmation each cover what is below: under the shop the store's
// panels take no press, and under the confirmation the shop's own offers do not either.
TEST_F(StoreFlows, NothingUnderTheDevicesShopOrItsConfirmationTakesAPress) {
    const std::string shop = std::string(kStore) + "/UseMonnaie";
    // The controls a click could reach now that lie outside `panel`, but for the store's
    // blocker, which takes the presses meant for what is under the panels.
    auto outside = [&](const std::string& panel) {
        std::vector<std::string> out;
        // Kept in a named variable because the loop below walks a part of it. Looping over the
        // parsed result directly would leave the loop with a reference into a destroyed object.
        const nlohmann::json controls = nlohmann::json::parse(run("controls"));
        for (const auto& c : controls["controls"]) {
            const std::string path = c;
            // A path is inside when it begins with the panel's name and a slash, so a neighbour
            // whose name merely starts the same way counts as outside.
            if (path.rfind(panel + "/", 0) != 0 && path != "CanvasStore/Blocker") out.push_back(path);
        }
        return out;
    };
    struct Screen {
        const char* name;
        // An ASSERT inside these functions only leaves the function itself, so the loop checks
        // again that the shop is open before it goes on.
        std::function<void()> openShop;
    } screens[] = {
        {"map", [&] {
             run("scene quartiers");
             run("press StoreButton");
             run("wait 0.1");
             ASSERT_TRUE(answersAccepted("press LocalShop"));
         }},
        {"level", [&] {
             play(1);
             openStore();
             run("frames 1");
             ASSERT_TRUE(answersAccepted("press UseStoredHint")) << "no hint on the device: the shop opens";
         }},
    };
    for (const auto& s : screens) {
        SCOPED_TRACE(s.name);
        engine->resetWorld();
        // 100 diamonds make the press on an offer open the confirmation and not the warning.
        // Having no stored hint makes the level's button open the shop, where it would otherwise
        // spend one.
        secure.setInt("monnaie", 100);
        secure.setInt("indices", 0);
        s.openShop();
        run("frames 1");
        ASSERT_TRUE(active(shop));
        EXPECT_EQ(outside(shop), std::vector<std::string>{});
        const int logins = social.logins;
        EXPECT_FALSE(answersAccepted("press " + kFb + "/FacebookLogin"));
        EXPECT_EQ(social.logins, logins) << "no login starts from under the shop";

        ASSERT_TRUE(answersAccepted("press " + shop + "/Indice1"));
        ASSERT_TRUE(active(shop + "/ValidScreen"));
        EXPECT_EQ(outside(shop + "/ValidScreen"), std::vector<std::string>{});
        EXPECT_FALSE(answersAccepted("press " + shop + "/Indice10"));

        // Closed, each gives back what it covered.
        ASSERT_TRUE(answersAccepted("press " + shop + "/ValidScreen/Cancel"));
        EXPECT_TRUE(answersAccepted("press " + shop + "/Indice10"));
        // The press just before, which shows that the offers work again, has opened the
        // confirmation a second time. It must be closed before the shop's own close can be
        // reached.
        ASSERT_TRUE(answersAccepted("press " + shop + "/ValidScreen/Cancel"));
        ASSERT_TRUE(answersAccepted("press " + shop + "/QuitBoutique"));
        EXPECT_NE(run("controls").find(kFb + "/FacebookLogin"), std::string::npos);
    }
}
