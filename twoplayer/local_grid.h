// The two-player grid controller: a random grid of plain colours played in turns through
// the shared grid machinery, with no budget; the first player whose secret target colour
// covers the grid wins.
#pragma once

#include "core/grid_machine.h"

#include <array>
#include <string>

namespace game::multiplayer {

class LocalGrid : public eng::ComponentOf<LocalGrid, GridMachine> {
public:
    static constexpr const char* kTypeName = "LocalGrid";

    LocalGrid();
    LocalGrid(const LocalGrid&);
    ~LocalGrid() override;

    // Set in the scene.
    eng::GameObject* Name = nullptr;      // label: the name of the player whose turn it is
    eng::GameObject* WinText = nullptr;   // label: the winner's name
    eng::GameObject* WinScreen = nullptr;  // the win panel
    eng::GameObject* TurnFrame = nullptr;  // the frame around Name, in the colours of the player to play
    eng::GameObject* Score = nullptr;      // label on the win panel: the running score, "1 - 0"
    std::array<eng::GameObject*, 2> ScoreNames{};  // labels beside it: the two players' names
    eng::GameObject* PreviewOwner = nullptr;  // label on the preview: whose target it shows

    // Set by code: 0 player 1, 1 player 2.
    int Turn = 0;
    // Why the grid could not be built; empty when it was.
    std::string BuildError;

    void start() override;
    void inspect(eng::Inspector& in) override;

    void Player1_Function();
    void Player2_Function();
    void Recommencer();
    // The quit panel's cancel: closes it and gives play back.
    void CancelQuit();
    void WinTest() override;

    // Player 2 is the computer and it is its turn: the players' presses do not count.
    [[nodiscard]] bool computerToPlay() const;
    // The stored name of player 1 or 2.
    [[nodiscard]] std::string playerName(int player) const;
    // Each plain colour's count, in the win order red, blue, green, yellow, white: every
    // active object of the tag counts for itself and for every object below it.
    [[nodiscard]] std::array<int, 5> colourCounts() const;

    static constexpr const char* kWinOrder[5] = {"Rouge", "Bleu", "Vert", "Jaune", "Blanc"};

protected:
    bool takesPointer() const override;

private:
    eng::Task WaitForInitialise();
    eng::Task BeginGame();
    void buildRandomGrid();
    void startTurn(int turn);
    void showWinner(int player);

    bool quitOpen_ = false;
};

}  // namespace game::multiplayer
