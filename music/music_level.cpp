// The level music player's single instance and its life with the puzzle scene.
#include "music/music_level.h"

#include "engine/engine.h"
#include "engine/primitives.h"
#include "scene_base/values.h"

namespace game {

// Keeps one looping music player for the puzzle scene: start() claims Instance or gives way, and
// update() ends the player once another scene is active.
Music_Level* Music_Level::Instance = nullptr;

void Music_Level::start() {
    source = gameObject().get<eng::AudioSource>();
    if (!source) source = &gameObject().add<eng::AudioSource>();
    // A newcomer gives way before its clip is set, so the running music isn't doubled; a holder
    // already pending destruction is replaced instead.
    if (Instance && Instance != this && !Instance->gameObject().pendingDestroy()) {
        engine().destroy(gameObject());
        return;
    }
    Instance = this;
    engine().dontDestroyOnLoad(gameObject());
    source->clip = Level;
    source->loop = true;
    applySwitch();
    if (!source->isPlaying()) source->play();
}

void Music_Level::onDestroy() {
    // A newcomer that gave way must not clear the pointer to the running player.
    if (Instance == this) Instance = nullptr;
}

void Music_Level::applySwitch() {
    if (source) source->mute = !shared::Sound;
}

void Music_Level::update() {
    if (engine().activeScene() != kPuzzleScene) {
        engine().destroy(gameObject());
        return;
    }
    applySwitch();
}

void Music_Level::inspect(eng::Inspector& in) {
    in.field("Level", Level);
    in.readOnly("Instance", [this] { return eng::Value{Instance == this}; });
}

}  // namespace game
