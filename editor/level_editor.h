// The editor's grid controller: builds the 6 x 6 grid from the working-level record or
// the default grid, paints the pressed cell with the item picked on the strip, blanks
// the grid while the reset button is held, and turns a try request into the record.
#pragma once

#include "core/cube.h"
#include "engine/object.h"
#include "engine/task.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {

class LevelEditor : public eng::ComponentOf<LevelEditor> {
public:
    static constexpr const char* kTypeName = "LevelEditor";
    static constexpr int Column = 6;
    static constexpr int Row = 6;
    // Seconds the reset button must be held.
    static constexpr float kResetHold = 2;
    // Seconds from an accepted try request to the record's write.
    static constexpr double kWriteDelay = 0.7;

    static constexpr char kNeedCount[] = "Veuillez entrer le nombre de coups";
    static constexpr char kTooMany[] = "6 coups maximum";
    static constexpr char kIncomplete[] = "Veuillez compléter tout les cubes";
    static constexpr char kUnreadable[] = "Ce niveau ne peut pas être chargé.";

    LevelEditor();
    LevelEditor(const LevelEditor&);
    ~LevelEditor() override;

    // Sprites by name.
    std::string Bleu = "Bleu", Rouge = "Rouge", Jaune = "Jaune", Blanc = "Blanc", Vert = "Vert";
    std::string Explode = "Explosive", HalloweenSprite = "Halloween", Ice = "IceBlock", Twister = "Twister";
    std::string CBleu = "CBleu", CRouge = "CRouge", CJaune = "CJaune", CBlanc = "CBlanc", CVert = "CVert";
    std::string EditorSprite = "EditorCube";

    bool CanSend = false;
    eng::GameObject* CoupsInputs = nullptr;  // the move-count text input
    std::string LevelEditorVariable;
    std::string Validate;
    std::array<eng::GameObject*, 15> CubesGen{};  // cell templates by code; 5 is the blank cell
    eng::GameObject* Toast = nullptr;
    bool ResetPressed = false;
    float TimerReset = kResetHold;
    bool EndTimer = false;
    eng::GameObject* LoadingCircularBar = nullptr;
    std::array<std::array<Cube*, Row>, Column> CubeArray{};
    std::array<eng::GameObject*, 5> BlobAnims{};  // splashes: blue, red, yellow, green, white

    void start() override;
    void update() override;
    void inspect(eng::Inspector& in) override;

    void InitialiseCubes();
    void ResetGrid();
    void onPointerDownRaceButton();
    void onPointerUpRaceButton();
    void WriteVariable();
    void SendTest();
    void Modifier();

    // Whether the player may paint, pick on the strip and ask for a try: no panel is
    // open, no try has been accepted, and the editor is not being left.
    [[nodiscard]] bool acceptsInput() const;
    // The record a try would write now (cells and typed count), or empty when a cell is
    // blank or missing.
    [[nodiscard]] std::string currentRecord() const;
    // The move count as typed.
    [[nodiscard]] std::string countText() const;

private:
    eng::Task BlobBlue(float x, float y, int i);
    eng::Task WaitWriteVariable();

    void paint(eng::GameObject& cell, int item);
    // A press that began on a cell paints, then paints each further cell the held pointer
    // passes over with the same item: a stroke.
    void paintStroke();
    void showMessage(const std::string& text);
    // The codes of the default grid, or nullopt (logged) when the resource cannot give them.
    [[nodiscard]] std::optional<std::array<int, 36>> defaultCodes();
    void endReset();

    std::vector<std::unique_ptr<Cube>> records_;
    struct Stroke {
        int item = 0;                   // what the press picked; the whole stroke paints it
        eng::Vec2 last;                 // world point the stroke has been painted up to
        eng::GameObject::Id cell = 0;   // the cell painted last: passing on over it repaints nothing
    };
    std::optional<Stroke> stroke_;
    bool tryAccepted_ = false;
};

}  // namespace game
