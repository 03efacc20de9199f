// The progress record: the main-menu start, level wins, damaged records, the progress line.
#include "save/data_get_set.h"
#include "save/keys.h"
#include "save/progress_record.h"
#include "save/progress_rules.h"

#include "engine/memory_services.h"

#include <gtest/gtest.h>

namespace {

// Follows the progress record from its JSON text to the eight chapter numbers and back.
// startMainMenu creates the record when there is none, recordLevelWin rewrites it through the rule
// that applyLevelWin shows on bare text, and readProgress turns any text into a Progress, logging
// what it could not use. Each test builds its own Stores, so records and log lines do not carry
// over between cases.
struct Stores {
    eng::MemoryStore plain, secure;
    eng::Log log;
    game::Data_Get_Set data{plain, secure, &log};
};

TEST(ProgressRecord, AFreshInstallationGetsTheDefaultRecordAtTheMainMenu) {
    Stores s;
    game::startMainMenu(s.data);
    EXPECT_EQ(s.plain.getString(game::keys::AvancementTest), R"({"Data":[1,0,0,0,0,0,0,0]})");
    EXPECT_EQ(game::readProgress(s.data.sauvegarde(), &s.log), (game::Progress{1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(s.data.Received_Monnaie(), 0);
    EXPECT_EQ(s.data.Received_Indice(), 0);

    // A record that already exists must survive the main menu unchanged.
    s.data.sauvegarde(R"({"Data":[12,1,0,0,0,0,0,0]})");
    game::startMainMenu(s.data);
    EXPECT_EQ(s.data.sauvegarde(), R"({"Data":[12,1,0,0,0,0,0,0]})");
    EXPECT_TRUE(s.log.all().empty());
}

TEST(ProgressRecord, LevelWinsFollowTheUpdateRule) {
    struct Case {
        const char* what;
        // A slot holds the next level to win in its chapter, and 0 means the chapter is not open
        // yet.
        std::string before;
        int chapter, level;
        game::Progress after;
        // Compares the stored text, not the numbers, so a replay must leave the record exactly as
        // it was.
        bool rewritten;
    };
    // A win counts only when the level equals the slot: 25 on a slot of 25 gives 26, while 25 on a
    // slot of 26 is a replay. Winning level 19 also raises the next slot from 0 to 1, except in
    // chapter 7, which has no next slot.
    const std::vector<Case> cases = {
        {"first win", R"({"Data":[1,0,0,0,0,0,0,0]})", 0, 1, {2, 0, 0, 0, 0, 0, 0, 0}, true},
        {"19 opens the next chapter", R"({"Data":[19,0,0,0,0,0,0,0]})", 0, 19, {20, 1, 0, 0, 0, 0, 0, 0}, true},
        {"next chapter already open", R"({"Data":[25,7,0,0,0,0,0,0]})", 0, 25, {26, 7, 0, 0, 0, 0, 0, 0}, true},
        {"replay of a won level", R"({"Data":[26,7,0,0,0,0,0,0]})", 0, 12, {26, 7, 0, 0, 0, 0, 0, 0}, false},
        {"replay of the last won level", R"({"Data":[26,7,0,0,0,0,0,0]})", 0, 25, {26, 7, 0, 0, 0, 0, 0, 0}, false},
        {"chapter 7 opens nothing",
         R"({"Data":[41,41,41,41,41,41,41,19]})",
         7,
         19,
         {41, 41, 41, 41, 41, 41, 41, 20},
         true},
        {"level 40", R"({"Data":[41,41,40,20,1,0,0,0]})", 2, 40, {41, 41, 41, 20, 1, 0, 0, 0}, true},
        {"string elements", R"({"Data":["19","0","0","0","0","0","0","0"]})", 0, 19, {20, 1, 0, 0, 0, 0, 0, 0}, true},
        {"chapter out of range", R"({"Data":[5,0,0,0,0,0,0,0]})", 8, 5, {5, 0, 0, 0, 0, 0, 0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Stores s;
        s.data.sauvegarde(c.before);
        game::recordLevelWin(s.data, c.chapter, c.level);
        EXPECT_EQ(game::readProgress(s.data.sauvegarde(), nullptr), c.after);
        EXPECT_EQ(s.data.sauvegarde() != c.before, c.rewritten);
    }
}

TEST(ProgressRecord, ARewriteStoresChangedElementsAsTextsAndKeepsTheRest) {
    // Both changed slots become JSON strings, while the untouched zeros stay numbers, so readers
    // must accept the two forms mixed.
    EXPECT_EQ(game::applyLevelWin(R"({"Data":[19,0,0,0,0,0,0,0]})", 0, 19, nullptr),
              R"({"Data":["20","1",0,0,0,0,0,0]})");
    // Level 3 does not touch the second slot, so its unreadable "x" is kept, as is the extra
    // member "v".
    EXPECT_EQ(game::applyLevelWin(R"({"Data":[3,"x",0,0,0,0,0,0],"v":2})", 0, 3, nullptr),
              R"({"Data":["4","x",0,0,0,0,0,0],"v":2})");
}

TEST(ProgressRecord, StringAndNumberElementsReadAlike) {
    EXPECT_EQ(game::readProgress(R"({"Data":["12","1","0","0","0","0","0","0"]})", nullptr),
              game::readProgress(R"({"Data":[12,1,0,0,0,0,0,0]})", nullptr));
    EXPECT_EQ(game::readProgress(R"({"Data":["12",1,"0",0,"0",0,"0",0]})", nullptr),
              (game::Progress{12, 1, 0, 0, 0, 0, 0, 0}));
}

TEST(ProgressRecord, DamageReadsAsTheDocumentedFallbackAndIsLogged) {
    struct Case {
        const char* what;
        std::string record;
        game::Progress reads;
        // Bad elements are logged one by one, whereas a wrong length or an unreadable record costs
        // a single line.
        std::size_t logLines;
    };
    // In the first row six elements are no plain decimal integers and read as 0, while -3 is valid
    // and kept. A short array is filled with zeros and a long one cut to eight. An empty array or
    // an unreadable record gives the default, 1 followed by zeros, and nesting that is too deep
    // spoils the whole record even though its Data is fine.
    const std::vector<Case> cases = {
        {"element not decimal", R"({"Data":[12,"1a",1.5,true,null,"",-3,"+4"]})", {12, 0, 0, 0, 0, 0, -3, 0}, 6},
        {"element out of range", R"({"Data":[1,"99999999999",4294967296,0,0,0,0,0]})", {1, 0, 0, 0, 0, 0, 0, 0}, 2},
        {"too few elements", R"({"Data":[5,2]})", {5, 2, 0, 0, 0, 0, 0, 0}, 1},
        {"no elements", R"({"Data":[]})", {1, 0, 0, 0, 0, 0, 0, 0}, 1},
        {"too many elements", R"({"Data":[5,2,0,0,0,0,0,0,9]})", {5, 2, 0, 0, 0, 0, 0, 0}, 1},
        {"not JSON", "12,1,0,0,0,0,0,0", {1, 0, 0, 0, 0, 0, 0, 0}, 1},
        {"no Data", R"({"data":[5,0,0,0,0,0,0,0]})", {1, 0, 0, 0, 0, 0, 0, 0}, 1},
        {"Data not an array", R"({"Data":"5,0,0,0,0,0,0,0"})", {1, 0, 0, 0, 0, 0, 0, 0}, 1},
        {"empty", "", {1, 0, 0, 0, 0, 0, 0, 0}, 1},
        {"deep extra member",
         R"({"Data":[5,0,0,0,0,0,0,0],"x":)" + std::string(100000, '[') + std::string(100000, ']') + "}",
         {1, 0, 0, 0, 0, 0, 0, 0}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Stores s;
        s.data.sauvegarde(c.record);
        EXPECT_EQ(game::readProgress(s.data.sauvegarde(), &s.log), c.reads);
        EXPECT_EQ(s.log.all().size(), c.logLines);
        // Reading must not repair the stored text.
        EXPECT_EQ(s.data.sauvegarde(), c.record);
    }
}

TEST(ProgressRecord, AWinOverAnUnreadableRecordStartsFromTheDefault) {
    Stores s;
    s.data.sauvegarde("garbage");
    game::recordLevelWin(s.data, 0, 1);
    // The default starts at level 1, so winning level 1 matches its first slot and moves it to 2.
    EXPECT_EQ(s.data.sauvegarde(), R"({"Data":["2",0,0,0,0,0,0,0]})");

    // The 3 in this Data is never used: had it been read, a win of level 1 would have been a
    // replay and changed nothing.
    s.data.sauvegarde(R"({"Data":[3,0,0,0,0,0,0,0],"x":)" + std::string(100000, '[') + std::string(100000, ']') + "}");
    game::recordLevelWin(s.data, 0, 1);
    EXPECT_EQ(s.data.sauvegarde(), R"({"Data":["2",0,0,0,0,0,0,0]})") << "a record too deep to read is replaced";

    // The two-element array is extended to eight when the win is written.
    s.data.sauvegarde(R"({"Data":[19,0]})");
    game::recordLevelWin(s.data, 0, 19);
    EXPECT_EQ(s.data.sauvegarde(), R"({"Data":["20","1",0,0,0,0,0,0]})");
}

TEST(ProgressRecord, TheProgressLineJoinsTheSlots) {
    EXPECT_EQ(game::progressLine({12, 1, 0, 0, 0, 0, 0, 0}), "12,1,0,0,0,0,0,0");
    EXPECT_EQ(game::progressLine(game::readProgress(R"({"Data":["20","1",0,0,0,0,0,41]})", nullptr)),
              "20,1,0,0,0,0,0,41");
}

}  // namespace

TEST(ProgressRecord, LevelsWonCountEachSlotWithinZeroToFortyOne) {
    struct Case {
        const char* what;
        // Each slot counts its value minus one, and 0 counts as nothing: 41, 12 and 1 give 40 + 11
        // + 0 = 51, and eight full chapters give 8 x 40 = 320.
        game::Progress progress;
        int won;
        // There is one line per call, however many slots are out of range.
        std::size_t logLines;
    } cases[] = {
        {"a new player", {1, 0, 0, 0, 0, 0, 0, 0}, 0, 0},
        {"every level", {41, 41, 41, 41, 41, 41, 41, 41}, 320, 0},
        {"midway", {41, 12, 1, 0, 0, 0, 0, 0}, 51, 0},
        {"tampered to the largest int", {2147483647, 2147483647, 2147483647, 2147483647, 2147483647, 2147483647,
                                         2147483647, 2147483647}, 320, 1},
        {"tampered below zero", {-2147483647 - 1, 5, -3, 0, 0, 0, 0, 0}, 4, 1},
        {"42 counts as 41", {42, 0, 0, 0, 0, 0, 0, 0}, 40, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Log log;
        // Slots must be brought into 0 to 41 before they are reduced and added, since eight times
        // 2147483647, or the smallest int minus one, would overflow.
        EXPECT_EQ(game::levelsWon(c.progress, &log), c.won);
        EXPECT_EQ(log.all().size(), c.logLines);
    }
}
