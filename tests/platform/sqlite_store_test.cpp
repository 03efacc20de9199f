// The SQLite preference stores: values, durability, secrecy at rest, damaged data.
#include "platform/sqlite_store.h"
#include "tests/platform/test_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Test values only; the game's own come from its settings.
const std::string kPassword = "test-pässword-16";
const std::string kSalt = "test-sält11";

std::filesystem::path withSuffix(const std::filesystem::path& p, const char* suffix) {
    return std::filesystem::path(p.string() + suffix);
}

// Runs SQL on the file behind the stores' back, as another program (or damage) would.
void rawSql(const std::filesystem::path& file, const std::function<void(sqlite3*)>& body) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    body(db);
    sqlite3_close(db);
}

void exec(sqlite3* db, const std::string& sql) {
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
}

std::vector<std::string> linesContaining(const eng::Log& log, const std::string& text) {
    std::vector<std::string> out;
    for (const auto& line : log.all())
        if (line.find(text) != std::string::npos) out.push_back(line);
    return out;
}

std::string secureBoxes(const std::filesystem::path& file) {
    std::string out;
    rawSql(file, [&](sqlite3* db) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT box FROM secure ORDER BY id", -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            out.append(static_cast<const char*>(sqlite3_column_blob(s, 0)),
                       static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
        sqlite3_finalize(s);
    });
    return out;
}

class Stores : public ::testing::Test {
protected:
    test::TempDir dir;
    std::filesystem::path file = dir / "data/prefs.db";
    eng::Log log;
};

TEST_F(Stores, ValuesRoundTripAndPersistAcrossReopening) {
    const std::vector<std::pair<std::string, eng::StoredValue>> values = {
        {"int", 42},
        {"negative", -2},
        {"largest", 2147483647},
        {"smallest", -2147483647 - 1},
        {"text", std::string("{\"Data\":[1,0,0,0,0,0,0,0]}")},
        {"empty", std::string()},
        {"accents and NUL", std::string("Vérifiez\0ça", 11)},
    };
    {
        plat::Preferences prefs(file, &log);
        prefs.secure.initialise(kPassword, kSalt);
        EXPECT_TRUE(prefs.database.persistent());
        for (const auto& [key, value] : values) {
            prefs.plain.write(key, value);
            prefs.secure.write(key, value);
        }
    }
    plat::Preferences prefs(file, &log);
    prefs.secure.initialise(kPassword, kSalt);
    for (const auto& [key, value] : values) {
        EXPECT_EQ(prefs.plain.read(key), value) << key;
        EXPECT_EQ(prefs.secure.read(key), value) << key;
    }
    EXPECT_TRUE(log.all().empty());
}

TEST_F(Stores, RewritingAKeyWithTheOtherTypeReplacesIt) {
    plat::Preferences prefs(file, &log);
    prefs.secure.initialise(kPassword, kSalt);
    for (eng::KeyValueStore* store :
         {static_cast<eng::KeyValueStore*>(&prefs.plain), static_cast<eng::KeyValueStore*>(&prefs.secure)}) {
        store->setInt("k", 5);
        store->setString("k", "five");
        EXPECT_EQ(store->getInt("k"), 0);
        EXPECT_EQ(store->getString("k"), "five");
        EXPECT_FALSE(store->read("absent").has_value());
    }
}

TEST_F(Stores, AWriteSurvivesTheProcessBeingKilledRightAfterIt) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        plat::Preferences prefs(file, nullptr);
        prefs.secure.initialise(kPassword, kSalt);
        prefs.plain.setString("CurrentLevel", "17");
        prefs.secure.setInt("monnaie", 4321);
        char done = 1;
        if (write(ready[1], &done, 1) != 1) _exit(1);
        for (;;) pause();
    }
    close(ready[1]);
    char done = 0;
    ssize_t got = read(ready[0], &done, 1);
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(got, 1) << "the child did not finish its writes";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    plat::Preferences prefs(file, &log);
    prefs.secure.initialise(kPassword, kSalt);
    EXPECT_EQ(prefs.plain.getString("CurrentLevel"), "17");
    EXPECT_EQ(prefs.secure.getInt("monnaie"), 4321);
}

TEST_F(Stores, EncryptedKeysAndValuesAreNotInTheFileBytes) {
    const std::vector<std::string> hidden = {"FBID", "1029384756", "SolPlayer", "secret-solution-steps", "monnaie"};
    auto fileBytes = [&] { return test::readBytes(file) + test::readBytes(withSuffix(file, "-wal")); };
    {
        plat::Preferences prefs(file, &log);
        prefs.secure.initialise(kPassword, kSalt);
        prefs.secure.setString("FBID", "1029384756");
        prefs.secure.setString("SolPlayer", "secret-solution-steps");
        prefs.secure.setInt("monnaie", 918273);
        // A plain value in the same file shows the search does find stored text.
        prefs.plain.setString("CurrentLevel", "plain-visible-text");
        ASSERT_GT(std::filesystem::file_size(withSuffix(file, "-wal")), 0u);
        auto open = fileBytes();
        EXPECT_NE(open.find("plain-visible-text"), std::string::npos);
        for (const auto& text : hidden) EXPECT_EQ(open.find(text), std::string::npos) << text;
    }
    auto closed = fileBytes();
    EXPECT_NE(closed.find("plain-visible-text"), std::string::npos);
    for (const auto& text : hidden) EXPECT_EQ(closed.find(text), std::string::npos) << text;
}

TEST_F(Stores, ATamperedValueReadsAbsentIsLoggedOnceAndStaysUntilWritten) {
    {
        plat::Preferences prefs(file, &log);
        prefs.secure.initialise(kPassword, kSalt);
        prefs.secure.setString("FBID", "5550001");
    }
    rawSql(file,
           [](sqlite3* db) { exec(db, "UPDATE secure SET box = substr(box, 1, 8) || x'ff' || substr(box, 10)"); });
    const std::string tampered = secureBoxes(file);

    plat::Preferences prefs(file, &log);
    prefs.secure.initialise(kPassword, kSalt);
    EXPECT_FALSE(prefs.secure.read("FBID").has_value());
    EXPECT_EQ(prefs.secure.getString("FBID"), "");
    auto lines = linesContaining(log, "FBID");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].find("5550001"), std::string::npos);
    EXPECT_EQ(secureBoxes(file), tampered);

    prefs.secure.setString("FBID", "5550002");
    EXPECT_EQ(prefs.secure.getString("FBID"), "5550002");
}

TEST_F(Stores, AnotherPasswordReadsAbsentAndLeavesTheValuesToTheRightOne) {
    {
        plat::Preferences prefs(file, &log);
        prefs.secure.initialise(kPassword, kSalt);
        prefs.secure.setInt("monnaie", 50);
    }
    for (const auto& [password, salt] :
         {std::pair{std::string("another-pässword"), kSalt}, std::pair{kPassword, std::string("other-sält1")}}) {
        eng::Log other;
        plat::Preferences prefs(file, &other);
        prefs.secure.initialise(password, salt);
        EXPECT_FALSE(prefs.secure.read("monnaie").has_value());
        EXPECT_EQ(linesContaining(other, "another password").size(), 1u);
        prefs.secure.setInt("monnaie", 7);
        EXPECT_EQ(prefs.secure.getInt("monnaie"), 7);
    }
    plat::Preferences prefs(file, &log);
    prefs.secure.initialise(kPassword, kSalt);
    EXPECT_EQ(prefs.secure.getInt("monnaie"), 50);
    EXPECT_TRUE(log.all().empty());
}

TEST_F(Stores, TheEncryptedStoreBeforeInitialiseReadsAbsentAndStoresNothing) {
    plat::Preferences prefs(file, &log);
    EXPECT_FALSE(prefs.secure.initialised());
    EXPECT_FALSE(prefs.secure.read("monnaie").has_value());
    EXPECT_EQ(prefs.secure.getInt("monnaie"), 0);
    EXPECT_EQ(linesContaining(log, "\"monnaie\" read before the store was initialised").size(), 1u);
    prefs.secure.setInt("indices", 3);
    EXPECT_EQ(linesContaining(log, "\"indices\" written before the store was initialised").size(), 1u);

    prefs.secure.initialise(kPassword, kSalt);
    EXPECT_TRUE(prefs.secure.initialised());
    EXPECT_EQ(prefs.secure.getInt("indices"), 0);
}

TEST_F(Stores, ADamagedPlainRowReadsAbsentAndIsLoggedOnce) {
    {
        plat::Preferences prefs(file, &log);
        prefs.plain.setInt("Nbre_Echec_Level_3", 2);
        prefs.plain.setString("Music", "On");
    }
    rawSql(file, [](sqlite3* db) {
        exec(db, "UPDATE plain SET value = 'two' WHERE key = 'Nbre_Echec_Level_3'");
        exec(db, "UPDATE plain SET value = 3 WHERE key = 'Music'");
    });
    plat::Preferences prefs(file, &log);
    EXPECT_EQ(prefs.plain.getInt("Nbre_Echec_Level_3"), 0);
    EXPECT_EQ(prefs.plain.getInt("Nbre_Echec_Level_3"), 0);
    EXPECT_EQ(prefs.plain.getString("Music"), "");
    EXPECT_EQ(linesContaining(log, "damaged").size(), 2u);
    prefs.plain.setInt("Nbre_Echec_Level_3", 1);
    EXPECT_EQ(prefs.plain.getInt("Nbre_Echec_Level_3"), 1);
}

// Each way a file can be unusable: it is renamed intact with its companions, the
// log line says where, and a fresh store takes its place.
TEST_F(Stores, AnUnusableFileIsMovedAsideNotLost) {
    const std::vector<std::pair<std::string, std::function<void()>>> damages = {
        {"not a database", [&] { test::writeBytes(file, std::string(3000, 'x') + "not a database"); }},
        {"another program's database",
         [&] { rawSql(file, [](sqlite3* db) { exec(db, "CREATE TABLE scores(x); INSERT INTO scores VALUES (1)"); }); }},
        {"damaged pages",
         [&] {
             {
                 plat::Preferences prefs(file, nullptr);
                 for (int i = 0; i < 300; ++i) prefs.plain.setString("key" + std::to_string(i), std::string(100, 'v'));
             }
             std::string bytes = test::readBytes(file);
             ASSERT_GT(bytes.size(), 3 * 4096u);
             for (std::size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(i * 7);
             test::writeBytes(file, bytes);
         }},
    };
    for (const auto& [name, damage] : damages) {
        SCOPED_TRACE(name);
        test::TempDir caseDir;
        file = caseDir / "prefs.db";
        damage();
        test::writeBytes(withSuffix(file, "-wal"), "");
        const std::string original = test::readBytes(file);

        eng::Log caseLog;
        plat::Preferences prefs(file, &caseLog);
        const auto& moved = prefs.database.movedAside();
        ASSERT_FALSE(moved.empty());
        EXPECT_EQ(test::readBytes(moved), original);
        EXPECT_TRUE(std::filesystem::exists(withSuffix(moved, "-wal")));
        ASSERT_EQ(caseLog.all().size(), 1u);
        EXPECT_NE(caseLog.all()[0].find(moved.string()), std::string::npos);

        EXPECT_TRUE(prefs.database.persistent());
        EXPECT_FALSE(prefs.plain.read("key1").has_value());
        prefs.plain.setString("CurrentLevel", "3");
        EXPECT_EQ(prefs.plain.getString("CurrentLevel"), "3");
    }
}

TEST_F(Stores, AFolderThatCannotBeMadeKeepsValuesInMemoryAndTouchesNothing) {
    test::writeBytes(dir / "data", "a file where the folder should be");
    plat::Preferences prefs(file, &log);
    EXPECT_FALSE(prefs.database.persistent());
    ASSERT_EQ(log.all().size(), 1u);
    EXPECT_NE(log.all()[0].find("kept in memory"), std::string::npos);
    prefs.plain.setInt("Nbre_Echec_Level_3", 2);
    EXPECT_EQ(prefs.plain.getInt("Nbre_Echec_Level_3"), 2);
    EXPECT_EQ(test::readBytes(dir / "data"), "a file where the folder should be");
}

}  // namespace

// The disk refuses the second row written from the moment it is armed, as a full disk
// would in the middle of several writes.
void refuseSecondWrite(const std::filesystem::path& file, const char* table) {
    rawSql(file, [&](sqlite3* db) {
        exec(db, "CREATE TABLE gate(n INTEGER); INSERT INTO gate VALUES (0);");
        exec(db, std::string("CREATE TRIGGER refuse BEFORE INSERT ON ") + table +
                     " BEGIN UPDATE gate SET n = n + 1;"
                     " SELECT RAISE(ABORT, 'database or disk is full') WHERE (SELECT n FROM gate) >= 2; END;");
    });
}

TEST_F(Stores, SeveralKeysAreWrittenTogetherOrNotAtAll) {
    for (const char* table : {"plain", "secure"}) {
        SCOPED_TRACE(table);
        eng::Log tlog;
        std::filesystem::remove_all(file.parent_path());
        auto storeOf = [&](plat::Preferences& p) -> eng::KeyValueStore& {
            if (std::string(table) == "plain") return p.plain;
            return p.secure;
        };
        {
            plat::Preferences prefs(file, &tlog);
            prefs.secure.initialise(kPassword, kSalt);
            storeOf(prefs).setInt("indices", 2);
            storeOf(prefs).setString("SolPlayer", ",B40");
        }
        refuseSecondWrite(file, table);
        {
            plat::Preferences prefs(file, &tlog);
            prefs.secure.initialise(kPassword, kSalt);
            eng::KeyValueStore& store = storeOf(prefs);
            EXPECT_FALSE(store.writeAll({{"indices", 1}, {"SolPlayer", std::string(",B40,B41")}}));
            EXPECT_EQ(store.getInt("indices"), 2) << "the first write is rolled back";
            EXPECT_EQ(store.getString("SolPlayer"), ",B40");
            EXPECT_EQ(linesContaining(tlog, "written together were not stored").size(), 1u);
        }
        rawSql(file, [](sqlite3* db) { exec(db, "DROP TRIGGER refuse;"); });
        {
            plat::Preferences prefs(file, &tlog);
            prefs.secure.initialise(kPassword, kSalt);
            EXPECT_TRUE(storeOf(prefs).writeAll({{"indices", 1}, {"SolPlayer", std::string(",B40,B41")}}));
        }
        plat::Preferences prefs(file, &tlog);
        prefs.secure.initialise(kPassword, kSalt);
        EXPECT_EQ(storeOf(prefs).getInt("indices"), 1) << "both writes are kept across reopening";
        EXPECT_EQ(storeOf(prefs).getString("SolPlayer"), ",B40,B41");
    }
}

TEST_F(Stores, SeveralEncryptedKeysBeforeInitialiseAreNotStored) {
    plat::Preferences prefs(file, &log);
    EXPECT_FALSE(prefs.secure.writeAll({{"indices", 1}}));
    prefs.secure.initialise(kPassword, kSalt);
    EXPECT_FALSE(prefs.secure.read("indices").has_value());
    EXPECT_EQ(linesContaining(log, "before the store was initialised").size(), 1u);
}
