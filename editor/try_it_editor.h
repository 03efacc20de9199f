// The try transition of the editor's overlay "CanvasQuit": covers the editor, loads the
// try-it scene in the background, carries the overlay over and uncovers the new scene.
#pragma once

#include "engine/component.h"
#include "engine/engine.h"

#include <memory>

namespace game {

class TryItEditor : public eng::ComponentOf<TryItEditor> {
public:
    static constexpr const char* kTypeName = "TryItEditor";
    static constexpr char kScene[] = "EditorGame";

    bool Can_Load = false;
    std::shared_ptr<eng::AsyncLoad> LoadTryItScene;

    void update() override;
    void inspect(eng::Inspector& in) override;

    // Starts the transition; a second call while one runs is ignored.
    void TryIt();
    // Undoes a transition whose load has not started: the cover lifts and nothing loads.
    void Cancel();
    [[nodiscard]] bool running() const { return running_; }

private:
    eng::Task Cover();
    eng::Task Uncover();
    [[nodiscard]] eng::GameObject* panel() const;

    bool running_ = false;
    eng::SequenceId cover_ = 0;
};

}  // namespace game
