// The board's text form, its equality and hash.
#include <gtest/gtest.h>

#include <unordered_set>

#include "rules/board.h"
#include "text_fixtures.h"

namespace rules {
namespace {

using test::board;

// A cell is column then row, with row 0 at the bottom. The X opens the first line, so it is at
// column 0, row 5; the r closes the last line, at column 5, row 0.
TEST(BoardText, TopRowIsWrittenFirst) {
    const Board b = board(R"(
        XBBBBB
        BBBBBB
        BBBBBB
        BBBBBB
        BBBBBB
        BBBBBr
    )");
    EXPECT_EQ(b.at(Cell{0, 5}), Kind::Explosive);
    EXPECT_EQ(b.at(Cell{5, 0}), Kind::CrunchRed);
    EXPECT_EQ(b.at(Cell{0, 0}), Kind::Blue);
}

// Slashes and line breaks both separate rows when reading, while printing uses line breaks. Frozen
// colours print in a fixed order: "GR" is read and "RG" comes back.
TEST(BoardText, PrintsWhatItReads) {
    const std::string text =
        "BRYGWX\n"
        "Pbrygw\n"
        "ITBBBB\n"
        "BBBBBB\n"
        "BBBBBB\n"
        "BBBBBB\n"
        "frozen:RG\n";
    const Board b = board(text);
    EXPECT_EQ(b.text(), text);
    EXPECT_FALSE(b.usable(Colour::Red));
    EXPECT_FALSE(b.usable(Colour::Green));
    EXPECT_TRUE(b.usable(Colour::Blue));
    // None is never usable, even though nothing froze it.
    EXPECT_FALSE(b.usable(Colour::None));
    EXPECT_EQ(board("BRYGWX/Pbrygw/ITBBBB/BBBBBB/BBBBBB/BBBBBB/frozen:GR").text(), text);
}

// Rows are numbered from the bottom in messages too: the short second line is row 4, and the Q,
// third letter of the last line, is at 2.0.
TEST(BoardText, FaultsAreNamed) {
    const struct {
        std::string_view text;
        std::string_view error;
    } cases[] = {
        {"BBBBBB/BBBBBB/BBBBBB/BBBBBB/BBBBBB", "expected 6 rows, found 5"},
        {"BBBBBB/BBBBBB/BBBBBB/BBBBBB/BBBBBB/BBBBBB/BBBBBB", "expected 6 rows, found 7"},
        {"BBBBBB/BBBBB/BBBBBB/BBBBBB/BBBBBB/BBBBBB", "row 4 \"BBBBB\" has 5 cells"},
        {"BBBBBB/BBBBBB/BBBBBB/BBBBBB/BBBBBB/BBQBBB", "unknown cell letter 'Q' at 2.0"},
        {"BBBBBB/BBBBBB/BBBBBB/BBBBBB/BBBBBB/BBBBBB/frozen:X", "frozen colour 'X'"},
        {"", "expected 6 rows, found 0"},
    };
    for (const auto& c : cases) {
        const Result<Board, std::string> parsed = Board::parse(c.text);
        ASSERT_FALSE(parsed) << c.text;
        // Looks for the fault within the message, so the parser may say more around it.
        EXPECT_NE(parsed.error().find(c.error), std::string::npos) << parsed.error();
    }
}

TEST(Board, EqualBoardsHashAlikeAndFrozenColoursCount) {
    const Board plain = board("BBBBBB/BBBBBB/BBBBBB/BBBBBB/BBBBBB/BBBBBB");
    Board frozen = plain;
    frozen.freeze(Colour::White);
    Board other = plain;
    other.set(Cell{2, 3}, Kind::Red);
    EXPECT_NE(plain, frozen);
    EXPECT_NE(plain, other);
    // Four boards go in but three remain, because the last is plain read back from its own text.
    const std::unordered_set<Board> set{plain, frozen, other, board(plain.text())};
    EXPECT_EQ(set.size(), 3u);
    EXPECT_EQ(set.count(board(other.text())), 1u);
}

}  // namespace
}  // namespace rules
