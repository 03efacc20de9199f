// Resource files: search order, failures, and names that could leave the folder.
#include "platform/file_resources.h"
#include "tests/platform/test_support.h"

#include <gtest/gtest.h>

namespace {

// Checks how plat::FileResources turns a name into the text of a file: ".json" is added to the
// name, which is then looked up in the folders given to the constructor, in order, before the
// game's own. Each test builds a small tree in a temporary folder and passes that in front. load
// returns an optional that is empty on failure, and writes the reason to the error text when one
// is given.
TEST(FileResources, ExtraFoldersComeFirstInOrderThenTheGameFolders) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "first");
    std::filesystem::create_directories(dir / "second");
    test::writeBytes(dir / "first/A.json", "first A");
    test::writeBytes(dir / "second/A.json", "second A");
    test::writeBytes(dir / "second/lang.fr.json", "{\"k\":\"v\"}");
    test::writeBytes(dir / "second/empty.json", "");

    plat::FileResources resources({dir / "first", dir / "second"});
    EXPECT_EQ(resources.load("A"), "first A");
    EXPECT_EQ(resources.load("lang.fr"), "{\"k\":\"v\"}");
    EXPECT_EQ(resources.load("empty"), "");

    const auto& folders = resources.folders();
    // At least three, because just the two extra folders and the last one are fixed; more may lie
    // between them.
    ASSERT_GE(folders.size(), 3u);
    EXPECT_EQ(folders[0], dir / "first");
    EXPECT_EQ(folders[1], dir / "second");
    EXPECT_EQ(folders.back(), std::filesystem::path(PRISMA_TEST_RESOURCE_DIR));
}

TEST(FileResources, AnUnknownNameFailsNamingTheResourceAndTheFolders) {
    test::TempDir dir;
    plat::FileResources resources({dir.path()});
    std::string error;
    EXPECT_FALSE(resources.load("SolZ", &error).has_value());
    EXPECT_NE(error.find("\"SolZ\""), std::string::npos);
    EXPECT_NE(error.find(dir.path().string()), std::string::npos);
    EXPECT_NE(error.find(PRISMA_TEST_RESOURCE_DIR), std::string::npos);
}

TEST(FileResources, NamesThatCouldLeaveTheFolderAreRefused) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "res/sub");
    test::writeBytes(dir / "outside.json", "outside");
    test::writeBytes(dir / "res/sub/inside.json", "inside");
    plat::FileResources resources({dir / "res"});
    // "sub/inside" does exist under the folder, so its refusal must come from the name; the "not
    // allowed" text tells this from a file not found. The last name needs its length of 3, or it
    // would end at the NUL.
    const std::vector<std::string> names = {
        "", "../outside", "..", "sub/inside", "sub\\inside", "/etc/passwd", std::string("A\0x", 3)};
    for (const auto& name : names) {
        std::string error;
        EXPECT_FALSE(resources.load(name, &error).has_value()) << name;
        EXPECT_NE(error.find("not allowed"), std::string::npos) << name;
    }
}

TEST(FileResources, OnlyARegularFileOfUpTo1MiBIsRead) {
    test::TempDir dir;
    // 1 << 20 is 1048576: A is exactly at the limit and is read, B is one byte over and is
    // refused.
    test::writeBytes(dir / "A.json", std::string(1 << 20, ' '));
    test::writeBytes(dir / "B.json", std::string((1 << 20) + 1, ' '));
    // /dev/zero has no end and gives nothing but zero bytes, so nine of them at the start of the
    // result would show that the link had been read.
    std::filesystem::create_symlink("/dev/zero", dir / "C.json");
    plat::FileResources resources({dir.path()});
    EXPECT_EQ(resources.load("A").value_or("").size(), 1u << 20);
    std::string error;
    EXPECT_FALSE(resources.load("B", &error).has_value());
    EXPECT_NE(error.find("is larger than 1048576 bytes"), std::string::npos) << error;
    EXPECT_NE(resources.load("C").value_or("").substr(0, 9), std::string(9, '\0'))
        << "a link to a device is passed over for the shipped C";
}

}  // namespace
