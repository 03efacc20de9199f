// Definitions and initial values of the two-player mode's process-wide values.
#include "multi_values.h"

namespace multi {

// Starts closed; the first turn opens it once the grid is built.
SharedValue<bool> CanPlay{"LocalGrid.CanPlay", false};
SharedValue<int> ColorSelected{"PalettesMultiLocal.ColorSelected", 0};
// Element 0 is colour 1; use paletteUsable(k) to index by colour number.
SharedValue<bool> Palette[5] = {
    {"PalettesMultiLocal.Palette1", true}, {"PalettesMultiLocal.Palette2", true},
    {"PalettesMultiLocal.Palette3", true}, {"PalettesMultiLocal.Palette4", true},
    {"PalettesMultiLocal.Palette5", true},
};
SharedValue<bool> Can_Change_Palette_Active{"PalettesMultiLocal.Can_Change_Palette_Active", false};
SharedValue<std::string> Player1_Color{"PalettesMultiLocal.Player1_Color", ""};
SharedValue<std::string> Player2_Color{"PalettesMultiLocal.Player2_Color", ""};
SharedValue<bool> VsComputer{"LaunchGameLocal.VsComputer", false};
// The wins outlive a reload of the game scene, which keeps the score across rematches; launching
// from the names screen sets both to zero.
SharedValue<int> Wins1{"LocalGrid.Wins1", 0};
SharedValue<int> Wins2{"LocalGrid.Wins2", 0};

}  // namespace multi
