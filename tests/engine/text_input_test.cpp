// Keyboard entry into a text input: what typing, pasting and Backspace leave.
#include "engine/primitives.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Feeds text into a text input and compares what is left with the expected text. Typing drops
// control characters, broken UTF-8 and characters that are not allowed, and stops at the limit;
// Backspace takes one character away; a direct set applies the limit alone. Limits count whole
// characters, whatever their length in bytes.
TEST(TextInput, TypingKeepsToTheAllowedCharactersAndTheLimit) {
    // An empty allowed list permits any character and a limit of 0 means no limit. With "Zoé" and
    // a limit of 4, typing "éé" adds one é. Literals such as "a\x80" "b" are split because the b
    // would otherwise be read as part of the hex number.
    const struct {
        const char* name;
        std::string before, allowed;
        int limit;
        std::string typed, after;
        bool added;
    } cases[] = {
        {"plain typing appends", "Ann", "", 0, "a", "Anna", true},
        {"a paste loses its line ends and tabs", "", "", 0, "Jo\r\n\tey\n", "Joey", true},
        {"the limit counts characters, not bytes", "Zoé", "", 4, "éé", "Zoéé", true},
        {"a full input takes nothing", "Zoé", "", 3, "x", "Zoé", false},
        {"digits only", "", "0123456789", 0, "a3-b", "3", true},
        {"nothing allowed in the text", "1", "0123456789", 0, "x", "1", false},
        {"a paste stops at the limit", "", "", 2, "abcdef", "ab", true},
        {"a lone continuation byte is dropped", "", "", 0, "a\x80" "b", "ab", true},
        {"a cut sequence at the end is dropped", "", "", 0, "a\xC3", "a", true},
        {"an overlong form is not a character", "", "", 0, "\xC0\xAF" "x", "x", true},
        {"delete is a control character", "", "", 0, "\x7F", "", false},
        {"a four-byte character is one", "", "", 1, "\xF0\x9F\x8E\xB2" "z", "\xF0\x9F\x8E\xB2", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eng::TextInput in;
        in.text = c.before;
        in.allowed = c.allowed;
        in.characterLimit = c.limit;
        // The result is true as soon as one character got in, even if others were dropped: "a3-b"
        // leaves 3 and counts as added.
        EXPECT_EQ(in.typeText(c.typed), c.added);
        EXPECT_EQ(in.text, c.after);
    }
}

// All bytes of the last character go together: removing only the final byte of "a\xC3\xA9" would
// leave a broken sequence behind the a.
TEST(TextInput, BackspaceRemovesOneWholeCharacter) {
    const struct {
        std::string before, after;
        bool removed;
    } cases[] = {
        {"ab", "a", true},
        {"a\xC3\xA9", "a", true},
        {"\xF0\x9F\x8E\xB2", "", true},
        {"", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        eng::TextInput in;
        in.text = c.before;
        EXPECT_EQ(in.backspace(), c.removed);
        EXPECT_EQ(in.text, c.after);
    }
}

TEST(TextInput, TheDirectSetKeepsToTheLimitButNotToTheAllowedCharacters) {
    eng::TextInput in;
    in.allowed = "0123456789";
    in.characterLimit = 2;
    in.setText("-34");
    // The minus sign stays although it is not in the allowed list, and the limit of 2 cuts off the
    // 4.
    EXPECT_EQ(in.text, "-3");
    EXPECT_EQ(in.characters(), 2);
}

}  // namespace
