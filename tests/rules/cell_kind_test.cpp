// The cell-code table, the selected-colour numbers and the overlay names.
#include <gtest/gtest.h>

#include "rules/cell_kind.h"

namespace rules {
namespace {

// Holds the template field and the name prefix apart because they can differ: the twister uses the
// field CrunchAnim but names its overlay TwisterAnim.
struct CodeRow {
    int code;
    std::string_view tag;
    char letter;
    std::string_view templateField;  // empty: no overlay
    std::string_view prefix;
};

// Each row is checked in both directions, from code, tag and letter to the kind and back, so a
// table entry changed on one side only is caught.
TEST(CellKind, CodeTable) {
    const CodeRow rows[] = {
        {0, "Jaune", 'Y', "", ""},
        {1, "Bleu", 'B', "", ""},
        {2, "Rouge", 'R', "", ""},
        {3, "Vert", 'G', "", ""},
        {4, "Blanc", 'W', "", ""},
        {6, "ExplodeInstantCube", 'X', "ExplodeAnim", "ExplodeAnim"},
        {7, "Halloween", 'P', "ExplodeCitrouille", "ExplodeCitrouille"},
        {8, "CJaune", 'y', "RealCrunchAnim", "RealCrunchAnim"},
        {9, "CBleu", 'b', "RealCrunchAnim", "RealCrunchAnim"},
        {10, "CRouge", 'r', "RealCrunchAnim", "RealCrunchAnim"},
        {11, "CVert", 'g', "RealCrunchAnim", "RealCrunchAnim"},
        {12, "CBlanc", 'w', "RealCrunchAnim", "RealCrunchAnim"},
        {13, "IceBlock", 'I', "IceAnim", "IceAnim"},
        {14, "Twister", 'T', "CrunchAnim", "TwisterAnim"},
    };
    for (const CodeRow& row : rows) {
        SCOPED_TRACE(row.code);
        const std::optional<Kind> kind = kindFromCode(row.code);
        ASSERT_TRUE(kind);
        EXPECT_EQ(code(*kind), row.code);
        EXPECT_EQ(tag(*kind), row.tag);
        EXPECT_EQ(kindFromTag(row.tag), kind);
        EXPECT_EQ(letter(*kind), row.letter);
        EXPECT_EQ(kindFromLetter(row.letter), kind);
        const std::optional<Overlay> o = overlay(*kind);
        // An overlay must be absent for the plain colours, not merely present for the specials.
        EXPECT_EQ(o.has_value(), !row.templateField.empty());
        if (o) {
            EXPECT_EQ(o->templateField, row.templateField);
            EXPECT_EQ(o->namePrefix, row.prefix);
        }
    }
    // 5 is a gap inside the table, between white at 4 and the explosive at 6, so a plain range
    // check would wrongly let it through.
    for (int none : {-1, 5, 15, 99}) EXPECT_FALSE(kindFromCode(none)) << none;
    EXPECT_FALSE(kindFromTag("Violet"));
    EXPECT_FALSE(kindFromLetter('Z'));
}

// The selected-colour number is not the cell code. Blue and red happen to agree at 1 and 2, but
// yellow is number 3 with code 0, green 4 with code 3 and white 5 with code 4, so one can't be
// cast to the other.
TEST(CellKind, SelectedColourNumbersAndTheirTags) {
    const struct {
        Colour colour;
        int number;
        std::string_view tag;
        std::optional<Kind> crunch;
    } rows[] = {
        {Colour::Blue, 1, "Bleu", Kind::CrunchBlue},   {Colour::Red, 2, "Rouge", Kind::CrunchRed},
        {Colour::Yellow, 3, "Jaune", Kind::CrunchYellow}, {Colour::Green, 4, "Vert", Kind::CrunchGreen},
        {Colour::White, 5, "Blanc", Kind::CrunchWhite},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(number(row.colour), row.number);
        EXPECT_EQ(colourFromNumber(row.number), row.colour);
        const std::optional<Kind> plain = plainKind(row.colour);
        ASSERT_TRUE(plain);
        EXPECT_EQ(tag(*plain), row.tag);
        EXPECT_EQ(colourOf(*plain), row.colour);
        EXPECT_EQ(crunchColour(*row.crunch), row.colour);
        // A plain cell has no crunch colour, which is what tells the two kinds of one colour
        // apart.
        EXPECT_FALSE(crunchColour(*plain));
    }
    // 0 is a valid number meaning that no colour is selected, whereas 6 is no number at all.
    EXPECT_EQ(colourFromNumber(0), Colour::None);
    EXPECT_FALSE(plainKind(Colour::None));
    EXPECT_FALSE(colourFromNumber(6));
    EXPECT_FALSE(colourOf(Kind::Ice));
}

TEST(CellKind, OverlayNamesAreThePrefixAndTheCellName) {
    EXPECT_EQ(overlayName(Kind::Ice, Cell{3, 4}), "IceAnim3.4");
    EXPECT_EQ(overlayName(Kind::Twister, Cell{1, 2}), "TwisterAnim1.2");
    EXPECT_EQ(overlayName(Kind::CrunchRed, Cell{5, 0}), "RealCrunchAnim5.0");
    // A kind without an overlay gives an empty name, not the bare cell name "0.0".
    EXPECT_EQ(overlayName(Kind::Blue, Cell{0, 0}), "");
}

TEST(CellKind, CellNames) {
    EXPECT_EQ(cellName(Cell{3, 4}), "3.4");
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(parseCellName("5.0"), (Cell{5, 0}));
    // Column and row each run from 0 to 5 and need a dot between them, with nothing left over at
    // the end.
    for (std::string_view bad : {"6.0", "0.6", "3,4", "34", "3.", "-1.0", "3.4.5", ""})
        EXPECT_FALSE(parseCellName(bad)) << bad;
}

}  // namespace
}  // namespace rules
