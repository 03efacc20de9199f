// The dialogues of the level selection, driven through the simulator on the shipped
// translation tables: which dialogue plays, its layout and pace, the interludes, the
// ending, what the veil covers and the book's replay.
#include "engine/primitives.h"
#include "rules/resolve.h"
#include "scene_base/values.h"
#include "story/dialogue.h"
#include "story/inter_tuto_demo.h"
#include "support/sim_test.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

// Reads a shipped resource whole, byte for byte. A file that does not open yields an empty string,
// on which the JSON parse in table() then throws, so a wrong resource folder fails the test early
// instead of comparing empty texts.
std::string shipped(const std::string& name) {
    std::ifstream in(std::string(PRISMA_RESOURCE_DIR) + "/" + name + ".json", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The tables are JSON arrays of [key, text] pairs, not objects. emplace keeps the first text when
// a key comes twice.
std::map<std::string, std::string> table(const std::string& json) {
    std::map<std::string, std::string> out;
    for (const auto& pair : nlohmann::json::parse(json)) out.emplace(pair[0].get<std::string>(), pair[1].get<std::string>());
    return out;
}

// A record with every chapter at `p`, chapter `k` at `pk`.
std::string record(int p, int k, int pk) {
    // record(41, 1, 3) gives {"Data":[41,3,41,41,41,41,41,41]}: eight entries, indexed by scene
    // number from 0. A value is one more than the levels passed, so 1 is an untouched chapter, 11
    // is "after level 10" and 41 is a finished chapter.
    std::string s = R"({"Data":[)";
    for (int i = 0; i < 8; ++i) s += (i ? "," : "") + std::to_string(i == k ? pk : p);
    return s + "]}";
}

// Runs the level selection on the real tables. `fr` and `en` are parsed from the same strings that
// the resources hand out, so expected banners are looked up by key and a reworded line breaks no
// test here.
struct Dialogues : test::SimTest {
    std::map<std::string, std::string> fr, en;

    // The tables are put in place before the base set-up, so that whatever it loads from the
    // resources finds them.
    void SetUp() override {
        resources.texts["lang.fr"] = shipped("lang.fr");
        resources.texts["lang.en"] = shipped("lang.en");
        fr = table(resources.texts["lang.fr"]);
        en = table(resources.texts["lang.en"]);
        SimTest::SetUp();
    }
    // Opens chapter `scene`'s level selection over `data`, just after a win when `won`.
    void enter(int scene, const std::string& data, bool won) {
        // The record and the values go in before the scene command, because the dialogue is chosen
        // as the screen starts: several tests read the banner right after this call without any
        // wait. A win raises both SpritesGestion flags, and a visit without one lowers both, which
        // clears what an earlier case left behind.
        plain.setString("AvancementTest", data);
        run("value ResourcesToLoad.SceneNumber " + std::to_string(scene));
        run(std::string("value SpritesGestion.CanUnlockAnim ") + (won ? "true" : "false"));
        run(std::string("value SpritesGestion.AnimationLevelSelection ") + (won ? "true" : "false"));
        run("scene LevelSelection");
    }
    // Needs a loaded LevelSelection: the cast and the dereference are unchecked. The loops below
    // fetch it again after each enter(), because the scene is loaded anew.
    game::Dialogue& dialogue() { return *static_cast<game::Dialogue*>(engine->findComponent("Dialogue")); }
    eng::GameObject& at(const std::string& path) {
        eng::GameObject* o = engine->find(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? *o : *engine->find("Dialogue");
    }
    std::string banner() { return at("Dialogue/Bandeau/Text_Bandeau").get<eng::Text>()->text; }
    // `chapter` counts from 1 in the keys while scenes count from 0, hence the `scene + 1` in
    // callers. A key absent from the English table throws.
    std::string line(int chapter, int n) { return en.at(game::dialogueKey(chapter, n)); }
    // Taps through the dialogue showing, at a player's pace, until it has begun to leave.
    void tapThrough() {
        run("wait 2");
        for (int i = 0; i < 12 && !dialogue().End; ++i) {
            run("tap 0 0");
            run("wait 1.05");
        }
        run("tap 0 0");
    }
    // Counts the splash clips since the previous call: the tests rely on the "sounds" answer
    // emptying the list. Call it once just to discard earlier splashes before counting new ones.
    int splashes() {
        auto sounds = nlohmann::json::parse(run("sounds"))["sounds"];
        int n = 0;
        for (const auto& s : sounds) n += s["clip"].get<std::string>().starts_with("Blob") ? 1 : 0;
        return n;
    }
};

// Compares x and y but not z. The label and the object's name go into the message because a
// failure is reported at these lines, not at the caller's.
void expectAt(const eng::GameObject& o, float x, float y, const std::string& what) {
    EXPECT_NEAR(o.position().x, x, 1e-4) << what << " " << o.name();
    EXPECT_NEAR(o.position().y, y, 1e-4) << what << " " << o.name();
}

}  // namespace

// Enters each case afresh, waits until the banner has arrived, and checks every piece the choice
// decides: line, speaker's slot and portrait, places, scales and font. Rows whose line is 0 check
// the opposite, that the screen stays free of any dialogue.
TEST_F(Dialogues, TheChoiceAndTheLayoutOfEachDialogueAsTheScreenStarts) {
    // The members after `line` have defaults so that the rows without a dialogue can stop there.
    // `c` is the speaker's place, `b` the banner's and `h` the hand's, each in x and y.
    struct Case {
        const char* what;
        int scene;
        std::string data;
        bool won;
        int line;  // 0: no dialogue
        const char* slot = nullptr;
        const char* portrait = nullptr;
        float scale = 0, cx = 0, cy = 0, bx = 0, by = 0;
        const char* bannerSprite = nullptr;
        float textScale = 0, hx = 0, hy = 0;
        int fontSize = 0;
    } cases[] = {
        {"Blue Square's opening", 0, record(0, 0, 1), false, 21, "Personnage", "Renaud", 6.5f, -2.8f, 0.9f, 0, 1.4f,
         "BandeauBleu", 0.14f, 1.5f, -0.4f, 49},
        {"Sparkle Wood's opening", 1, record(41, 1, 1), false, 1, "Personnage", "PortraitSparks", 7.5f, -0.9f, 0.5f, 0,
         1.4f, "BandeauBleu", 0.14f, -1.8f, -0.4f, 40},
        {"the harbour after level 10", 5, record(41, 5, 11), true, 6, "Personnage", "PortraitSparks", 7.5f, -0.9f, 0.5f,
         0, 1.4f, "BandeauBleu", 0.14f, -1.8f, -0.4f, 40},
        {"Pumpkin Hill done", 2, record(41, 2, 41), true, 10, "Personnage2", "PortraitRem", 8.4f, -0.1f, -1.2f, 0.3f,
         -1.f, "BandeauRouge", 0.12f, -1.2f, -3.f, 60},
        {"Toffee Street's opening", 3, record(41, 3, 1), false, 1, "Personnage2", "PortraitMel", 9.f, 0.4f, -1.f, 0,
         -2.f, "BandeauBleu", 0.14f, -1.8f, -4.f, 48},
        {"a quarter of Blue Square, no win just before", 0, record(0, 0, 11), false, 0},
        {"two grids of Blue Square won", 0, record(0, 0, 3), true, 16, "Personnage", "Renaud", 6.5f, -2.8f, 0.9f, 0,
         1.4f, "BandeauBleu", 0.14f, 1.5f, -0.4f, 49},
        {"two grids of Sparkle Wood won", 1, record(41, 1, 3), true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        enter(c.scene, c.data, c.won);
        // The banner starts to arrive one second after the veil, so 1.1 s is enough for its
        // animation state to be readable below.
        run("wait 1.1");
        game::Dialogue& d = dialogue();
        EXPECT_EQ(d.Chapitre_En_Cours, c.scene + 1);
        // Waits past the 2 s after which a dialogue would accept taps, then taps: the line counter
        // still at its initial 1 shows that the tap was refused for want of a dialogue and not for
        // being early.
        if (c.line == 0) {
            EXPECT_FALSE(at("Dialogue/Voile_Bleu").activeSelf());
            run("wait 2");
            run("tap 0 0");
            EXPECT_EQ(d.Dialogue_En_Cours, 1) << "taps are never accepted";
            EXPECT_FALSE(d.CanClick);
            EXPECT_FALSE(at("Dialogue/Bandeau").activeSelf());
            continue;
        }
        EXPECT_EQ(banner(), line(c.scene + 1, c.line));
        EXPECT_EQ(d.Dialogue_En_Cours, c.line + 1);
        EXPECT_TRUE(at("Dialogue/Voile_Bleu").activeSelf());
        EXPECT_EQ(at("Dialogue/Voile_Bleu").get<eng::Animator>()->lastState(), "Voile_Bleu");
        auto& slot = at(std::string("Dialogue/Personnage_Control/") + c.slot);
        EXPECT_TRUE(slot.activeSelf());
        EXPECT_EQ(slot.get<eng::Animator>()->lastState(),
                  std::string(c.slot) == "Personnage" ? "Personnage1_Translate" : "Personnage2_Translate");
        EXPECT_EQ(slot.get<eng::Image>()->sprite, c.portrait);
        EXPECT_FLOAT_EQ(slot.localScale.x, c.scale);
        EXPECT_FLOAT_EQ(slot.localScale.y, c.scale);
        expectAt(at("Dialogue/Personnage_Control"), c.cx, c.cy, "the speaker's place");
        auto& banner = at("Dialogue/Bandeau");
        expectAt(banner, c.bx, c.by, "the banner");
        EXPECT_EQ(banner.get<eng::Image>()->sprite, c.bannerSprite);
        EXPECT_EQ(banner.get<eng::Animator>()->lastState(), "Panneau_Arrive") << "a second after the veil";
        auto& text = at("Dialogue/Bandeau/Text_Bandeau");
        EXPECT_FLOAT_EQ(text.localScale.x, c.textScale);
        EXPECT_EQ(text.get<eng::Text>()->fontSize, c.fontSize);
        // The text's box is measured before its scale, so it has to be wider than the banner by
        // the inverse of that scale. At 0.14 the box is 0.88 / 0.14, about 6.29 times the banner's
        // width; at 0.12 it is about 7.33 times.
        EXPECT_NEAR(text.size.x * c.textScale, banner.size.x * 0.88f, 1e-3) << "wrapped at the banner's width";
        expectAt(at("Dialogue/Main"), c.hx, c.hy, "the hand");
    }
}

// Plays each opening to its end and looks for the panel under Dialogue/Canvas_Base. Scenes 0 and 6
// have none; for the others the panel is followed from its arrival through its dismissal to its
// removal, with the level buttons covered meanwhile.
TEST_F(Dialogues, AnOpeningIsFollowedByItsChaptersInterludeOncePerVisit) {
    struct Case {
        int scene;
        const char* panel;
        const char* key;
    } cases[] = {{0, nullptr, nullptr},
                 {1, "InterTutoExplosif", "game.intertuto.explosif"},
                 {2, "InterTutoHalloween", "game.intertuto.citrouille"},
                 {3, "InterTutoCrunch", "game.intertuto.crunch"},
                 {4, "InterTutoIce", "game.intertuto.ice"},
                 {5, "InterTutoTwister", "game.intertuto.twister"},
                 {6, nullptr, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        enter(c.scene, record(41, c.scene, 1), false);
        tapThrough();
        run("wait 2");
        // A null panel must not reach the string concatenation, so an arbitrary name replaces it.
        // The lookup's result is not used in that case.
        eng::GameObject* shown = engine->find("Dialogue/Canvas_Base/" + std::string(c.panel ? c.panel : "InterTutoExplosif"));
        if (!c.panel) {
            EXPECT_EQ(engine->find("Dialogue/Canvas_Base")->children().size(), 0u) << "no interlude here";
            EXPECT_EQ(dialogue().Tuto_Play, 0);
            continue;
        }
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(dialogue().Inter_Tuto, shown);
        EXPECT_TRUE(dialogue().End_Print_Tuto);
        EXPECT_EQ(shown->find("Descriptif")->get<eng::Text>()->text, en.at(c.key));
        EXPECT_EQ(run("press CanvasLevels/Panel/ScrollView/Content/Levels/1").find(R"("accepted":false)") != std::string::npos, true)
            << "the interlude covers the level buttons";
        // One tap sends the panel back: its return animation is on at 0.6 s, and 1.3 s after the
        // tap the object is gone from the canvas.
        run("tap 0 0");
        run("wait 0.6");
        EXPECT_EQ(shown->get<eng::Animator>()->lastState(), "Inter_Tuto_Retour");
        run("wait 0.7");
        EXPECT_EQ(engine->find("Dialogue/Canvas_Base")->children().size(), 0u) << "removed once it has gone";
        // A further 3 s leaves time for a second interlude to turn up, which Tuto_Play at 1 rules
        // out. The press that was refused under the panel is then accepted.
        run("wait 3");
        EXPECT_EQ(dialogue().Tuto_Play, 1);
        EXPECT_EQ(engine->find("Dialogue/Canvas_Base")->children().size(), 0u) << "once per visit";
        EXPECT_NE(run("press CanvasLevels/Panel/ScrollView/Content/Levels/1").find(R"("accepted":true)"), std::string::npos);
    }
}

TEST_F(Dialogues, TheInterludeTextIsInTheDevicesLanguage) {
    // The language is set before the scene loads, since the texts are picked as the screen and its
    // panel are built.
    platform.language = "French";
    enter(1, record(41, 1, 1), false);
    tapThrough();
    run("wait 2");
    // The opening has two lines and the banner keeps its last text after it has been hidden, so
    // the second line can still be read here.
    EXPECT_EQ(banner(), fr.at("game.dialogue.2.2"));
    EXPECT_EQ(engine->find("Dialogue/Canvas_Base/InterTutoExplosif/Descriptif")->get<eng::Text>()->text,
              fr.at("game.intertuto.explosif"));
}

// Follows the clock of one dialogue. Times add up from the scene's start: taps at 0.5 s and 1.8 s
// are refused, the hand is still hidden at 3.35 s and shown at 3.55 s, either side of 2 + 1.5 =
// 3.5 s.
TEST_F(Dialogues, TapsWaitForTheDelaysAndTheHandComesWhenNoTapCame) {
    enter(0, record(0, 0, 1), false);
    game::Dialogue& d = dialogue();
    run("wait 0.5");
    run("tap 0 0");
    run("wait 1.3");
    run("tap 0 0");
    EXPECT_EQ(banner(), line(1, 21)) << "taps in the first 2 s are ignored";
    EXPECT_EQ(splashes(), 0);
    run("wait 1.55");
    EXPECT_FALSE(at("Dialogue/Main").activeSelf()) << "the hand waits 1.5 s after taps are accepted";
    run("wait 0.2");
    EXPECT_TRUE(at("Dialogue/Main").activeSelf());

    run("tap 0 0");
    EXPECT_EQ(banner(), line(1, 22));
    EXPECT_EQ(splashes(), 1);
    EXPECT_FALSE(at("Dialogue/Main").activeSelf()) << "a tap puts the hand away";
    // Counting from the accepted tap: the one at 0.9 s is refused, the hand is absent at 2.35 s
    // and present at 2.55 s, either side of 1 + 1.5 = 2.5 s. The refused tap therefore does not
    // restart the hand's wait.
    run("wait 0.9");
    run("tap 0 0");
    EXPECT_EQ(banner(), line(1, 22)) << "a tap within 1 s of the last is ignored";
    run("wait 1.45");
    EXPECT_FALSE(at("Dialogue/Main").activeSelf());
    run("wait 0.2");
    EXPECT_TRUE(at("Dialogue/Main").activeSelf()) << "1.5 s after taps are accepted again";
    run("tap 0 0");
    EXPECT_EQ(banner(), line(1, 23));
    EXPECT_FALSE(d.End);
}

TEST_F(Dialogues, ATwoLineDialogueClosesOnItsSecondAcceptedTapWithOneSplash) {
    enter(1, record(41, 1, 1), false);
    game::Dialogue& d = dialogue();
    run("wait 2.05");
    run("tap 0 0");
    EXPECT_EQ(banner(), line(2, 2));
    // End and CanKill are separate steps: End says that the last line is showing, while CanKill
    // stays up until the closing tap is taken.
    EXPECT_TRUE(d.End);
    EXPECT_TRUE(d.CanKill);
    // Clears the 1 s delay so that the next tap counts. The sounds read after it drop the first
    // tap's splash, leaving the closing tap's to be counted alone.
    run("wait 1.05");
    (void)splashes();
    // A point away from the origin, so that the splash's place can be told from a default
    // position.
    run("tap 1.5 2");
    EXPECT_FALSE(d.CanKill) << "the dialogue is leaving";
    EXPECT_FALSE(d.Can_Play_Blob);
    EXPECT_EQ(splashes(), 1);
    ASSERT_EQ(engine->find("Dialogue")->children().back()->name().rfind("Blob", 0), 0u) << "a splash on the dialogue";
    expectAt(*engine->find("Dialogue")->children().back(), 1.5f, 2, "the splash at the tap");
    // The leaving runs in stages, timed from the closing tap: at 0.5 s the speaker is on its way
    // out, by 1.05 s it is hidden and the banner and veil have begun to go, by 1.7 s both are
    // hidden, and by 2.7 s CanKill is up again.
    run("wait 0.5");
    run("tap 0 0");
    EXPECT_EQ(splashes(), 0) << "taps while it leaves make no splash";
    EXPECT_EQ(at("Dialogue/Personnage_Control/Personnage").get<eng::Animator>()->lastState(), "Personnage1_retour");
    run("wait 0.55");
    EXPECT_FALSE(at("Dialogue/Personnage_Control/Personnage").activeSelf());
    EXPECT_EQ(at("Dialogue/Bandeau").get<eng::Animator>()->lastState(), "Disparition_Panneau");
    EXPECT_EQ(at("Dialogue/Voile_Bleu").get<eng::Animator>()->lastState(), "Voile_Bleu_Retour");
    EXPECT_FALSE(shared::CanUnlockAnim());
    run("wait 0.65");
    EXPECT_FALSE(at("Dialogue/Voile_Bleu").activeSelf());
    EXPECT_FALSE(at("Dialogue/Bandeau").activeSelf());
    run("wait 1");
    EXPECT_TRUE(d.CanKill);
    // CanKill is up again here, yet this tap neither makes a splash nor lowers it: being closed,
    // not CanKill, is what refuses it.
    run("tap 0 0");
    EXPECT_EQ(splashes(), 0) << "a closed dialogue takes no more taps";
    EXPECT_TRUE(d.CanKill);
}

TEST_F(Dialogues, ClosingAMilestoneLowersTheWinFlagSoItPlaysOnlyOnce) {
    enter(0, record(0, 0, 11), true);
    EXPECT_EQ(banner(), line(1, 5));
    tapThrough();
    run("wait 3");
    EXPECT_FALSE(shared::CanUnlockAnim());
    // Loads the scene directly instead of through enter(), which would raise the win flag again
    // and hide whether closing the milestone had lowered it.
    run("scene LevelSelection");
    run("wait 1.1");
    EXPECT_FALSE(at("Dialogue/Voile_Bleu").activeSelf()) << "the next visit plays nothing";
}

TEST_F(Dialogues, TheLastLevelLeadsToTheEnding) {
    // The castle's last level: the ending in place of its dialogue.
    enter(7, record(41, 7, 41), true);
    // All eight chapters are at 41, so the ending is chosen as the screen starts: no veil comes
    // up, Begin_Game.Level is already 2 and the win flag is already lowered before any time has
    // passed.
    EXPECT_FALSE(at("Dialogue/Voile_Bleu").activeSelf());
    EXPECT_EQ(shared::BeginGameLevel(), 2);
    EXPECT_FALSE(shared::CanUnlockAnim());
    ASSERT_TRUE(runUntilScene("Interstitielle", 1));

    // Winter Quarter's last level, the story's last: its dialogue, then the ending under the veil.
    run("value Begin_Game.Level 0");
    // Begin_Game.Level was put back to 0 first, so that the 2 checked at the end comes from this
    // visit and not from the castle's ending above.
    enter(4, record(41, 4, 41), true);
    EXPECT_EQ(banner(), line(5, 10));
    tapThrough();
    // An ordinary dialogue has hidden its veil 1.7 s after the closing tap. Finding it still up at
    // that moment shows that it is held for the scene change.
    run("wait 1.7");
    EXPECT_TRUE(at("Dialogue/Voile_Bleu").activeSelf()) << "the veil stays";
    EXPECT_NE(at("Dialogue/Voile_Bleu").get<eng::Animator>()->lastState(), "Voile_Bleu_Retour");
    EXPECT_EQ(engine->activeScene(), "LevelSelection");
    ASSERT_TRUE(runUntilScene("Interstitielle", 1.5));
    EXPECT_EQ(shared::BeginGameLevel(), 2);

    // The castle finished while other districts are not: its dialogue and no ending.
    run("value Begin_Game.Level 0");
    // The other seven chapters at 30 keep the total far under the 320 wins that the ending needs:
    // even 7 x 30 + 40 is 250.
    enter(7, record(30, 7, 41), true);
    EXPECT_EQ(banner(), line(8, 10));
    tapThrough();
    run("wait 3");
    EXPECT_FALSE(at("Dialogue/Voile_Bleu").activeSelf());
    EXPECT_EQ(shared::BeginGameLevel(), 0);
    // A few frames more, so that a scene change already asked for would have taken place before
    // the scene is checked.
    run("frames 5");
    EXPECT_EQ(engine->activeScene(), "LevelSelection");
}

TEST_F(Dialogues, NoPressReachesTheLevelButtonsUnderTheVeil) {
    enter(0, record(0, 0, 1), false);
    run("wait 2.1");
    EXPECT_EQ(run("press CanvasLevels/Panel/ScrollView/Content/Levels/1"),
              R"({"accepted":false,"pressed":"CanvasLevels/Panel/ScrollView/Content/Levels/1","why":"covered by Dialogue/Voile_Bleu"})");
    EXPECT_NE(run("press ButtonGestion/Back").find(R"("accepted":false)"), std::string::npos);
    EXPECT_EQ(engine->activeScene(), "LevelSelection");
    EXPECT_EQ(banner(), line(1, 21)) << "a refused press is no tap";
    tapThrough();
    run("wait 3");
    EXPECT_EQ(run("press CanvasLevels/Panel/ScrollView/Content/Levels/1"),
              R"({"accepted":true,"pressed":"CanvasLevels/Panel/ScrollView/Content/Levels/1"})");
}

// Replays chapters from the book under conditions that would otherwise have effects: the win flag
// raised by hand, an opening that has an interlude, and a finished story that calls for the
// ending. None of them may show.
TEST_F(Dialogues, TheBookReplaysThePassedDialoguesWithoutTheWinFlagTheInterludeOrTheEnding) {
    enter(1, record(41, 1, 1), false);
    EXPECT_FALSE(at("ButtonGestion/Book").activeSelf()) << "nothing passed yet";

    enter(1, record(41, 1, 12), false);
    ASSERT_TRUE(at("ButtonGestion/Book").activeSelf());
    run("wait 1");
    // Raised by hand after entering without a win, so that a replay which lowered it as a story
    // milestone does would be caught.
    run("value SpritesGestion.CanUnlockAnim true");
    EXPECT_NE(run("press ButtonGestion/Book").find(R"("accepted":true)"), std::string::npos);
    EXPECT_EQ(banner(), line(2, 1));
    EXPECT_EQ(at("Dialogue/Personnage_Control/Personnage").get<eng::Image>()->sprite, "PortraitSparks");
    EXPECT_NE(run("press ButtonGestion/Book").find(R"("accepted":false)"), std::string::npos) << "under the veil";
    tapThrough();
    // Long enough for the first dialogue to leave and the queued one to open without another press
    // on the book.
    run("wait 2.7");
    EXPECT_EQ(banner(), line(2, 4)) << "the milestone follows";
    // The second dialogue has another speaker in the same slot, so both portrait and scale must be
    // set anew; the first one's scale was 7.5.
    EXPECT_EQ(at("Dialogue/Personnage_Control/Personnage").get<eng::Image>()->sprite, "Renaud");
    EXPECT_FLOAT_EQ(at("Dialogue/Personnage_Control/Personnage").localScale.x, 6.5f);
    tapThrough();
    run("wait 3");
    EXPECT_FALSE(at("Dialogue/Voile_Bleu").activeSelf());
    EXPECT_TRUE(shared::CanUnlockAnim()) << "untouched by a replay";
    EXPECT_FALSE(dialogue().CanTuto);

    // The castle's whole story, the last level included, without the ending.
    enter(7, record(41, 7, 41), false);
    run("wait 1");
    run("press ButtonGestion/Book");
    for (int start : {1, 4, 7, 10}) {
        EXPECT_EQ(banner(), line(8, start));
        EXPECT_TRUE(at("Dialogue/Voile_Bleu").activeSelf());
        tapThrough();
        run("wait 2.7");
    }
    EXPECT_FALSE(at("Dialogue/Voile_Bleu").activeSelf());
    EXPECT_EQ(shared::BeginGameLevel(), 0);
    run("frames 5");
    EXPECT_EQ(engine->activeScene(), "LevelSelection");
}

// The replay is the player's choice: a close control over the veil, and Escape, end it
// at any line, the dialogues still queued included. A story dialogue has neither.
TEST_F(Dialogues, TheBooksReplayClosesByItsCloseControlOrEscapeAtAnyLine) {
    // Both ways out start from the same state, the second line of the first of four dialogues, so
    // that lines and whole dialogues remain to be skipped.
    for (const char* way : {"press Dialogue/Close", "key Escape"}) {
        SCOPED_TRACE(way);
        enter(7, record(41, 7, 41), false);
        EXPECT_FALSE(at("Dialogue/Close").activeSelf()) << "no replay yet";
        run("wait 1");
        run("press ButtonGestion/Book");
        run("wait 2");
        run("tap 0 0");
        run("wait 1.05");
        EXPECT_EQ(banner(), line(8, 2));
        // The simulator answers a press with "accepted" and a key with "handled", so either one
        // counts as success.
        const std::string closed = run(way);
        EXPECT_TRUE(closed.find(R"("accepted":true)") != std::string::npos ||
                    closed.find(R"("handled":true)") != std::string::npos)
            << closed;
        // More than the 2.7 s after which a queued dialogue would have opened, as the replay test
        // above shows.
        run("wait 3");
        EXPECT_FALSE(at("Dialogue/Voile_Bleu").activeSelf()) << "the milestones queued do not follow";
        EXPECT_FALSE(at("Dialogue/Bandeau").activeSelf());
        EXPECT_FALSE(at("Dialogue/Close").activeSelf());
        EXPECT_EQ(engine->activeScene(), "LevelSelection") << "Escape closed the replay, not the screen";
        // The book opens again, from its first dialogue.
        EXPECT_NE(run("press ButtonGestion/Book").find(R"("accepted":true)"), std::string::npos);
        EXPECT_EQ(banner(), line(8, 1));
    }
    // The chapter's opening is no replay: no close control over it.
    enter(1, record(41, 1, 1), false);
    // A story dialogue that is past its tap delay, so the close control is missing because this is
    // no replay and not because it is too early.
    run("wait 2.1");
    EXPECT_TRUE(at("Dialogue/Voile_Bleu").activeSelf());
    EXPECT_FALSE(at("Dialogue/Close").activeInHierarchy());
}

TEST_F(Dialogues, TheSoundSwitchSilencesTheSplashesButNotTheirPicture) {
    // Switched off before the scene is entered. The tap must still advance the line and add the
    // splash object as the Dialogue's last child; the sound alone is dropped.
    run("value MusicButton.Sound false");
    enter(1, record(41, 1, 1), false);
    run("wait 2.05");
    run("tap 0 0");
    EXPECT_EQ(banner(), line(2, 2));
    EXPECT_EQ(splashes(), 0);
    EXPECT_EQ(engine->find("Dialogue")->children().back()->name().rfind("Blob", 0), 0u);
}

TEST_F(Dialogues, ADamagedRecordReadsAsANewPlayersAndIsReportedOnce) {
    enter(0, R"({"Data":"nonsense"})", false);
    EXPECT_EQ(banner(), line(1, 21)) << "a new player's first chapter: the opening";
    // Reading the log empties it, so the check below sees just the lines written from here on,
    // while the dialogue is played and closed.
    run("log");
    tapThrough();
    run("wait 3");
    auto lines = nlohmann::json::parse(run("log"))["log"];
    for (const auto& l : lines) EXPECT_EQ(l.get<std::string>().find("progress record"), std::string::npos) << l;
    // The unreadable text stays in the player's storage as it was: reading it as a new player's
    // does not overwrite it.
    EXPECT_EQ(plain.getString("AvancementTest"), R"({"Data":"nonsense"})") << "nothing rewritten";
}

// ---- the shipped lines ----

TEST(DialogueLines, EveryDialogueOfBothTablesHasTwoLinesOrMoreEndsInItsRangeAndKeepsTheLimits) {
    // Walks both tables through the same rules as the game's choice: every first line that
    // chapterDialogue can give is followed to its END marker, and then the keys are checked the
    // other way round for lines that nothing leads to.
    for (const char* name : {"lang.fr", "lang.en"}) {
        SCOPED_TRACE(name);
        auto texts = table(shipped(name));
        int lines = 0, markers = 0;
        for (int scene = 0; scene < 8; ++scene) {
            const int chapter = scene + 1;
            // `starts` holds the first line of each dialogue, a set because several progress
            // values may give the same one. `reached` collects the lines and markers that belong
            // to some dialogue.
            std::set<int> starts, reached;
            for (int q : game::kDialogueProgress)
                if (auto d = game::chapterDialogue(scene, q)) starts.insert(d->line);
            for (int start : starts) {
                int n = start;
                // count() comes before operator[] so that a missing key ends the walk instead of
                // being added as an empty text. The limit of 20 lines stops a chapter that has no
                // marker.
                for (; n < start + 20 && texts.count(game::dialogueKey(chapter, n)) && texts[game::dialogueKey(chapter, n)] != "END"; ++n) {
                    const std::string& text = texts[game::dialogueKey(chapter, n)];
                    std::size_t characters = 0;
                    // Counts characters, not bytes: UTF-8 continuation bytes have 10 as their top
                    // bits and are skipped. An "é" is the two bytes C3 A9 and counts once.
                    for (unsigned char ch : text) characters += (ch & 0xC0) != 0x80;
                    EXPECT_LE(characters, 115u) << game::dialogueKey(chapter, n);
                    EXPECT_FALSE(text.empty());
                    // Without its marker a dialogue would walk on into the lines of the next;
                    // meeting another start on the way gives that away.
                    EXPECT_TRUE(n == start || !starts.count(n)) << "runs into another dialogue at " << game::dialogueKey(chapter, n);
                    reached.insert(n);
                    ++lines;
                }
                EXPECT_GE(n - start, 2) << "dialogue " << chapter << "." << start;
                // If the walk stopped at a missing key, this lookup adds an empty text, which then
                // fails the comparison and so reports the lost marker.
                EXPECT_EQ(texts[game::dialogueKey(chapter, n)], "END") << "dialogue " << chapter << "." << start;
                reached.insert(n);
                ++markers;
            }
            // No other line number of the chapter has a key.
            for (const auto& [key, text] : texts) {
                // The closing dot keeps the match to whole chapter numbers. What follows it has to
                // be a number, as stoi throws on anything else.
                std::string prefix = "game.dialogue." + std::to_string(chapter) + ".";
                if (key.rfind(prefix, 0) != 0) continue;
                EXPECT_TRUE(reached.count(std::stoi(key.substr(prefix.size())))) << key << " belongs to no dialogue";
            }
        }
        // `markers` rises once per start, so 33 is the number of dialogues and 92 the number of
        // lines shown. Both languages must reach the same totals: update them when a dialogue is
        // added or cut.
        EXPECT_EQ(lines, 92);
        EXPECT_EQ(markers, 33);
    }
}

TEST(DialogueLines, TheChoiceFollowsTheFirstMatchingRow) {
    struct Case {
        int scene, q;
        bool canUnlock;
        int won;
        game::DialogueChoice::Kind kind;
        int line;
    } cases[] = {
        {0, 1, true, 0, game::DialogueChoice::Kind::Dialogue, 21},
        {0, 3, true, 2, game::DialogueChoice::Kind::Dialogue, 16},
        {0, 3, false, 2, game::DialogueChoice::Kind::None, 0},
        {4, 3, true, 200, game::DialogueChoice::Kind::None, 0},
        {3, 11, true, 90, game::DialogueChoice::Kind::Dialogue, 5},
        {6, 21, true, 90, game::DialogueChoice::Kind::Dialogue, 8},
        {6, 21, false, 90, game::DialogueChoice::Kind::None, 0},
        {5, 31, true, 90, game::DialogueChoice::Kind::None, 0},
        {7, 41, true, 319, game::DialogueChoice::Kind::Dialogue, 10},
        {7, 41, true, 320, game::DialogueChoice::Kind::Ending, 0},
        {7, 41, false, 320, game::DialogueChoice::Kind::None, 0},
        {2, 41, true, 320, game::DialogueChoice::Kind::Dialogue, 10},
        {8, 1, true, 0, game::DialogueChoice::Kind::None, 0},
        {-1, 1, true, 0, game::DialogueChoice::Kind::None, 0},
    };
    for (const auto& c : cases) {
        auto choice = game::chooseDialogue(c.scene, c.q, c.canUnlock, c.won);
        EXPECT_EQ(choice.kind, c.kind) << c.scene << " at " << c.q;
        // The start line is compared for dialogues alone; the 0 in the other rows is a filler.
        if (c.kind == game::DialogueChoice::Kind::Dialogue) {
            EXPECT_EQ(choice.start.line, c.line) << c.scene << " at " << c.q;
        }
    }
    // Rows are scene from 0, progress, expected slot. Here scenes 2 and 3 take the second slot at
    // 1 or 41 and the first at the values between, while the other scenes listed stay in the
    // first.
    const int slots[][3] = {{2, 1, 2}, {3, 41, 2}, {2, 11, 1}, {3, 21, 1}, {2, 31, 1}, {1, 1, 1}, {5, 41, 1}};
    for (const auto& s : slots) EXPECT_EQ(game::speakerSlot(s[0], s[1]), s[2]) << s[0] << " at " << s[1];
}

// ---- a table that lacks lines ----

struct MissingLines : test::SimTest {
    void SetUp() override {
        // Sparkle Wood's opening without its second line; the wood's 11 dialogue without
        // its marker; the harbour's opening without any line.
        resources.texts["lang.en"] = R"([["game.dialogue.2.1", "One"], ["game.dialogue.2.4", "Four"], ["game.dialogue.2.5", "Five"]])";
        SimTest::SetUp();
    }
};

TEST_F(MissingLines, AMissingLineEndsItsDialogueAndIsLogged) {
    struct Case {
        // `shown` lists the lines that can still be played and `logged` the first key found
        // missing. An empty `shown` means the dialogue must not open at all.
        int scene, q;
        bool won;
        std::vector<std::string> shown;
        const char* logged;
    } cases[] = {
        {1, 1, false, {"One"}, "game.dialogue.2.2"},
        {1, 11, true, {"Four", "Five"}, "game.dialogue.2.6"},
        {5, 1, false, {}, "game.dialogue.6.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        plain.setString("AvancementTest", record(41, c.scene, c.q));
        run("value ResourcesToLoad.SceneNumber " + std::to_string(c.scene));
        run(std::string("value SpritesGestion.CanUnlockAnim ") + (c.won ? "true" : "false"));
        run(std::string("value SpritesGestion.AnimationLevelSelection ") + (c.won ? "true" : "false"));  // a win raises both
        // Empties the log, so that the message looked for at the end belongs to this case and not
        // to the one before.
        run("log");
        run("scene LevelSelection");
        auto& d = *static_cast<game::Dialogue*>(engine->findComponent("Dialogue"));
        auto& text = *engine->find("Dialogue/Bandeau/Text_Bandeau")->get<eng::Text>();
        // With no first line there is nothing to tap through, and a veil left up would block the
        // level buttons for good.
        if (c.shown.empty()) {
            EXPECT_FALSE(engine->find("Dialogue/Voile_Bleu")->activeSelf()) << "nothing holds the player";
        } else {
            EXPECT_EQ(text.text, c.shown[0]);
            run("wait 2");
            for (std::size_t i = 1; i < c.shown.size(); ++i) {
                run("tap 0 0");
                EXPECT_EQ(text.text, c.shown[i]);
                run("wait 1.05");
            }
            // End is up as soon as the last available line shows, even where a missing key takes
            // the place of the marker. In the first case that happens with no tap at all, since
            // "One" is both first and last.
            EXPECT_TRUE(d.End);
            run("tap 0 0");
            EXPECT_FALSE(d.CanKill) << "the next tap closes it";
            run("wait 3");
            EXPECT_FALSE(engine->find("Dialogue/Voile_Bleu")->activeSelf());
        }
        EXPECT_NE(run("log").find(std::string("no text for ") + c.logged), std::string::npos);
    }
}

// ---- the interludes' boards ----

TEST(InterludeBoards, EachInterludePlaysARealMoveOntoItsCube) {
    // Runs each demonstration through the real rules, so that a board or move which no longer sets
    // off its cube is caught here and not on the screen.
    struct Case {
        const char* name;
        rules::Kind cube;
    } cases[] = {{"InterTutoExplosif", rules::Kind::Explosive}, {"InterTutoHalloween", rules::Kind::Pumpkin},
                 {"InterTutoCrunch", rules::Kind::CrunchRed},   {"InterTutoIce", rules::Kind::Ice},
                 {"InterTutoTwister", rules::Kind::Twister}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const game::InterludeDemo* demo = game::interludeDemo(c.name);
        ASSERT_NE(demo, nullptr);
        auto board = rules::Board::parse(demo->board);
        auto move = rules::parseMove(demo->move);
        ASSERT_TRUE(board);
        ASSERT_TRUE(move);
        bool hasCube = false;
        // The cube has to be on the board before the move; finding it only in the result would not
        // show the player what sets it off.
        for (rules::CellIndex i = 0; i < rules::CellCount; ++i) hasCube |= board.value().at(i) == c.cube;
        EXPECT_TRUE(hasCube);
        auto result = rules::resolveTap(board.value(), move.value());
        ASSERT_TRUE(result);
        bool acts = false;
        // The move may set off a sequence of several steps; one of them must be the action the
        // interlude is meant to show.
        for (const auto& step : result.value().sequence) acts |= step.action == demo->shows;
        EXPECT_TRUE(acts) << "the move reaches the cube and sets it off";
        EXPECT_NE(result.value().after, board.value());
    }
    // "Panel" names no interlude, and an unknown name gives null rather than a default board.
    EXPECT_EQ(game::interludeDemo("Panel"), nullptr);
}

TEST_F(Dialogues, TheInterludeShowsItsCubeAsTheGridDrawsItAndLoopsItsMove) {
    enter(4, record(41, 4, 1), false);
    tapThrough();
    run("wait 2");
    eng::GameObject* panel = engine->find("Dialogue/Canvas_Base/InterTutoIce");
    ASSERT_NE(panel, nullptr);
    // The cell's name picks one square of the small board; its sprite must be the cube's own
    // picture.
    EXPECT_EQ(panel->find("Board/2.3")->get<eng::Image>()->sprite, "IceBlock");
    EXPECT_EQ(panel->find("Selected")->get<eng::Image>()->sprite, "PaletteBlanche");
    // Before the move, after it, and before it again.
    std::set<std::string> seen;
    // Samples one cell every 0.1 s for 4 s. The set drops repeats, so the equality below asks that
    // both colours were seen and that no third sprite ever appeared in a sample.
    for (int i = 0; i < 40; ++i) {
        run("wait 0.1");
        seen.insert(panel->find("Board/1.2")->get<eng::Image>()->sprite);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"Bleu", "Blanc"}));
}
