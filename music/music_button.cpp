// The sound switch.
#include "music/music_button.h"

#include "engine/engine.h"
#include "engine/primitives.h"
#include "save/keys.h"
#include "music/music_dont_destroy.h"
#include "music/music_level.h"
#include "scene_base/values.h"

namespace game {

void MusicButton::showSwitch() {
    if (auto* image = gameObject().get<eng::Image>()) image->sprite = shared::Sound ? Sound_Not_Mute : Sound_Mute;
}

void MusicButton::update() { showSwitch(); }

void MusicButton::MuteSoundGame() {
    shared::Sound = !shared::Sound;
    engine().services().plain->setString(keys::Music, shared::Sound ? "On" : "Off");
    // Silence (or wake) both players now rather than at their next frame: a sound the
    // grid plays between the press and then must obey the switch already.
    if (auto* menu = Music_Dont_Destroy::Instance) menu->applySwitch();
    if (auto* level = Music_Level::Instance) level->applySwitch();
    showSwitch();
}

void MusicButton::inspect(eng::Inspector& in) {
    in.field("Sound_Not_Mute", Sound_Not_Mute);
    in.field("Sound_Mute", Sound_Mute);
    in.op("MuteSoundGame", [this] { MuteSoundGame(); });
}

}  // namespace game
