// The level music player: one at a time, living from the start of a puzzle scene until
// the first frame in which another scene is active. A retry or a restart reloads
// "Game" under it, so the music plays on through them.
#pragma once

#include "engine/component.h"

namespace eng {
class AudioSource;
}

namespace game {

class Music_Level : public eng::ComponentOf<Music_Level> {
public:
    static constexpr const char* kTypeName = "Music_Level";
    static constexpr const char* kLevelClip = "Level";
    static constexpr const char* kPuzzleScene = "Game";

    static Music_Level* Instance;

    std::string Level = kLevelClip;
    eng::AudioSource* source = nullptr;

    void start() override;
    void update() override;
    void onDestroy() override;
    void inspect(eng::Inspector& in) override;
    void applySwitch();
};

}  // namespace game
