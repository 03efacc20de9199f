// What one move does: the marking, the sequence's events, the frame steps' recolours
// and the board after, as the grid replays them and as the solver uses them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "rules/board.h"
#include "rules/cell_kind.h"
#include "rules/cell_list.h"
#include "rules/grid_memory.h"

namespace rules {

// One event of the move's sequence `AnimationCubes`. Its passes walk OrderAnim four
// times: explosives and twisters (Blast, Spin), crunch (Break), ice (Freeze, then one
// Pause), pumpkins (Burst); then a closing Pause when an explosive came with pumpkins,
// ice or crunch. Events appear only for a move that changes colour.
enum class Action : std::uint8_t {
    Blast,   // Explode_Sound, "ExplodeBlockSpriteAnim" on the "ExplodeAnim" overlay, wait
    Spin,    // Twister_Sound, "CrunchAnim" on the "TwisterAnim" overlay, wait, then the cell
             // takes `becomes` and CanChangeTwister is raised
    Break,   // Crunch_Sound on the move's first Break only, "CrunchRealAnim" on the
             // "RealCrunchAnim" overlay, "Moove", the cell takes `becomes`; no wait
    Freeze,  // Ice_Sound on the move's first Freeze only, "IceAnime" on the "IceAnim"
             // overlay, the cell takes `becomes`, the colour is frozen (palette, Gel); no wait
    Burst,   // CanNight raised, Citrouille_Sound, "ExplodeCitrouille" on its overlay, the cell
             // takes `becomes`, wait
    Pause,   // a wait alone
};

struct SequenceStep {
    Action action;
    CellIndex cell;  // 0 for a Pause
    Kind becomes;    // the cell's kind after the step (a Blast leaves the explosive as it
                     // is); unused for a Pause
    double seconds;  // the step's wait

    friend bool operator==(const SequenceStep&, const SequenceStep&) = default;
};

enum class NightChange : std::uint8_t { None, Falls, Breaks };

// How the grid plays a result out, by the phases of its per-frame work (the marking, the
// sequence with the flood recolour, the count, the after-sequence recolour, the twister
// recolour, the end-of-move test):
// - Tap frame: HitObject := the tapped (or hinted) cell's tag; the lists and flags below
//   are what the marking left in the grid's fields; "UseCoup" plays. When `canChange` is
//   false nothing else follows (no colour selected, or a hint that marked nothing), but
//   for the try-it grid's tap on the selected colour, whose `endOfMoveTest` is raised:
//   the end test follows as after a move's sequence.
// - Next frame, the sequence: start it; it plays `sequence` in order and waits
//   each step's seconds, lowering CanPlay. Then the flood recolour: selectedCubes[0,
//   floodRecoloured) take the selected colour, the splash at the first of them. If
//   floodRecoloured is below the region's size, the frame's work ends there and the move
//   is not counted; otherwise `counted`: CanAddCoup is raised, and the count (the budget
//   drops) follows in the frame after.
// - When the sequence ends: `night` (SetNight / UnSetNight), then the after-sequence
//   recolour gives every entry of selectedCubesToExplode the colour in order, repeats
//   included, unless `endOfMoveTest` is false: then the move does not change colour, the
//   after-sequence recolour stops at its first entry, raises CanPlay and no end-of-move
//   test follows.
// - The twister recolour of selectedCubesTwister (cells not yet of the selected colour):
//   in the frame after the Spin when `hitTwister` is false, otherwise in the frame after
//   the sequence, after the after-sequence recolour.
// - The end-of-move test, when `endOfMoveTest`: waitwin is raised, WinTest runs 0.3 s
//   later; `lockColor` makes it clear the selected colour.
// Every wait is taken to last longer than a frame. Played this way, the grid's tags end
// as `after` shows them.
struct MoveResult {
    // The marking, in the frame of the tap.
    Kind floodKind = Kind::Yellow;  // ColorToCompare: the tapped cell's kind
    Colour colour = Colour::None;   // the selected colour
    bool changesColour = false;     // a colour is selected and HitObject is not its tag
    bool canChange = false;         // a region was marked: the sequence starts next frame
    CellList selectedCubes;         // the flood region in marking order
    CellList orderAnim;             // specials the sequence acts on, each once, in adding order
    std::vector<CellIndex> selectedCubesToExplode;  // in appending order, repeats kept
    CellList selectedCubesTwister;  // cells of the flood colour the twister marking took
    bool canAnim = false;           // a blast or a twister marking happened
    bool hitTwister = false;        // the flood itself reached a twister
    bool toNight = false;           // ToNight after the marking

    // The sequence.
    std::vector<SequenceStep> sequence;
    bool lockColor = false;          // the ice pass found ice, even in a move that does not
                                     // change colour: the selection gets cleared
    Colour frozen = Colour::None;    // the palette colour the ice froze
    NightChange night = NightChange::None;

    // The frame steps.
    std::size_t floodRecoloured = 0;  // how many cells of selectedCubes the flood recolour took
    bool counted = false;             // the flood recolour completed: the move is counted
    bool endOfMoveTest = false;       // waitwin raised: WinTest follows

    Board after;         // the board once the move's sequence and frame steps have all run
    GridMemory memory;   // what the grid's fields hold for the next move
};

// The sequence's length: 0.4 s per explosive and per twister, 0.3 s when ice was hit,
// 0.2 s per pumpkin, 0.3 s more when an explosive came with pumpkins, ice or crunch.
[[nodiscard]] double sequenceSeconds(const MoveResult& result) noexcept;
// How many steps of the sequence have this action: the specials acted on per family.
[[nodiscard]] int countOf(const MoveResult& result, Action action) noexcept;

}  // namespace rules
