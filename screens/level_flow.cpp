// The level-flow controller's dispatch, its six flows and its single instance.
#include "screens/level_flow.h"

#include "save/decimal.h"
#include "save/keys.h"
#include "screens/body_2d.h"
#include "screens/panels.h"
#include "scene_base/values.h"

namespace game {

eng::SharedValue<bool> DontDestroy::CanDestroy{"DontDestroy.CanDestroy", false};
eng::SharedValue<bool> DontDestroy::RetryDestroy{"DontDestroy.RetryDestroy", false};
eng::SharedValue<bool> DontDestroy::ReturnWin{"DontDestroy.ReturnWin", false};
eng::SharedValue<bool> DontDestroy::QuitGo{"DontDestroy.QuitGo", false};
eng::SharedValue<bool> DontDestroy::RestartReload{"DontDestroy.RestartReload", false};
eng::SharedValue<bool> DontDestroy::Direct_Next_Level{"DontDestroy.Direct_Next_Level", false};
eng::SharedValue<bool> DontDestroy::Reload_En_Cours{"DontDestroy.Reload_En_Cours", false};

DontDestroy* DontDestroy::Instance = nullptr;

namespace {
constexpr char kGame[] = "Game";
constexpr char kLevelSelection[] = "LevelSelection";
constexpr char kChapterMap[] = "quartiers";
}  // namespace

void DontDestroy::awake() {
    // Survive in both cases: a newcomer leaves its scene's roots at once, so that until
    // the end of the frame removes it, path look-ups ("CanvasQuit/Image") reach the
    // live controller's overlay, which comes first among the surviving objects.
    engine().dontDestroyOnLoad(gameObject());
    if (Instance && Instance != this && !Instance->gameObject().pendingDestroy()) {
        engine().destroy(gameObject());
        return;
    }
    Instance = this;
}

void DontDestroy::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

std::string DontDestroy::chapterScreen() {
    // Every way into a level passes through the chapter map, which names the screen to
    // return to; a level entered any other way returns to the map.
    const std::string& chapter = shared::currentChapitre;
    return chapter.empty() ? std::string(kChapterMap) : chapter;
}

void DontDestroy::update() {
    dispatchRequest();
    watch(ValidQuit, ValidQuit_On, &DontDestroy::WaitLoadAnimReturnManualQuit);
    watch(GOReload, GOReload_On, &DontDestroy::ReturnScreenGO);
    watch(NextLvl, NextLvl_On, &DontDestroy::WaitWin);
    watch(GOQuit, GOQuit_On, &DontDestroy::WaitQuitGo);
    watch(RestartLoad, RestartLoad_On, &DontDestroy::ReturnScreenRestart);
    watch(NextLvlDirectLoad, NextLvlDirect_On, &DontDestroy::Return_Win_Screen_Direct);
}

void DontDestroy::dispatchRequest() {
    struct Request {
        eng::SharedValue<bool>* flag;
        eng::Task (DontDestroy::*leave)();
    };
    const Request requests[] = {
        {&CanDestroy, &DontDestroy::AnimReturnManualQuit},   {&RetryDestroy, &DontDestroy::AnimtReturnScreenGo},
        {&ReturnWin, &DontDestroy::ReturnScreenWin},         {&QuitGo, &DontDestroy::QuitGoReal},
        {&RestartReload, &DontDestroy::AnimReturnScreenRestart}, {&Direct_Next_Level, &DontDestroy::Next_Level_Direct},
    };
    for (const auto& r : requests) {
        if (!*r.flag) continue;
        *r.flag = false;
        startSequence((this->*r.leave)());
        return;  // one request per frame; the others wait for a later frame
    }
}

void DontDestroy::watch(std::shared_ptr<eng::AsyncLoad>& load, bool& on, eng::Task (DontDestroy::*arrival)()) {
    if (!on || !load || !load->isDone) return;
    on = false;
    startSequence((this->*arrival)());
}

// ---- leaving sequences: each ends by starting its load and watching it ----

eng::Task DontDestroy::AnimReturnManualQuit() {
    co_await eng::Wait{0.5};
    ValidQuit = engine().loadSceneAsync(chapterScreen());
    ValidQuit_On = true;
}

eng::Task DontDestroy::AnimtReturnScreenGo() {
    co_await eng::Wait{0.5};
    GOReload = engine().loadSceneAsync(kGame);
    GOReload_On = true;
}

eng::Task DontDestroy::ReturnScreenWin() {
    co_await eng::Wait{0.5};
    // The ropes stop swinging while the screen they hang on is left.
    Cordes.clear();
    for (auto* rope : engine().findWithTag("test")) {
        Cordes.push_back(rope->id());
        if (auto* body = rope->get<Body2D>()) body->isKinematic = true;
    }
    co_await eng::Wait{0.1};
    NextLvl = engine().loadSceneAsync(chapterScreen());
    NextLvl_On = true;
}

eng::Task DontDestroy::QuitGoReal() {
    co_await eng::Wait{0.5};
    GOQuit = engine().loadSceneAsync(chapterScreen());
    GOQuit_On = true;
}

eng::Task DontDestroy::AnimReturnScreenRestart() {
    co_await eng::Wait{0.5};
    RestartLoad = engine().loadSceneAsync(kGame);
    RestartLoad_On = true;
}

eng::Task DontDestroy::Next_Level_Direct() {
    // "CurrentLevel" is the chapter-relative number 1..40; the shown number counts the
    // levels of the chapters before this one too.
    auto& plain = *engine().services().plain;
    const std::string stored = plain.getString(keys::CurrentLevel);
    std::optional<int> level = parseDecimal(stored);
    std::string target = kGame;
    if (!level || *level < 1 || *level > kLevelsPerChapter) {
        engine().log().write("DontDestroy: the level being played (\"" + stored +
                             "\") is not a level number; going back to the level selection");
        target = kLevelSelection;
    } else if (*level == kLevelsPerChapter) {
        target = kLevelSelection;
    } else {
        int next = *level + 1;
        plain.setString(keys::CurrentLevel, std::to_string(next));
        shared::LevelPresentationCurrent = std::to_string(next + kLevelsPerChapter * shared::SceneNumber);
    }
    co_await eng::Wait{0.1};
    NextLvlDirectLoad = engine().loadSceneAsync(target);
    NextLvlDirect_On = true;
}

// ---- arrival sequences: the panel that was open closes over the new screen ----

eng::Task DontDestroy::WaitLoadAnimReturnManualQuit() {
    panels::play(engine(), panels::kQuit, "UnQuitScreen");
    co_return;
}

eng::Task DontDestroy::ReturnScreenGO() {
    co_await eng::Wait{0.7};
    panels::play(engine(), panels::kDefeat, "ReturnGOscreen");
}

eng::Task DontDestroy::WaitWin() {
    panels::play(engine(), panels::kWin, "ReturnWinScreen");
    co_return;
}

eng::Task DontDestroy::WaitQuitGo() {
    panels::play(engine(), panels::kDefeat, "ReturnGOscreen");
    co_return;
}

eng::Task DontDestroy::ReturnScreenRestart() {
    co_await eng::Wait{0.7};
    panels::play(engine(), panels::kQuit, "UnQuitScreen");
    co_await eng::Wait{0.5};
    Reload_En_Cours = false;
}

eng::Task DontDestroy::Return_Win_Screen_Direct() {
    co_await eng::Wait{0.5};
    panels::play(engine(), panels::kWin, "ReturnWinScreen");
}

void DontDestroy::inspect(eng::Inspector& in) {
    in.field("ValidQuit_On", ValidQuit_On);
    in.field("GOReload_On", GOReload_On);
    in.field("NextLvl_On", NextLvl_On);
    in.field("GOQuit_On", GOQuit_On);
    in.field("RestartLoad_On", RestartLoad_On);
    in.field("NextLvlDirect_On", NextLvlDirect_On);
    in.readOnly("Cordes", [this] { return eng::Value{static_cast<long long>(Cordes.size())}; });
    in.readOnly("Instance", [this] { return eng::Value{Instance == this}; });
}

}  // namespace game
