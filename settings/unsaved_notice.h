// The notice that progress cannot be saved: shown once per run when a preference store
// can only keep this run's values (it could not be opened for writing, or a write failed).
#pragma once

namespace eng {
class Engine;
}

namespace game {

inline constexpr const char* kUnsavedNoticeKey = "game.save.unsaved";

// Shows the notice in the device's language; the engine calls it once per run.
void showUnsavedNotice(eng::Engine& engine);

}  // namespace game
