// The cell kinds, their cell codes and tags, the selected colours, and the overlays
// that special cells carry. Tags and overlay names are the contract with the scenes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "rules/cell.h"

namespace rules {

// A cell's kind. The values are the cell codes of the level format; code 5 names no
// kind. The plain colours run yellow, blue, red, green, white in code order.
enum class Kind : std::uint8_t {
    Yellow = 0,
    Blue = 1,
    Red = 2,
    Green = 3,
    White = 4,
    Explosive = 6,
    Pumpkin = 7,
    CrunchYellow = 8,
    CrunchBlue = 9,
    CrunchRed = 10,
    CrunchGreen = 11,
    CrunchWhite = 12,
    Ice = 13,
    Twister = 14,
};

// The selected colour (`ColorSelected`): 0 none, then 1 blue, 2 red, 3 yellow, 4 green,
// 5 white, an order unlike the codes'.
enum class Colour : std::uint8_t { None = 0, Blue = 1, Red = 2, Yellow = 3, Green = 4, White = 5 };

inline constexpr Colour Colours[] = {Colour::Blue, Colour::Red, Colour::Yellow, Colour::Green,
                                     Colour::White};

[[nodiscard]] constexpr int code(Kind kind) noexcept { return static_cast<int>(kind); }
[[nodiscard]] std::optional<Kind> kindFromCode(int code) noexcept;

[[nodiscard]] constexpr bool isPlain(Kind kind) noexcept { return code(kind) <= 4; }
[[nodiscard]] constexpr bool isCrunch(Kind kind) noexcept {
    return code(kind) >= 8 && code(kind) <= 12;
}

// The tag a cell of this kind carries in the scene: "Jaune", "CRouge", "IceBlock"...
[[nodiscard]] std::string_view tag(Kind kind) noexcept;
[[nodiscard]] std::optional<Kind> kindFromTag(std::string_view tag) noexcept;

[[nodiscard]] constexpr int number(Colour colour) noexcept { return static_cast<int>(colour); }
// 0 to 5; anything else is nullopt.
[[nodiscard]] std::optional<Colour> colourFromNumber(int number) noexcept;

// The colour of each plain code, 0 to 4 (a crunch cell's code less 8 gives its colour's).
// Inline, as every move the solver resolves asks these.
inline constexpr Colour colourOfCode[5] = {Colour::Yellow, Colour::Blue, Colour::Red, Colour::Green,
                                           Colour::White};

// The plain kind showing a colour; nullopt for Colour::None.
[[nodiscard]] constexpr std::optional<Kind> plainKind(Colour colour) noexcept {
    constexpr Kind kinds[6] = {Kind::Yellow, Kind::Blue, Kind::Red, Kind::Yellow, Kind::Green, Kind::White};
    if (colour == Colour::None || number(colour) > 5) return std::nullopt;
    return kinds[number(colour)];
}
// The colour of a plain kind; nullopt for the specials.
[[nodiscard]] constexpr std::optional<Colour> colourOf(Kind kind) noexcept {
    if (!isPlain(kind)) return std::nullopt;
    return colourOfCode[code(kind)];
}
// The colour a crunch cell breaks into ("CRouge" into red); nullopt for other kinds.
[[nodiscard]] constexpr std::optional<Colour> crunchColour(Kind kind) noexcept {
    if (!isCrunch(kind)) return std::nullopt;
    return colourOfCode[code(kind) - 8];
}

// Where a special cell's effect plays: an object made from the grid's template field
// and named by the prefix followed by the cell's name.
struct Overlay {
    std::string_view templateField;
    std::string_view namePrefix;
};
// Codes 6 to 14 have an overlay; the plain colours have none.
[[nodiscard]] std::optional<Overlay> overlay(Kind kind) noexcept;
// "IceAnim3.4" for ice at (3, 4); empty for a kind without overlay.
[[nodiscard]] std::string overlayName(Kind kind, Cell cell);

// One letter per kind for the board's text form: B R Y G W for the plain colours,
// b r y g w for the crunch cells of those colours, X explosive, P pumpkin, I ice,
// T twister. A colour is written with the letter of its plain kind.
[[nodiscard]] char letter(Kind kind) noexcept;
[[nodiscard]] std::optional<Kind> kindFromLetter(char letter) noexcept;

}  // namespace rules
