// The buttons of the story puzzle's overlay panels (quit, defeat and win), the puzzle
// screen's quit button, and two buttons of the editor's panels. Each plays its press animation, resets the colour
// selection and hands the scene change to the level-flow controller by raising one of
// its requests. Every operation but Return is debounced by CanClick.
#pragma once

#include "engine/component.h"

namespace game {

class Buttons : public eng::ComponentOf<Buttons> {
public:
    static constexpr const char* kTypeName = "Buttons";
    // Seconds from a flow's hand-off until this button accepts a press again.
    static constexpr double kRearmDelay = 1.0;

    bool CanClick = true;

    void Return();
    void CancelQuit();
    void ValidQuit();
    void ValidQuitGO();
    void RetryLvl();
    void NextLvl();
    void NextLvlDirect();
    // The editor's panels: leaving the editor for the chapter, and back to the editor
    // from the try's success panel.
    void ValidQuitEditor();
    void ValidQuitEditorGame();

    void inspect(eng::Inspector& in) override;

private:
    // Accepts a press when the button is armed, and disarms it.
    bool accept();

    eng::Task WaitClick();
    eng::Task WaitCancelQUit();
    eng::Task WaitAnimRestart();
    eng::Task ValidQuitWait();
    eng::Task WaitAnimRetry();
    eng::Task WaitAnimNextLvl();
    eng::Task Next_Level_Direct_Wait();
    eng::Task WaitAnimYesQuitButton();
    eng::Task WaitValidQuitEditorGame();
    // Calls an operation of the QuitEditor on this button's overlay "CanvasQuit" (or the
    // scene's, for a button elsewhere).
    void callQuitEditor(const char* operation);
};

}  // namespace game
