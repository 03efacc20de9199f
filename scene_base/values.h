// The process-wide values through which the scenes talk to each other. Each lives for
// the whole run and is reset only when the app starts again; names are the game's own.
#pragma once

#include "engine/shared_value.h"

#include <string>

namespace shared {

using eng::SharedValue;

// Chapter state of the map.
extern SharedValue<int> SceneNumber;                   // "ResourcesToLoad.SceneNumber": chapter 0..7
extern SharedValue<std::string> currentChapitre;       // "ResourcesToLoad.currentChapitre"
// Level selection.
extern SharedValue<std::string> LevelPresentationCurrent;  // "LevelPresentation.Current": shown level number
extern SharedValue<bool> CanLaunchLevel;                   // "ButtonsLevels.CanLaunchLevel"
extern SharedValue<bool> AnimationLevelSelection;          // "SpritesGestion.AnimationLevelSelection"
extern SharedValue<bool> CanUnlockAnim;                    // "SpritesGestion.CanUnlockAnim"
// The story grid.
extern SharedValue<bool> CanPlay;            // "GameGrid.CanPlay"
extern SharedValue<bool> RestartRequested;   // "GameGrid.RestartRequested"
extern SharedValue<int> Coup_En_Cours;       // "GameGrid.Coup_En_Cours": level-3 tutorial step
// The palette.
extern SharedValue<int> ColorSelected;                 // "PaletteButtons.ColorSelected": 0 none, 1..5
extern SharedValue<bool> Palette[5];                   // "PaletteButtons.Palette1".."Palette5": usable
extern SharedValue<bool> Can_Change_Palette_Active;    // "PaletteButtons.Can_Change_Palette_Active"
// The in-game tutor.
extern SharedValue<int> HelpDialogue;                  // "Help_Renaud_InGame.dialogue": next line to look at
// Intro and ending, main menu, sound, store.
extern SharedValue<int> BeginGameLevel;       // "Begin_Game.Level": 1 intro, 2 ending
extern SharedValue<bool> Sound;               // "MusicButton.Sound": the sound switch
extern SharedValue<bool> MainMenuLoaded;      // "MainMenuScript.ThisLoaded"
extern SharedValue<int> IndiceStat;           // "Store.IndiceStat"
extern SharedValue<int> MonnaieStat;          // "Store.MonnaieStat"
extern SharedValue<int> SwipeIndiceStat;      // "SwipeTouch.IndiceStat": the in-game panel's hints
extern SharedValue<int> SwipeMonnaieStat;     // "SwipeTouch.MonnaieStat": the in-game panel's diamonds

// The palette usable flag of colour number k (1..5).
inline SharedValue<bool>& paletteUsable(int k) { return Palette[k - 1]; }

}  // namespace shared
