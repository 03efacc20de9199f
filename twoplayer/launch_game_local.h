// The names screen: the two players type their names (or player 2 is the computer) and
// launch a game.
#pragma once

#include "engine/object.h"
#include "settings/lang.h"

#include <string>

namespace game::multiplayer {

class LaunchGameLocal : public eng::ComponentOf<LaunchGameLocal>, public Translated {
public:
    static constexpr const char* kTypeName = "LaunchGameLocal";

    // Set in the scene: the two name fields, and the label of the computer choice.
    eng::GameObject* Player1 = nullptr;
    eng::GameObject* Player2 = nullptr;
    eng::GameObject* ComputerLabel = nullptr;
    // The line that tells a refused Play why; hidden until then, and again once both
    // names are there.
    eng::GameObject* NameMissing = nullptr;

    void start() override;
    void update() override;
    void retranslate() override;
    void inspect(eng::Inspector& in) override;

    // Both names given: store them and load the game; otherwise nothing is stored nor
    // loaded, the missing line shows and each field without a name shakes.
    void LaunchGame();
    // Player 2 becomes the computer, or a player again.
    void VsComputer();

private:
    void showComputerChoice();
    bool toldNameMissing_ = false;  // the missing line has its text
};

// A name as it is stored: leading and trailing spaces trimmed (a name of spaces only is
// empty).
[[nodiscard]] std::string trimName(const std::string& name);

}  // namespace game::multiplayer
