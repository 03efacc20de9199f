// Settings: shipped defaults, the settings file, the environment, and keeping secrets out of the log.
#include "platform/file_settings.h"
#include "tests/platform/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using plat::FileSettings;

// The path of the real shipped file, fixed at build time, so these tests check what players get
// and not a copy.
const std::filesystem::path kShipped = PRISMA_TEST_SHIPPED_SETTINGS;

// Code points of UTF-8 text, and how many of them are outside ASCII.
std::pair<int, int> countCodePoints(const std::string& text) {
    int all = 0, nonAscii = 0;
    // The bytes must be unsigned: where char is signed, a byte such as 0xC3 would be negative and
    // never reach 0xC0.
    for (unsigned char c : text) {
        // Bytes of the form 10xxxxxx continue a character and are not counted; a byte from 0xC0 up
        // starts one outside ASCII. "sä" is 73 C3 A4, which gives 2 characters, 1 of them
        // non-ASCII.
        if ((c & 0xC0) != 0x80) ++all;
        if (c >= 0xC0) ++nonAscii;
    }
    return {all, nonAscii};
}

// Finds no variable at all, so a PRISMALOOP_ variable set on the machine running the tests cannot
// change a result.
FileSettings::Environment noEnvironment() {
    return [](const std::string&) { return std::optional<std::string>(); };
}

// Walks the settings table instead of a list of names, so a setting newly marked secret is covered
// without a change here.
std::vector<std::string> secretValues(const FileSettings& settings) {
    std::vector<std::string> out;
    for (const auto& s : plat::kSettings)
        if (s.secret) out.push_back(settings.get(std::string(s.name)));
    return out;
}

// The secrets must not be empty: an empty text is found in every line and would fail the check.
// The shipped ones meet this, as the test of the defaults shows.
void expectNoSecretIn(const eng::Log& log, const std::vector<std::string>& secrets) {
    for (const auto& line : log.all())
        for (const auto& secret : secrets) EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

TEST(Settings, TheShippedDefaultsSetEverySettingWithTheRequiredShapes) {
    eng::Log log;
    // The empty path means there is no user file, so with no environment either, the shipped file
    // is the only source left.
    FileSettings settings(kShipped, {}, &log, noEnvironment());
    EXPECT_TRUE(log.all().empty());
    for (const auto& s : plat::kSettings) {
        EXPECT_EQ(settings.source(std::string(s.name)), FileSettings::Source::Defaults) << s.name;
        // ca_file empty means the system's authorities; every other setting has a value.
        if (s.name != "ca_file") {
            // A setting added to the table without a value in the shipped file fails here.
            EXPECT_FALSE(settings.get(std::string(s.name)).empty()) << s.name;
        }
    }
    EXPECT_EQ(settings.get("ca_file"), "");
    // Lengths in characters and how many of them are non-ASCII letters.
    const std::map<std::string, std::pair<int, int>> shapes = {
        {"progress_key", {14, 1}},          {"currency_key", {15, 1}},
        {"registration_key_first", {4, 0}}, {"registration_key_second", {22, 3}},
        {"store_password", {16, 1}},        {"store_salt", {11, 1}},
    };
    for (const auto& [name, shape] : shapes) {
        EXPECT_TRUE(plat::isSecretSetting(name)) << name;
        // Only the lengths are compared, so a mismatch prints two numbers and not the secret.
        EXPECT_EQ(countCodePoints(settings.get(name)), shape) << name;
    }
    // rfind with position 0 looks for the prefix at the start only, so 0 means "begins with" and a
    // match further along does not count.
    for (const char* server : {"progress_server", "level_server", "connectivity_probe"})
        EXPECT_EQ(settings.get(server).rfind("http://127.0.0.1:", 0), 0u) << server;
}

TEST(Settings, TheFileOverridesDefaultsAndTheEnvironmentOverridesBoth) {
    test::TempDir dir;
    test::writeBytes(dir / "settings.json",
                     R"({"progress_server": "http://10.0.0.2:9000", "level_server": "http://10.0.0.3"})");
    // level_server is in both the file and the environment and must come from the environment;
    // progress_server is only in the file; store_salt overrides the shipped value without any
    // file; makers_site is in neither and stays at its default.
    std::map<std::string, std::string> environment = {{"PRISMALOOP_LEVEL_SERVER", "http://10.0.0.4"},
                                                      {"PRISMALOOP_STORE_SALT", "env-sält-11"}};
    eng::Log log;
    FileSettings settings(kShipped, dir / "settings.json", &log, [&](const std::string& v) {
        auto it = environment.find(v);
        return it == environment.end() ? std::optional<std::string>() : it->second;
    });
    EXPECT_EQ(settings.get("progress_server"), "http://10.0.0.2:9000");
    EXPECT_EQ(settings.source("progress_server"), FileSettings::Source::File);
    EXPECT_EQ(settings.get("level_server"), "http://10.0.0.4");
    EXPECT_EQ(settings.source("level_server"), FileSettings::Source::Environment);
    EXPECT_EQ(settings.get("store_salt"), "env-sält-11");
    EXPECT_EQ(settings.source("makers_site"), FileSettings::Source::Defaults);
    // An unknown name is not an error: it reads as empty with the source Unset, and no log line is
    // written for it.
    EXPECT_EQ(settings.get("no_such_setting"), "");
    EXPECT_EQ(settings.source("no_such_setting"), FileSettings::Source::Unset);
    EXPECT_TRUE(log.all().empty());
}

TEST(Settings, TheProcessEnvironmentIsReadUnderPrismaloopNames) {
    // The variable's name is the setting's name in upper case behind the prefix PRISMALOOP_.
    EXPECT_EQ(plat::environmentVariable("registration_key_second"), "PRISMALOOP_REGISTRATION_KEY_SECOND");
    test::ScopedEnv variable("PRISMALOOP_ADS_GAME_ID", "1234567");
    // With the fourth argument left out, the settings read the real process environment; the other
    // tests pass a function in its place.
    FileSettings settings(kShipped, {}, nullptr);
    EXPECT_EQ(settings.get("ads_game_id"), "1234567");
}

TEST(Settings, ABrokenFileFallsBackToDefaultsAndLogsNoValue) {
    FileSettings shipped(kShipped, {}, nullptr, noEnvironment());
    // Every value contains "leaked", so one search of the log covers all four files. That matters
    // because the JSON library's error messages quote the text near the fault. The last file is
    // well-formed JSON, refused for its 70000 nested arrays.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"not JSON", R"({"store_password": "leaked-pässword", )"},
        {"not an object", R"(["store_password", "leaked-pässword"])"},
        {"invalid UTF-8", "{\"store_password\": \"leaked-\xff\"}"},
        {"nested too deep", "{\"store_password\": \"leaked\", \"x\": " + std::string(70000, '[') + std::string(70000, ']') + "}"},
    };
    for (const auto& [name, text] : files) {
        SCOPED_TRACE(name);
        test::TempDir dir;
        test::writeBytes(dir / "settings.json", text);
        eng::Log log;
        FileSettings settings(kShipped, dir / "settings.json", &log, noEnvironment());
        // A file that fails to load is dropped whole: the store_password it names must not replace
        // the shipped one.
        EXPECT_EQ(settings.get("store_password"), shipped.get("store_password"));
        ASSERT_EQ(log.all().size(), 1u);
        EXPECT_NE(log.all()[0].find("ignored"), std::string::npos);
        EXPECT_EQ(log.all()[0].find("leaked"), std::string::npos);
    }
}

TEST(Settings, BadMembersAreIgnoredByNameAndTheRestApplies) {
    test::TempDir dir;
    test::writeBytes(dir / "settings.json",
                     R"({"store_password": 1234, "colour": "blue", "makers_site": "http://10.0.0.9"})");
    FileSettings shipped(kShipped, {}, nullptr, noEnvironment());
    eng::Log log;
    // One bad member does not spoil the file: makers_site applies although an unknown name and a
    // value of the wrong type stand before it.
    FileSettings settings(kShipped, dir / "settings.json", &log, noEnvironment());
    EXPECT_EQ(settings.get("makers_site"), "http://10.0.0.9");
    EXPECT_EQ(settings.get("store_password"), shipped.get("store_password"));
    ASSERT_EQ(log.all().size(), 2u);
    // The line for "colour" is expected first, although the file names store_password before it.
    EXPECT_NE(log.all()[0].find("\"colour\""), std::string::npos);
    EXPECT_NE(log.all()[1].find("\"store_password\" is not a text"), std::string::npos);
    // The line names the setting but must not repeat its value: even of the wrong type, it may be
    // what the player meant as the password.
    EXPECT_EQ(log.all()[1].find("1234"), std::string::npos);
}

// Only a regular file up to 1 MiB is read: anything else at the settings path is a
// log line and the defaults, at once (a FIFO with no writer must not block).
TEST(Settings, APathThatIsNotASmallRegularFileGivesTheDefaults) {
    FileSettings shipped(kShipped, {}, nullptr, noEnvironment());
    // `why` is the reason the log must give; null means that no line is expected. Each `make` puts
    // one kind of thing at the settings path. The link to /dev/zero has to be judged by its
    // target, whose content never ends.
    const struct {
        const char* name;
        void (*make)(const std::filesystem::path&);
        const char* why;
    } cases[] = {
        {"a directory", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); },
         "is not a regular file"},
        {"a FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "is not a regular file"},
        {"a link to /dev/zero", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); },
         "is not a regular file"},
        {"over 1 MiB",
         [](const std::filesystem::path& p) {
             // The 1048576 letters and the 19 characters around them make 1048595 bytes, just over
             // the limit. The JSON itself is valid and names a real setting, so size is the only
             // ground for refusing it.
             test::writeBytes(p, "{\"makers_site\": \"" + std::string(1 << 20, 'x') + "\"}");
         },
         "is larger than 1048576 bytes"},
        {"a dangling link", [](const std::filesystem::path& p) { std::filesystem::create_symlink("nowhere.json", p); },
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        c.make(dir / "settings.json");
        eng::Log log;
        FileSettings settings(kShipped, dir / "settings.json", &log, noEnvironment());
        EXPECT_EQ(settings.get("makers_site"), shipped.get("makers_site"));
        EXPECT_EQ(settings.source("makers_site"), FileSettings::Source::Defaults);
        // A dangling link counts as a file that is not there, not as one of the wrong kind.
        if (!c.why) {
            EXPECT_TRUE(log.all().empty()) << "a missing user file is not worth a line";
            continue;
        }
        ASSERT_EQ(log.all().size(), 1u);
        EXPECT_NE(log.all()[0].find(c.why), std::string::npos) << log.all()[0];
    }
}

TEST(Settings, MissingFilesAreReportedOnlyForTheDefaults) {
    test::TempDir dir;
    eng::Log log;
    // Both files are missing, yet one line is expected: the defaults belong to the game and their
    // loss is worth reporting, while a user file is optional. The settings still load, with every
    // value they lack reading as empty.
    FileSettings settings(dir / "none.json", dir / "also-none.json", &log, noEnvironment());
    EXPECT_EQ(settings.get("progress_server"), "");
    ASSERT_EQ(log.all().size(), 1u);
    EXPECT_NE(log.all()[0].find("none.json: not found"), std::string::npos);
}

TEST(Settings, LoggingTheEffectiveSettingsMasksEverySecret) {
    FileSettings settings(kShipped, {}, nullptr, noEnvironment());
    eng::Log log;
    settings.logEffective(log);
    // One line for each setting in the table's order, which lets the loop below pair line i with
    // entry i.
    ASSERT_EQ(log.all().size(), plat::kSettings.size());
    // This looks for the values themselves, while the loop below checks the "(secret)" mark both
    // ways: on each secret setting, and on no other.
    expectNoSecretIn(log, secretValues(settings));
    for (std::size_t i = 0; i < plat::kSettings.size(); ++i)
        EXPECT_EQ(log.all()[i].find("(secret)") != std::string::npos, plat::kSettings[i].secret) << log.all()[i];
    // The first entry is not secret, so its value must be readable; masking everything would
    // otherwise go unnoticed.
    EXPECT_NE(log.all()[0].find(settings.get("progress_server")), std::string::npos);
}

TEST(Settings, FilesAreFoundInTheSourceTreeAndTheXdgConfigFolder) {
    // The test runs from the build tree, so the shipped file is the source tree's.
    EXPECT_EQ(plat::shippedSettingsFile(), kShipped);
    test::ScopedEnv config("XDG_CONFIG_HOME", "/xdg/config");
    // Only the path is worked out; the folder need not exist for the answer.
    EXPECT_EQ(plat::userSettingsFile(), "/xdg/config/prismaloop/settings.json");
}

}  // namespace
