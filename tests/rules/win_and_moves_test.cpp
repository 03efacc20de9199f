// The win test, the legal moves of a board and the text form of a move.
#include <gtest/gtest.h>

#include <algorithm>

#include "rules/legal_moves.h"
#include "rules/resolve.h"
#include "rules/win.h"
#include "text_fixtures.h"

namespace rules {
namespace {

using test::board;

// Checks when a board counts as won, which moves legalMoves offers and how moves are read and
// printed. The list of moves is held against resolveTap, so the generator and the resolver must
// agree on what may be tapped. By default legalMoves gives one cell for each connected region,
// while Taps::EveryCell gives every cell that can be tapped, and both pair the cell with each
// colour it may take.
TEST(Win, AllCellsShowOnePlainColour) {
    const struct {
        std::string_view name, board;
        // An empty value means the board is not won, and isWon must agree with it.
        std::optional<Colour> colour;
    } cases[] = {
        {"all blue", "BBBBBB/BBBBBB/BBBBBB/BBBBBB/BBBBBB/BBBBBB", Colour::Blue},
        {"all white, a colour frozen", "WWWWWW/WWWWWW/WWWWWW/WWWWWW/WWWWWW/WWWWWW/frozen:W",
         Colour::White},
        {"one red cell left", "BBBBBB/BBBBBB/BBBBBB/BBBBBB/BBBBBB/BBBBBR", std::nullopt},
        {"a blue crunch cell is not blue", "BBBBBB/BBBBBB/BBBBBB/BBBBBB/BBBBBB/bBBBBB", std::nullopt},
        {"all crunch", "bbbbbb/bbbbbb/bbbbbb/bbbbbb/bbbbbb/bbbbbb", std::nullopt},
        {"a special left", "BBBBBB/BBBBBB/BBBTBB/BBBBBB/BBBBBB/BBBBBB", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wholeColour(board(c.board)), c.colour) << c.name;
        EXPECT_EQ(isWon(board(c.board)), c.colour.has_value()) << c.name;
    }
}

TEST(LegalMoves, OnePerRegionOrEveryCell) {
    const struct {
        std::string_view name, board;
        // Each count is tappable regions or cells times the colours left, which excludes the
        // cell's own colour and a frozen one. Two halves give 2 x 4 = 8 and 36 x 4 = 144; with
        // green frozen, 2 x 3 = 6 and 36 x 3 = 108. Three specials leave 33 x 4 = 132.
        std::size_t perRegion, everyCell;
    } cases[] = {
        {"two halves", "RRRBBB/RRRBBB/RRRBBB/RRRBBB/RRRBBB/RRRBBB", 8, 144},
        {"two halves, green frozen", "RRRBBB/RRRBBB/RRRBBB/RRRBBB/RRRBBB/RRRBBB/frozen:G", 6, 108},
        {"specials are not tapped", "XRRBBB/RRRBBB/RRRBBT/RRRBBB/RRRBBB/IRRBBB", 8, 132},
        {"a special splits a column", "RRRRRR/RRRRRR/XXXXXX/RRRRRR/RRRRRR/RRRRRR", 8, 120},
        {"won board still has moves", "BBBBBB/BBBBBB/BBBBBB/BBBBBB/BBBBBB/BBBBBB", 4, 144},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(legalMoves(board(c.board)).size(), c.perRegion);
        EXPECT_EQ(legalMoves(board(c.board), Taps::EveryCell).size(), c.everyCell);
    }
    std::vector<std::string> texts;
    for (Move m : legalMoves(board("RRRBBB/RRRBBB/RRRBBB/RRRBBB/RRRBBB/RRRBBB"))) texts.push_back(moveText(m));
    // The order is fixed too: regions by their lowest cell, here 0.0 and then 3.0, and within a
    // region the colours in their number order, skipping its own.
    EXPECT_EQ(texts, (std::vector<std::string>{"0.0:B", "0.0:Y", "0.0:G", "0.0:W", "3.0:R", "3.0:Y",
                                               "3.0:G", "3.0:W"}));
}

TEST(LegalMoves, AreExactlyTheTapsThatAreAccepted) {
    const Board b = board("XRRBBb/RRRBBB/RRIBBT/RWWBBB/RRWPBB/IRRBGG/frozen:Y");
    const std::vector<Move> legal = legalMoves(b, Taps::EveryCell);
    for (CellIndex index = 0; index < CellCount; ++index) {
        // Number 0 reads as Colour::None, so the loop covers just the five real colours.
        for (int n = 1; n <= 5; ++n) {
            const Move m{cellAt(index), *colourFromNumber(n)};
            const bool listed = std::find(legal.begin(), legal.end(), m) != legal.end();
            // Checking both directions catches a listed move that is refused as well as an
            // accepted move that is not listed.
            EXPECT_EQ(resolveTap(b, m).ok(), listed) << moveText(m);
        }
    }
}

TEST(LegalMoves, EveryCellOfARegionLeadsToTheSameBoard) {
    const Board b = board("GGGGIR/GGXGGR/GRRGGb/GGRPGG/TGGGGG/RRGGRG");
    for (Move rep : legalMoves(b)) {
        const Board expected = test::tap(b, moveText(rep)).after;
        for (Move other : legalMoves(b, Taps::EveryCell)) {
            if (other.colour != rep.colour || b.at(other.cell) != b.at(rep.cell)) continue;
            const MoveResult r = test::tap(b, moveText(other));
            // Two cells of the same kind can lie in separate regions, so the flood of the other
            // tap decides whether it belongs with rep.
            if (!r.selectedCubes.contains(rep.cell.index())) continue;
            // Only the boards are compared, because the order of the marking lists may depend on
            // which cell was tapped.
            EXPECT_EQ(r.after, expected) << moveText(rep) << " vs " << moveText(other);
        }
    }
}

TEST(MoveText, ReadsAndWrites) {
    const struct {
        std::string_view text;
        Move move;
        // Colours may be read as a letter or a number but are printed as a letter, with None as a
        // dash.
        std::string_view printed;
    } cases[] = {
        {"2.3:B", {{2, 3}, Colour::Blue}, "2.3:B"},
        {"0.0:5", {{0, 0}, Colour::White}, "0.0:W"},
        {"5.5:3", {{5, 5}, Colour::Yellow}, "5.5:Y"},
        {"1.4:-", {{1, 4}, Colour::None}, "1.4:-"},
        {"1.4:0", {{1, 4}, Colour::None}, "1.4:-"},
    };
    for (const auto& c : cases) {
        const Result<Move, std::string> m = parseMove(c.text);
        ASSERT_TRUE(m) << m.error();
        EXPECT_EQ(*m, c.move) << c.text;
        EXPECT_EQ(moveText(*m), c.printed);
    }
    // Columns and rows end at 5 and colour numbers at 5. A lower-case letter marks a crunch cell
    // in a board text and is no colour in a move.
    for (std::string_view bad : {"6.0:B", "2.3", "2.3:Q", "2.3:BB", "a.b:B", "2.3:7", "2.3:b", ""})
        EXPECT_FALSE(parseMove(bad)) << bad;
}

}  // namespace
}  // namespace rules
