// The two-player palette: the shared palette machinery (presses, frost, feedback) on
// the two-player values, the draw of the two players' secret target colours, and the
// hold-to-peek preview of one player's target.
#pragma once

#include "core/palette_machine.h"
#include "settings/lang.h"

#include <array>
#include <string>

namespace game::multiplayer {

class PalettesMultiLocal : public eng::ComponentOf<PalettesMultiLocal, PaletteMachine>, public Translated {
public:
    static constexpr const char* kTypeName = "PalettesMultiLocal";
    // The palette of the running "Local_Game" scene, or nullptr.
    static PalettesMultiLocal* Current;

    PalettesMultiLocal();

    // Set in the scene.
    eng::GameObject* PlayerPalette = nullptr;

    void awake() override;
    void start() override;
    void onDestroy() override;
    // The preview's caption, which the scene gives its text when it is built.
    void retranslate() override;
    void inspect(eng::Inspector& in) override;

    // The five buttons' operations; on the computer's turn they do nothing.
    void Bleu() { pick(1); }
    void Rouge() { pick(2); }
    void jaune() { pick(3); }
    void Vert() { pick(4); }
    void Blanc() { pick(5); }
    // The press of colour k (1..5), as its button makes it for whoever is to play.
    using PaletteMachine::press;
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

protected:
    void frameStarts() override;
    void pick(int k) override;

private:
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
