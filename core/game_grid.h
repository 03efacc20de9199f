// The story grid controller: builds the level's cells, takes taps, plays each move out
// through the shared grid machinery, counts the budget, then tests for a win or a loss.
#pragma once

#include "core/grid_machine.h"
#include "core/solution_steps.h"
#include "engine/services.h"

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
    // The hint button's count of this level's steps the player owns.
    eng::GameObject* Owned_Steps = nullptr;
    // The hand's speed in world units per second, and how far ahead its palette steps run.
    static constexpr float kHandSpeed = 8;
    static constexpr double kHandStepDelay = 0.3;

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

    // The hint button: shows the next step of the level's solution when it is paid for
    // and the player has not played, else opens the store.
    void Show_Solution();
    // Records the current step as paid for, together with `alsoWrite` (the spent hint)
    // in one store write, then shows it. False, with nothing stored, when the store
    // refused the write.
    bool AddIndice(const eng::StoredWrites& alsoWrite = {});
    // The next step can be shown now: hints are offered, no own move was made, and the
    // step exists and can be played on this grid.
    [[nodiscard]] bool StepShowable();
    // How many of this level's solution steps the player owns.
    [[nodiscard]] int OwnedSteps();

protected:
    void frameStarts() override;
    void moveCounted() override;
    void frameSteps() override;
    void tapAccepted(int colour) override;
    void tapped() override;
    void markTapped(Cube* cube, int column, int row, const std::string& tag) override;

private:
    eng::Task WaitForInitialise();
    eng::Task BeginGame();
    eng::Task WaitGameWin();
    eng::Task GOWait();
    eng::Task Desactive_Astuce_Hand(long long movesAtTest);
    eng::Task Timer_Hand_Begin();
    void Moove_Hand_Cube();
    // Moves the hand towards a world point by at most one frame's travel; true when it
    // was already there.
    bool handTowards(eng::Vec3 target);
    void playHintMove();
    // Sets the hint button's use and draws it greyed while it cannot be used.
    void setHintUsable(bool usable);
    // The tutorial's check of a tap at level 3, in place of the flood marking.
    void Function_Aide_Level_3(Cube* SelectedCube, int column, int row, const std::string& ColorToCompare);
    // After a right tutorial move that leaves a step to play: the tutor explains that
    // step, and play waits for his pause. False (play goes on) when there is nothing to
    // explain or no tutor.
    bool explainNextStep();
    // The current step read from the solution file and checked against the grid, or the
    // reason it cannot be played.
    rules::Result<SolutionStep, std::string> currentStep();
    void showOwnedSteps();
    [[nodiscard]] std::string solutionResource() const { return "Sol" + JSONToLoad; }

    void reportBuildFailure(const std::string& why);
    bool isLevelThreeOfFirstChapter() const;
    // Levels 1 to 3 of the first chapter teach the game and offer no hint.
    bool isTutorialLevel() const;

    std::vector<std::string> levelEntries_;
    std::unique_ptr<Data_Get_Set> Sauvegarde;
    bool gameOverRun_ = false;
    // Moves begun by taps or hints; an end-of-move test's follow-up acts only when none
    // has begun since the test.
    long long movesBegun_ = 0;
    // An end-of-move test ran and its step has not been counted yet.
    bool advancePending_ = false;
    std::optional<SolutionStep> shown_;  // the step the hand is showing
    eng::GameObject::Id helpId_ = 0;     // the tutor's object, gone once it has finished
    bool explainNextStep_ = false;       // a right tutorial move is playing out
};

}  // namespace game
