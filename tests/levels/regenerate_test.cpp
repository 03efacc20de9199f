// The shipped story is the level generator's output at its default seed: the tool run
// again writes every shipped file byte for byte, and refuses arguments it cannot read
// rather than guessing (a wrong seed or a default folder would overwrite the shipped files).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Named for this process: two builds' suites (the sanitizer's and the plain one) may run
// side by side on one machine.
fs::path freshFolder(const std::string& name) {
    const fs::path dir = fs::path(::testing::TempDir()) / (name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

int run(const std::string& arguments, const fs::path& log) {
    const std::string command = std::string(PRISMA_LEVELS_TOOL) + " " + arguments + " >" + log.string() + " 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Regenerate, TheDefaultSeedWritesTheShippedFilesByteForByte) {
    const fs::path out = freshFolder("regenerated");
    ASSERT_EQ(run("--threads 2 --out " + out.string(), out / "log.txt"), 0) << slurp(out / "log.txt");
    int compared = 0;
    for (const char* name : {"A", "B", "C", "D", "E", "F", "G", "H", "SolA", "SolB", "SolC", "SolD", "SolE", "SolF",
                             "SolG", "SolH", "Levels"}) {
        const std::string file = std::string(name) + ".json";
        const std::string shipped = slurp(fs::path(PRISMA_RESOURCE_DIR) / file);
        ASSERT_FALSE(shipped.empty()) << file << " is not shipped";
        EXPECT_TRUE(slurp(out / file) == shipped) << file << " differs from the generator's output at the default seed";
        ++compared;
    }
    EXPECT_EQ(compared, 17);
}

TEST(Regenerate, ArgumentsThatCannotBeReadAreRefusedAndNothingIsWritten) {
    const fs::path out = freshFolder("refused");
    const struct {
        std::string arguments;
        std::string says;
    } cases[] = {
        {"--seed abc --out " + out.string(), "--seed takes a whole number"},
        {"--seed -1 --out " + out.string(), "--seed takes a whole number"},
        {"--seed 12x --out " + out.string(), "--seed takes a whole number"},
        {"--threads 0 --out " + out.string(), "--threads takes"},
        {"--seed 7", "--out DIR is required"},
        {"--out", "--out needs a value"},
        {"--colour red --out " + out.string(), "unknown argument --colour"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.arguments, out.parent_path() / "refused.log"), 2) << c.arguments;
        EXPECT_NE(slurp(out.parent_path() / "refused.log").find(c.says), std::string::npos) << c.arguments;
        EXPECT_TRUE(fs::is_empty(out)) << c.arguments << " wrote into the folder";
    }
}

}  // namespace
