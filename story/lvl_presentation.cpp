// The launch sign's transitions.
#include "lvl_presentation.h"

#include "engine/primitives.h"
#include "scene_base/values.h"

namespace game {

// Carries a press through a scene change: leave() plays the covering animation and starts the
// load, update() polls the load's isDone, and arrive() plays the lifting animation, then destroys
// the sign. The game and editor routes share these coroutines and differ in their names, waits and
// handle-and-flag pair. playOnSign() does nothing when the panel has gone or has no animator, so
// the sequence still runs to its end.
void LvlPresentation::playOnSign(const char* state) {
    if (eng::GameObject* panel = LevelToCharge.get())
        if (auto* animator = panel->get<eng::Animator>()) animator->play(state);
}

void LvlPresentation::awake() { engine().dontDestroyOnLoad(gameObject()); }

eng::Task LvlPresentation::leave(const char* sign, const char* state, const char* scene) {
    // Set ahead of the wait, so pageSign() passes this sign over while its covering animation
    // still plays.
    launched_ = true;
    LevelToCharge = engine().find(std::string("CanvasQuitLevel/") + sign);
    playOnSign(state);
    co_await eng::Wait{0.7};
    auto load = engine().loadSceneAsync(scene);
    // Every scene name but "Game" is recorded as an editor load, and update() then ends it with
    // the editor's animation and shorter wait.
    if (std::string(scene) == "Game") {
        LoadDone = load;
        LoadDone_On = true;
    } else {
        LoadEditorDone = load;
        LoadEditorDone_On = true;
    }
}

void LvlPresentation::Launch() { startSequence(leave("Level", "LaunchLevelPanneau", "Game")); }

void LvlPresentation::LevelEditorLaunch() {
    if (!engine().hasScene("LevelEditor")) {
        // The editor is not in this build yet.
        engine().services().platform->showNotice("Fonctionnalité à venir");
        return;
    }
    // One launch: a second press while the sign covers the screen would load twice.
    if (editorLaunching_) return;
    editorLaunching_ = true;
    startSequence(leave("Editor", "AnimEditorPanneau", "LevelEditor"));
}

eng::Task LvlPresentation::arrive(const char* state, double firstWait) {
    co_await eng::Wait{firstWait};
    playOnSign(state);
    co_await eng::Wait{1.0};
    Destroy();
}

void LvlPresentation::update() {
    if (LoadDone_On && LoadDone && LoadDone->isDone) {
        // The handle is kept after the load, so without lowering the flag first the next frame
        // would start a second arrival.
        LoadDone_On = false;
        startSequence(arrive("LevelPresentation", 0.7));
    }
    if (LoadEditorDone_On && LoadEditorDone && LoadEditorDone->isDone) {
        LoadEditorDone_On = false;
        startSequence(arrive("ReturnAnimEditorPann", 0.5));
    }
}

void LvlPresentation::Destroy() { engine().destroy(gameObject()); }

LvlPresentation* pageSign(eng::Engine& engine) {
    for (eng::GameObject* o : engine.findWithTag("CanvasQuitLevel"))
        if (auto* sign = o->get<LvlPresentation>(); sign && !sign->launched() && !o->pendingDestroy()) return sign;
    return nullptr;
}

void LvlPresentation::inspect(eng::Inspector& in) {
    in.field("LoadDone_On", LoadDone_On);
    in.field("LoadEditorDone_On", LoadEditorDone_On);
    in.op("Launch", [this] { Launch(); });
    in.op("LevelEditorLaunch", [this] { LevelEditorLaunch(); });
    in.op("Destroy", [this] { Destroy(); });
}

void LevelPresentation::update() {
    if (auto* t = gameObject().get<eng::Text>()) t->text = shared::LevelPresentationCurrent;
}

}  // namespace game
