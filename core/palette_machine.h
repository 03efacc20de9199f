// What every palette of five colour buttons shares: a press (the pick with its sound,
// bounce and splash; the frost answer of a frozen colour) and the feedback drawn on the
// buttons: the picked colour raised with a ring, the colours not on offer greyed, and a
// short shake of the palette for a refused tap. A palette component derives from it
// and adds its own duties (the story's restricted first levels, the two players'
// targets); nothing else of a press is played anywhere else.
#pragma once

#include "engine/object.h"
#include "engine/primitives.h"
#include "engine/shared_value.h"

#include <array>
#include <string>

namespace game {

// The values in which the palettes differ; fixed when the component is made.
struct PalettePolicy {
    eng::SharedValue<int>* colorSelected = nullptr;
    std::array<eng::SharedValue<bool>*, 5> usable{};  // colours 1..5: not frozen
};

class PaletteMachine : public eng::Component {
public:
    explicit PaletteMachine(PalettePolicy policy) : policy_(policy) {}
    PaletteMachine(const PaletteMachine& o) : eng::Component(o), policy_(o.policy_) {}

    // Set in the scene: the sprites that show each colour, the selected colour's
    // picture, the clips.
    std::string PaletteBleu = "PaletteBleu", PaletteRouge = "PaletteRouge", PaletteJaune = "PaletteJaune",
                PaletteVerte = "PaletteVerte", PaletteBlanche = "PaletteBlanche";
    eng::GameObject* CurrentPalette = nullptr;
    std::array<std::string, 2> Blob_Sounds{"Blob1", "Blob2"};
    std::string Ice_Sound = "Ice_Sound";

    // Set by code: the button pressed last, and the source the palette plays through.
    eng::GameObject* PB = nullptr;
    eng::AudioSource* source = nullptr;

    // The palette's duties of the frame, then its buttons' feedback.
    void update() final;
    // A press on a palette button refused because the colour is not on offer.
    void onClickRefused(eng::GameObject& control) override;

    // The press of colour k (1..5). `open`: the palette's play gate lets a pick through.
    // A usable colour is picked only when open and no tapped move is waiting for its
    // sequence (one move, one colour); a frozen one answers with frost.
    void press(int k, bool open);
    // A refused tap elsewhere (on the grid with no colour picked): the palette shakes.
    void refuse();

    // The sprite that shows colour k (1..5), "" for any other k.
    [[nodiscard]] std::string spriteOfColour(int k) const;
    // The palette button of colour k (1..5), or nullptr.
    [[nodiscard]] eng::GameObject* buttonOf(int k) const;

    // The active palette of the loaded scenes, or nullptr.
    [[nodiscard]] static PaletteMachine* active(const eng::Engine& engine);

protected:
    // Before the feedback of the frame (the story's tutorial palette).
    virtual void frameStarts() {}
    // The fields and the five buttons' operations, by name, for the inspector; the
    // operations call `pick`.
    void inspectPalette(eng::Inspector& in);
    virtual void pick(int k) = 0;

private:
    void drawFeedback();
    eng::Feedback& feedbackOf(eng::GameObject& o);

    PalettePolicy policy_;
};

}  // namespace game
