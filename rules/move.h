// A move: the cell tapped and the colour selected, with a compact text form "c.r:L"
// (cell name, colon, colour letter), e.g. "2.3:B" taps cell (2, 3) with blue selected.
#pragma once

#include <string>
#include <string_view>

#include "rules/cell.h"
#include "rules/cell_kind.h"
#include "rules/result.h"

namespace rules {

struct Move {
    Cell cell;
    Colour colour = Colour::None;

    friend bool operator==(const Move&, const Move&) = default;
};

// "2.3:B"; Colour::None is written "-".
[[nodiscard]] std::string moveText(Move move);
// Reads "c.r:L" with L a colour letter (B R Y G W), "-" for none, or the colour's number
// (0 to 5) as the solution files store it.
[[nodiscard]] Result<Move, std::string> parseMove(std::string_view text);

}  // namespace rules
