// The story grid controller: builds the level's cells, takes taps, plays each move out
// through the shared grid machinery, counts the budget, then tests for a win or a loss.
#pragma once

#include "core/grid_machine.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace game {

class Data_Get_Set;

class GameGrid : public eng::ComponentOf<GameGrid, GridMachine> {
public:
    static constexpr const char* kTypeName = "GameGrid";

    GameGrid();
    GameGrid(const GameGrid&);
    ~GameGrid() override;

    // Set in the scene: sprites by name, the counter, the win effect, the tutorial.
    std::string Bleu = "Bleu", Rouge = "Rouge", Jaune = "Jaune", Blanc = "Blanc", Vert = "Vert";
    std::string Explosive = "Explosive", CBleu = "CBleu", CRouge = "CRouge", CJaune = "CJaune", CBlanc = "CBlanc",
                CVert = "CVert";
    std::array<std::string, 6> Digits{"Un", "Deux", "Trois", "Quatre", "Cinq", "Six"};
    std::string Croix = "Croix", Valid = "Valid";
    eng::GameObject* NbreCoups = nullptr;
    eng::GameObject* WinStarsWhite = nullptr;
    eng::GameObject *Help = nullptr, *Canvas_Help = nullptr, *Main_Astuce = nullptr;

    // Set by code.
    std::string Level;
    int Current_Level = 0;
    std::string JSONToLoad;
    int NbreDeCoups = 0;
    bool PlayerPlay = false;
    float BlobSize = 3;
    int Avancement = 0;
    bool CanShowSolution = false, Moove_Hand_To_Palette = false, Moove_Hand_To_Cube = false, PlayTuto = false;
    int Solution_En_Cours = 0, Coup_Jouer = 0;
    std::string Buy_Indices;
    eng::GameObject *Pal = nullptr, *Cube_To_Solution = nullptr;
    // Why the level could not be built; empty when it was.
    std::string BuildError;

    void awake() override;
    void start() override;
    void inspect(eng::Inspector& in) override;

    void InitialiseCubes();
    void InitialiseCoups();
    void WinTest() override;
    void GameWin();
    void GameOver();
    void Recommencer();

protected:
    void frameStarts() override;
    void moveCounted() override;
    void frameSteps() override;
    void tapAccepted(int colour) override;
    void tapped() override;

private:
    eng::Task WaitForInitialise();
    eng::Task BeginGame();
    eng::Task WaitGameWin();
    eng::Task GOWait();
    eng::Task Desactive_Astuce_Hand();

    void reportBuildFailure(const std::string& why);
    bool isLevelThreeOfFirstChapter() const;

    std::vector<std::string> levelEntries_;
    std::unique_ptr<Data_Get_Set> Sauvegarde;
    bool gameOverRun_ = false;
};

}  // namespace game
