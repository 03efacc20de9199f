// The two-player palette's presses, colour draw and preview.
#include "palettes_multi_local.h"

#include "engine/engine.h"
#include "scene_base/values.h"
#include "twoplayer/local_grid.h"
#include "twoplayer/multi_values.h"

namespace game::multiplayer {

namespace {
// Draws a secret target colour for each player, handles colour presses and shows a target while
// the preview is held. The colours and the selection live in the shared multi values, where the
// grid reads them. At each turn the grid calls SetPalettePlayer with the other player's name, so
// the preview shows the opponent's target, and PalettePeek forwards its pointer events through
// Current. Current is set in awake and is null when no palette lives, so callers test it first.
PalettePolicy twoPlayerPalette() {
    PalettePolicy p;
    p.colorSelected = &multi::ColorSelected;
    for (int k = 1; k <= 5; ++k) p.usable[static_cast<std::size_t>(k - 1)] = &multi::paletteUsable(k);
    return p;
}
// The draw's order of the colours.
constexpr const char* kDrawOrder[5] = {"Bleu", "Rouge", "Jaune", "Vert", "Blanc"};
}  // namespace

PalettesMultiLocal* PalettesMultiLocal::Current = nullptr;

PalettesMultiLocal::PalettesMultiLocal() : ComponentOf(twoPlayerPalette()) {}

void PalettesMultiLocal::retranslate() {
    if (PlayerPalette) setTextFromKey(PlayerPalette->find("Caption"), "game.multi.target");
}

void PalettesMultiLocal::awake() {
    Current = this;
    source = gameObject().get<eng::AudioSource>();
    if (!source) source = &gameObject().add<eng::AudioSource>();
}

void PalettesMultiLocal::onDestroy() {
    // Clears the pointer only if it is still this palette's; one that woke later keeps its place.
    if (Current == this) Current = nullptr;
}

void PalettesMultiLocal::start() {
    drawColours();
    if (PlayerPalette) PlayerPalette->setActive(false);
}

void PalettesMultiLocal::drawColours() {
    auto& rng = engine().random();
    // Both draws index kDrawOrder, 0 to 4. An equal second draw is repeated, so the targets
    // differ: 2 and 2 draws again, and 2 and 4 gives Jaune and Blanc.
    int a = rng.range(0, 5);
    int b = rng.range(0, 5);
    while (b == a) b = rng.range(0, 5);
    multi::Player1_Color = std::string(kDrawOrder[a]);
    multi::Player2_Color = std::string(kDrawOrder[b]);
    engine().log().write("Player1_Color " + multi::Player1_Color());
    engine().log().write("Player2_Color " + multi::Player2_Color());
}

void PalettesMultiLocal::frameStarts() {
    // The palette's own source follows the sound switch like every other sound of the game.
    if (source) source->mute = !shared::Sound;
}

void PalettesMultiLocal::pick(int k) {
    // Refuses a colour during the computer's turn. press has no such test, so a caller acting for
    // the computer must use press, not pick.
    if (auto* grid = engine().findObjectOfType<LocalGrid>(); grid && grid->computerToPlay()) return;
    press(k);
}

void PalettesMultiLocal::press(int k) { PaletteMachine::press(k, multi::CanPlay); }

void PalettesMultiLocal::PointerDown() {
    // Opens only while play is allowed, whereas PointerUp hides without that condition.
    if (multi::CanPlay && PlayerPalette) PlayerPalette->setActive(true);
}

// Hidden at every release, play allowed or not: let go during a move, the other player's
// colour must not stay on screen into the next turn.
void PalettesMultiLocal::PointerUp() {
    if (PlayerPalette) PlayerPalette->setActive(false);
}

void PalettesMultiLocal::showNoColour() {
    // Clears the sprite shown for the current colour; the selection itself is reset by the grid's
    // turn change.
    if (CurrentPalette)
        if (auto* img = CurrentPalette->get<eng::Image>()) img->sprite.clear();
}

std::string PalettesMultiLocal::spriteOf(const std::string& tag) const {
    if (tag == "Bleu") return PaletteBleu;
    if (tag == "Rouge") return PaletteRouge;
    if (tag == "Jaune") return PaletteJaune;
    if (tag == "Vert") return PaletteVerte;
    if (tag == "Blanc") return PaletteBlanche;
    // An unknown or empty tag gives an empty sprite name.
    return {};
}

void PalettesMultiLocal::SetPalettePlayer(const std::string& Player) {
    std::string tag;
    if (Player == "Player1") tag = multi::Player1_Color;
    else if (Player == "Player2") tag = multi::Player2_Color;
    else return;
    if (!PlayerPalette) return;
    if (auto* img = PlayerPalette->get<eng::Image>()) img->sprite = spriteOf(tag);
}

void PalettesMultiLocal::inspect(eng::Inspector& in) {
    inspectPalette(in);
    in.field("PlayerPalette", PlayerPalette);
    in.op("PointerDown", [this] { PointerDown(); });
    in.op("PointerUp", [this] { PointerUp(); });
    in.op("SetPalettePlayer", eng::Inspector::Operation([this](const std::string& who) { SetPalettePlayer(who); }));
}

void PalettePeek::onPointerDown() {
    if (PalettesMultiLocal::Current) PalettesMultiLocal::Current->PointerDown();
}

void PalettePeek::onPointerUp() {
    if (PalettesMultiLocal::Current) PalettesMultiLocal::Current->PointerUp();
}

}  // namespace game::multiplayer
