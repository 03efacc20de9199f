// The try-it grid: plays the working-level record on the shared grid machinery under
// the try-it rules, and proves the level only when the grid becomes one colour exactly
// as the last allowed move is played.
#pragma once

#include "core/grid_machine.h"

#include <array>
#include <string>

namespace game {

class EditorGridNew : public eng::ComponentOf<EditorGridNew, GridMachine> {
public:
    static constexpr const char* kTypeName = "EditorGridNew";
    static constexpr char kTooManyMoves[] = "Trop de coups disponibles";
    static constexpr char kUnreadable[] = "Ce niveau ne peut pas être chargé.";
    // Seconds before the result panel shows when no lifted night came before the end.
    static constexpr double kPanelDelay = 1.5;

    // The play gate every try-it grid shares ("EditorGridNew.CanPlay").
    static eng::SharedValue<bool> CanPlay;

    EditorGridNew();
    EditorGridNew(const EditorGridNew&);
    ~EditorGridNew() override;

    // Set in the scene.
    std::array<std::string, 6> Digits{"Un", "Deux", "Trois", "Quatre", "Cinq", "Six"};
    eng::GameObject* NbreCoups = nullptr;

    // Set by code.
    bool EndAnimNight = false;
    int NbreDeCoups = 0;
    std::string Record;      // the working-level record played
    std::string BuildError;  // why the record could not be built; empty when it was

    void awake() override;
    void start() override;
    void inspect(eng::Inspector& in) override;

    void InitialiseCubes();
    void InitialiseCoups();
    void WinTest() override;
    // The try's way out before its end: it is lost at once and the failure panel, with
    // its retry and its way back to the editor, opens. Nothing once the try has ended.
    void GiveUp();

protected:
    void frameStarts() override;
    void moveCounted() override;
    void frameSteps() override;
    void markTapped(Cube* cube, int column, int row, const std::string& tag) override;
    void tapped() override;
    void nightLifted() override { EndAnimNight = true; }

private:
    eng::Task WaitForInitialise();
    eng::Task BeginGame();
    eng::Task GameWin();
    eng::Task GameOver();
    // Calls an operation of the QuitEditor of this scene's overlay.
    void callQuitEditor(const char* operation);
    void showDigit();

    std::string count_;  // the record's count as typed
};

}  // namespace game
