// The working-level record: reading it back, writing it, and the typed move count.
#include <gtest/gtest.h>

#include "rules/record.h"
#include "text_fixtures.h"

namespace rules {
namespace {

// Builds comma-separated records, parses them, and checks either the board, count and budget or
// the exact error message. A record holds 36 cell entries and then the move count. The count is
// kept as typed beside the budget read from it, so a record can be written back unchanged. Each
// repeated piece brings its own trailing comma, so the next piece can follow directly. checkCount
// is tested apart, on the typed text alone.
std::string repeat(std::string_view entry, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += entry;
    return out;
}

// Cells run up each column in turn, so in the specials case the codes 6 to 11 fill column 0 from X
// at the bottom to g at the top. The empty count works because the text ends in a comma, which
// leaves an empty 37th entry rather than a missing one.
TEST(Record, ReadsTheEditorsRecordsWithTheCountAsTyped) {
    const struct {
        const char* name;
        std::string text;
        std::string board;  // six rows, top row first
        std::string count;
        int budget;
    } cases[] = {
        {"all blue in 3", repeat("1,", 36) + "3", "BBBBBB/BBBBBB/BBBBBB/BBBBBB/BBBBBB/BBBBBB", "3", 3},
        {"column 0 red, the rest yellow, in 2", repeat("2,", 6) + repeat("0,", 30) + "2",
         "RYYYYY/RYYYYY/RYYYYY/RYYYYY/RYYYYY/RYYYYY", "2", 2},
        {"a count typed 03 is kept and plays no moves", repeat("1,", 36) + "03",
         "BBBBBB/BBBBBB/BBBBBB/BBBBBB/BBBBBB/BBBBBB", "03", 0},
        {"a count of 0", repeat("1,", 36) + "0", "BBBBBB/BBBBBB/BBBBBB/BBBBBB/BBBBBB/BBBBBB", "0", 0},
        {"a negative count", repeat("1,", 36) + "-3", "BBBBBB/BBBBBB/BBBBBB/BBBBBB/BBBBBB/BBBBBB", "-3", 0},
        {"an empty count", repeat("1,", 36), "BBBBBB/BBBBBB/BBBBBB/BBBBBB/BBBBBB/BBBBBB", "", 0},
        {"specials", "6,7,8,9,10,11," + repeat("12,", 6) + repeat("13,", 6) + repeat("14,", 6) +
                         repeat("4,", 6) + repeat("3,", 6) + "6",
         "gwITWG/rwITWG/bwITWG/ywITWG/PwITWG/XwITWG", "6", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<Record, RecordError> r = parseRecord(c.text);
        ASSERT_TRUE(r) << r.error().message();
        EXPECT_EQ(r->level.board.text(), test::normal(c.board));
        EXPECT_EQ(r->count, c.count);
        EXPECT_EQ(r->level.budget, c.budget);
        // The count goes back as text, not from the budget: "03" and "-3" both have budget 0 and
        // could not be told apart by it.
        EXPECT_EQ(writeRecord(r->level.board, r->count), c.text) << "written back as it was read";
    }
}

// Entries number one more than the commas, so an empty text has 1. The 500 commas are reported as
// 39 entries, so the number in the message is capped and is not the true total. With 37 entries,
// the first bad cell is the one named: the bracket case reports "[1" at entry 0.
TEST(Record, RefusesRecordsThatAreNoGrid) {
    const struct {
        const char* name;
        std::string text;
        std::string message;
    } cases[] = {
        {"empty", "", "record has 1 entries, not 37"},
        {"36 entries", repeat("1,", 35) + "3", "record has 36 entries, not 37"},
        {"38 entries", repeat("1,", 37) + "3", "record has 38 entries, not 37"},
        {"far too many", repeat("1,", 500), "record has 39 entries, not 37"},
        {"code 5, the editor's blank", "5," + repeat("1,", 35) + "3", "record level entry 0 \"5\" is not a cell code"},
        {"a space", repeat("1,", 35) + " 1,3", "record level entry 35 \" 1\" is not a plain decimal number"},
        {"JSON brackets", "[" + repeat("1,", 36) + "3]", "record level entry 0 \"[1\" is not a plain decimal number"},
        {"a code past 14", repeat("1,", 10) + "15," + repeat("1,", 25) + "3", "record level entry 10 \"15\" is not a cell code"},
        {"an empty cell entry", repeat("1,", 20) + "," + repeat("1,", 15) + "3",
         "record level entry 20 \"\" is not a plain decimal number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<Record, RecordError> r = parseRecord(c.text);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().message(), c.message);
    }
}

// This check is looser than the budget: "03", "0" and "-3" are accepted here, though a record
// holding them has budget 0. Leading zeros do not hide the size, so "007" is above six. A number
// outside the 32-bit int range counts as above six whatever its sign, as -2147483649 shows next to
// -2147483648.
TEST(Record, TypedCountsAsTheEditorReadsThem) {
    const struct {
        std::string_view typed;
        CountCheck check;
    } cases[] = {
        {"", CountCheck::Empty},
        {"6", CountCheck::Accepted},
        {"7", CountCheck::AboveSix},
        {"0", CountCheck::Accepted},
        {"-3", CountCheck::Accepted},
        {"03", CountCheck::Accepted},
        {"+3", CountCheck::Accepted},
        {"007", CountCheck::AboveSix},
        {"-", CountCheck::NotANumber},
        {"+", CountCheck::NotANumber},
        {"3a", CountCheck::NotANumber},
        {" 3", CountCheck::NotANumber},
        {"3,4", CountCheck::NotANumber},
        {"2147483647", CountCheck::AboveSix},
        {"99999999999999999999999", CountCheck::AboveSix},
        {"-2147483648", CountCheck::Accepted},
        {"-2147483649", CountCheck::AboveSix},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed));
        EXPECT_EQ(checkCount(c.typed), c.check);
    }
}

}  // namespace
}  // namespace rules
