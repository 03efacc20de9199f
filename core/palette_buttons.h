// The story palette of five colour buttons: the shared palette machinery (presses,
// frost, feedback) gated by this scene's grid, and the restricted palettes of the first
// levels.
#pragma once

#include "core/palette_machine.h"

namespace game {

class PaletteButtons : public eng::ComponentOf<PaletteButtons, PaletteMachine> {
public:
    static constexpr const char* kTypeName = "PaletteButtons";

    PaletteButtons();

    // The play gate of this scene's grid, which alone decides whether a press is taken
    // (the story grid's unless the scene sets another).
    eng::SharedValue<bool>* gate = nullptr;
    // The first story levels hold colours back; the other grids' palettes offer all five.
    bool FirstLevelRestrictions = true;

    void awake() override;
    void start() override;
    void inspect(eng::Inspector& in) override;

    // The five buttons' operations.
    void Bleu() { pick(1); }
    void Rouge() { pick(2); }
    void jaune() { pick(3); }
    void Vert() { pick(4); }
    void Blanc() { pick(5); }

protected:
    void frameStarts() override;
    void pick(int k) override;

private:
    void setInteractable(const char* button, bool on);
};

// The sound source the puzzle plays through: the persistent music player's when there is
// one, else an audible source of the object's own.
eng::AudioSource* puzzleSoundSource(eng::GameObject& self);

}  // namespace game
