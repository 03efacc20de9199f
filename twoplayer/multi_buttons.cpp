// The two-player buttons' flows.
#include "multi_buttons.h"

#include "engine/primitives.h"

namespace game::multiplayer {

namespace {
constexpr double kBackWait = 0.4;
}  // namespace

eng::Task Buttons::LoadAfterPress(std::string scene, double wait) {
    co_await eng::Wait{wait};
    loadOnce(scene);
    co_await eng::Wait{kRearm};
    CanClick = true;
}

void Buttons::loadOnce(const std::string& scene) {
    // One background load at a time: a second press while it runs starts no second one.
    if (load_ && !load_->isDone) return;
    load_ = engine().loadSceneAsync(scene);
}

void Buttons::LocalButton() {
    if (!CanClick) return;
    CanClick = false;
    eng::playState(engine().find("LocalButton"), "PlayButton");
    startSequence(LoadAfterPress("MultiLocalMenu", kPressWait));
}

void Buttons::QuitLocalMenu() {
    if (!CanClick) return;
    CanClick = false;
    eng::playState(engine().find("QuitLocalMenu"), "PlayButton");
    startSequence(LoadAfterPress("MultiMain", kPressWait));
}

void Buttons::QuitMultiMain() {
    if (!CanClick) return;
    CanClick = false;
    eng::playState(engine().find("QuitMultiMain"), "PlayButton");
    startSequence(LoadAfterPress("quartiers", kBackWait));
}

void Buttons::ReloadLevel() { loadOnce("Local_Game"); }

void Buttons::QuitWin() { loadOnce("MultiLocalMenu"); }

void Buttons::Defier_Button() {
    // The friends screen comes with the social login; until it is in the build, say so.
    if (!engine().hasScene("FBPlayers")) {
        engine().services().platform->showNotice("Fonctionnalité à venir");
        return;
    }
    engine().loadScene("FBPlayers");
}

void Buttons::inspect(eng::Inspector& in) {
    in.field("CanClick", CanClick);
    in.op("LocalButton", [this] { LocalButton(); });
    in.op("QuitLocalMenu", [this] { QuitLocalMenu(); });
    in.op("ReloadLevel", [this] { ReloadLevel(); });
    in.op("QuitWin", [this] { QuitWin(); });
    in.op("Defier_Button", [this] { Defier_Button(); });
    in.op("QuitMultiMain", [this] { QuitMultiMain(); });
}

}  // namespace game::multiplayer
