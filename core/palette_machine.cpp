// The shared palette: presses, frost, and the feedback drawn on the buttons.
#include "palette_machine.h"

#include "core/grid_machine.h"
#include "engine/engine.h"

namespace game {

namespace {
// Turns a press on a colour button into the selected colour, and draws the state of the five
// buttons each frame. A derived palette's pick calls press with its play gate; press writes the
// selection through the policy's pointer, and drawFeedback later reads that same value to raise
// the button. Buttons are found by name at each use, so a palette missing some of them still works
// for the others.
struct PaletteColour {
    const char* button;
    const char* splashChild;
    const char* splashState;
};
// Indexed by colour number, with slot 0 blank. The splash names must match the children that
// kit::paletteButtons creates.
constexpr PaletteColour kColours[6] = {
    {"", "", ""},
    {"PaletteBleu", "BlueEffect", "SplashAnim"},
    {"PaletteRouge", "RougeEffect", "RougeSplash"},
    {"PaletteJaune", "YellowEffect", "YellowSplash"},
    {"PaletteVert", "VertEffect", "VertSplash"},
    {"PaletteBlanche", "WhiteEffect", "WhiteSplash"},
};

// A tap taken this frame marks its move at once but drops the play gate only when the
// move's sequence begins, in the grid's next update: until then a new colour would
// split the move (the flood in one colour, the specials it reached in the other).
bool moveMarkedNotBegun(const eng::Engine& engine) {
    bool marked = false;
    engine.forEachObject([&](eng::GameObject& o) {
        // This return only leaves the current object's callback; the walk goes on, and `marked`
        // makes the remaining calls do nothing.
        if (marked || !o.activeInHierarchy()) return;
        for (const auto& c : o.components())
            if (auto* grid = dynamic_cast<const GridMachine*>(c.get()); grid && grid->CanChange) marked = true;
    });
    return marked;
}
}  // namespace

eng::GameObject* PaletteMachine::buttonOf(int k) const {
    if (k < 1 || k > 5) return nullptr;
    return engine().find(kColours[k].button);
}

std::string PaletteMachine::spriteOfColour(int k) const {
    switch (k) {
    case 1: return PaletteBleu;
    case 2: return PaletteRouge;
    case 3: return PaletteJaune;
    case 4: return PaletteVerte;
    case 5: return PaletteBlanche;
    default: return {};
    }
}

void PaletteMachine::press(int k, bool open) {
    if (k < 1 || k > 5) return;
    eng::GameObject* button = buttonOf(k);
    // Colour 3 reads usable[2]. The pointer is not tested, so a policy must fill all five entries
    // and colorSelected.
    const bool usable = *policy_.usable[static_cast<std::size_t>(k - 1)];
    if (usable && open && !moveMarkedNotBegun(engine())) {
        if (source) source->playOneShot(Blob_Sounds[static_cast<std::size_t>(engine().random().range(0, 2))], 8);
        *policy_.colorSelected = k;
        PB = button;
        eng::playState(button, "MoovePalette");
        if (CurrentPalette)
            if (auto* img = CurrentPalette->get<eng::Image>()) img->sprite = spriteOfColour(k);
        // The splash is a child of the button, so it is looked up there and not by a scene-wide
        // name.
        if (button) eng::playState(button->find(kColours[k].splashChild), kColours[k].splashState);
    } else if (!usable) {
        PB = button;
        if (source) source->playOneShot(Ice_Sound, 10);
        if (button) eng::playState(button->find("IceAnim2"), "IceAnime");
    }
}

// The shake goes on the palette's own object, not on a button.
void PaletteMachine::refuse() { feedbackOf(gameObject()).shake(engine().time().time); }

void PaletteMachine::onClickRefused(eng::GameObject& control) {
    for (int k = 1; k <= 5; ++k)
        if (buttonOf(k) == &control) {
            refuse();
            return;
        }
}

PaletteMachine* PaletteMachine::active(const eng::Engine& engine) {
    PaletteMachine* found = nullptr;
    engine.forEachObject([&](eng::GameObject& o) {
        if (found || !o.activeInHierarchy()) return;
        if (auto* p = o.get<PaletteMachine>(); p && p->enabled) found = p;
    });
    return found;
}

void PaletteMachine::update() {
    // Runs first so that a button switched off here is already greyed in the same frame.
    frameStarts();
    drawFeedback();
}

eng::Feedback& PaletteMachine::feedbackOf(eng::GameObject& o) {
    if (auto* f = o.get<eng::Feedback>()) return *f;
    return o.add<eng::Feedback>();
}

void PaletteMachine::drawFeedback() {
    const double now = engine().time().time;
    const int selected = *policy_.colorSelected;
    for (int k = 1; k <= 5; ++k) {
        eng::GameObject* button = buttonOf(k);
        if (!button) continue;
        eng::Feedback& f = feedbackOf(*button);
        // A selection of 0 matches no button, so all five are lowered.
        f.setRaised(selected == k, now);
        const auto* b = button->get<eng::Button>();
        // Greying follows interactable, not the usable flag: a frozen colour is not greyed for
        // being frozen.
        f.greyed = b && !b->interactable;
    }
}

void PaletteMachine::inspectPalette(eng::Inspector& in) {
    in.field("CurrentPalette", CurrentPalette);
    in.field("PB", PB);
    // These operation names, lower-case "jaune" included, are the ones kit::paletteButtons binds,
    // so change both together.
    in.op("Bleu", [this] { pick(1); });
    in.op("Rouge", [this] { pick(2); });
    in.op("jaune", [this] { pick(3); });
    in.op("Vert", [this] { pick(4); });
    in.op("Blanc", [this] { pick(5); });
}

}  // namespace game
