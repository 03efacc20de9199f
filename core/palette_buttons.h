// The palette of five colour buttons: picking the colour of the next move, the frost
// feedback of a frozen colour, and the restricted palettes of the first levels.
#pragma once

#include "engine/object.h"
#include "engine/primitives.h"
#include "engine/shared_value.h"

#include <array>
#include <string>

namespace game {

class PaletteButtons : public eng::ComponentOf<PaletteButtons> {
public:
    static constexpr const char* kTypeName = "PaletteButtons";

    // Set in the scene.
    std::string PaletteBleu = "PaletteBleu", PaletteRouge = "PaletteRouge", PaletteJaune = "PaletteJaune",
                PaletteVerte = "PaletteVerte", PaletteBlanche = "PaletteBlanche";
    eng::GameObject* CurrentPalette = nullptr;
    std::array<std::string, 2> Blob_Sounds{"Blob1", "Blob2"};
    std::string Ice_Sound = "Ice_Sound";

    // The play gate of this scene's grid, which alone decides whether a press is taken
    // (the story grid's unless the scene sets another).
    eng::SharedValue<bool>* gate = nullptr;
    // The first story levels hold colours back; the other grids' palettes offer all five.
    bool FirstLevelRestrictions = true;

    // Set by code.
    eng::GameObject* PB = nullptr;
    eng::AudioSource* source = nullptr;

    void awake() override;
    void start() override;
    void update() override;
    void inspect(eng::Inspector& in) override;

    // The five buttons' operations.
    void Bleu() { press(1); }
    void Rouge() { press(2); }
    void jaune() { press(3); }
    void Vert() { press(4); }
    void Blanc() { press(5); }

private:
    void press(int k);
    void setInteractable(const char* button, bool on);
};

// The sound source the puzzle plays through: the persistent music player's when there is
// one, else an audible source of the object's own.
eng::AudioSource* puzzleSoundSource(eng::GameObject& self);

}  // namespace game
