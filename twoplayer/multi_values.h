// The process-wide values of the two-player mode, under the names the game gives them.
#pragma once

#include "engine/shared_value.h"

#include <string>

namespace multi {

using eng::SharedValue;

extern SharedValue<bool> CanPlay;                    // "LocalGrid.CanPlay": the grid and palette take input
extern SharedValue<int> ColorSelected;               // "PalettesMultiLocal.ColorSelected": 0 none, 1..5
extern SharedValue<bool> Palette[5];                 // "PalettesMultiLocal.Palette1".."Palette5": usable
extern SharedValue<bool> Can_Change_Palette_Active;  // "PalettesMultiLocal.Can_Change_Palette_Active": unused here
extern SharedValue<std::string> Player1_Color;       // "PalettesMultiLocal.Player1_Color": a colour tag
extern SharedValue<std::string> Player2_Color;       // "PalettesMultiLocal.Player2_Color"
// Player 2 is the computer ("LaunchGameLocal.VsComputer").
extern SharedValue<bool> VsComputer;
// Games won by each player since the names screen was last left ("LocalGrid.Wins1",
// "LocalGrid.Wins2"); never stored.
extern SharedValue<int> Wins1;
extern SharedValue<int> Wins2;

inline SharedValue<bool>& paletteUsable(int k) { return Palette[k - 1]; }

}  // namespace multi
