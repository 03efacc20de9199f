// The sound switch and the two music players.
#include "shipped_tables.h"

#include "music/music_button.h"
#include "music/music_dont_destroy.h"
#include "music/music_level.h"
#include "scene_base/values.h"

using game::Music_Dont_Destroy;
using game::Music_Level;

namespace {

// A stand-in main menu: the menu music player, and a sound button.
void buildMenu(eng::Engine& e) {
    auto& music = e.create("Music");
    music.add<eng::AudioSource>();
    music.add<Music_Dont_Destroy>();
    auto& button = e.create("SoundButton");
    button.add<eng::Image>();
    button.add<game::MusicButton>();
}

struct Sound : test::Texts {
    void SetUp() override {
        Texts::SetUp();
        engine->registerScene("MainMenu", buildMenu);
    }
    // The main menu as it reports it has loaded.
    void menu() {
        run("scene MainMenu");
        shared::MainMenuLoaded = true;
        frame();
    }
    int played(const std::string& clip) {
        // The count covers the engine's whole record of sounds, so a test that repeats a scene
        // compares it with an earlier count.
        int n = 0;
        for (const auto& s : engine->sounds()) n += s.clip == clip;
        return n;
    }
    std::string picture(const std::string& path) { return engine->find(path)->get<eng::Image>()->sprite; }
};

}  // namespace

// Nothing is stored at first, so sound is on. One press must then mute both players' sources, swap
// the picture and store "Off" without waiting for a frame.
TEST_F(Sound, OnAFirstRunTheButtonStoresOffAndSilencesMusicAndEffectsAtOnce) {
    menu();
    ASSERT_NE(Music_Dont_Destroy::Instance, nullptr);
    EXPECT_TRUE(shared::Sound());
    EXPECT_TRUE(Music_Dont_Destroy::AudioSourceBase()->isPlaying());
    EXPECT_FALSE(shared::MainMenuLoaded()) << "the report is served";
    EXPECT_EQ(played("Menu"), 1);
    play(1);
    ASSERT_NE(Music_Level::Instance, nullptr);
    EXPECT_EQ(played("Level"), 1);
    EXPECT_EQ(picture("Canvas/ButtonSound"), "Sound_Not_Mute");

    run("invoke Canvas/ButtonSound MusicButton.MuteSoundGame");
    EXPECT_EQ(plain.getString("Music"), "Off");
    EXPECT_TRUE(Music_Dont_Destroy::AudioSourceBase()->mute) << "before any frame";
    EXPECT_TRUE(Music_Level::Instance->source->mute);
    EXPECT_EQ(picture("Canvas/ButtonSound"), "Sound_Mute");
    // The reply is dropped on purpose: asking once uses up the sounds made so far, so the next
    // request lists only those that follow the mute.
    run("sounds");
    // Winning would normally play effects, and two seconds give them time to appear in the record.
    win();
    run("wait 2");
    EXPECT_EQ(run("sounds"), R"({"sounds":[]})") << "the grid's effects go through the muted menu source";

    EXPECT_NE(run("press Canvas/ButtonSound").find(R"("why":"covered by CanvasQuit/Blocker")"), std::string::npos)
        << "the win panel's blocker lies over the button";
    EXPECT_EQ(run("key M"), R"({"handled":true,"key":"M"})") << "the M key is the sound button";
    EXPECT_EQ(plain.getString("Music"), "On");
    EXPECT_FALSE(Music_Dont_Destroy::AudioSourceBase()->mute);
    EXPECT_FALSE(Music_Level::Instance->source->mute);
}

// A stored "Off" or "On" overrides the switch. Anything else leaves it as it was: on stays on when
// nothing usable is stored, and off stays off for "loud".
TEST_F(Sound, TheStoredSwitchIsTakenWhenTheMenuPlayerStarts) {
    struct Case {
        const char* stored;  // nullptr: absent
        bool before;         // the switch when the menu starts
        bool after;
    } cases[] = {
        {"Off", true, false}, {"On", false, true}, {nullptr, true, true}, {"loud", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(absent)");
        newRun("English");
        if (c.stored) plain.setString("Music", c.stored);
        else plain.setInt("Music", 1);  // a value of the wrong kind reads as absent
        // The switch is set before the menu loads, because the stored value is applied when its
        // player starts.
        shared::Sound = c.before;
        // Earlier cases have already added plays to the record, so only the difference belongs to
        // this one.
        const int menuPlays = played("Menu");
        menu();
        EXPECT_EQ(shared::Sound(), c.after);
        EXPECT_EQ(Music_Dont_Destroy::AudioSourceBase()->mute, !c.after);
        EXPECT_EQ(picture("SoundButton"), c.after ? "Sound_Not_Mute" : "Sound_Mute");
        EXPECT_EQ(played("Menu") - menuPlays, c.after ? 1 : 0) << "a muted source plays nothing";
    }
}

// Loading the menu again builds a second Music object, which has to give way to the one kept from
// the first visit. The unchanged id shows which of the two survived.
TEST_F(Sound, OneMenuPlayerForTheRunAndItsMusicIsNotRestarted) {
    menu();
    const auto first = engine->find("Music")->id();
    play(1);
    menu();
    // The extra frames give the duplicate time to be removed before players are counted.
    run("frames 2");
    EXPECT_EQ(count("Music_Dont_Destroy"), 1);
    EXPECT_EQ(Music_Dont_Destroy::Instance->gameObject().id(), first);
    EXPECT_EQ(played("Menu"), 1);
    EXPECT_TRUE(shared::MainMenuLoaded()) << "left for a player that is not playing";
}

TEST_F(Sound, OneLevelPlayerThroughARetryThatLeavesWithThePuzzle) {
    play(1, kLoseChapter);
    const auto first = engine->find("LevelMusic")->id();
    lose();
    // A retry rebuilds the scene, so a Grid with a different id is the sign that the new level is
    // in place.
    const auto grid = engine->find("Grid")->id();
    run("press CanvasQuit/GameOver/ButtonRetry");
    ASSERT_TRUE(runUntil([&] { return engine->find("Grid")->id() != grid; }));
    run("wait 1.5");
    EXPECT_EQ(count("Music_Level"), 1);
    EXPECT_EQ(Music_Level::Instance->gameObject().id(), first);
    // One play across the retry means the music ran on and was not started again.
    EXPECT_EQ(played("Level"), 1);

    lose();
    run("press CanvasQuit/GameOver/ButtonQuitGO");
    ASSERT_TRUE(runUntil([&] { return engine->activeScene() == "quartiers"; }));
    EXPECT_EQ(count("Music_Level"), 1) << "until the first frame of the next screen";
    frame();
    // The player removes itself on the first frame outside the puzzle and clears Instance, so
    // nothing keeps pointing at a destroyed object.
    EXPECT_EQ(count("Music_Level"), 0);
    EXPECT_EQ(Music_Level::Instance, nullptr);
}
