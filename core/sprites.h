// Names shared by the puzzle's scenes: sprites of the cell kinds and colours, sounds.
#pragma once

#include "rules/cell_kind.h"

#include <string>

namespace game {

// The sprite a cell of this kind shows.
[[nodiscard]] std::string cellSprite(rules::Kind kind);
// The palette's sprite for a selected colour ("PaletteBleu"...).
[[nodiscard]] std::string paletteSprite(rules::Colour colour);
// The palette button object of a colour: "PaletteBleu", "PaletteRouge", "PaletteJaune",
// "PaletteVert", "PaletteBlanche".
[[nodiscard]] std::string paletteButton(rules::Colour colour);

}  // namespace game
