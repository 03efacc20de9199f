// The cube colours, chosen to stay apart under the common colour-vision deficiencies
// (checked by the frontend tests); the symbols carry what hue cannot.
#include "palette.h"

namespace fe {

const std::array<CubeColour, 5>& cubeColours() {
    static const std::array<CubeColour, 5> colours{{
        {"Bleu", {39, 102, 216}, Symbol::Drop, false},
        {"Rouge", {210, 48, 44}, Symbol::Heart, false},
        {"Jaune", {255, 203, 46}, Symbol::Star, true},
        {"Vert", {53, 196, 126}, Symbol::Clover, false},
        {"Blanc", {247, 244, 238}, Symbol::Ring, true},
    }};
    return colours;
}

std::optional<CubeColour> colourOfSprite(std::string_view s) {
    if (s.starts_with("Palette")) {
        s.remove_prefix(7);
        // The palette sprites use the feminine forms: "PaletteVerte", "PaletteBlanche".
        if (s == "Verte") s = "Vert";
        else if (s == "Blanche") s = "Blanc";
    } else if (s.starts_with("Blob")) {
        s.remove_prefix(4);
    } else if (s.size() > 1 && s[0] == 'C' && s[1] >= 'A' && s[1] <= 'Z') {
        s.remove_prefix(1);
    }
    for (const auto& c : cubeColours())
        if (c.tag == s) return c;
    return std::nullopt;
}

}  // namespace fe
