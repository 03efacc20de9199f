// The cell-code table: tags, colours, crunch colours, overlays and text letters.
#include "rules/cell_kind.h"

#include <array>

namespace rules {
namespace {

// One row per kind, and the sole source for tag, letter and overlay lookups. Lookups by kind index
// straight into the table through rowOf, so rows must stay in code order; lookups by tag or letter
// scan it, so those must stay distinct or the first match wins.
struct KindRow {
    Kind kind;
    std::string_view tag;
    char letter;
    Colour colour;  // plain colour shown, or the colour a crunch cell breaks into
    Overlay overlay;
};

constexpr std::array<KindRow, 14> kindTable{{
    {Kind::Yellow, "Jaune", 'Y', Colour::Yellow, {}},
    {Kind::Blue, "Bleu", 'B', Colour::Blue, {}},
    {Kind::Red, "Rouge", 'R', Colour::Red, {}},
    {Kind::Green, "Vert", 'G', Colour::Green, {}},
    {Kind::White, "Blanc", 'W', Colour::White, {}},
    {Kind::Explosive, "ExplodeInstantCube", 'X', Colour::None, {"ExplodeAnim", "ExplodeAnim"}},
    {Kind::Pumpkin, "Halloween", 'P', Colour::None, {"ExplodeCitrouille", "ExplodeCitrouille"}},
    {Kind::CrunchYellow, "CJaune", 'y', Colour::Yellow, {"RealCrunchAnim", "RealCrunchAnim"}},
    {Kind::CrunchBlue, "CBleu", 'b', Colour::Blue, {"RealCrunchAnim", "RealCrunchAnim"}},
    {Kind::CrunchRed, "CRouge", 'r', Colour::Red, {"RealCrunchAnim", "RealCrunchAnim"}},
    {Kind::CrunchGreen, "CVert", 'g', Colour::Green, {"RealCrunchAnim", "RealCrunchAnim"}},
    {Kind::CrunchWhite, "CBlanc", 'w', Colour::White, {"RealCrunchAnim", "RealCrunchAnim"}},
    {Kind::Ice, "IceBlock", 'I', Colour::None, {"IceAnim", "IceAnim"}},
    // The twister's overlay comes from the `CrunchAnim` template but is named "TwisterAnim".
    {Kind::Twister, "Twister", 'T', Colour::None, {"CrunchAnim", "TwisterAnim"}},
}};

const KindRow& rowOf(Kind kind) noexcept {
    // Ice, code 13, is read from position 12. No range check is made here, so a Kind must hold one
    // of its named values.
    const int c = code(kind);
    // Codes 0..4 sit at their own position; code 5 is missing, so 6..14 sit one lower.
    return kindTable[static_cast<std::size_t>(c <= 4 ? c : c - 1)];
}

}  // namespace

std::optional<Kind> kindFromCode(int code) noexcept {
    // The cast below would accept any number, so this test is what keeps a Kind within the table
    // that rowOf indexes.
    if (code < 0 || code > 14 || code == 5) return std::nullopt;
    return static_cast<Kind>(code);
}

std::string_view tag(Kind kind) noexcept { return rowOf(kind).tag; }

std::optional<Kind> kindFromTag(std::string_view tag) noexcept {
    for (const KindRow& row : kindTable)
        if (row.tag == tag) return row.kind;
    return std::nullopt;
}

std::optional<Colour> colourFromNumber(int number) noexcept {
    // Number 0 passes and gives Colour::None, which is a value and differs from nullopt.
    if (number < 0 || number > 5) return std::nullopt;
    return static_cast<Colour>(number);
}

std::optional<Overlay> overlay(Kind kind) noexcept {
    // Plain rows hold an empty Overlay; without this test callers would get that instead of
    // nullopt.
    if (isPlain(kind)) return std::nullopt;
    return rowOf(kind).overlay;
}

std::string overlayName(Kind kind, Cell cell) {
    const std::optional<Overlay> o = overlay(kind);
    if (!o) return {};
    // The prefix is used, not the template field: a twister at (3, 4) gives "TwisterAnim3.4".
    return std::string(o->namePrefix) + cellName(cell);
}

char letter(Kind kind) noexcept { return rowOf(kind).letter; }

// Case matters: 'R' is plain red, 'r' the crunch cell that breaks into red.
std::optional<Kind> kindFromLetter(char letter) noexcept {
    for (const KindRow& row : kindTable)
        if (row.letter == letter) return row.kind;
    return std::nullopt;
}

}  // namespace rules
