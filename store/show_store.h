// The store opener on the level screen's canvas: opens the store over the grid when the
// player asks for a solution step not yet paid for, or from a screen's store button,
// on the hint-offer panel for a logged-in player and on the login panel otherwise
// (which still lets a player without an account pay from the device's balances).
#pragma once

#include "engine/object.h"

#include <string>

namespace game {

class ShowStore : public eng::ComponentOf<ShowStore> {
public:
    static constexpr const char* kTypeName = "ShowStore";
    static constexpr double kPanelDelay = 0.1;

    // Set in the scene: the store panel, the hint-offer panel and the login panel on it.
    eng::GameObject *Store = nullptr, *UseIndice = nullptr, *FbConnexion = nullptr;

    // From the grid.
    void ShowStoreIndice();
    // The not-logged-in branch: the store on its login panel.
    void ActiveFb();
    // From a screen's store button: on the chapter map the store opens on its offers.
    void ShowStoreIndiceLibrary();
    // Hides the store's panels and the store.
    void DesactiveAll();
    void inspect(eng::Inspector& in) override;

    // The scene that was active when the store last opened from a store button.
    std::string OpenedIn;

private:
    // Shows the store from its first state; with a login, also asks for a sync, so what
    // changed on the account elsewhere shows.
    void openStore();
    eng::Task ShowAfterDelay(eng::GameObject::Id panel);
    eng::Task BaseAfterDelay();
    eng::SequenceId pending_ = 0;  // the delayed panel, stopped when the store closes first
};

// The store opener of the scene (on the object tagged "CanvasQuitLevel"), or nullptr.
ShowStore* storeOpener(eng::Engine& engine);

}  // namespace game
