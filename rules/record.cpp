// Reading and writing the working-level record, and the check of a typed move count.
#include "rules/record.h"

#include <vector>

namespace rules {

std::string RecordError::message() const {
    if (entry) return "record " + entry->message();
    return "record has " + std::to_string(entries) + " entries, not " + std::to_string(LevelEntries);
}

Result<Record, RecordError> parseRecord(std::string_view text) {
    std::vector<std::string> entries{std::string{}};
    for (char ch : text) {
        if (ch != ',') {
            entries.back() += ch;
        } else if (entries.size() < LevelEntries + 1) {
            entries.emplace_back();
        } else {
            // Counting on would only tell how far past 37 it goes; the text is refused either way.
            return Failure{RecordError{std::nullopt, static_cast<int>(entries.size()) + 1}};
        }
    }
    if (entries.size() != LevelEntries) return Failure{RecordError{std::nullopt, static_cast<int>(entries.size())}};
    Result<Level, LevelError> level = parseLevel(entries);
    if (!level) return Failure{RecordError{level.error(), LevelEntries}};
    return Record{std::move(level).value(), entries[BudgetEntry]};
}

std::string writeRecord(const Board& board, std::string_view count) {
    std::string out;
    out.reserve(3 * CellCount + count.size());
    for (int k = 0; k < CellCount; ++k) {
        out += std::to_string(code(board.at(static_cast<CellIndex>(k))));
        out += ',';
    }
    out += count;
    return out;
}

CountCheck checkCount(std::string_view typed) noexcept {
    if (typed.empty()) return CountCheck::Empty;
    const bool negative = typed[0] == '-';
    std::size_t i = negative || typed[0] == '+' ? 1 : 0;
    if (i == typed.size()) return CountCheck::NotANumber;
    // The magnitude, held only until it is past what an int can take.
    constexpr long long Past = 2147483649LL;
    long long magnitude = 0;
    for (; i < typed.size(); ++i) {
        if (typed[i] < '0' || typed[i] > '9') return CountCheck::NotANumber;
        if (magnitude < Past) magnitude = magnitude * 10 + (typed[i] - '0');
    }
    // A count no int can hold counts as too many, whatever its sign.
    const bool beyondInt = negative ? magnitude > 2147483648LL : magnitude > 2147483647LL;
    if (beyondInt || (!negative && magnitude > 6)) return CountCheck::AboveSix;
    return CountCheck::Accepted;
}

}  // namespace rules
