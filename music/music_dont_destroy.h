// The menu music player: one for the whole run, surviving every scene change. Its
// audio source also carries the puzzle's sound effects, so the sound switch silences
// music and effects together. The music starts when the main menu reports it has
// loaded, and is never restarted while it plays.
#pragma once

#include "engine/component.h"

namespace eng {
class AudioSource;
}

namespace game {

class Music_Dont_Destroy : public eng::ComponentOf<Music_Dont_Destroy> {
public:
    static constexpr const char* kTypeName = "Music_Dont_Destroy";
    static constexpr const char* kMenuClip = "Menu";

    // The run's player, also the current one every component reaches; nullptr before
    // the first menu scene.
    static Music_Dont_Destroy* Instance;
    // The current player's audio source, or nullptr when there is none.
    static eng::AudioSource* AudioSourceBase();

    std::string Menu = kMenuClip;
    eng::AudioSource* source = nullptr;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    void inspect(eng::Inspector& in) override;
    // Mutes or unmutes the source as the sound switch says.
    void applySwitch();
};

}  // namespace game
