// Sprite and object names of the puzzle.
#include "sprites.h"

namespace game {

// Turns cell kinds and colours into sprite and object names. A cell's sprite is its kind's tag,
// except for Explosive. The two palette lookups differ in green alone: the sprite is
// "PaletteVerte", the button object "PaletteVert", so one cannot stand in for the other.
std::string cellSprite(rules::Kind kind) {
    if (kind == rules::Kind::Explosive) return "Explosive";
    return std::string(rules::tag(kind));
}

std::string paletteSprite(rules::Colour colour) {
    switch (colour) {
    case rules::Colour::Blue: return "PaletteBleu";
    case rules::Colour::Red: return "PaletteRouge";
    case rules::Colour::Yellow: return "PaletteJaune";
    case rules::Colour::Green: return "PaletteVerte";
    case rules::Colour::White: return "PaletteBlanche";
    case rules::Colour::None: break;
    }
    // None ends here with an empty name.
    return {};
}

std::string paletteButton(rules::Colour colour) {
    switch (colour) {
    case rules::Colour::Blue: return "PaletteBleu";
    case rules::Colour::Red: return "PaletteRouge";
    case rules::Colour::Yellow: return "PaletteJaune";
    case rules::Colour::Green: return "PaletteVert";
    case rules::Colour::White: return "PaletteBlanche";
    case rules::Colour::None: break;
    }
    return {};
}

}  // namespace game
