// The settings menu, its policy pages, the rating link and short notices.
#include "shipped_tables.h"

#include "app/scenes.h"
#include "settings/lang.h"
#include "settings/language_choice.h"
#include "settings/rate_app.h"
#include "settings/settings_menu.h"
#include "settings/toast_show.h"

#include <map>

using test::Texts;

namespace {

// A stand-in level screen: the persistent canvas with the settings menu, a settings
// button, a rating button and a notice object.
void buildLevels(eng::Engine& e) {
    auto& canvas = e.create("CanvasQuitLevel");
    canvas.setTag("CanvasQuitLevel");
    auto& menu = canvas.add<game::Confidentiality>();
    menu.Setting_Menu = &e.create("SettingMenu", &canvas);
    // The panel starts hidden, so a test that finds it active knows the button opened it.
    menu.Setting_Menu->setActive(false);
    e.create("SettingsButton").add<game::Setting_Button>();
    e.create("Rate").add<game::RateApp>();
    auto& toast = e.create("Toast");
    toast.add<game::ToastShow>();
    e.create("Soon").add<game::A_Venir_Toast>().Toast = &toast;
    // This one is left without a Toast on purpose, to exercise the path where the notice has to be
    // shown directly.
    e.create("SoonAlone").add<game::A_Venir_Toast>();
}

struct Menu : Texts {
    void SetUp() override {
        Texts::SetUp();
        engine->registerScene("Levels", buildLevels);
    }
    void open(const std::string& language) {
        newRun(language);
        run("scene Levels");
        // Cases in one test share the same platform, so its records are emptied here. The checks
        // can then compare the whole list with what a single case produced.
        platform.opened.clear();
        platform.notices.clear();
    }
};

}  // namespace

TEST_F(Menu, TheSettingsButtonOpensTheMenuOfItsScreensCanvas) {
    open("English");
    // This pointer is good only while the canvas lives; it is not used again after the destroy
    // below.
    auto* panel = engine->find("CanvasQuitLevel/SettingMenu");
    run("invoke SettingsButton Setting_Button.Open_Settinggs_Conf");
    EXPECT_TRUE(panel->activeSelf());
    run("invoke CanvasQuitLevel Confidentiality.UnSet_Setting_Menu");
    EXPECT_FALSE(panel->activeSelf());

    // With the canvas gone there is no menu to open. The frame lets the destruction complete
    // before the button searches, and the press must then end in a log line that names the object
    // it wanted.
    engine->destroy(*engine->find("CanvasQuitLevel"));
    frame();
    run("invoke SettingsButton Setting_Button.Open_Settinggs_Conf");
    EXPECT_EQ(engine->log().take().back(),
              "Setting_Button: no settings menu on the \"CanvasQuitLevel\" object of this screen");
}

// The page's path is appended to the configured site, and a trailing slash on the site does not
// double the one in the path. Plain http with a port is accepted. An empty site, another scheme, a
// query, a user part, a space or a missing host is refused, and the player gets a notice instead
// of a page.
TEST_F(Menu, PolicyPagesOpenOnlyOnAPlainWebAddressOfTheMakersSite) {
    struct Case {
        const char* site;
        const char* op;
        const char* url;  // nullptr: nothing is opened and a notice says so
    } cases[] = {
        {"https://makers.example", "OpenUrl_Conf", "https://makers.example/Prisma_Loop/privacy_policy.html"},
        {"https://makers.example/", "OpenURL_TC", "https://makers.example/Prisma_Loop/terms_and_conditions.html"},
        {"http://127.0.0.1:8480", "OpenUrl_Conf", "http://127.0.0.1:8480/Prisma_Loop/privacy_policy.html"},
        {"", "OpenUrl_Conf", nullptr},
        {"javascript:alert(1)", "OpenUrl_Conf", nullptr},
        {"file:///etc", "OpenURL_TC", nullptr},
        {"https://makers.example/go?to=", "OpenURL_TC", nullptr},
        {"https://user@makers.example", "OpenUrl_Conf", nullptr},
        {"https://makers.example evil", "OpenUrl_Conf", nullptr},
        {"https://", "OpenUrl_Conf", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        open("English");
        // The setting changes after the screen has loaded, so the address must be read when the
        // operation runs, not when the menu is built.
        settings.values["makers_site"] = c.site;
        run(std::string("invoke CanvasQuitLevel Confidentiality.") + c.op);
        if (c.url) {
            // Comparing the whole list also proves that the page was opened once and nothing else
            // was.
            EXPECT_EQ(platform.opened, std::vector<std::string>{c.url});
            EXPECT_TRUE(platform.notices.empty());
        } else {
            EXPECT_TRUE(platform.opened.empty());
            EXPECT_EQ(platform.notices, std::vector<std::string>{"This link can't be opened on this device."});
        }
    }
}

// The rating button hands the platform a store address, and only a refusal by the platform
// produces a notice, in the language of the run.
TEST_F(Menu, TheRatingLinkGoesToTheStoreOrSaysItCannot) {
    struct Case {
        const char* language;
        bool canOpen;
        const char* notice;  // nullptr: none
    } cases[] = {
        {"English", true, nullptr},
        {"English", false, "This link can't be opened on this device."},
        {"French", false, "Ce lien ne peut pas s'ouvrir sur cet appareil."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.canOpen ? " with a store" : " without a store"));
        open(c.language);
        platform.canOpen = c.canOpen;
        run("invoke Rate RateApp.Rate_App_Button");
        if (c.canOpen) {
            EXPECT_EQ(platform.opened, std::vector<std::string>{"market://details?id=fr.MoriboGames.PrismaLoop"});
        }
        // An empty list is expected when the store opens, so a notice shown alongside a successful
        // opening would fail here.
        EXPECT_EQ(platform.notices, c.notice ? std::vector<std::string>{c.notice} : std::vector<std::string>{});
    }
}

TEST_F(Menu, NoticesReachThePlayerThroughTheNoticeComponent) {
    open("English");
    // Everything after the operation's name is its argument, spaces and accents included.
    run("invoke Toast ToastShow.MyShowToastMethod Vérifiez votre connection");
    run("invoke Soon A_Venir_Toast.Clic_Button_A_Venir");
    // The text is kept on the Toast object itself, which shows that the first button went through
    // its ToastShow and not straight to the platform.
    EXPECT_EQ(engine->find("Toast")->get<game::ToastShow>()->toastString, "Fonctionnalité à venir");
    // Without a Toast the player still gets the same notice, so the list below holds that text
    // twice, and the detour is logged.
    run("invoke SoonAlone A_Venir_Toast.Clic_Button_A_Venir");
    EXPECT_EQ(platform.notices,
              (std::vector<std::string>{"Vérifiez votre connection", "Fonctionnalité à venir", "Fonctionnalité à venir"}));
    EXPECT_EQ(engine->log().take().back(), "A_Venir_Toast: its Toast object has no ToastShow; the notice is shown directly");
}

namespace {

// The real level selection with its settings menu open, on a device set to `device`.
struct LanguageSwitch : Texts {
    // Starts a run and goes as far as the open settings menu. The plain store is carried over from
    // one run to the next, so a language chosen earlier in the test still applies, whatever device
    // is named here.
    void openMenu(const std::string& device) {
        newRun(device);
        app::registerGameScenes(*engine);
        plain.setString("AvancementTest", R"({"Data":[5,0,0,0,0,0,0,0]})");
        run("scene LevelSelection");
        run("wait 1.5");
        run("press ButtonGestion/Settings");
        run("frames 1");
    }
    // Every text of the loaded scenes, by object path.
    std::map<std::string, std::string> texts() {
        std::map<std::string, std::string> all;
        engine->forEachObject([&](eng::GameObject& o) {
            // Objects already marked for destruction are skipped: they may still be visited until
            // they are removed, and would add paths the other screen lacks.
            if (auto* t = o.get<eng::Text>(); t && !o.pendingDestroy()) all[o.path()] = t->text;
        });
        return all;
    }
    void expectSame(const std::map<std::string, std::string>& got, const std::map<std::string, std::string>& want) {
        // Equal sizes together with every wanted path being found mean that the two screens have
        // the same set of paths. A path missing from the first map makes at() throw, which also
        // fails the test.
        ASSERT_EQ(got.size(), want.size());
        for (const auto& [path, text] : want) EXPECT_EQ(got.at(path), text) << path;
    }
    // The chosen option is drawn fully opaque and the others at kOtherChoice, so the alpha tells
    // which choice the menu shows.
    float alpha(const char* option) {
        return engine->find(std::string("CanvasQuitLevel/SettingMenu/Language/") + option)->get<eng::Image>()->color.a;
    }
};

}  // namespace

TEST_F(LanguageSwitch, AChoiceIsKeptAndRetranslatesEveryTextOfTheOpenScreenAtOnce) {
    // Both languages are recorded before any choice is stored, so each device shows its own.
    // English comes last because the screen left open is the one switched below.
    openMenu("French");
    const auto french = texts();
    openMenu("English");
    const auto english = texts();
    // If the two tables gave the same texts, the comparisons below would pass without any
    // translation, so one text known to differ is checked first.
    ASSERT_NE(french.at("CanvasQuitLevel/SettingMenu/Privacy/Text"), english.at("CanvasQuitLevel/SettingMenu/Privacy/Text"));
    EXPECT_EQ(alpha("System"), 1.f) << "the device's language until a choice is made";
    EXPECT_EQ(alpha("French"), game::LanguageChoice::kOtherChoice);

    run("press CanvasQuitLevel/SettingMenu/Language/French");
    expectSame(texts(), french);
    EXPECT_EQ(plain.getString("Language"), "fr");
    EXPECT_EQ(alpha("French"), 1.f);
    EXPECT_EQ(alpha("System"), game::LanguageChoice::kOtherChoice);
    EXPECT_TRUE(engine->find("CanvasQuitLevel/SettingMenu")->activeSelf()) << "the menu stays open";

    // Kept for the next start, whatever the device says.
    openMenu("English");
    expectSame(texts(), french);
    // Going back to the device's language stores "system", not the language it resolves to, so a
    // later change of the device's language would still be followed.
    run("press CanvasQuitLevel/SettingMenu/Language/System");
    expectSame(texts(), english);
    EXPECT_EQ(plain.getString("Language"), "system");
    // The texts stay the same as under System on this device, but the stored value now pins
    // English.
    run("press CanvasQuitLevel/SettingMenu/Language/English");
    expectSame(texts(), english);
    EXPECT_EQ(plain.getString("Language"), "en");
}

// Two unusual stores: one holding a language the game lacks, and one that refuses writes.
TEST_F(LanguageSwitch, AnUnknownStoredChoiceIsTheDevicesLanguageAndOneTheStoreCannotKeepHoldsForTheRun) {
    // The value is written before the run starts, as if left by an earlier one.
    plain.setString("Language", "de");
    newRun("French");
    EXPECT_EQ(game::Lang::Choice(*engine), "system");
    EXPECT_EQ(game::Lang::Get(*engine, "game.language"), "fr");
    // An unsupported language is refused before anything is written, which is why the old stored
    // value is still in place.
    EXPECT_FALSE(game::Lang::SetLanguage(*engine, "de"));
    EXPECT_EQ(plain.getString("Language"), "de") << "nothing stored";

    // A failed write does not undo the switch: the call still succeeds and the texts change,
    // though the choice cannot outlast the run.
    plain.failWrites = true;
    EXPECT_TRUE(game::Lang::SetLanguage(*engine, "en"));
    EXPECT_EQ(game::Lang::Get(*engine, "game.language"), "en");
}
