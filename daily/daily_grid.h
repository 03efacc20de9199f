// The daily grid: plays the day's dealt level on the shared grid machinery under the
// story's move rules, with the daily's own policy: a budget equal to the proven optimum,
// no chapter progress, no loss counter, no tutor and no hints. At the end of a level it
// hands the result to the scene's DailyScreen.
#pragma once

#include "core/grid_machine.h"

#include <array>
#include <string>

namespace game {

class DailyGrid : public eng::ComponentOf<DailyGrid, GridMachine> {
public:
    static constexpr const char* kTypeName = "DailyGrid";
    // Seconds from the end test to the result panel, as the story's win waits.
    static constexpr double kPanelDelay = 1.5;

    // The daily grid's own play gate ("DailyGrid.CanPlay").
    static eng::SharedValue<bool> CanPlay;

    DailyGrid();
    DailyGrid(const DailyGrid&);
    ~DailyGrid() override;

    // Set in the scene.
    std::array<std::string, 6> Digits{"Un", "Deux", "Trois", "Quatre", "Cinq", "Six"};
    eng::GameObject* NbreCoups = nullptr;

    // Set by code.
    int Day = -1;           // the day played (days since 1970-01-01)
    int Optimum = 0;        // its budget: the proven optimum
    std::string Record;     // the level as the editor's record
    int NbreDeCoups = 0;    // moves left
    int MovesUsed = 0;
    std::string Colours;    // the colour picked at each move, as palette numbers
    std::string BuildError; // why the level could not be dealt or built; empty when it was

    void awake() override;
    void start() override;
    void inspect(eng::Inspector& in) override;
    void WinTest() override;

protected:
    void frameStarts() override;
    void moveCounted() override;
    void frameSteps() override;
    void tapAccepted(int colour) override;
    void tapped() override;

private:
    eng::Task WaitForInitialise();
    eng::Task BeginGame();
    eng::Task EndLevel(bool won);
    void InitialiseCubes();
    void showDigit();

    double startedAt_ = 0;  // unscaled seconds when play began
};

}  // namespace game
