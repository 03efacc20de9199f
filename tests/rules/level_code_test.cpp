// Level codes and the pasted forms of a level: written and read back, every slip of a
// code caught, and each malformed paste refused with the fault it has.
#include <gtest/gtest.h>

#include <string>

#include "rules/level_code.h"

namespace rules {
namespace {

using Fault = ImportError::Fault;

// The separator belongs to the entry, so repeat("1,", 36) ends in a comma and the count can be
// appended directly. Zero times gives an empty text.
std::string repeat(std::string_view entry, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += entry;
    return out;
}

// Every kind once at least, the count 4.
const std::string Mixed = "0,1,2,3,4,6,7,8,9,10,11,12,13,14," + repeat("2,", 21) + "1,4";

// A bad text is reported but doesn't end the test: ADD_FAILURE works in a function that returns a
// value, and the blank record lets the caller carry on.
Record record(const std::string& text) {
    Result<Record, RecordError> r = parseRecord(text);
    if (!r) {
        ADD_FAILURE() << "bad record in test: " << r.error().message();
        return Record{};
    }
    return r.value();
}

// A record without a code turns into an empty text, which the length check or the import in the
// calling test then rejects.
std::string codeOf(const std::string& recordText) { return levelCode(record(recordText)).value_or(""); }

TEST(LevelCode, ChecksumIsCrc16CcittFalse) {
    // The published check value of this CRC for the text "123456789".
    EXPECT_EQ(crc16Ccitt("123456789"), 0x29B1);
    // With no input the register keeps its starting value.
    EXPECT_EQ(crc16Ccitt(""), 0xFFFF);
}

TEST(LevelCode, WritesCellsInBase15ThenCountAndChecksum) {
    const std::string code = codeOf(Mixed);
    // Must stop on a wrong length, since the positions used below would otherwise lie outside the
    // text.
    ASSERT_EQ(code.size(), LevelCodeLength);
    // Positions 0 to 3 hold "PL1-", 4 to 39 the 36 cells with one digit each, and 40 the count.
    // Kinds 10 to 14 are written A to E; the final "14" is not a kind but the last cell, 1,
    // followed by the count, 4.
    EXPECT_EQ(code.substr(0, 41), "PL1-012346789ABCDE" + repeat("2", 21) + "14");
    EXPECT_EQ(code[41], '-');
    // Four digits and the closing NUL; %04X pads small checksums with zeros so the code's length
    // never varies.
    char hex[5];
    // The checksum covers the first 42 characters, which includes the version prefix and the dash
    // in front of the checksum itself.
    std::snprintf(hex, sizeof hex, "%04X", crc16Ccitt(code.substr(0, 42)));
    EXPECT_EQ(code.substr(42), hex);
}

TEST(LevelCode, OnlyACountOneToSixHasACode) {
    for (const char* count : {"1", "6"}) EXPECT_TRUE(levelCode(record(repeat("1,", 36) + count))) << count;
    // These still parse as records, since the count is kept as text; it is levelCode that declines
    // them. "03" shows that the text must be a single digit, not merely a number in range.
    for (const char* count : {"0", "7", "03", "-3", ""}) EXPECT_FALSE(levelCode(record(repeat("1,", 36) + count))) << count;
}

TEST(LevelCode, ReadsBackInAnyCaseWithSpacesAndLineBreaks) {
    const std::string code = codeOf(Mixed);
    std::string lower;
    // tolower is undefined for negative values, hence the cast to unsigned char first.
    for (char ch : code) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // The breaks fall after the prefix, inside the cells and before the checksum, so white space
    // has to be skipped everywhere and not only at the ends.
    const std::string spread = code.substr(0, 4) + " " + code.substr(4, 18) + "\r\n" + code.substr(22, 20) +
                               "\n\t" + code.substr(42) + "\n";
    for (const std::string& text : {code, lower, spread}) {
        SCOPED_TRACE(text);
        const Result<Record, ImportError> r = importLevel(text);
        ASSERT_TRUE(r) << r.error().message();
        EXPECT_EQ(writeRecord(r->level.board, r->count), Mixed);
    }
}

// The alphabet goes beyond the code's own digits to the braces, comma and underscore of the other
// pasted forms, so a damaged code must not be taken for one of those either.
TEST(LevelCode, EveryOneCharacterChangeIsRefused) {
    const std::string code = codeOf(Mixed);
    const std::string alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-,{}_";
    int tried = 0;
    for (std::size_t i = 0; i < code.size(); ++i) {
        for (char ch : alphabet) {
            if (ch == code[i]) continue;
            std::string changed = code;
            changed[i] = ch;
            ++tried;
            EXPECT_FALSE(importLevel(changed)) << changed;
        }
        std::string dropped = code;
        // Dropping a character shifts everything after it, a different slip from a changed one.
        dropped.erase(i, 1);
        EXPECT_FALSE(importLevel(dropped)) << dropped;
    }
    // Guards against loops that hardly ran: 46 positions with 40 other characters each make 1840
    // attempts.
    EXPECT_GT(tried, 1500);
}

TEST(LevelCode, EveryAdjacentSwapIsRefused) {
    // Swaps of two different characters, on codes of several levels.
    for (const std::string& recordText : {Mixed, repeat("13,14,", 18) + "6", "14," + repeat("0,", 35) + "1"}) {
        const std::string code = codeOf(recordText);
        for (std::size_t i = 0; i + 1 < code.size(); ++i) {
            // Swapping equal neighbours leaves the code as it was, and it would rightly be
            // accepted.
            if (code[i] == code[i + 1]) continue;
            std::string swapped = code;
            std::swap(swapped[i], swapped[i + 1]);
            EXPECT_FALSE(importLevel(swapped)) << swapped;
        }
    }
}

// A code with a correct checksum over whatever body is given.
std::string sealed(const std::string& body) {
    // The dash is added before the checksum is taken, as in a real code. With the sum correct, a
    // wrong body gets past that test and has to be refused for its own fault.
    const std::string head = body + "-";
    char hex[5];
    std::snprintf(hex, sizeof hex, "%04X", crc16Ccitt(head));
    return head + hex;
}

TEST(LevelCode, MalformedInputsNameTheirFault) {
    const std::string good = codeOf(Mixed);
    std::string badSum = good;
    // Picks a digit that surely differs from the present one and is still hex, so the fault is a
    // wrong checksum and not a malformed one.
    badSum[45] = badSum[45] == '0' ? '1' : '0';
    // The rows also fix which fault is named when there are several. "PL2-" keeps the checksum
    // made for "PL1-", which no longer fits, yet the version is reported, so a code from another
    // version isn't described as mistyped.
    const struct {
        const char* name;
        std::string text;
        Fault fault;
    } cases[] = {
        {"empty", "", Fault::NoLevel},
        {"only spaces", " \n\t ", Fault::NoLevel},
        {"plain words", "hello there", Fault::NoLevel},
        {"wrong checksum", badSum, Fault::Checksum},
        {"version 2", "PL2-" + good.substr(4), Fault::Version},
        {"version 10", "PL10-" + good.substr(4), Fault::Version},
        {"no dash at all", "PL1" + good.substr(4), Fault::Malformed},
        {"one cell short", sealed("PL1-" + repeat("1", 35) + "3"), Fault::Malformed},
        {"one cell more", sealed("PL1-" + repeat("1", 37) + "3"), Fault::Malformed},
        {"base 16 digit F", sealed("PL1-F" + repeat("1", 35) + "3"), Fault::Malformed},
        {"checksum not hex", good.substr(0, 42) + "12G4", Fault::Malformed},
        {"cell code 5", sealed("PL1-5" + repeat("1", 35) + "3"), Fault::NoCellKind},
        {"count 0", sealed("PL1-" + repeat("1", 36) + "0"), Fault::Count},
        {"count 7", sealed("PL1-" + repeat("1", 36) + "7"), Fault::Count},
        {"count E", sealed("PL1-" + repeat("1", 36) + "E"), Fault::Count},
        {"too long", good + std::string(ImportLimit, ' '), Fault::TooLong},
        {"record with code 5", "{" + repeat("5,", 36) + "3}", Fault::NoCellKind},
        {"record with 36 entries", "{" + repeat("1,", 35) + "3}", Fault::BadRecord},
        {"record with a letter", "{a," + repeat("1,", 35) + "3}", Fault::BadRecord},
        {"record unclosed", "{" + repeat("1,", 36) + "3", Fault::BadRecord},
        {"record count 7", "{" + repeat("1,", 36) + "7}", Fault::Count},
        {"record count 03", "{" + repeat("1,", 36) + "03}", Fault::Count},
        {"record count missing", "{" + repeat("1,", 36) + "}", Fault::Count},
        {"mail with no record", "Level: \n\n______", Fault::BadRecord},
        {"mail with code 5", "Level: " + repeat("5,", 36) + "2\n\n___", Fault::NoCellKind},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<Record, ImportError> r = importLevel(c.text);
        ASSERT_FALSE(r);
        // Prints the message on a mismatch, which shows which fault was found instead.
        EXPECT_EQ(r.error().fault, c.fault) << r.error().message();
        EXPECT_FALSE(r.error().message().empty());
    }
}

TEST(LevelCode, ImportsTheCopiedFormBareRecordsAndMailBodies) {
    const std::string mail = "\n\n\n\n\n______________________\n\nMerci de ne pas modifier ceci ET depréciser le "
                             "chapitre correspondant au level\n\nLevel: " +
                             Mixed + "\n\n______________________";
    // A mail program that wraps long lines and quotes the reply.
    const std::string wrapped = "> Level: " + Mixed.substr(0, 30) + "\r\n> " + Mixed.substr(30) + "\r\n> ____";
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"copied form", "{" + Mixed + "}"},
        {"copied form with line breaks around", "\n  {" + Mixed + "}\r\n"},
        {"bare record", Mixed},
        {"mail body", mail},
        {"wrapped mail body", wrapped},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<Record, ImportError> r = importLevel(c.text);
        ASSERT_TRUE(r) << r.error().message();
        // Writing the parsed record out again compares all 36 cells and the count in one step,
        // whichever form it came in.
        EXPECT_EQ(writeRecord(r->level.board, r->count), Mixed);
    }
}

// The limit itself is still allowed, and it counts the text as pasted: the padding is skipped when
// reading but fills up the length, just as the trailing spaces of the "too long" row above do.
TEST(LevelCode, TextOfExactlyTheLimitIsRead) {
    const std::string code = codeOf(Mixed);
    const std::string padded = code + std::string(ImportLimit - code.size(), '\n');
    ASSERT_EQ(padded.size(), ImportLimit);
    EXPECT_TRUE(importLevel(padded));
}

}  // namespace
}  // namespace rules
