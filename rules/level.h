// The level format: 37 entries, 36 cell codes column by column, then the move budget.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "rules/board.h"
#include "rules/result.h"

namespace rules {

inline constexpr int LevelEntries = CellCount + 1;
inline constexpr int BudgetEntry = CellCount;

struct Level {
    Board board;
    // Moves allowed, 1 to 6; 0 when entry 36 is missing or anything but "1".."6", which
    // leaves a level whose first move that does not win loses it.
    int budget = 0;

    friend bool operator==(const Level&, const Level&) = default;
};

struct LevelError {
    enum class Fault { Missing, NotANumber, NoSuchCell };
    Fault fault;
    int entry;         // index of the offending entry, 0 to 35
    std::string text;  // the entry as given (empty when missing)

    [[nodiscard]] std::string message() const;
};

// Entries as texts: a JSON number or string both arrive as their text ("6", "14").
// Entry k is the cell at column k / 6, row k % 6. A cell entry must be a plain decimal
// number (no sign, space or leading zero) naming a code with a cell kind (0-4, 6-14).
// Entries after the 37th are ignored.
[[nodiscard]] Result<Level, LevelError> parseLevel(std::span<const std::string> entries);

// The 37 entries of a level, as decimal texts. The palette's frozen colours are not part
// of a level: every level starts with all colours usable.
[[nodiscard]] std::vector<std::string> writeLevel(const Level& level);

}  // namespace rules
