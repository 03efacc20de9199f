// The story palette's gate and restrictions.
#include "palette_buttons.h"

#include "engine/engine.h"
#include "save/keys.h"
#include "scene_base/values.h"

namespace game {

namespace {
// Slot k - 1 holds colour k. These are pointers to the shared values, so a colour picked here is
// the one GameGrid reads from shared::ColorSelected.
PalettePolicy storyPalette() {
    PalettePolicy p;
    p.colorSelected = &shared::ColorSelected;
    for (int k = 1; k <= 5; ++k) p.usable[static_cast<std::size_t>(k - 1)] = &shared::paletteUsable(k);
    return p;
}
// Indexed by colour number; entry 0 is blank because 0 means no colour selected.
constexpr const char* kButtons[6] = {"", "PaletteBleu", "PaletteRouge", "PaletteJaune", "PaletteVert", "PaletteBlanche"};
}  // namespace

PaletteButtons::PaletteButtons() : ComponentOf(storyPalette()) {}

// Never returns null: with no music player source and none on the object, it adds one.
eng::AudioSource* puzzleSoundSource(eng::GameObject& self) {
    // The menu music player survives loads and carries the run's one sound source.
    if (auto* music = self.engine().findComponent("Music_Dont_Destroy"))
        if (auto* s = music->gameObject().get<eng::AudioSource>()) return s;
    if (auto* own = self.get<eng::AudioSource>()) return own;
    return &self.add<eng::AudioSource>();
}

void PaletteButtons::awake() { source = puzzleSoundSource(gameObject()); }

// Does nothing when the button or its component is absent. The shared usable flags stay untouched.
void PaletteButtons::setInteractable(const char* button, bool on) {
    if (auto* o = engine().find(button))
        if (auto* b = o->get<eng::Button>()) b->interactable = on;
}

// Level "1" leaves only red pressable, and level "2" leaves red and green.
void PaletteButtons::start() {
    if (!FirstLevelRestrictions) return;
    const std::string& shown = shared::LevelPresentationCurrent;
    if (shown == "1") {
        for (auto* b : {"PaletteBleu", "PaletteBlanche", "PaletteVert", "PaletteJaune"}) setInteractable(b, false);
    } else if (shown == "2") {
        for (auto* b : {"PaletteBleu", "PaletteJaune", "PaletteBlanche"}) setInteractable(b, false);
    } else if (shown == "3") {
        // After three failures only red stays open, the colour tutorial step 1 expects;
        // frameStarts then opens blue and yellow in turn.
        if (engine().services().plain->getInt(keys::Nbre_Echec_Level_3) >= 3) {
            for (auto* b : {"PaletteBleu", "PaletteBlanche", "PaletteVert", "PaletteJaune"}) setInteractable(b, false);
            setInteractable("PaletteRouge", true);
        } else {
            for (auto* b : {"PaletteVert", "PaletteBlanche"}) setInteractable(b, false);
        }
    }
}

void PaletteButtons::frameStarts() {
    // The level-3 tutorial hands over one colour at a time.
    if (!FirstLevelRestrictions || shared::LevelPresentationCurrent() != "3" || !shared::Can_Change_Palette_Active) return;
    // Function_Aide_Level_3 advances the step before raising the flag, so this is the move still
    // to play: after the red move it reads 2 and only blue opens.
    int step = shared::Coup_En_Cours;
    if (step == 2 || step == 3) {
        const char* open = step == 2 ? "PaletteBleu" : "PaletteJaune";
        for (int k = 1; k <= 5; ++k) setInteractable(kButtons[k], false);
        setInteractable(open, true);
    }
    // Lowered so that the buttons are switched once per step, not every frame.
    shared::Can_Change_Palette_Active = false;
}

void PaletteButtons::pick(int k) {
    // The gate is read at each press; without one, shared::CanPlay decides.
    press(k, gate ? static_cast<bool>(*gate) : static_cast<bool>(shared::CanPlay));
}

void PaletteButtons::inspect(eng::Inspector& in) {
    inspectPalette(in);
    in.field("FirstLevelRestrictions", FirstLevelRestrictions);
}

}  // namespace game
