// The two-player menus: the names screen's launch and the buttons' routes and debounce.
#include "twoplayer_fixture.h"

#include "twoplayer/multi_buttons.h"
#include "twoplayer/multi_values.h"
#include "twoplayer/twoplayer_scenes.h"

#include "engine/primitives.h"

#include <nlohmann/json.hpp>

using test::TwoPlayerFixture;

namespace {

// Drives the two-player menus as a player would: a test opens a scene, sends text commands such as
// press or type through run, then checks the active scene, the stored names, object fields or the
// platform's notices. The stores and the platform belong to the fixture and outlast a restart, so
// texts and language are set first and restart begins a run on them. Loads that wait are followed
// with runUntilScene and a time limit. One test builds its own engine on the same services to
// leave a scene out.
TEST_F(TwoPlayerFixture, PlayNeedsTwoNamesThatAreNotBlank) {
    const struct {
        const char* one;
        const char* two;
        bool launches;
        const char* storedOne;
        const char* storedTwo;
    } cases[] = {
        {"", "Bob", false, "", ""},
        {"Alice", "", false, "", ""},
        {"   ", "Bob", false, "", ""},
        {"Alice", " \t ", false, "", ""},
        {"Alice", "\xC2\xA0", false, "", ""},  // a no-break space is no name either
        {"  Alice ", " Bob", true, "Alice", "Bob"},
        {"Sam", "Sam", true, "Sam", "Sam"},  // the same name twice is allowed
        {"Zoë 🎨", "Ørjan", true, "Zoë 🎨", "Ørjan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.one) + " / " + c.two);
        names(c.one, c.two);
        run("press LaunchGame");
        run("frames 1");
        EXPECT_EQ(engine->activeScene(), c.launches ? "Local_Game" : "MultiLocalMenu");
        // LaunchGame writes after both trimmed names pass, so a refusal stores neither: with
        // "Alice" and a blank second name, Player1 is still the "" set when the screen started.
        EXPECT_EQ(plain.getString("Player1"), c.storedOne);
        EXPECT_EQ(plain.getString("Player2"), c.storedTwo);
    }
}

// A refused Play says why, on the screen, and shakes the field that lacks its name; the
// line goes once both names are there.
TEST_F(TwoPlayerFixture, PlayWithoutBothNamesSaysSoAndShakesTheEmptyField) {
    resources.texts["lang.en"] = R"([["game.multi.needname", "Type a name for each player"]])";
    platform.language = "English";
    restart();
    names("", "Bob");
    EXPECT_FALSE(active("NameMissing")) << "nothing to say before Play";
    run("press LaunchGame");
    ASSERT_EQ(engine->activeScene(), "MultiLocalMenu");
    ASSERT_TRUE(active("NameMissing"));
    const std::string said = nlohmann::json::parse(run("object NameMissing"))["text"].get<std::string>();
    EXPECT_EQ(said, "Type a name for each player");
    auto shakenAt = [&](const char* field) { return engine->find(field)->get<eng::Feedback>()->shakenAt; };
    // The shake is stamped with the engine time of the press; the tolerance allows for time
    // passing before this read.
    EXPECT_NEAR(shakenAt("Player1"), engine->time().time, 0.05);
    // A negative time means the field has not been shaken.
    EXPECT_LT(shakenAt("Player2"), 0) << "the field with a name stays still";
    run("type Player1 Alice");
    // LaunchGameLocal::update hides the line, not the typing itself, so a frame must run before
    // the check.
    run("frames 1");
    EXPECT_FALSE(active("NameMissing"));
    run("press LaunchGame");
    EXPECT_EQ(engine->activeScene(), "Local_Game");
}

TEST_F(TwoPlayerFixture, EachVisitToTheNamesScreenEmptiesTheStoredNames) {
    startGame("Alice", "Bob");
    EXPECT_EQ(plain.getString("Player1"), "Alice");
    run("scene MultiLocalMenu");
    EXPECT_EQ(plain.getString("Player1"), "");
    EXPECT_EQ(plain.getString("Player2"), "");
    // Written straight to the store without a launch, so it takes the names screen's own start to
    // empty it.
    plain.setString("Player1", "Left over");
    run("scene MultiMain");
    run("scene MultiLocalMenu");
    EXPECT_EQ(plain.getString("Player1"), "") << "emptied even when no game followed";
}

TEST_F(TwoPlayerFixture, TheChapterMapOpensTheTwoPlayerMenu) {
    run("scene quartiers");
    run("frames 1");
    run("press MultiPlayer");
    EXPECT_TRUE(runUntilScene("MultiMain", 1));
    EXPECT_TRUE(platform.notices.empty());
}

TEST_F(TwoPlayerFixture, MenuButtonsWaitForTheirPressAndTakeNoSecondPress) {
    const struct {
        const char* scene;
        const char* button;
        const char* leadsTo;
        // Seconds between press and load: kPressWait for the first two rows, kBackWait for the
        // last. Changing either constant means changing its rows.
        double wait;
    } cases[] = {
        {"MultiMain", "LocalButton", "MultiLocalMenu", 1.0},
        {"MultiLocalMenu", "QuitLocalMenu", "MultiMain", 1.0},
        {"MultiMain", "QuitMultiMain", "quartiers", 0.4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        run(std::string("scene ") + c.scene);
        EXPECT_EQ(run(std::string("press ") + c.button), std::string(R"({"accepted":true,"pressed":")") + c.button + "\"}");
        // The handler lowers CanClick before it starts the waiting sequence, so it already reads
        // false here.
        EXPECT_EQ(fieldOf("Buttons", "Buttons.CanClick"), "false");
        // Stops 0.1 s short of the load, at 0.9 s or 0.3 s. The 0.3 s limit below then covers the
        // remaining 0.1 s and the background load.
        run("wait " + std::to_string(c.wait - 0.1));
        run(std::string("press ") + c.button);  // during the wait: nothing more happens
        EXPECT_EQ(engine->activeScene(), c.scene) << "the load waits for the press animation";
        EXPECT_TRUE(runUntilScene(c.leadsTo, 0.3));
        EXPECT_EQ(engine->activeScene(), c.leadsTo);
        run("frames 10");
        EXPECT_EQ(engine->activeScene(), c.leadsTo) << "the second press started no second load";
    }
}

TEST_F(TwoPlayerFixture, EscapeIsEachScreensWayBack) {
    const struct {
        const char* scene;
        const char* leadsTo;
    } cases[] = {{"MultiLocalMenu", "MultiMain"}, {"MultiMain", "quartiers"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        run(std::string("scene ") + c.scene);
        EXPECT_EQ(run("key Escape"), R"({"handled":true,"key":"Escape"})");
        // The limit exceeds the longer button wait, 1.0 s, and leaves some time for the load.
        EXPECT_TRUE(runUntilScene(c.leadsTo, 1.2));
    }
    // In the game, Escape asks whether to leave, and Escape again closes the question.
    startGame();
    // Recommencer ignores a request while play is stopped; startGame has already run until the
    // grid takes taps, so the question can open.
    run("key Escape");
    run("wait 0.5");
    EXPECT_NE(run("object CanvasQuit/Image").find(R"("anim":"QuitScreen")"), std::string::npos);
    run("key Escape");
    EXPECT_NE(run("object CanvasQuit/Image").find(R"("anim":"UnQuitScreen")"), std::string::npos);
    // Closing the question must also give play back, or the grid would stay locked after Escape.
    EXPECT_TRUE(multi::CanPlay());
}

TEST_F(TwoPlayerFixture, TheChallengeOpensTheFriendsScreen) {
    run("scene MultiMain");
    run("press Defier_Button");
    run("frames 1");
    // With FBPlayers registered, Defier_Button loads it directly, without the press wait of the
    // other buttons, so one frame is enough.
    EXPECT_EQ(engine->activeScene(), "FBPlayers");
    EXPECT_TRUE(platform.notices.empty());
}

TEST_F(TwoPlayerFixture, TheChallengeSaysItIsComingInABuildWithoutTheFriendsScreen) {
    eng::Services s;
    s.plain = &plain;
    s.secure = &secure;
    s.resources = &resources;
    s.platform = &platform;
    eng::Engine alone(s);
    // Registering MultiMain alone makes hasScene("FBPlayers") false, which sends Defier_Button to
    // its notice. The services are the fixture's, so the notice lands in platform.notices.
    alone.registerScene("MultiMain", game::buildMultiMain);
    ASSERT_TRUE(alone.loadSceneNow("MultiMain"));
    alone.runFrame(1.0 / 60);
    alone.find("Buttons")->get<game::multiplayer::Buttons>()->Defier_Button();
    alone.runFrame(1.0 / 60);
    // Comparing the whole list also proves that the notice was shown once.
    EXPECT_EQ(platform.notices, std::vector<std::string>{"Fonctionnalité à venir"});
    EXPECT_EQ(alone.activeScene(), "MultiMain");
}

TEST_F(TwoPlayerFixture, TheComputerChoiceFillsPlayerTwoWithItsLocalisedName) {
    const struct {
        const char* lang;
        // "Computer" is also the fallback for a missing text, so the French row is the one that
        // shows the name comes from the language table.
        const char* name;
    } cases[] = {{"lang.fr", "Ordinateur"}, {"lang.en", "Computer"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        resources.texts["lang.fr"] = R"([["game.multi.computer", "Ordinateur"]])";
        resources.texts["lang.en"] = R"([["game.multi.computer", "Computer"]])";
        platform.language = std::string(c.lang) == "lang.fr" ? "French" : "English";
        restart();
        names("Alice", "");
        // The press is a toggle on a process-wide value. The names screen's start sets it back to
        // false, so in the second row too this press turns the computer on.
        run("press VsComputer");
        EXPECT_EQ(fieldOf("Player2", "TextInput.text"), c.name);
        EXPECT_TRUE(multi::VsComputer());
        run("press LaunchGame");
        EXPECT_EQ(engine->activeScene(), "Local_Game");
        // The launch stores the computer's name from the field, just as it does a typed one.
        EXPECT_EQ(plain.getString("Player2"), c.name);
    }
}

}  // namespace
