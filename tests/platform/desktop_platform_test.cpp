// The desktop platform: language, device id, links, clipboard, quitting, notices.
#include "platform/desktop_platform.h"
#include "platform/device_id.h"
#include "platform/system_language.h"
#include "platform/url_opener.h"
#include "tests/platform/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Exactly 32 lower-case hex digits; upper case does not pass.
bool isHexId(const std::string& id) {
    return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The language is the part before "_", "." or "@", compared without regard to case. It must match
// whole: "french" is not taken for "fr" and gets English, as do unknown languages, "C" and an
// empty name.
TEST(SystemLanguage, LocaleNamesMapToLanguageNames) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"fr_FR.UTF-8", "French"},  {"fr", "French"},    {"FR_ca", "French"},        {"fr@euro", "French"},
        {"en_GB.UTF-8", "English"}, {"de_DE", "German"}, {"es_ES.UTF-8", "Spanish"}, {"it_IT", "Italian"},
        {"ja_JP.UTF-8", "English"}, {"C", "English"},    {"POSIX", "English"},       {"", "English"},
        {"french", "English"},
    };
    for (const auto& [locale, name] : cases) EXPECT_EQ(plat::languageName(locale), name) << locale;
}

TEST(SystemLanguage, LcAllThenLcMessagesThenLangDecide) {
    struct Case {
        std::optional<std::string> all, messages, lang;
        std::string language;
    };
    // Each variable names a different language, so the answer shows which one decided. In the
    // second case LC_ALL is set but empty and must count as unset, otherwise the result would be
    // English.
    const std::vector<Case> cases = {
        {"de_DE.UTF-8", "fr_FR.UTF-8", "it_IT.UTF-8", "German"},
        {"", "fr_FR.UTF-8", "it_IT.UTF-8", "French"},
        {std::nullopt, std::nullopt, "it_IT.UTF-8", "Italian"},
        {std::nullopt, std::nullopt, std::nullopt, "English"},
    };
    // One platform serves every case although the variables change after it is built, so the
    // language has to be worked out at each call and not remembered from the first.
    plat::DesktopPlatform platform("/nonexistent", nullptr);
    for (const auto& c : cases) {
        // The three guards last for one pass of the loop, so no case sees the variables of the
        // case before it.
        test::ScopedEnv all("LC_ALL", c.all), messages("LC_MESSAGES", c.messages), lang("LANG", c.lang);
        EXPECT_EQ(platform.systemLanguage(), c.language);
    }
}

// The id must repeat for the same machine and differ for another, and must not be the machine id
// itself, which would hand out a value other programs can read too.
TEST(DeviceId, ComesFromAHashOfTheMachineIdForThisGame) {
    test::TempDir dir;
    test::writeBytes(dir / "machine-id", "0123456789abcdef0123456789abcdef\n");
    test::writeBytes(dir / "other-machine-id", "fedcba9876543210fedcba9876543210\n");
    std::string id = plat::loadDeviceId(dir / "machine-id", dir / "data", nullptr);
    EXPECT_TRUE(isHexId(id)) << id;
    EXPECT_NE(id, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(plat::loadDeviceId(dir / "machine-id", dir / "data", nullptr), id);
    EXPECT_NE(plat::loadDeviceId(dir / "other-machine-id", dir / "data", nullptr), id);
    // An id that can be worked out again at any time needs no file; one is kept only when there is
    // no usable machine id.
    EXPECT_FALSE(std::filesystem::exists(dir / "data/device-id"));
}

TEST(DeviceId, WithoutAMachineIdIsMadeOnceAndKept) {
    // Two ways to have no machine id: no file at all, and a file whose content is not hex. Both
    // must lead to the made-up id.
    for (const std::optional<std::string>& machineId :
         {std::optional<std::string>(), std::optional<std::string>("not hex\n")}) {
        // A new folder for each case, or the second would find the id the first one kept.
        test::TempDir dir;
        if (machineId) test::writeBytes(dir / "machine-id", *machineId);
        eng::Log log;
        std::string first = plat::loadDeviceId(dir / "machine-id", dir / "data", &log);
        EXPECT_TRUE(isHexId(first)) << first;
        EXPECT_EQ(plat::loadDeviceId(dir / "machine-id", dir / "data", &log), first);
        // The platform must go through the same file: given the same folder and machine-id path,
        // it has to answer with the id already kept there.
        plat::DesktopPlatform platform(dir / "data", &log, dir / "machine-id");
        EXPECT_EQ(platform.deviceId(), first);
        // Making and keeping an id is normal on such a machine, so it leaves no log line.
        EXPECT_TRUE(log.all().empty());

        // Damaged content must be neither returned nor left in place. The new id replaces it on
        // disk, which the second load shows by giving the same one.
        test::writeBytes(dir / "data/device-id", "damaged");
        std::string remade = plat::loadDeviceId(dir / "machine-id", dir / "data", &log);
        EXPECT_TRUE(isHexId(remade));
        EXPECT_EQ(plat::loadDeviceId(dir / "machine-id", dir / "data", &log), remade);
    }
}

TEST(DeviceId, AnUnwritableDataFolderGivesAnIdForThisRunAndALogLine) {
    test::TempDir dir;
    // A plain file under the folder's name stops the folder from being created even for root, whom
    // permission bits would not stop.
    test::writeBytes(dir / "data", "a file where the folder should be");
    eng::Log log;
    plat::DesktopPlatform platform(dir / "data", &log, dir / "machine-id");
    std::string id = platform.deviceId();
    EXPECT_TRUE(isHexId(id));
    // Nothing could be kept on disk, so the platform itself must remember the id; asking the file
    // again would make a new one at each call. The single log line below also shows that the work
    // is done once.
    EXPECT_EQ(platform.deviceId(), id);
    ASSERT_EQ(log.all().size(), 1u);
    EXPECT_NE(log.all()[0].find("will change at the next run"), std::string::npos);
}

TEST(OpenUrl, OnlyWebMailAndStoreLinksAreAccepted) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"http://127.0.0.1:8480/Prisma_Loop/privacy_policy.html", true},
        {"https://example.org/a?b=c&d=e", true},
        {"HTTPS://example.org", true},
        {"mailto:levels@localhost?subject=Niveau&body=1,2,3", true},
        {"market://details?id=fr.MoriboGames.PrismaLoop", true},
        {"", false},
        {"-http://example.org", false},
        {"--help", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"http:example.org", false},
        {"http://", false},
        {"mailto:", false},
        {"http://example.org/a b", false},
        {"http://example.org/\n--x", false},
        {"example.org", false},
    };
    for (const auto& [url, accepted] : cases) EXPECT_EQ(plat::isOpenableUrl(url), accepted) << url;
}

// A stand-in xdg-open on PATH records the arguments it was given.
TEST(OpenUrl, HandsTheLinkToXdgOpenAsOneArgumentWithoutAShell) {
    test::TempDir dir;
    auto recorded = dir / "args";
    // The script writes the argument count and the first argument to a side file and then renames
    // it. The test waits for the final name to appear, so it cannot read a half-written record.
    test::writeBytes(dir / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > " + recorded.string() +
                                           ".tmp && mv " + recorded.string() + ".tmp " + recorded.string() + "\n");
    std::filesystem::permissions(dir / "xdg-open", std::filesystem::perms::owner_all);
    test::ScopedEnv path("PATH", dir.path().string() + ":/usr/bin:/bin");

    // Through a shell this would run touch; handed over as an argument it is only text.
    const std::string url = "https://example.org/a?b=$(touch${IFS}prismaloop-pwned);c&d='e'";
    eng::Log log;
    plat::DesktopPlatform platform(dir / "data", &log);
    // The link has ${IFS} where a command would need a space, since a real space would be refused
    // before anything was started.
    EXPECT_TRUE(platform.openUrl(url));
    // openUrl does not wait for the opener, so the record may come later; the test allows 500 × 10
    // ms = 5 s.
    for (int i = 0; i < 500 && !std::filesystem::exists(recorded); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The "1" is the argument count: the link arrived whole, not split at its ";" or "&".
    EXPECT_EQ(test::readBytes(recorded), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "prismaloop-pwned"));
    EXPECT_TRUE(log.all().empty());
}

TEST(OpenUrl, FailsWhenXdgOpenIsMissingOrTheLinkIsRefused) {
    test::TempDir dir;
    // PATH holds only an empty folder, so the first link is accepted but finds no opener, while
    // the second is refused for its scheme. Each failure leaves one log line.
    test::ScopedEnv path("PATH", dir.path().string());
    eng::Log log;
    plat::DesktopPlatform platform(dir / "data", &log);
    EXPECT_FALSE(platform.openUrl("https://example.org"));
    EXPECT_FALSE(platform.openUrl("file:///etc/passwd"));
    EXPECT_EQ(log.all().size(), 2u);
}

// xdg-open's verdict comes back at a later frame: a handler that fails gives the
// notice, one that succeeds none, and nothing waits for either. The stand-in opener
// holds its verdict until the test releases it, so "the frame is not held" is checked
// by order, not by a clock: openUrl has returned while the opener is still waiting.
TEST(OpenUrl, AnOpenerThatEndsInFailureGivesTheNoticeAtALaterFrame) {
    // "kill -9 $$" makes the opener end by a signal, without an exit status; that must count as a
    // failure just like status 3.
    struct Case {
        const char* verdict;
        bool notice;
    } cases[] = {
        {"exit 3", true},  // xdg-open: no program for this kind of link
        {"exit 0", false},
        {"kill -9 $$", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.verdict);
        test::TempDir dir;
        // The two files are a handshake: the opener creates `waiting` once it runs and removes it
        // just before its verdict; the test creates `release` to let it go on.
        const std::string release = (dir / "release").string(), waiting = (dir / "waiting").string();
        // Gives up after 10 s, so a held frame shows as a failure, not a hang.
        test::writeBytes(dir / "xdg-open", "#!/bin/sh\ntouch " + waiting + "\ni=0\nwhile [ ! -e " + release +
                                               " ] && [ $i -lt 1000 ]; do sleep 0.01; i=$((i+1)); done\nrm -f " +
                                               waiting + "\n" + c.verdict + "\n");
        std::filesystem::permissions(dir / "xdg-open", std::filesystem::perms::owner_all);
        test::ScopedEnv path("PATH", dir.path().string() + ":/usr/bin:/bin");
        eng::Log log;
        plat::DesktopPlatform platform(dir / "data", &log);
        // The notice's text comes from this callback, so the platform holds no wording of its own.
        platform.setOpenFailedNotice([] { return std::string("Lien indisponible"); });
        ASSERT_TRUE(platform.openUrl("market://details?id=x"));
        for (int i = 0; i < 1000 && !std::filesystem::exists(waiting); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // `waiting` still being there after openUrl has returned proves that the call did not wait
        // for the opener.
        ASSERT_TRUE(std::filesystem::exists(waiting)) << "the frame is held until the opener ends";
        EXPECT_TRUE(platform.takeNotices().empty()) << "a verdict before the opener gave one";
        test::writeBytes(dir / "release", "");
        std::vector<std::string> notices;
        // Each pass stands for one frame, up to 500 × 10 ms = 5 s. takeNotices empties the queue,
        // so what each frame gives is gathered.
        for (int frame = 0; frame < 500 && notices.empty(); ++frame) {
            auto got = platform.takeNotices();
            notices.insert(notices.end(), got.begin(), got.end());
            // A success has no event to wait for. The loop leaves once the opener has passed its
            // wait and over 50 frames, about half a second, have gone by, which gives a wrong
            // notice time to show up.
            if (notices.empty() && !c.notice && !std::filesystem::exists(waiting) && frame > 50) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(notices, c.notice ? std::vector<std::string>{"Lien indisponible"} : std::vector<std::string>{});
        EXPECT_EQ(log.all().size(), c.notice ? 1u : 0u);
    }
}

TEST(DesktopPlatform, ClipboardStaysInMemoryUntilASystemOneIsConnected) {
    plat::DesktopPlatform platform("/nonexistent", nullptr);
    EXPECT_EQ(platform.clipboard(), "");
    platform.setClipboard("1,2,3");
    EXPECT_EQ(platform.clipboard(), "1,2,3");

    std::string system = "from the system";
    platform.connectClipboard({[&] { return system; }, [&](const std::string& text) { system = text; }});
    // Once connected, the system's text wins and the "1,2,3" held in memory is no longer what is
    // read.
    EXPECT_EQ(platform.clipboard(), "from the system");
    platform.setClipboard("level text");
    EXPECT_EQ(system, "level text");
}

TEST(DesktopPlatform, QuitNoticesAndName) {
    plat::DesktopPlatform platform("/nonexistent", nullptr);
    EXPECT_EQ(platform.platformName(), "Linux");
    EXPECT_FALSE(platform.quitRequested());
    // quit only raises a flag for the main loop to see; the process goes on, or the checks below
    // would not run.
    platform.quit();
    EXPECT_TRUE(platform.quitRequested());

    platform.showNotice("Vérifiez votre connection");
    platform.showNotice("Fonctionnalité à venir");
    // Notices come out in the order they were shown, and taking them empties the queue, so none is
    // shown twice.
    EXPECT_EQ(platform.takeNotices(),
              (std::vector<std::string>{"Vérifiez votre connection", "Fonctionnalité à venir"}));
    EXPECT_TRUE(platform.takeNotices().empty());
}

}  // namespace
