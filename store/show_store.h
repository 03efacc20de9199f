// The store opener on the level screen's canvas: opens the store over the grid when the
// player asks for a solution step not yet paid for, and closes it.
#pragma once

#include "engine/object.h"

namespace game {

class ShowStore : public eng::ComponentOf<ShowStore> {
public:
    static constexpr const char* kTypeName = "ShowStore";
    static constexpr double kPanelDelay = 0.1;

    // Set in the scene: the store panel and the hint-offer panel on it.
    eng::GameObject *Store = nullptr, *UseIndice = nullptr;

    // Shows the store, then the panel the player goes on from.
    void ShowStoreIndice();
    // Hides the hint-offer panel and the store.
    void DesactiveAll();
    void inspect(eng::Inspector& in) override;

private:
    eng::Task ShowAfterDelay(eng::GameObject::Id panel);
    eng::SequenceId pending_ = 0;  // the delayed panel, stopped when the store closes first
};

// The store opener of the scene (on the object tagged "CanvasQuitLevel"), or nullptr.
ShowStore* storeOpener(eng::Engine& engine);

}  // namespace game
