// The language switch over every screen: a screen built in one language and switched to
// the other shows, text for text, what the same screen built in the other language shows.
#include "app/scenes.h"
#include "engine/engine.h"
#include "engine/primitives.h"
#include "engine/shared_value.h"
#include "settings/language_choice.h"
#include "tests/support/game_engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double kDt = 1.0 / 60;
// Long enough for every screen's opening motion and its delayed texts (the store's come
// a second after it starts).
constexpr int kSettleFrames = 150;

void setValue(const char* name, eng::Value v) {
    if (auto* value = eng::SharedValues::find(name)) value->set(v);
}

// What a screen needs before it is entered: progress shown as numbers (counters are the
// texts a translation must leave alone), and a level to play where one is played.
void prepare(const std::string& scene, eng::MemoryStore& plain, eng::MemoryStore& secure) {
    plain.setString("AvancementTest", R"({"Data":[41,19,0,0,0,0,0,0]})");
    setValue("ResourcesToLoad.SceneNumber", eng::Value{1LL});
    secure.setInt("monnaie", 100);
    if (scene == "Game") {
        secure.setString("JsonResource", "B");
        plain.setString("CurrentLevel", "60");
        setValue("LevelPresentation.Current", eng::Value{std::string("60")});
    } else if (scene == "EditorGame" || scene == "LevelEditor") {
        std::string record;
        for (int k = 0; k < 36; ++k) record += k % 5 == 0 ? "2," : "1,";
        plain.setString("EditorScript", record + "3");
    } else if (scene == "Local_Game") {
        plain.setString("Player1", "Alexandrine");
        plain.setString("Player2", "Bob");
    }
}

void invoke(eng::Engine& e, const char* path, const char* component, const char* operation) {
    ASSERT_TRUE(eng::invokeOperation(e.find(path), component, operation)) << path << " " << component << "." << operation;
}

void settle(eng::Engine& e, double seconds) {
    for (int f = 0; f < static_cast<int>(seconds * 60); ++f) e.runFrame(kDt);
}

// Screens again, with texts that an event composed: what a press or an answer showed.
struct Visit {
    std::string scene, what;
    std::function<void(eng::Engine&)> act;
};
std::vector<Visit> visits(const std::vector<std::string>& scenes) {
    std::vector<Visit> out;
    for (const std::string& s : scenes) out.push_back({s, "", nullptr});
    out.push_back({"quartiers", "the shop's confirmation", [](eng::Engine& e) {
                       invoke(e, "CanvasStore", "ShowStore", "ShowStoreIndiceLibrary");
                       settle(e, 1.5);
                       invoke(e, "CanvasStore/Store/UseMonnaie", "Piece_Indices", "OpenBoutique");
                       invoke(e, "CanvasStore/Store/UseMonnaie", "Piece_Indices", "Indice5");
                   }});
    out.push_back({"MultiLocalMenu", "a name missing, against the computer", [](eng::Engine& e) {
                       invoke(e, "LaunchGameLocal", "LaunchGameLocal", "LaunchGame");
                       invoke(e, "LaunchGameLocal", "LaunchGameLocal", "VsComputer");
                   }});
    return out;
}

// Every text on screen, by object path: labels, and a field's text and placeholder.
std::map<std::string, std::string> texts(const eng::Engine& e) {
    std::map<std::string, std::string> all;
    e.forEachObject([&](eng::GameObject& o) {
        if (o.pendingDestroy()) return;
        if (auto* t = o.get<eng::Text>()) all[o.path()] = t->text;
        if (auto* f = o.get<eng::TextInput>()) all[o.path() + " (field)"] = f->text + " | " + f->placeholder;
    });
    return all;
}

// The visit's screen built on a device set to `device`, run until it has settled and
// acted on as the visit says; `then`, when set, acts on it before two more frames.
std::map<std::string, std::string> shown(const Visit& v, const std::string& device,
                                         const std::function<void(eng::Engine&)>& then = nullptr) {
    test::GameEngine game(device);
    eng::Engine& e = *game.engine;
    prepare(v.scene, game.plain, game.secure);
    EXPECT_TRUE(e.loadSceneNow(v.scene)) << v.scene;
    for (int f = 0; f < kSettleFrames; ++f) e.runFrame(kDt);
    if (v.act) {
        v.act(e);
        settle(e, 0.5);
    }
    if (then) then(e);
    for (int f = 0; f < 2; ++f) e.runFrame(kDt);
    return texts(e);
}

// The settings menu's own switch: its button where the screen has the menu, else its
// operation on a switch of its own.
void choose(eng::Engine& e, const char* option) {
    eng::GameObject* holder = nullptr;
    e.forEachObject([&](eng::GameObject& o) {
        if (!holder && o.get<game::LanguageChoice>()) holder = &o;
    });
    if (!holder) {
        holder = &e.create("LanguageSwitch");
        holder->add<game::LanguageChoice>();
    }
    ASSERT_TRUE(eng::invokeOperation(holder, game::LanguageChoice::kTypeName, option));
}

}  // namespace

TEST(LanguageSwitchWalk, EveryScreenSwitchedShowsWhatItShowsBuiltInTheOtherLanguage) {
    std::vector<std::string> scenes;
    {
        eng::Engine probe;
        app::registerGameScenes(probe);
        scenes = probe.buildScenes();
    }
    ASSERT_FALSE(scenes.empty());
    // Every text is compared: two builds of one screen on one device show the same texts
    // (the run's random generator starts from the same seed), so none is left out.
    struct Direction {
        const char* from;
        const char* to;
        const char* option;
    } directions[] = {{"French", "English", "English"}, {"English", "French", "French"}};
    int translated = 0;  // texts the switch changed, so that the walk cannot pass by seeing none
    for (const Direction& d : directions) {
        for (const Visit& v : visits(scenes)) {
            const std::string where = v.scene + (v.what.empty() ? "" : " (" + v.what + ")") + ", " + d.from + " switched to " + d.to;
            const auto before = shown(v, d.from);
            const auto switched = shown(v, d.from, [&](eng::Engine& e) { choose(e, d.option); });
            const auto fresh = shown(v, d.to);
            for (const auto& [path, text] : fresh) {
                auto was = before.find(path);
                translated += was != before.end() && was->second != text;
                auto it = switched.find(path);
                if (it == switched.end()) {
                    ADD_FAILURE() << where << ": " << path << " (\"" << text << "\") is missing";
                    continue;
                }
                EXPECT_EQ(it->second, text) << where << ": " << path;
            }
            for (const auto& [path, text] : switched)
                EXPECT_TRUE(fresh.count(path)) << where << ": " << path << " (\"" << text << "\") is only in the switched build";
        }
    }
    EXPECT_GT(translated, 100) << "the walk saw too few texts change to check the switch";
}
