// A store that cannot keep what is written: the player is told once per run, in the
// device's language, and the simulator's set says the write was not kept.
#include "platform/file_resources.h"
#include "support/sim_test.h"

namespace {

// Runs on the shipped resources, because the notice is compared with its real text in both
// languages.
struct Unsaved : test::SimTest {
    plat::FileResources shipped;
    void SetUp() override {
        served = &shipped;
        SimTest::SetUp();
    }
    // Counts exact matches, so a notice in the wrong language counts as none.
    int noticesOf(const std::string& text) {
        int n = 0;
        for (const auto& notice : platform.notices) n += notice == text ? 1 : 0;
        return n;
    }
};

const char* kEnglish = "Progress cannot be saved on this computer: what you win now will be lost when the game closes.";
const char* kFrench =
    "La progression ne peut pas être enregistrée sur cet ordinateur : ce que tu gagnes maintenant sera perdu à la "
    "fermeture du jeu.";

}  // namespace

TEST_F(Unsaved, AStoreThatCannotKeepItsValuesIsToldOncePerRunInTheDevicesLanguage) {
    // One failing store is enough for the notice, and two failing together must still give a
    // single one.
    struct Case {
        const char* language;
        bool plainFails, secureFails;
        const char* notice;  // nullptr: none
    } cases[] = {
        {"English", true, false, kEnglish},
        {"French", false, true, kFrench},
        {"French", true, true, kFrench},
        {"English", false, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.plainFails ? " plain" : "") + (c.secureFails ? " secure" : ""));
        platform.language = c.language;
        platform.notices.clear();
        // Starts a new run for each case. The notice comes once per run, so without this the
        // second French case could stay silent.
        engine->resetWorld();
        plain.failWrites = c.plainFails;
        secure.failWrites = c.secureFails;
        run("boot");
        run("wait 2.5");  // the start-up screen writes the first progress record
        bool failed = false;
        // The command reports whether its own store kept the value, so each store is checked apart
        // from the other.
        simulator->execute("set plain CurrentLevel text 4", failed);
        EXPECT_EQ(failed, c.plainFails);
        simulator->execute("set secure monnaie int 3", failed);
        EXPECT_EQ(failed, c.secureFails);
        run("frames 3");
        EXPECT_EQ(plain.getString("CurrentLevel"), "4") << "the value still reads back this run";
        if (c.notice) {
            // With the plain store failing, the first record and CurrentLevel are both lost, yet
            // only one notice may appear.
            EXPECT_EQ(noticesOf(c.notice), 1);
        } else {
            EXPECT_EQ(noticesOf(kEnglish) + noticesOf(kFrench), 0);
        }
        plain.failWrites = secure.failWrites = false;
    }
}
