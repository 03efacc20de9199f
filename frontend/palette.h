// The game's colours: the five cube colours with their symbols, and the few other
// colours the art and the tests refer to. Values are 8-bit sRGB.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace fe {

struct Rgb8 {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb8&, const Rgb8&) = default;
};

// The shape printed on a plain cube so that colours can be told apart without hue.
enum class Symbol { Drop, Heart, Star, Clover, Ring };

struct CubeColour {
    std::string_view tag;  // the cell tag and sprite name: "Bleu", "Rouge"...
    Rgb8 body;             // the colour at the cube's centre
    Symbol symbol;
    bool lightBody;        // symbols are drawn dark on light bodies, light on dark ones
};

// In the order of the selected-colour numbers 1 to 5: blue, red, yellow, green, white.
[[nodiscard]] const std::array<CubeColour, 5>& cubeColours();
// The plain colour a tag or sprite names: "Rouge" and "CRouge" give red, "PaletteVerte"
// gives green; nullopt for anything else.
[[nodiscard]] std::optional<CubeColour> colourOfSprite(std::string_view sprite);

// A faded cube at night: one colour for every kind, so that nothing can be read.
inline constexpr Rgb8 kNightBody{50, 56, 96};
// Where nothing is drawn around the 9:16 frame.
inline constexpr Rgb8 kLetterbox{24, 16, 22};

}  // namespace fe
