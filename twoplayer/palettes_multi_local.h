// The two-player palette: picking the colour of the next move as the story palette does,
// drawing the two players' secret target colours, and the hold-to-peek preview of one
// player's target.
#pragma once

#include "engine/object.h"
#include "engine/primitives.h"

#include <array>
#include <string>

namespace game::multiplayer {

class PalettesMultiLocal : public eng::ComponentOf<PalettesMultiLocal> {
public:
    static constexpr const char* kTypeName = "PalettesMultiLocal";
    // The palette of the running "Local_Game" scene, or nullptr.
    static PalettesMultiLocal* Current;

    // Set in the scene.
    std::string PaletteBleu = "PaletteBleu", PaletteRouge = "PaletteRouge", PaletteJaune = "PaletteJaune",
                PaletteVerte = "PaletteVerte", PaletteBlanche = "PaletteBlanche";
    eng::GameObject* CurrentPalette = nullptr;
    eng::GameObject* PlayerPalette = nullptr;
    std::array<std::string, 2> Blob_Sounds{"Blob1", "Blob2"};
    std::string Ice_Sound = "Ice_Sound";

    // Set by code.
    eng::GameObject* PB = nullptr;
    eng::AudioSource* source = nullptr;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    void inspect(eng::Inspector& in) override;

    // The five buttons' operations; on the computer's turn they do nothing.
    void Bleu() { playerPress(1); }
    void Rouge() { playerPress(2); }
    void jaune() { playerPress(3); }
    void Vert() { playerPress(4); }
    void Blanc() { playerPress(5); }
    // The press of colour k (1..5), as its button makes it for whoever is to play.
    void press(int k);

    // The preview control held down and let go: shown only while it is held and play is on.
    void PointerDown();
    void PointerUp();
    // The preview shows the target of "Player1" or "Player2"; any other text changes nothing.
    void SetPalettePlayer(const std::string& Player);

    // The selection was cleared (a new turn): CurrentPalette shows no colour any more.
    void showNoColour();
    // The sprite that shows a colour tag ("" for a text that is no colour tag).
    [[nodiscard]] std::string spriteOf(const std::string& tag) const;

private:
    void playerPress(int k);
    void drawColours();
};

// The hold-to-peek control: passes its press and release to the running palette.
class PalettePeek : public eng::ComponentOf<PalettePeek> {
public:
    static constexpr const char* kTypeName = "PalettePeek";
    void onPointerDown() override;
    void onPointerUp() override;
};

}  // namespace game::multiplayer
