// The level code: a short text that carries a proved level from one player to another,
// and the reading of whatever a player pastes to import a level (a code, the copied
// "{record}" form, or a mail body that holds "Level: " and the record).
//
// A code is "PL1-", the 36 cell codes column by column as base-15 digits ("0"-"9",
// "A"-"E"), the move count "1"-"6", "-", and the CRC-16/CCITT (polynomial 0x1021,
// initial value 0xFFFF, no reflection) of everything before it, as 4 upper-case hex
// digits: 46 characters in all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "rules/record.h"
#include "rules/result.h"

namespace rules {

// The most a pasted text may hold; longer clipboard contents are refused unread.
inline constexpr std::size_t ImportLimit = 64 * 1024;
inline constexpr std::size_t LevelCodeLength = 46;

[[nodiscard]] std::uint16_t crc16Ccitt(std::string_view bytes) noexcept;

// The code of a record, or nullopt when its count is anything but "1" to "6" (only such
// a level can have been proved by a try).
[[nodiscard]] std::optional<std::string> levelCode(const Record& record);

struct ImportError {
    enum class Fault {
        TooLong,      // more than ImportLimit bytes
        NoLevel,      // neither a code, a "{record}" nor a text with "Level: "
        Version,      // "PL<v>-" with a version this game does not read
        Malformed,    // a code of the wrong length or with a character out of place
        Checksum,     // the code's checksum does not match what precedes it
        NoCellKind,   // a cell code that names no kind (5 in a code, or in a record)
        Count,        // a move count outside 1 to 6
        BadRecord,    // a record of the wrong number of entries or a non-numeric cell
    };
    Fault fault;
    std::string detail;  // what was found, for the log line

    [[nodiscard]] std::string message() const;
};

// Reads a level code: any case, spaces, tabs and line breaks ignored.
[[nodiscard]] Result<Record, ImportError> parseLevelCode(std::string_view text);

// Reads a pasted text: a level code, "{record}", a bare record, or a mail body whose
// record follows "Level: " (line breaks a mail program put inside it are skipped).
// The record returned always has a count "1" to "6".
[[nodiscard]] Result<Record, ImportError> importLevel(std::string_view text);

}  // namespace rules
