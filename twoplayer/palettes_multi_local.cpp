// The two-player palette's presses, colour draw and preview.
#include "palettes_multi_local.h"

#include "engine/engine.h"
#include "shared/values.h"
#include "twoplayer/local_grid.h"
#include "twoplayer/multi_values.h"

namespace game::multiplayer {

namespace {
struct PaletteColour {
    const char* button;
    const char* splashChild;
    const char* splashState;
};
constexpr PaletteColour kColours[6] = {
    {"", "", ""},
    {"PaletteBleu", "BlueEffect", "SplashAnim"},
    {"PaletteRouge", "RougeEffect", "RougeSplash"},
    {"PaletteJaune", "YellowEffect", "YellowSplash"},
    {"PaletteVert", "VertEffect", "VertSplash"},
    {"PaletteBlanche", "WhiteEffect", "WhiteSplash"},
};
// The draw's order of the colours.
constexpr const char* kDrawOrder[5] = {"Bleu", "Rouge", "Jaune", "Vert", "Blanc"};
}  // namespace

PalettesMultiLocal* PalettesMultiLocal::Current = nullptr;

void PalettesMultiLocal::awake() {
    Current = this;
    source = gameObject().get<eng::AudioSource>();
    if (!source) source = &gameObject().add<eng::AudioSource>();
}

void PalettesMultiLocal::onDestroy() {
    if (Current == this) Current = nullptr;
}

void PalettesMultiLocal::start() {
    drawColours();
    if (PlayerPalette) PlayerPalette->setActive(false);
}

void PalettesMultiLocal::drawColours() {
    auto& rng = engine().random();
    int a = rng.range(0, 5);
    int b = rng.range(0, 5);
    while (b == a) b = rng.range(0, 5);
    multi::Player1_Color = std::string(kDrawOrder[a]);
    multi::Player2_Color = std::string(kDrawOrder[b]);
    engine().log().write("Player1_Color " + multi::Player1_Color());
    engine().log().write("Player2_Color " + multi::Player2_Color());
}

void PalettesMultiLocal::update() {
    // The palette's own source follows the sound switch like every other sound of the game.
    if (source) source->mute = !shared::Sound;
}

void PalettesMultiLocal::playerPress(int k) {
    if (auto* grid = engine().findObjectOfType<LocalGrid>(); grid && grid->computerToPlay()) return;
    press(k);
}

void PalettesMultiLocal::press(int k) {
    if (k < 1 || k > 5) return;
    eng::GameObject* button = engine().find(kColours[k].button);
    if (multi::paletteUsable(k) && multi::CanPlay) {
        source->playOneShot(Blob_Sounds[static_cast<std::size_t>(engine().random().range(0, 2))], 8);
        multi::ColorSelected = k;
        PB = button;
        eng::playState(button, "MoovePalette");
        if (CurrentPalette)
            if (auto* img = CurrentPalette->get<eng::Image>()) img->sprite = spriteOf(kDrawOrder[k - 1]);
        if (button) eng::playState(button->find(kColours[k].splashChild), kColours[k].splashState);
    } else if (!multi::paletteUsable(k)) {
        PB = button;
        source->playOneShot(Ice_Sound, 10);
        if (button) eng::playState(button->find("IceAnim2"), "IceAnime");
    }
}

void PalettesMultiLocal::PointerDown() {
    if (multi::CanPlay && PlayerPalette) PlayerPalette->setActive(true);
}

void PalettesMultiLocal::PointerUp() {
    if (multi::CanPlay && PlayerPalette) PlayerPalette->setActive(false);
}

void PalettesMultiLocal::showNoColour() {
    if (CurrentPalette)
        if (auto* img = CurrentPalette->get<eng::Image>()) img->sprite.clear();
}

std::string PalettesMultiLocal::spriteOf(const std::string& tag) const {
    if (tag == "Bleu") return PaletteBleu;
    if (tag == "Rouge") return PaletteRouge;
    if (tag == "Jaune") return PaletteJaune;
    if (tag == "Vert") return PaletteVerte;
    if (tag == "Blanc") return PaletteBlanche;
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
    in.field("CurrentPalette", CurrentPalette);
    in.field("PlayerPalette", PlayerPalette);
    in.field("PB", PB);
    in.op("Bleu", [this] { Bleu(); });
    in.op("Rouge", [this] { Rouge(); });
    in.op("jaune", [this] { jaune(); });
    in.op("Vert", [this] { Vert(); });
    in.op("Blanc", [this] { Blanc(); });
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
