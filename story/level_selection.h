// A chapter's level selection: the forty level buttons, the launch lock, the unlock
// animation after a win, the levels-won counter and its flying piece.
#pragma once

#include "engine/object.h"
#include "engine/shared_value.h"

#include <string>

namespace game {

class SpritesGestion : public eng::ComponentOf<SpritesGestion> {
public:
    static constexpr const char* kTypeName = "SpritesGestion";
    static constexpr const char* kLevels = "CanvasLevels/Panel/ScrollView/Content/Levels/";
    static constexpr const char* kMarkers = "CanvasLevels/Panel/ScrollView/Content/Levels/AnimsUnlock/";

    int Avancement = 0, ChapLevels = 0, LevelToCharge = 1, LevelMax = 40;
    std::string Finit = "LevelDone", AFaire = "LevelNext";
    eng::GameObject* Scroll = nullptr;
    eng::GameObject* Moove_Piece_Anim = nullptr;  // template of the flying piece
    eng::GameObject* Canvas_Levels = nullptr;
    eng::GameObject* Counter = nullptr;            // where the piece flies to
    std::string AvancementTest;

    void start() override;
    void inspect(eng::Inspector& in) override;
    void Return();

private:
    void markDone(int n);
    void showToPlay(int n);
    eng::Task DesactiveAnims(int p, bool unlock);
    eng::Task LaunchPiece(int p);
};

class ButtonsLevels : public eng::ComponentOf<ButtonsLevels> {
public:
    static constexpr const char* kTypeName = "ButtonsLevels";
    bool CanClick = false;

    void start() override;
    void inspect(eng::Inspector& in) override;
    void Level();

private:
    eng::Task WaitAnimButton();
    eng::Task Delay();
};

// The levels won over all chapters; the shown value catches up when a piece arrives.
class Pieces : public eng::ComponentOf<Pieces> {
public:
    static constexpr const char* kTypeName = "Pieces";
    static eng::SharedValue<int> Total_Piece_To_Scene;
    int Values_To_Pieces[8] = {};
    int TotalPieces = 0;

    void start() override;
    void update() override;
    void inspect(eng::Inspector& in) override;

private:
    void show();
};

// The flying piece: moves to its target at `Speed` world units per second (120 canvas
// units each) and signals its arrival.
class MoovePiece : public eng::ComponentOf<MoovePiece> {
public:
    static constexpr const char* kTypeName = "MoovePiece";
    static eng::SharedValue<bool> Can_Add_Piece;
    eng::GameObject* Target = nullptr;
    float Speed = 6;

    void update() override;
};

}  // namespace game
