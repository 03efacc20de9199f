// Names as they are stored and as they fit their labels.
#include <gtest/gtest.h>

#include "twoplayer/launch_game_local.h"
#include "twoplayer/local_grid.h"

using game::multiplayer::fitText;
using game::multiplayer::trimName;

namespace {

TEST(Names, LeadingAndTrailingSpacesAreTrimmed) {
    // The row with "Zoé" puts a two-byte space before the name and a three-byte space after it, so
    // the trim must step by whole characters and leave the two bytes of "é" intact.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Alice", "Alice"},       {"  Alice  ", "Alice"},   {"Anne Marie", "Anne Marie"},
        {"\t Bob\t", "Bob"},      {"   ", ""},              {"", ""},
        {"\xC2\xA0Zoé\xE3\x80\x80", "Zoé"},                 {"é", "é"},
    };
    for (const auto& c : cases) EXPECT_EQ(trimName(c.in), c.out) << c.in;
}

// Counts UTF-8 code points, failing on a broken sequence.
int codePoints(const std::string& s) {
    // The lead byte gives the length of each character: 0xC3, which starts "é", gives 2, and 0xF0,
    // which starts an emoji, gives 4. The bytes after it must then have the form 10xxxxxx.
    int n = 0;
    for (std::size_t i = 0; i < s.size(); ++n) {
        auto c = static_cast<unsigned char>(s[i]);
        std::size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        EXPECT_LE(i + len, s.size()) << "cut inside a character";
        // EXPECT_LE does not stop the test, so this loop checks the end again and reads no byte
        // past a broken last character.
        for (std::size_t k = 1; k < len && i + k < s.size(); ++k)
            EXPECT_EQ(static_cast<unsigned char>(s[i + k]) & 0xC0, 0x80) << "cut inside a character";
        i += len;
    }
    return n;
}

TEST(Names, ALongNameShrinksThenIsCutWithAnEllipsis) {
    const struct {
        const char* name;
        std::string text;
        bool shrinks;
        bool cut;
    } cases[] = {
        {"short", "Ana", false, false},
        {"shrinks to fit", "Maximilienne", true, false},
        {"cut after shrinking", std::string(40, 'W'), true, true},
        {"wide script cut on a character", "\xE5\xBC\xA0\xE4\xBC\x9F\xE6\x98\x8E\xE5\xBC\xA0\xE4\xBC\x9F\xE6\x98\x8E"
                                           "\xE5\xBC\xA0\xE4\xBC\x9F\xE6\x98\x8E\xE5\xBC\xA0\xE4\xBC\x9F\xE6\x98\x8E",
         true, true},
        {"emoji", [] {
             // Fourteen emoji of four bytes make 56 bytes, so a cut at an offset that is not a
             // multiple of 4 would split one.
             std::string s;
             for (int i = 0; i < 14; ++i) s += "\xF0\x9F\x8E\xA8";
             return s;
         }(),
         true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto fitted = fitText(c.text, 600, 96, 48);
        // 96 is the starting size and 48 the smallest allowed, so any result below 96 counts as
        // shrunk.
        EXPECT_EQ(fitted.fontSize < 96, c.shrinks);
        EXPECT_GE(fitted.fontSize, 48);
        // The ellipsis is one character but three bytes in UTF-8, hence the comparison of the last
        // three bytes.
        const bool cut = fitted.text.size() >= 3 && fitted.text.compare(fitted.text.size() - 3, 3, "\xE2\x80\xA6") == 0;
        EXPECT_EQ(cut, c.cut) << fitted.text;
        if (!c.cut) {
            EXPECT_EQ(fitted.text, c.text);
        }
        // A cut name must keep at least one character before the ellipsis, so it needs two or more
        // code points.
        EXPECT_GT(codePoints(fitted.text), c.cut ? 1 : 0);
    }
}

TEST(Names, NothingFitsNoWidthButTheEllipsis) {
    auto fitted = fitText("Alice", 0, 40, 20);
    EXPECT_EQ(fitted.text, "\xE2\x80\xA6");
}

}  // namespace
