// The palette's presses and restrictions.
#include "palette_buttons.h"

#include "core/sprites.h"
#include "core/grid_machine.h"
#include "engine/engine.h"
#include "save/keys.h"
#include "shared/values.h"

namespace game {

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
}  // namespace

eng::AudioSource* puzzleSoundSource(eng::GameObject& self) {
    // The menu music player survives loads and carries the run's one sound source.
    if (auto* music = self.engine().findComponent("Music_Dont_Destroy"))
        if (auto* s = music->gameObject().get<eng::AudioSource>()) return s;
    if (auto* own = self.get<eng::AudioSource>()) return own;
    return &self.add<eng::AudioSource>();
}

void PaletteButtons::awake() { source = puzzleSoundSource(gameObject()); }

void PaletteButtons::setInteractable(const char* button, bool on) {
    if (auto* o = engine().find(button))
        if (auto* b = o->get<eng::Button>()) b->interactable = on;
}

void PaletteButtons::start() {
    if (!FirstLevelRestrictions) return;
    const std::string& shown = shared::LevelPresentationCurrent;
    if (shown == "1") {
        for (auto* b : {"PaletteBleu", "PaletteBlanche", "PaletteVert", "PaletteJaune"}) setInteractable(b, false);
    } else if (shown == "2") {
        for (auto* b : {"PaletteBleu", "PaletteJaune", "PaletteBlanche"}) setInteractable(b, false);
    } else if (shown == "3") {
        if (engine().services().plain->getInt(keys::Nbre_Echec_Level_3) >= 3) {
            for (auto* b : {"PaletteBleu", "PaletteBlanche", "PaletteVert", "PaletteJaune"}) setInteractable(b, false);
            setInteractable("PaletteRouge", true);
        } else {
            for (auto* b : {"PaletteVert", "PaletteBlanche"}) setInteractable(b, false);
        }
    }
}

void PaletteButtons::update() {
    // The level-3 tutorial hands over one colour at a time.
    if (!FirstLevelRestrictions || shared::LevelPresentationCurrent() != "3" || !shared::Can_Change_Palette_Active) return;
    int step = shared::Coup_En_Cours;
    if (step == 2 || step == 3) {
        const char* open = step == 2 ? "PaletteBleu" : "PaletteJaune";
        for (int k = 1; k <= 5; ++k) setInteractable(kColours[k].button, false);
        setInteractable(open, true);
    }
    shared::Can_Change_Palette_Active = false;
}

namespace {
// A tap taken this frame marks its move at once but drops the play gate only when the
// move's sequence begins, in the grid's next update: until then a new colour would
// split the move (the flood in one colour, the specials it reached in the other).
bool moveMarkedNotBegun(const eng::Engine& engine) {
    bool marked = false;
    engine.forEachObject([&](eng::GameObject& o) {
        if (marked || !o.activeInHierarchy()) return;
        for (const auto& c : o.components())
            if (auto* grid = dynamic_cast<const GridMachine*>(c.get()); grid && grid->CanChange) marked = true;
    });
    return marked;
}
}  // namespace

void PaletteButtons::press(int k) {
    eng::GameObject* button = engine().find(kColours[k].button);
    const bool open = (gate ? static_cast<bool>(*gate) : static_cast<bool>(shared::CanPlay)) && !moveMarkedNotBegun(engine());
    if (shared::paletteUsable(k) && open) {
        source->playOneShot(Blob_Sounds[static_cast<std::size_t>(engine().random().range(0, 2))], 8);
        shared::ColorSelected = k;
        PB = button;
        eng::playState(button, "MoovePalette");
        if (CurrentPalette)
            if (auto* img = CurrentPalette->get<eng::Image>())
                img->sprite = paletteSprite(*rules::colourFromNumber(k));
        if (button) eng::playState(button->find(kColours[k].splashChild), kColours[k].splashState);
    } else if (!shared::paletteUsable(k)) {
        PB = button;
        source->playOneShot(Ice_Sound, 10);
        if (button) eng::playState(button->find("IceAnim2"), "IceAnime");
    }
}

void PaletteButtons::inspect(eng::Inspector& in) {
    in.field("CurrentPalette", CurrentPalette);
    in.field("PB", PB);
    in.field("FirstLevelRestrictions", FirstLevelRestrictions);
    in.op("Bleu", [this] { Bleu(); });
    in.op("Rouge", [this] { Rouge(); });
    in.op("jaune", [this] { jaune(); });
    in.op("Vert", [this] { Vert(); });
    in.op("Blanc", [this] { Blanc(); });
}

}  // namespace game
