// The sound switch's button: shows whether sound is on and turns it on or off,
// storing the choice for the next run.
#pragma once

#include "engine/component.h"

#include <string>

namespace game {

class MusicButton : public eng::ComponentOf<MusicButton> {
public:
    static constexpr const char* kTypeName = "MusicButton";
    // Pictures of the button's image: sound on, sound off.
    std::string Sound_Not_Mute = "Sound_Not_Mute";
    std::string Sound_Mute = "Sound_Mute";

    void update() override;
    void MuteSoundGame();
    void inspect(eng::Inspector& in) override;

private:
    void showSwitch();
};

}  // namespace game
