// The try transition.
#include "editor/try_it_editor.h"

#include "engine/primitives.h"

namespace game {

eng::GameObject* TryItEditor::panel() const { return gameObject().find("TryIt"); }

void TryItEditor::TryIt() {
    if (running_) return;
    // Set before the sequence starts, since Cover() already runs up to its first wait inside that
    // call. Only Cancel() clears it again.
    running_ = true;
    cover_ = startSequence(Cover());
}

eng::Task TryItEditor::Cover() {
    eng::playState(panel(), "NewWinAnim");
    co_await eng::Wait{1.0};
    cover_ = 0;
    // Carried over the load, the overlay lifts over the try-it grid and then goes.
    engine().dontDestroyOnLoad(gameObject());
    LoadTryItScene = engine().loadSceneAsync(kScene);
    Can_Load = true;
}

void TryItEditor::Cancel() {
    // Once the load has been requested the transition can no longer be undone; before that,
    // stopping Cover() keeps the request from being made.
    if (!running_ || Can_Load || LoadTryItScene) return;
    if (cover_) stopSequence(cover_);
    cover_ = 0;
    eng::playState(panel(), "ReturnWinScreen");
    running_ = false;
}

void TryItEditor::update() {
    if (Can_Load && LoadTryItScene && LoadTryItScene->isDone) {
        // Cleared first, so later frames do not start a second Uncover() for the same load.
        Can_Load = false;
        startSequence(Uncover());
    }
}

eng::Task TryItEditor::Uncover() {
    co_await eng::Wait{1.0};
    eng::playState(panel(), "ReturnWinScreen");
    co_await eng::Wait{1.0};
    engine().destroy(gameObject());
}

void TryItEditor::inspect(eng::Inspector& in) {
    in.field("Can_Load", Can_Load);
    in.readOnly("running", [this] { return eng::Value{running_}; });
    in.op("TryIt", [this] { TryIt(); });
}

}  // namespace game
