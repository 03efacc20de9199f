// The two moments the game itself changes the progress record: main-menu start and a level win.
#pragma once

#include "save/data_get_set.h"

namespace game {

// A fresh installation has no record: the main menu stores the default one.
void startMainMenu(Data_Get_Set& data);

// Applies the level-win rule to the stored record of chapter `chapter` (0-7) after
// level `level` (1-40) was won, storing the record only when it changes.
void recordLevelWin(Data_Get_Set& data, int chapter, int level);

}  // namespace game
