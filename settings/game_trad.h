// The texts of the story puzzle's overlay panels: the quit panel's buttons, the defeat
// panel's title and retry button, the win panel's next-level button, and the quit
// panel's question, whose wording follows the panel's mode every frame.
#pragma once

#include "engine/component.h"
#include "settings/lang.h"

namespace game {

class Game_trad : public eng::ComponentOf<Game_trad>, public Translated {
public:
    static constexpr const char* kTypeName = "Game_trad";
    // Font sizes of the quit panel's question: the restart wording is the longer one.
    static constexpr int kQuitFontSize = 80;
    static constexpr int kRestartFontSize = 50;

    eng::GameObject *Yes = nullptr, *No = nullptr, *Defeat = nullptr, *Retry = nullptr, *Next = nullptr;
    eng::GameObject* Quit = nullptr;  // the quit panel's question

    void start() override;
    void update() override;
    void retranslate() override { setTexts(); }
    void inspect(eng::Inspector& in) override;

private:
    void setTexts();
    int retryOwnSize_ = 0;  // the retry label's size as the scene made it; 0 before start
};

}  // namespace game
