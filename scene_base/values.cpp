// Definitions and initial values of the process-wide values.
#include "values.h"

namespace shared {

// Defines the state the scenes share, pairing each variable with a dotted text name, which may
// differ from the variable's own, and the value it holds until something writes it.
SharedValue<int> SceneNumber{"ResourcesToLoad.SceneNumber", 0};
SharedValue<std::string> currentChapitre{"ResourcesToLoad.currentChapitre", ""};
SharedValue<std::string> LevelPresentationCurrent{"LevelPresentation.Current", ""};
SharedValue<bool> CanLaunchLevel{"ButtonsLevels.CanLaunchLevel", false};
SharedValue<bool> AnimationLevelSelection{"SpritesGestion.AnimationLevelSelection", false};
SharedValue<bool> CanUnlockAnim{"SpritesGestion.CanUnlockAnim", false};
// Outside the editor, Buttons::Return does nothing while this is false; cancelling the quit panel
// sets it true again.
SharedValue<bool> CanPlay{"GameGrid.CanPlay", false};
SharedValue<bool> RestartRequested{"GameGrid.RestartRequested", false};
SharedValue<int> Coup_En_Cours{"GameGrid.Coup_En_Cours", 1};
SharedValue<int> ColorSelected{"PaletteButtons.ColorSelected", 0};
// Indexed from 0 while colours count from 1: paletteUsable(3) is Palette[2], and colour 0 (none)
// has no entry.
SharedValue<bool> Palette[5] = {
    {"PaletteButtons.Palette1", true}, {"PaletteButtons.Palette2", true}, {"PaletteButtons.Palette3", true},
    {"PaletteButtons.Palette4", true}, {"PaletteButtons.Palette5", true},
};
SharedValue<bool> Can_Change_Palette_Active{"PaletteButtons.Can_Change_Palette_Active", false};
SharedValue<int> HelpDialogue{"Help_Renaud_InGame.dialogue", 1};
SharedValue<int> BeginGameLevel{"Begin_Game.Level", 0};
SharedValue<bool> Sound{"MusicButton.Sound", true};
SharedValue<bool> MainMenuLoaded{"MainMenuScript.ThisLoaded", false};
SharedValue<int> IndiceStat{"Store.IndiceStat", 0};
SharedValue<int> MonnaieStat{"Store.MonnaieStat", 0};
// Held apart from the Store pair, so a new balance must be written to both, as SaveBDD::Sync does.
SharedValue<int> SwipeIndiceStat{"SwipeTouch.IndiceStat", 0};
SharedValue<int> SwipeMonnaieStat{"SwipeTouch.MonnaieStat", 0};

}  // namespace shared
