// Names as they are stored.
#include <gtest/gtest.h>

#include "twoplayer/launch_game_local.h"

using game::multiplayer::trimName;

namespace {

// Spaces inside a name stay, as in "Anne Marie", and a name of spaces only becomes empty.
TEST(Names, LeadingAndTrailingSpacesAreTrimmed) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Alice", "Alice"},       {"  Alice  ", "Alice"},   {"Anne Marie", "Anne Marie"},
        {"\t Bob\t", "Bob"},      {"   ", ""},              {"", ""},
        {"\xC2\xA0Zoé\xE3\x80\x80", "Zoé"},                 {"é", "é"},
    };
    // The input is streamed into the message so that a failing row can be told apart.
    for (const auto& c : cases) EXPECT_EQ(trimName(c.in), c.out) << c.in;
}

}  // namespace
