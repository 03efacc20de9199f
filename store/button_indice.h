// The hint confirmation panel: spends one hint of the device's balance on the step the
// grid is asking for, or sends the player to the shop when none is left.
#pragma once

#include "engine/object.h"

namespace game {

class Button_Indice : public eng::ComponentOf<Button_Indice> {
public:
    static constexpr const char* kTypeName = "Button_Indice";

    // Set in the scene: the diamonds panel (the local shop) and the text showing the
    // stored hint count.
    eng::GameObject *UseMonnaie = nullptr, *Count = nullptr;

    void OUI();
    void NON();
    void update() override;
    void inspect(eng::Inspector& in) override;

private:
    // Closes the store and gives play back to the grid.
    void closeStore();
};

}  // namespace game
