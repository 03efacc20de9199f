// The story grid controller: builds the level's cells, takes taps, resolves each move
// with the rules model and plays it out frame by frame, then tests for a win or a loss.
#pragma once

#include "core/cube.h"
#include "engine/object.h"
#include "engine/primitives.h"
#include "rules/move_result.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {

class Data_Get_Set;

class GameGrid : public eng::ComponentOf<GameGrid> {
public:
    static constexpr const char* kTypeName = "GameGrid";
    static constexpr int Column = 6;
    static constexpr int Row = 6;

    GameGrid();
    GameGrid(const GameGrid&);
    ~GameGrid() override;

    // Set in the scene: sprites by name, templates, scene objects, sound clips.
    std::string Bleu = "Bleu", Rouge = "Rouge", Jaune = "Jaune", Blanc = "Blanc", Vert = "Vert";
    std::string Explosive = "Explosive", CBleu = "CBleu", CRouge = "CRouge", CJaune = "CJaune", CBlanc = "CBlanc",
                CVert = "CVert";
    std::array<std::string, 6> Digits{"Un", "Deux", "Trois", "Quatre", "Cinq", "Six"};
    std::string Croix = "Croix", Valid = "Valid";
    std::array<eng::GameObject*, 5> Gel{};  // frost overlays, by plain cell code: yellow, blue, red, green, white
    eng::GameObject* NbreCoups = nullptr;
    std::array<eng::GameObject*, 15> CubesGen{};  // cell templates by code; code 5 has none
    eng::GameObject *ExplodeAnim = nullptr, *ExplodeCitrouille = nullptr, *CrunchAnim = nullptr, *IceAnim = nullptr,
                    *RealCrunchAnim = nullptr;
    std::array<eng::GameObject*, 5> BlobAnims{};  // splashes: blue, red, yellow, green, white
    eng::GameObject* WinStarsWhite = nullptr;
    eng::GameObject *Background = nullptr, *CubeBackground = nullptr;
    std::string Blob_Sound = "Blob_Sound", Citrouille_Sound = "Citrouille_Sound", Crunch_Sound = "Crunch_Sound",
                Ice_Sound = "Ice_Sound", Explode_Sound = "Explode_Sound", Twister_Sound = "Twister_Sound",
                Interdit = "Interdit";
    eng::GameObject *Help = nullptr, *Canvas_Help = nullptr, *Main_Astuce = nullptr;

    // Set by code.
    std::array<std::array<Cube*, Row>, Column> CubeArray{};
    std::vector<Cube*> Fondu;
    std::string Level;
    int Current_Level = 0;
    std::string JSONToLoad;
    eng::AudioSource* source = nullptr;
    int NbreDeCoups = 0;
    std::vector<Cube*> SelectedCubes, SelectedCubesTwister, SelectedCubesToExplode;
    std::vector<eng::GameObject*> OrderAnim;
    std::string HitObject;
    float PosX = 0, PosY = 0;
    bool GameBegin = false, Win = false, Loose = false, CanChange = false, CanAddCoup = false, EndAnim = false,
         CanAnim = false, waitwin = false, LockColor = false, PlayerPlay = false;
    bool CanBlob = true;
    bool CanChangeTwister = false, HitTwister = false;
    bool ToNight = false, CanNight = false, CurrentNight = false;
    float Halloween_sound = 1, IceBlock_Sound = 10, CrunchBlock_Sound = 10;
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
    void update() override;
    void inspect(eng::Inspector& in) override;

    // The flood marking from a cell: resolves the move with the selected colour and
    // fills the move's lists and flags.
    void MarkCubes(Cube* cube, int column, int row, const std::string& ColorToCompare);
    void InitialiseCubes();
    void InitialiseCoups();
    void WinTest();
    void GameWin();
    void GameOver();
    void Recommencer();

    // The board the scene shows: the cells' tags and the palette's frozen colours.
    [[nodiscard]] std::optional<rules::Board> sceneBoard() const;

private:
    eng::Task WaitForInitialise();
    eng::Task BeginGame();
    eng::Task AnimationCubes(std::vector<rules::SequenceStep> steps, bool lockColor);
    eng::Task BlobsAnims(float x, float y, int i);
    eng::Task SetNight();
    eng::Task UnSetNight();
    eng::Task WaitWinTimer();
    eng::Task WaitGameWin();
    eng::Task GOWait();
    eng::Task Desactive_Astuce_Hand();

    void tap();
    bool changesColour() const;
    void setCell(eng::GameObject& cell, const std::string& tag);
    eng::GameObject* overlayOf(const char* prefix, const eng::GameObject& cell) const;
    void reportBuildFailure(const std::string& why);
    bool isLevelThreeOfFirstChapter() const;

    std::vector<std::unique_ptr<Cube>> records_;  // owns every Cube record
    std::vector<std::string> levelEntries_;
    std::optional<rules::MoveResult> move_;       // the move being played out
    std::unique_ptr<Data_Get_Set> Sauvegarde;
    bool gameOverRun_ = false;
};

}  // namespace game
