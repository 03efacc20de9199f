// The in-game store panel (`SwipeTouch`): the store controller's offers again, on the
// same panel and objects, walking its two pages directly. It keeps balances of its own,
// which only the progress sync sets; the server's answers to its requests show through
// the store controller on the same panel.
#pragma once

#include "engine/object.h"
#include "engine/social.h"
#include "engine/task.h"

namespace game {

class SwipeTouch : public eng::ComponentOf<SwipeTouch> {
public:
    static constexpr const char* kTypeName = "SwipeTouch";

    // Set in the scene: the offers page, the second page, the hint-offer panel, the
    // confirmation and its text, the login panel, the scroll view, and its own balance
    // texts (unset where the store controller shows the balances).
    eng::GameObject *Precendent = nullptr, *Next = nullptr, *UseIndice = nullptr, *ValidScreen = nullptr,
                    *ValidText = nullptr, *FacebookConnexion = nullptr, *Scroll = nullptr;
    eng::GameObject *TextIndice = nullptr, *TextIndice2 = nullptr, *TextMonnaie = nullptr;
    int SelectIndice = 0;

    void update() override;
    void Magasin();
    void Magasin2();
    void Magasin3();
    void Magasin4();
    void UseIndiceGame();
    void FBCO();
    void offer(int hints, bool confirmed);
    void ValidIndice();
    void NON();
    void DesactiveAllNotPlay();
    void DesactiveAll();
    void Quit();
    void FacebookLogin();
    void inspect(eng::Inspector& in) override;

private:
    eng::Task AwaitLogin(eng::SocialCallPtr login);
};

}  // namespace game
