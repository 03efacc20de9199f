// Paths of the story puzzle's overlay panels and their buttons, and the one way the
// screens play an animation state on them.
#pragma once

#include <string>
#include <string_view>

namespace eng {
class Engine;
}

namespace game::panels {

inline constexpr char kQuit[] = "CanvasQuit/Image";
inline constexpr char kQuitConfirm[] = "CanvasQuit/Image/Confirm";
inline constexpr char kQuitCancel[] = "CanvasQuit/Image/Cancel";
inline constexpr char kDefeat[] = "CanvasQuit/GameOver";
inline constexpr char kDefeatRetry[] = "CanvasQuit/GameOver/ButtonRetry";
inline constexpr char kWin[] = "CanvasQuit/GameWin";
inline constexpr char kWinNext[] = "CanvasQuit/GameWin/Bot/ButtonNextLvl";

// Plays (and so restarts) a state on the animator of the object at `path` in whatever
// scene is current. A missing object or animator is skipped: the panels are scene
// content, and a screen without them simply shows nothing.
void play(eng::Engine& engine, std::string_view path, const std::string& state);

}  // namespace game::panels
