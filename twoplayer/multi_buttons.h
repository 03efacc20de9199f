// The buttons of the two-player menus and win panel, with their debounce and the
// background loads they start.
#pragma once

#include "engine/engine.h"
#include "engine/object.h"

#include <memory>

namespace game::multiplayer {

class Buttons : public eng::ComponentOf<Buttons> {
public:
    static constexpr const char* kTypeName = "Buttons";
    static constexpr double kPressWait = 1.0;  // the press animation plays meanwhile
    static constexpr double kRearm = 2.0;      // after the load started

    // A press is accepted (lowered while one is being handled).
    bool CanClick = true;

    void inspect(eng::Inspector& in) override;

    void LocalButton();
    void QuitLocalMenu();
    void ReloadLevel();
    void QuitWin();
    void Defier_Button();
    // Back from the two-player menu to the chapter map.
    void QuitMultiMain();

private:
    eng::Task LoadAfterPress(std::string scene, double wait);
    void loadOnce(const std::string& scene);

    std::shared_ptr<eng::AsyncLoad> load_;
};

}  // namespace game::multiplayer
