// Writing and reading level codes, and telling the pasted forms of a level apart.
#include "rules/level_code.h"

#include <array>

namespace rules {
namespace {

// A level code is this prefix, 36 cell digits, one count digit, a dash and four checksum digits.
// Spaces and letter case are forgiven on reading.
constexpr std::string_view Prefix = "PL1-";
// Shared by cells and checksum: cell codes stop at 14, so they use no digit past 'E', while the
// checksum uses all sixteen.
constexpr std::string_view Digits = "0123456789ABCDEF";

bool isSpace(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; }

char upper(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

// The value of a base-15 digit, or -1.
int base15(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    // 'A' is 10 and 'E' is 14, the highest cell code; 'F' is refused here but accepted by
    // hexValue.
    if (ch >= 'A' && ch <= 'E') return ch - 'A' + 10;
    return -1;
}

int hexValue(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    // Upper case only: parseLevelCode raises the letters before it calls this.
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

std::string hex4(std::uint16_t value) {
    std::string out(4, '0');
    // Fills from the right, low four bits first, so leading zeros stay: 0x1A gives "001A".
    for (int i = 3; i >= 0; --i, value = static_cast<std::uint16_t>(value >> 4)) out[i] = Digits[value & 0xF];
    return out;
}

Failure<ImportError> fail(ImportError::Fault fault, std::string detail) {
    return Failure{ImportError{fault, std::move(detail)}};
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    // The result is a view into the caller's text and is valid only as long as that text is.
    return text;
}

// A record whose count must be a proved level's, "1" to "6".
Result<Record, ImportError> readRecord(std::string_view text) {
    Result<Record, RecordError> record = parseRecord(text);
    if (!record) {
        const RecordError& e = record.error();
        // A well-formed number that names no kind gets its own fault, so the user can tell it from
        // a record that is broken in form.
        const bool noKind = e.entry && e.entry->fault == LevelError::Fault::NoSuchCell;
        return fail(noKind ? ImportError::Fault::NoCellKind : ImportError::Fault::BadRecord, e.message());
    }
    // The level format reads only "1" to "6" as a budget; anything else leaves it 0.
    if (record->level.budget == 0) return fail(ImportError::Fault::Count, "count \"" + record->count + "\"");
    return std::move(record).value();
}

std::string withoutSpaces(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text)
        if (!isSpace(ch)) out += ch;
    return out;
}

}  // namespace

// CRC-16 with start value 0xFFFF and polynomial 0x1021, high bit first, with no final inversion;
// "123456789" gives 0x29B1. Changing any of these makes existing level codes fail their checksum.
std::uint16_t crc16Ccitt(std::string_view bytes) noexcept {
    std::uint16_t crc = 0xFFFF;
    for (unsigned char byte : bytes) {
        // The byte enters at the high end because bits leave from the top; the loop's unsigned
        // char keeps bytes above 127 from being sign-extended.
        crc = static_cast<std::uint16_t>(crc ^ (byte << 8));
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

std::optional<std::string> levelCode(const Record& record) {
    // The count text is what gets written, not level.budget, so it has to be a single digit that
    // readRecord will accept again.
    if (record.count.size() != 1 || record.count[0] < '1' || record.count[0] > '6') return std::nullopt;
    std::string out{Prefix};
    // One character per cell whatever its code, so Twister, 14, becomes 'E' and the length stays
    // fixed.
    for (int k = 0; k < CellCount; ++k) out += Digits[code(record.level.board.at(static_cast<CellIndex>(k)))];
    out += record.count;
    out += '-';
    // The checksum is computed before it is appended, so it covers everything up to and including
    // the second dash. parseLevelCode must check the same span.
    out += hex4(crc16Ccitt(out));
    return out;
}

std::string ImportError::message() const {
    switch (fault) {
        case Fault::TooLong: return "the pasted text is longer than 64 KiB (" + detail + ")";
        case Fault::NoLevel: return "the pasted text holds no level";
        case Fault::Version: return "unknown level code version " + detail;
        case Fault::Malformed: return "the level code is malformed: " + detail;
        case Fault::Checksum: return "the level code's checksum does not match: " + detail;
        case Fault::NoCellKind: return "a cell code names no cell kind: " + detail;
        case Fault::Count: return "the move count is not 1 to 6: " + detail;
        case Fault::BadRecord: return "the level record is malformed: " + detail;
    }
    return "the pasted level cannot be read";
}

Result<Record, ImportError> parseLevelCode(std::string_view text) {
    std::string code;
    code.reserve(LevelCodeLength);
    for (char ch : text)
        if (!isSpace(ch)) code += upper(ch);
    // Spaces are already gone and letters raised, so a code wrapped over lines or typed in lower
    // case gets this far.
    if (code.size() < 3 || code.compare(0, 2, "PL") != 0) return fail(ImportError::Fault::NoLevel, "no \"PL\"");
    const std::size_t dash = code.find('-');
    if (dash == std::string::npos) return fail(ImportError::Fault::Malformed, "no \"-\" after the version");
    // A version is a short decimal number; anything else before the dash is a slip.
    const std::string version = code.substr(2, dash - 2);
    const bool numeric = !version.empty() && version.size() <= 3 &&
                         version.find_first_not_of("0123456789") == std::string::npos;
    // Only the first 8 characters are quoted, since with a late dash this part could be very long.
    if (!numeric) return fail(ImportError::Fault::Malformed, "version \"" + version.substr(0, 8) + "\"");
    // Tested before the length, so "PL2-" followed by anything is reported as an unknown version
    // and not as a code of the wrong size.
    if (code.compare(0, dash + 1, Prefix) != 0) return fail(ImportError::Fault::Version, "\"" + version + "\"");
    // The fixed positions used from here on rely on this length.
    if (code.size() != LevelCodeLength)
        return fail(ImportError::Fault::Malformed,
                    std::to_string(code.size()) + " characters, not " + std::to_string(LevelCodeLength));
    // Index 40, after 4 prefix characters and 36 cells; the dash is at 41 and the checksum starts
    // at 42.
    const std::size_t countAt = Prefix.size() + CellCount;
    // The bound is inclusive so that the count digit is checked too. A count of 0 or 'E' passes
    // here and is refused by readRecord as Fault::Count.
    for (std::size_t i = Prefix.size(); i <= countAt; ++i)
        if (base15(code[i]) < 0)
            return fail(ImportError::Fault::Malformed, "\"" + std::string(1, code[i]) + "\" at " + std::to_string(i + 1));
    if (code[countAt + 1] != '-') return fail(ImportError::Fault::Malformed, "no \"-\" before the checksum");
    unsigned stated = 0;
    for (std::size_t i = countAt + 2; i < code.size(); ++i) {
        const int v = hexValue(code[i]);
        if (v < 0) return fail(ImportError::Fault::Malformed, "checksum \"" + code.substr(countAt + 2) + "\"");
        stated = stated * 16 + static_cast<unsigned>(v);
    }
    // The first 42 characters, dash included, as levelCode computed it.
    const std::uint16_t computed = crc16Ccitt(std::string_view(code).substr(0, countAt + 2));
    if (stated != computed)
        return fail(ImportError::Fault::Checksum, "stated " + code.substr(countAt + 2) + ", computed " + hex4(computed));
    // A sound code: its cells and count go through the record reader, which knows the kinds.
    std::string record;
    // Each digit turns back into decimal text, 'E' into "14,", and the count follows without a
    // comma, giving 37 entries.
    for (int k = 0; k < CellCount; ++k) record += std::to_string(base15(code[Prefix.size() + k])) + ",";
    record += std::to_string(base15(code[countAt]));
    return readRecord(record);
}

// The forms are tried from most to least specific: the "Level: " marker anywhere in the text, then
// braces, then any comma, then a level code. Once a form is recognised, its error is returned and
// no later form is tried.
Result<Record, ImportError> importLevel(std::string_view text) {
    // Comes first, so an oversized text is neither scanned nor copied.
    if (text.size() > ImportLimit) return fail(ImportError::Fault::TooLong, std::to_string(text.size()) + " bytes");
    constexpr std::string_view Marker = "Level: ";
    if (const std::size_t at = text.find(Marker); at != std::string_view::npos) {
        // The record runs on while digits, commas, braces and the breaks and quote marks
        // a mail program may wrap it with follow; the closing underscores end it.
        std::string record;
        for (std::size_t i = at + Marker.size(); i < text.size(); ++i) {
            const char ch = text[i];
            // Skipped characters join what they separate: "1", a line break and "> 4" read as 14.
            // A '-' is kept so that the record reader sees it.
            if ((ch >= '0' && ch <= '9') || ch == ',' || ch == '-') record += ch;
            else if (!isSpace(ch) && ch != '{' && ch != '}' && ch != '>') break;
        }
        return readRecord(record);
    }
    const std::string_view body = trim(text);
    // Two characters are needed so that the opening and closing braces are different ones; a lone
    // "{" falls through to parseLevelCode and gives NoLevel.
    if (body.size() >= 2 && body.front() == '{') {
        if (body.back() != '}') return fail(ImportError::Fault::BadRecord, "no closing \"}\"");
        return readRecord(withoutSpaces(body.substr(1, body.size() - 2)));
    }
    // A level code holds no comma, so one comma is enough to treat the text as a bare record.
    if (body.find(',') != std::string_view::npos) return readRecord(withoutSpaces(body));
    return parseLevelCode(body);
}

}  // namespace rules
