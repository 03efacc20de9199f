// The grid's fields that outlive a move and change what later moves do.
#pragma once

#include <optional>
#include <vector>

#include "rules/cell_kind.h"
#include "rules/cell_list.h"

namespace rules {

// After a move that played to its end, every list is empty and every flag is down but
// the night and HitObject. The lists and flags survive a move whose specials did not act
// because it did not change colour; no move of the grids is such a move now (a hint takes
// the hinted cell as HitObject, a try-it tap on the selected colour marks nothing). The
// night does carry over. Pass the memory of one move's result to the next move.
struct GridMemory {
    std::optional<Kind> hitObject;  // HitObject: tag of the last tap that passed the checks
    bool currentNight = false;      // CurrentNight: it is night
    bool toNight = false;           // ToNight: a marking reached a pumpkin since the last nightfall
    bool canAnim = false;           // CanAnim
    bool hitTwister = false;        // HitTwister
    CellList selectedCubes;         // SelectedCubes: a tap starts a new one, a hint's marking does not
    CellList orderAnim;             // OrderAnim
    CellList selectedCubesTwister;  // SelectedCubesTwister
    std::vector<CellIndex> selectedCubesToExplode;  // SelectedCubesToExplode, repeats kept

    friend bool operator==(const GridMemory&, const GridMemory&) = default;
};

}  // namespace rules
