// The working-level record: the editor's one line of 37 entries joined by ",", the 36
// cell codes column by column and then the move count exactly as the player typed it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "rules/level.h"
#include "rules/result.h"

namespace rules {

struct Record {
    Level level;        // the budget read from the count as a level's entry 36 is read
    std::string count;  // entry 36 as typed: "3", "03", "-3"...

    friend bool operator==(const Record&, const Record&) = default;
};

struct RecordError {
    // A bad cell entry, or the wrong number of entries (entry then holds how many).
    std::optional<LevelError> entry;
    int entries = 0;

    [[nodiscard]] std::string message() const;
};

// Splits at "," and reads the 36 cell entries as a level's entries are read; the count
// may be any text without a ",". Anything but exactly 37 entries is refused.
[[nodiscard]] Result<Record, RecordError> parseRecord(std::string_view text);

// The record of a board and a typed count: "1,1,...,1,3".
[[nodiscard]] std::string writeRecord(const Board& board, std::string_view count);

// How the editor reads a typed move count before a try.
enum class CountCheck : unsigned char {
    Empty,       // nothing typed
    NotANumber,  // not a signed decimal integer ("-", "3a", " 3")
    AboveSix,    // greater than 6, and any number beyond an int, whatever its sign
    Accepted,    // an integer up to 6: "6", "0", "-3" and "03" all pass
};
[[nodiscard]] CountCheck checkCount(std::string_view typed) noexcept;

}  // namespace rules
