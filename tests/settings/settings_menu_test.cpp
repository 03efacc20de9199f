// The settings menu, its policy pages, the rating link and short notices.
#include "shipped_tables.h"

#include "settings/rate_app.h"
#include "settings/settings_menu.h"
#include "settings/toast_show.h"

using test::Texts;

namespace {

// A stand-in level screen: the persistent canvas with the settings menu, a settings
// button, a rating button and a notice object.
void buildLevels(eng::Engine& e) {
    // The name and the tag are the same string, so the canvas can be found by either.
    auto& canvas = e.create("CanvasQuitLevel");
    canvas.setTag("CanvasQuitLevel");
    auto& menu = canvas.add<game::Confidentiality>();
    menu.Setting_Menu = &e.create("SettingMenu", &canvas);
    // Hidden at first, so that opening the menu is a change the test can see.
    menu.Setting_Menu->setActive(false);
    e.create("SettingsButton").add<game::Setting_Button>();
    e.create("Rate").add<game::RateApp>();
    auto& toast = e.create("Toast");
    toast.add<game::ToastShow>();
    // This button has a notice object to go through. The next one leaves Toast unset, to take the
    // path that shows the notice directly.
    e.create("Soon").add<game::A_Venir_Toast>().Toast = &toast;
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
        // Clears what starting the run and loading the scene may have recorded, since the tests
        // compare the whole lists of opened addresses and notices.
        platform.opened.clear();
        platform.notices.clear();
    }
};

}  // namespace

TEST_F(Menu, TheSettingsButtonOpensTheMenuOfItsScreensCanvas) {
    open("English");
    // The look-up finds the panel although it is inactive. The pointer is good only while the
    // canvas exists, so it is not used once the canvas is destroyed.
    auto* panel = engine->find("CanvasQuitLevel/SettingMenu");
    run("invoke SettingsButton Setting_Button.Open_Settinggs_Conf");
    EXPECT_TRUE(panel->activeSelf());
    run("invoke CanvasQuitLevel Confidentiality.UnSet_Setting_Menu");
    EXPECT_FALSE(panel->activeSelf());

    // Without its canvas the button has no menu to open; the press must then end in a log line and
    // nothing worse.
    engine->destroy(*engine->find("CanvasQuitLevel"));
    frame();
    run("invoke SettingsButton Setting_Button.Open_Settinggs_Conf");
    EXPECT_EQ(engine->log().take().back(),
              "Setting_Button: no settings menu on the \"CanvasQuitLevel\" object of this screen");
}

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
        // Set once the screen is already loaded, so the new value counts only because the
        // component reads the setting when the button is pressed.
        settings.values["makers_site"] = c.site;
        run(std::string("invoke CanvasQuitLevel Confidentiality.") + c.op);
        if (c.url) {
            // Comparing the whole list also proves that the page was opened once and nothing else
            // with it.
            EXPECT_EQ(platform.opened, std::vector<std::string>{c.url});
            EXPECT_TRUE(platform.notices.empty());
        } else {
            EXPECT_TRUE(platform.opened.empty());
            EXPECT_EQ(platform.notices, std::vector<std::string>{"This link can't be opened on this device."});
        }
    }
}

TEST_F(Menu, TheRatingLinkGoesToTheStoreOrSaysItCannot) {
    // The two rows without a store differ only in language, which shows that the notice is
    // translated too.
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
        // Without an expected notice the list must be empty, so a link that opens has to do so
        // silently.
        EXPECT_EQ(platform.notices, c.notice ? std::vector<std::string>{c.notice} : std::vector<std::string>{});
    }
}

TEST_F(Menu, NoticesReachThePlayerThroughTheNoticeComponent) {
    open("English");
    // Everything after the method's name is one argument, spaces included.
    run("invoke Toast ToastShow.MyShowToastMethod Vérifiez votre connection");
    run("invoke Soon A_Venir_Toast.Clic_Button_A_Venir");
    // The component keeps the last text it was given, which proves that Soon went through it and
    // did not show the notice directly.
    EXPECT_EQ(engine->find("Toast")->get<game::ToastShow>()->toastString, "Fonctionnalité à venir");
    run("invoke SoonAlone A_Venir_Toast.Clic_Button_A_Venir");
    // The last two notices read the same but took different paths; the log line checked next is
    // what tells them apart.
    EXPECT_EQ(platform.notices,
              (std::vector<std::string>{"Vérifiez votre connection", "Fonctionnalité à venir", "Fonctionnalité à venir"}));
    EXPECT_EQ(engine->log().take().back(), "A_Venir_Toast: its Toast object has no ToastShow; the notice is shown directly");
}
