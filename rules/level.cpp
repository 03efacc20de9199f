// Reading and writing the 37 entries of a level.
#include "rules/level.h"

namespace rules {
namespace {

// Digits only, and no leading zero unless the number is 0 itself.
bool plainDecimal(const std::string& text) {
    // The empty test is needed because find_first_not_of also returns npos for an empty text,
    // which would then reach std::stoi and throw.
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos &&
           (text.size() == 1 || text[0] != '0');
}

}  // namespace

std::string LevelError::message() const {
    const std::string where = "level entry " + std::to_string(entry);
    switch (fault) {
        case Fault::Missing: return where + " is missing";
        case Fault::NotANumber: return where + " \"" + text + "\" is not a plain decimal number";
        case Fault::NoSuchCell: return where + " \"" + text + "\" is not a cell code";
    }
    // Reached only when fault holds a value outside the enumerators.
    return where;
}

Result<Level, LevelError> parseLevel(std::span<const std::string> entries) {
    Level level;
    for (int k = 0; k < CellCount; ++k) {
        // Length is tested entry by entry, so the first bad entry is the one reported: ten good
        // entries alone give Missing at entry 10, while a bad entry 3 in the same list is reported
        // first.
        if (static_cast<std::size_t>(k) >= entries.size())
            return Failure{LevelError{LevelError::Fault::Missing, k, {}}};
        const std::string& text = entries[static_cast<std::size_t>(k)];
        if (!plainDecimal(text)) return Failure{LevelError{LevelError::Fault::NotANumber, k, text}};
        // Codes stop at 14: a longer number names no cell either (and is not converted).
        const std::optional<Kind> kind =
            text.size() <= 2 ? kindFromCode(std::stoi(text)) : std::nullopt;
        // "5", "15" and "100" all end here, whereas "05" has already failed as NotANumber.
        if (!kind) return Failure{LevelError{LevelError::Fault::NoSuchCell, k, text}};
        level.board.set(static_cast<CellIndex>(k), *kind);
    }
    if (entries.size() > static_cast<std::size_t>(BudgetEntry)) {
        const std::string& budget = entries[BudgetEntry];
        // A bad budget is no error: "7", "06" or an empty text leaves the 0 that Level starts
        // with.
        if (budget.size() == 1 && budget[0] >= '1' && budget[0] <= '6') level.budget = budget[0] - '0';
    }
    return level;
}

std::vector<std::string> writeLevel(const Level& level) {
    std::vector<std::string> entries;
    entries.reserve(LevelEntries);
    for (int k = 0; k < CellCount; ++k)
        entries.push_back(std::to_string(code(level.board.at(static_cast<CellIndex>(k)))));
    // The budget is written unchecked; one outside 1 to 6 comes back from parseLevel as 0.
    entries.push_back(std::to_string(level.budget));
    return entries;
}

}  // namespace rules
