// The move machinery every puzzle grid shares: the cells and their records, the tap and
// the flood marking through the rules model, the frame steps that recolour, the move's
// sequence `AnimationCubes`, the night and the splash. A grid component derives from it
// and adds its own duties (a budget, hints, turns, an end-of-move test) through the
// policy values and the hooks below; nothing else of a move is played anywhere else.
#pragma once

#include "core/cube.h"
#include "engine/object.h"
#include "engine/primitives.h"
#include "engine/shared_value.h"
#include "rules/board.h"
#include "rules/move_result.h"
#include "rules/resolve.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {

// The values in which the grids differ; fixed when the grid component is made.
struct GridPolicy {
    // Whose tap checks and twister marking apply (rules::Grid::TryIt accepts a tap on a
    // cell of the selected colour and has no refusal sound).
    rules::Grid rules = rules::Grid::Story;
    // The grid's play gate, and the palette whose selected colour and usable flags it reads.
    eng::SharedValue<bool>* canPlay = nullptr;
    eng::SharedValue<int>* colorSelected = nullptr;
    std::array<eng::SharedValue<bool>*, 5> palette{};  // colours 1..5
    // The tap sound (`Blob_Sound`) also plays for a tap with no colour selected.
    bool tapSoundWithoutColour = false;
};

class GridMachine : public eng::Component {
public:
    static constexpr int Column = 6;
    static constexpr int Row = 6;
    // The flood's ripple: seconds of drawing delay per step of grid distance from the
    // tapped cube.
    static constexpr double kRippleStep = 0.03;

    explicit GridMachine(GridPolicy policy);
    GridMachine(const GridMachine&);
    ~GridMachine() override;

    // Set in the scene: templates, scene objects, sound clips.
    std::array<eng::GameObject*, 5> Gel{};  // frost overlays, by plain cell code: yellow, blue, red, green, white
    std::array<eng::GameObject*, 15> CubesGen{};  // cell templates by code; code 5 has none
    eng::GameObject *ExplodeAnim = nullptr, *ExplodeCitrouille = nullptr, *CrunchAnim = nullptr, *IceAnim = nullptr,
                    *RealCrunchAnim = nullptr;
    std::array<eng::GameObject*, 5> BlobAnims{};  // splashes: blue, red, yellow, green, white
    eng::GameObject *Background = nullptr, *CubeBackground = nullptr;
    std::string Blob_Sound = "Blob_Sound", Citrouille_Sound = "Citrouille_Sound", Crunch_Sound = "Crunch_Sound",
                Ice_Sound = "Ice_Sound", Explode_Sound = "Explode_Sound", Twister_Sound = "Twister_Sound",
                Interdit = "Interdit";
    // Volume factors of the effect sounds.
    float Halloween_sound = 1, IceBlock_Sound = 10, CrunchBlock_Sound = 10;
    float Explode_Sound_Level = 1, Twister_Sound_Level = 1;

    // Set by code. A grid with no sound source (nullptr) plays its sounds unheard.
    std::array<std::array<Cube*, Row>, Column> CubeArray{};
    std::vector<Cube*> Fondu;
    eng::AudioSource* source = nullptr;
    std::vector<Cube*> SelectedCubes, SelectedCubesTwister, SelectedCubesToExplode;
    std::vector<eng::GameObject*> OrderAnim;
    std::string HitObject;
    float PosX = 0, PosY = 0;
    bool GameBegin = false, Win = false, Loose = false, CanChange = false, CanAddCoup = false, EndAnim = false,
         CanAnim = false, waitwin = false, LockColor = false;
    bool CanBlob = true;
    bool CanChangeTwister = false, HitTwister = false;
    bool ToNight = false, CanNight = false, CurrentNight = false;

    // The frame steps, in order; a grid adds its duties through the hooks.
    void update() final;

    // A tap on cell (c, r), through the same checks as a press on it; for a player that
    // is not at the pointer (the computer opponent). Ignored like a press when play is off.
    void tapCell(int column, int row);

    // The flood marking from a cell: resolves the move with the selected colour and
    // fills the move's lists and flags.
    void MarkCubes(Cube* cube, int column, int row, const std::string& ColorToCompare);
    // The end-of-move test, 0.3 s after a move has played out.
    virtual void WinTest() = 0;

    // The board the scene shows: the cells' tags and the palette's frozen colours.
    [[nodiscard]] std::optional<rules::Board> sceneBoard() const;

    [[nodiscard]] const GridPolicy& policy() const { return policy_; }
    [[nodiscard]] bool canPlay() const { return *policy_.canPlay; }
    void setCanPlay(bool on) { *policy_.canPlay = on; }
    [[nodiscard]] int selectedColour() const { return *policy_.colorSelected; }
    void setSelectedColour(int k) { *policy_.colorSelected = k; }
    [[nodiscard]] eng::SharedValue<bool>& paletteUsable(int k) const { return *policy_.palette[static_cast<std::size_t>(k - 1)]; }

protected:
    // Hooks, each called at one point of the frame or of the tap.
    // Before the frame steps (the story grid's sound switch and hint hand).
    virtual void frameStarts() {}
    // The count: the move just played is counted (the story grid's budget drops).
    virtual void moveCounted() {}
    // After the recolour steps, in a frame whose work was not cut short (a counter display).
    virtual void frameSteps() {}
    // A tap passed the checks, before it is recorded (the story grid's hint button).
    virtual void tapAccepted(int /*colour*/) {}
    // The marking of a tapped cell; a grid may route it (the story's tutorial check).
    virtual void markTapped(Cube* cube, int column, int row, const std::string& tag) { MarkCubes(cube, column, row, tag); }
    // After the tap's marking (the move counter's "UseCoup").
    virtual void tapped() {}
    // Whether the pointer's presses reach the grid now (not on the computer's turn).
    [[nodiscard]] virtual bool takesPointer() const { return true; }
    // A night-lifting sequence has finished (the try-it grid's end timing).
    virtual void nightLifted() {}

    // The scene-start flags every grid lowers and raises: the night, the animation, the
    // test and the level state down, play allowed.
    void resetPlayFlags();
    // The palette the grid reads: no colour selected, every colour usable.
    void resetPalette();
    // Places the cells of a board at (c − 2.5, r − 1.6, 0), named "c.r", with their
    // overlays at the grid's z, and their two records. False, with the reason, when a
    // template is missing; nothing is placed then.
    bool buildCells(const rules::Board& board, std::string* why);

    // Plays a clip on the grid's source, when it has one.
    void play(const std::string& clip, float volume);
    [[nodiscard]] bool changesColour() const;
    void setCell(eng::GameObject& cell, const std::string& tag);
    eng::GameObject* overlayOf(const char* prefix, const eng::GameObject& cell) const;
    eng::Task BlobsAnims(float x, float y, int i);
    eng::Task UnSetNight();
    eng::Task WaitWinTimer();

    // The fields above, by name, for the inspector.
    void inspectMachine(eng::Inspector& in);

private:
    [[nodiscard]] bool tapsAllowed() const { return !Win && !Loose && GameBegin && canPlay(); }
    void tap(eng::GameObject* hit);
    void ripple(eng::GameObject& cell, const std::string& before);
    eng::Task AnimationCubes(std::vector<rules::SequenceStep> steps, bool lockColor);
    eng::Task SetNight();

    GridPolicy policy_;
    std::vector<std::unique_ptr<Cube>> records_;  // owns every Cube record
    std::optional<rules::MoveResult> move_;       // the move being played out
};

// The plain colour tag of a selected-colour number ("" for 0 or out of range).
[[nodiscard]] std::string colourTag(int k);
[[nodiscard]] bool isPlainTag(const std::string& t);

}  // namespace game
