// The label components: the overlay panels' texts, the retry font rule, the quit
// panel's two wordings, and the store labels.
#include "shipped_tables.h"

#include "screens/level_flow.h"
#include "settings/labels.h"
#include "settings/lang.h"
#include "scene_base/values.h"

using test::Texts;

namespace {

// The path must name an object that holds a Text, since neither lookup is checked before it is
// dereferenced. That is why each test loads its scene before asking.
std::string textAt(eng::Engine& e, const std::string& path) { return e.find(path)->get<eng::Text>()->text; }
int sizeAt(eng::Engine& e, const std::string& path) { return e.find(path)->get<eng::Text>()->fontSize; }

}  // namespace

// The retry label's size is 58 when the French table supplies it and 70, the label's own,
// otherwise. English gets 70 without a complaint, while "big" and "-4" are refused, fall back to
// 70 and must be named in the log.
TEST_F(Texts, ThePanelsSpeakTheDevicesLanguageAndFrenchSizesTheRetryLabel) {
    struct Case {
        const char* language;
        const char* fontSize;  // replaces "game.font.size" in the French table; nullptr keeps it
        const char* yes;
        const char* retry;
        int retrySize;
        bool complains;
    } cases[] = {
        {"French", nullptr, "Oui", "Réessayer", 58, false},
        {"English", nullptr, "Yes", "Try again", 70, false},
        {"French", "big", "Oui", "Réessayer", 70, true},
        {"French", "-4", "Oui", "Réessayer", 70, true},
    };
    // Each case edits the French table in place, so the shipped text is kept aside and put back
    // first. Without that, the "-4" case would find "big" where it searches for "58".
    const std::string shippedFrench = resources.texts["lang.fr"];
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + (c.fontSize ? c.fontSize : ""));
        resources.texts["lang.fr"] = shippedFrench;
        if (c.fontSize) {
            auto& t = resources.texts["lang.fr"];
            auto at = t.find(R"("game.font.size", "58")");
            ASSERT_NE(at, std::string::npos);
            // 22 is the length of the matched text: 16 for the quoted key, 2 for the comma and
            // space, 4 for the quoted 58. A change to the pattern has to change this count too.
            t.replace(at, 22, std::string(R"("game.font.size", ")") + c.fontSize + "\"");
        }
        // The run starts after the table is edited, so the panels are built from the edited text.
        newRun(c.language);
        play(1);
        EXPECT_EQ(textAt(*engine, "CanvasQuit/Image/Confirm/Text"), c.yes);
        EXPECT_EQ(textAt(*engine, "CanvasQuit/GameOver/ButtonRetry/Text"), c.retry);
        EXPECT_EQ(sizeAt(*engine, "CanvasQuit/GameOver/ButtonRetry/Text"), c.retrySize);
        // These three texts only have to be filled in; their wording is left free to change.
        EXPECT_FALSE(textAt(*engine, "CanvasQuit/Image/Cancel/Text").empty());
        EXPECT_FALSE(textAt(*engine, "CanvasQuit/GameOver/Text").empty());
        EXPECT_FALSE(textAt(*engine, "CanvasQuit/GameWin/Bot/ButtonNextLvl/Text").empty());
        bool complained = false;
        for (const auto& l : engine->log().take()) complained = complained || l.find("game.font.size") != std::string::npos;
        EXPECT_EQ(complained, c.complains);
    }
}

// The French size must not overwrite the label's memory of its own: going 58, 70, 58 fails if the
// rule keeps only the last size applied. No frame runs between a switch and its checks, so
// SetLanguage has to update the label itself.
TEST_F(Texts, AChangeOfLanguageGivesTheRetryLabelItsLanguagesSizeAgain) {
    newRun("French");
    play(1);
    const std::string retry = "CanvasQuit/GameOver/ButtonRetry/Text";
    ASSERT_EQ(sizeAt(*engine, retry), 58);
    ASSERT_TRUE(game::Lang::SetLanguage(*engine, "en"));
    EXPECT_EQ(textAt(*engine, retry), "Try again");
    EXPECT_EQ(sizeAt(*engine, retry), 70) << "the label's own size, as an English build gives it";
    ASSERT_TRUE(game::Lang::SetLanguage(*engine, "fr"));
    EXPECT_EQ(textAt(*engine, retry), "Réessayer");
    EXPECT_EQ(sizeAt(*engine, retry), 58);
}

// Either flag alone is enough for the restart wording at size 50; only with both down does the
// quit wording return at size 80.
TEST_F(Texts, TheQuitQuestionFollowsThePanelsModeWhileItIsShown) {
    struct Case {
        const char* language;
        bool restartRequested;
        bool reloading;
        const char* text;
        int size;
    } cases[] = {
        {"English", false, false, "Quit this level?", 80},
        {"English", true, false, "Restart this level?", 50},
        {"English", false, true, "Restart this level?", 50},
        {"English", false, false, "Quit this level?", 80},
        {"French", true, true, "Recommencer le niveau\u00a0?", 50},
        {"French", false, false, "Quitter le niveau\u00a0?", 80},
    };
    std::string language;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.restartRequested ? " restart" : "") + (c.reloading ? " reload" : ""));
        // A new run starts only when the language changes, so the four English cases share one
        // open panel. The fourth therefore shows the text and size going back from restart to
        // quit, not just being right when first built.
        if (language != c.language) {
            newRun(language = c.language);
            play(1);
            run("press Canvas/ButtonQuit");
        }
        shared::RestartRequested = c.restartRequested;
        game::DontDestroy::Reload_En_Cours = c.reloading;
        // The flags are plain shared values, and the label picks them up during this frame.
        frame();
        EXPECT_EQ(textAt(*engine, "CanvasQuit/Image/Text"), c.text);
        EXPECT_EQ(sizeAt(*engine, "CanvasQuit/Image/Text"), c.size);
    }
}

TEST_F(Texts, TheStoreLabelsTakeTheirTextsAndTheClosingPanelsASecondLater) {
    engine->registerScene("StorePanels", [](eng::Engine& e) {
        e.create("Diamonds").add<eng::Text>().text = "?";
        e.find("Diamonds")->add<game::Dia>();
        e.create("Hints").add<eng::Text>().text = "?";
        e.find("Hints")->add<game::Ind>();
        auto& panel = e.create("EndPanel");
        auto& end = panel.add<game::End>();
        // The addresses of End's four object fields, in the same order as the names below, let one
        // loop create each child and link it to its field.
        eng::GameObject** slots[] = {&end.Yes, &end.Facebook, &end.UseIndice, &end.Store};
        const char* names[] = {"Yes", "Facebook", "UseIndice", "Store"};
        for (int i = 0; i < 4; ++i) {
            *slots[i] = &e.create(names[i], &panel);
            (*slots[i])->add<eng::Text>().text = "?";
        }
    });
    newRun("French");
    run("scene StorePanels");
    EXPECT_EQ(textAt(*engine, "Diamonds"), "Diamants");
    EXPECT_EQ(textAt(*engine, "Hints"), "Indices");
    // The two waits straddle the one-second delay: at 0.95 s the panel still shows its "?"
    // placeholder, and at 1.05 s the texts are in.
    run("wait 0.95");
    EXPECT_EQ(textAt(*engine, "EndPanel/Store"), "?");
    run("wait 0.1");
    EXPECT_EQ(textAt(*engine, "EndPanel/Yes"), "Oui");
    EXPECT_EQ(textAt(*engine, "EndPanel/Store"), "Boutique");
    EXPECT_NE(textAt(*engine, "EndPanel/Facebook"), "?");
    EXPECT_NE(textAt(*engine, "EndPanel/UseIndice"), "?");
}

// In English both keys read "Play", so looking the new text up by the old one could give "Jouer",
// the text of game.a. Only a label that remembers its key reaches "Joue".
TEST_F(Texts, AKeyLabelTakesItsOwnKeysTextWhenTheLanguageChangesEvenWhereTwoKeysShareATextInTheOldOne) {
    resources.texts["lang.en"] = R"([["game.a","Play"],["game.b","Play"]])";
    resources.texts["lang.fr"] = R"([["game.a","Jouer"],["game.b","Joue"]])";
    newRun("English");
    auto& label = engine->create("Label");
    label.add<eng::Text>();
    label.add<game::KeyLabel>("game.b");
    frame();
    ASSERT_EQ(label.get<eng::Text>()->text, "Play");
    ASSERT_TRUE(game::Lang::SetLanguage(*engine, "fr"));
    frame();
    EXPECT_EQ(label.get<eng::Text>()->text, "Joue");
}
