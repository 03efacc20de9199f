// The level-flow controller: the one object that outlives every scene change after a
// level. The panel buttons raise its request flags; it serves one request per frame,
// lets the press animation finish, loads the next scene in the background and, once
// that scene is in place, closes the panel that was open over it.
#pragma once

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/shared_value.h"

#include <memory>
#include <vector>

namespace game {

class DontDestroy : public eng::ComponentOf<DontDestroy> {
public:
    static constexpr const char* kTypeName = "DontDestroy";

    // One-shot requests, in the order they are served; each is lowered by the
    // controller at the moment its flow starts.
    static eng::SharedValue<bool> CanDestroy;         // quit confirmed on the quit panel
    static eng::SharedValue<bool> RetryDestroy;       // retry after a defeat
    static eng::SharedValue<bool> ReturnWin;          // back to the level selection after a win
    static eng::SharedValue<bool> QuitGo;             // quit after a defeat
    static eng::SharedValue<bool> RestartReload;      // restart confirmed on the quit panel
    static eng::SharedValue<bool> Direct_Next_Level;  // play the next level at once
    // A restart is under way: raised by the quit panel's confirm in restart mode and
    // lowered 1.2 s after the reloaded level is in place; the quit panel keeps its
    // restart wording meanwhile.
    static eng::SharedValue<bool> Reload_En_Cours;

    // The live controller, or nullptr.
    static DontDestroy* Instance;

    // The last level of a chapter: going straight on from it returns to the level
    // selection instead of asking for a level no chapter has.
    static constexpr int kLevelsPerChapter = 40;

    // Background loads of each flow, in the order of the flows, and whether each is
    // being watched.
    std::shared_ptr<eng::AsyncLoad> ValidQuit, GOReload, NextLvl, GOQuit, RestartLoad, NextLvlDirectLoad;
    bool ValidQuit_On = false, GOReload_On = false, NextLvl_On = false, GOQuit_On = false, RestartLoad_On = false,
         NextLvlDirect_On = false;
    // The rope objects frozen before the win screen is left, by id: the load that
    // follows removes them.
    std::vector<eng::GameObject::Id> Cordes;

    void awake() override;
    void update() override;
    void onDestroy() override;
    void inspect(eng::Inspector& in) override;

private:
    void dispatchRequest();
    void watch(std::shared_ptr<eng::AsyncLoad>& load, bool& on, eng::Task (DontDestroy::*arrival)());
    // The chapter screen to return to.
    [[nodiscard]] static std::string chapterScreen();

    eng::Task AnimReturnManualQuit();
    eng::Task AnimtReturnScreenGo();
    eng::Task ReturnScreenWin();
    eng::Task QuitGoReal();
    eng::Task AnimReturnScreenRestart();
    eng::Task Next_Level_Direct();

    eng::Task WaitLoadAnimReturnManualQuit();
    eng::Task ReturnScreenGO();
    eng::Task WaitWin();
    eng::Task WaitQuitGo();
    eng::Task ReturnScreenRestart();
    eng::Task Return_Win_Screen_Direct();
};

}  // namespace game
