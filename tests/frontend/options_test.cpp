// The game's command line.
#include "frontend/options.h"

#include <gtest/gtest.h>

// Runs one full command line, three bad ones and an empty one through the parser, sharing a single
// error string.
TEST(Options, TheCommandLineIsReadOrRefusedWithAReason) {
    std::string error;
    auto o = fe::parseGameOptions({"--scene", "Game", "--resources", "a", "--resources", "b", "--data-dir", "d",
                                   "--settings", "s.json", "--fullscreen", "--no-symbols"},
                                  &error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->scene, "Game");
    // A repeated --resources adds to the list in the order given, so "b" does not replace "a".
    EXPECT_EQ(o->resources, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(o->dataDir, "d");
    EXPECT_EQ(o->settings, "s.json");
    EXPECT_TRUE(o->fullscreen);
    EXPECT_FALSE(o->symbols);

    struct Bad {
        std::vector<std::string> args;
        const char* mentions;
    } bad[] = {{{"--scene"}, "--scene"}, {{"--resources", ""}, "--resources"}, {{"--frobnicate"}, "--frobnicate"}};
    for (const auto& b : bad) {
        // Without this, a message left by the previous case could satisfy the search below.
        error.clear();
        EXPECT_FALSE(fe::parseGameOptions(b.args, &error));
        EXPECT_NE(error.find(b.mentions), std::string::npos) << error;
    }
    // No arguments at all is valid: symbols start on and the scene stays empty.
    auto plain = fe::parseGameOptions({}, &error);
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->symbols);
    EXPECT_TRUE(plain->scene.empty());
}
