// The text form of a move.
#include "rules/move.h"

namespace rules {

// Colour::None has no plain kind and so becomes '-', which parseMove turns back into Colour::None.
std::string moveText(Move move) {
    const std::optional<Kind> kind = plainKind(move.colour);
    return cellName(move.cell) + ":" + (kind ? letter(*kind) : '-');
}

Result<Move, std::string> parseMove(std::string_view text) {
    const auto fail = [&](std::string_view why) {
        return Failure{"move \"" + std::string(text) + "\": " + std::string(why)};
    };
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return fail("expected cell:colour");
    const std::optional<Cell> cell = parseCellName(text.substr(0, colon));
    if (!cell) return fail("no such cell");
    // The split is at the first colon, so a later one stays in this part: "2.3:B:" leaves "B:",
    // which the length test refuses, as it does an empty colour.
    const std::string_view colourText = text.substr(colon + 1);
    if (colourText.size() != 1) return fail("expected one colour letter or number");
    const char ch = colourText[0];
    std::optional<Colour> colour;
    if (ch == '-') {
        colour = Colour::None;
    } else if (ch >= '0' && ch <= '9') {
        // Digits 6 to 9 get here too; this branch checks no range itself.
        colour = colourFromNumber(ch - '0');
    } else if (const std::optional<Kind> kind = kindFromLetter(ch); kind && isPlain(*kind)) {
        colour = colourOf(*kind);
    }
    // Empty means no colour was matched, as for a special cell's letter; "-" holds Colour::None
    // and passes.
    if (!colour) return fail("no such colour");
    return Move{*cell, *colour};
}

}  // namespace rules
