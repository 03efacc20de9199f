// XDG directories.
#include "platform/paths.h"
#include "tests/platform/test_support.h"

#include <gtest/gtest.h>

namespace {

// Checks where the game looks for its files: the data and configuration folders, the preferences
// file in a data folder, and the folder of the running program. An XDG variable counts only when
// it holds an absolute path; "relative/data" and an empty text both give the folder under HOME.
// HOME is fixed for the test.
TEST(Paths, XdgVariablesWinWhenAbsoluteElseHomeIsUsed) {
    struct Case {
        std::optional<std::string> xdgData, xdgConfig;
        std::string data, config;
    };
    const std::vector<Case> cases = {
        {"/xdg/data", "/xdg/config", "/xdg/data/prismaloop", "/xdg/config/prismaloop"},
        {std::nullopt, std::nullopt, "/home/player/.local/share/prismaloop", "/home/player/.config/prismaloop"},
        {"relative/data", "", "/home/player/.local/share/prismaloop", "/home/player/.config/prismaloop"},
    };
    test::ScopedEnv home("HOME", "/home/player");
    for (const auto& c : cases) {
        test::ScopedEnv data("XDG_DATA_HOME", c.xdgData), config("XDG_CONFIG_HOME", c.xdgConfig);
        EXPECT_EQ(plat::defaultDataDir(), c.data);
        EXPECT_EQ(plat::defaultConfigDir(), c.config);
    }
    EXPECT_EQ(plat::preferencesFile("/d"), "/d/prefs.db");
}

TEST(Paths, TheExecutableDirIsFound) {
    auto dir = plat::executableDir();
    // The test program has to be built under this name for the check to hold.
    EXPECT_TRUE(std::filesystem::exists(dir / "platform_tests")) << dir;
    // share lies beside the program's folder, so a program in /opt/x/bin gives
    // /opt/x/share/prismaloop.
    EXPECT_EQ(plat::installedShareDir(), dir.parent_path() / "share/prismaloop");
}

}  // namespace
