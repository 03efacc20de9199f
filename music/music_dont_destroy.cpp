// The menu music player's single instance, stored switch and start.
#include "music/music_dont_destroy.h"

#include "engine/engine.h"
#include "engine/primitives.h"
#include "save/keys.h"
#include "scene_base/values.h"

namespace game {

Music_Dont_Destroy* Music_Dont_Destroy::Instance = nullptr;

eng::AudioSource* Music_Dont_Destroy::AudioSourceBase() { return Instance ? Instance->source : nullptr; }

void Music_Dont_Destroy::awake() {
    source = gameObject().get<eng::AudioSource>();
    if (!source) source = &gameObject().add<eng::AudioSource>();
    source->clip = Menu;
    source->loop = true;
    // Survive in both cases: among the surviving objects the run's player comes first,
    // so a look-up by component type during the newcomer's last frame still finds it.
    engine().dontDestroyOnLoad(gameObject());
    if (Instance && Instance != this && !Instance->gameObject().pendingDestroy()) {
        engine().destroy(gameObject());
        return;
    }
    Instance = this;
}

void Music_Dont_Destroy::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

void Music_Dont_Destroy::start() {
    // An absent or unreadable "Music" (a first run) leaves the switch as it is: on.
    std::string stored = engine().services().plain->getString(keys::Music);
    if (stored == "On") shared::Sound = true;
    else if (stored == "Off") shared::Sound = false;
    applySwitch();
}

void Music_Dont_Destroy::applySwitch() {
    if (source) source->mute = !shared::Sound;
}

void Music_Dont_Destroy::update() {
    applySwitch();
    if (shared::MainMenuLoaded && source && !source->isPlaying()) {
        source->play();
        shared::MainMenuLoaded = false;
    }
}

void Music_Dont_Destroy::inspect(eng::Inspector& in) {
    in.field("Menu", Menu);
    in.readOnly("Instance", [this] { return eng::Value{Instance == this}; });
}

}  // namespace game
