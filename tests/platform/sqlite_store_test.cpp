// The SQLite preference stores: values, durability, secrecy at rest, damaged data.
#include "platform/lasting.h"
#include "platform/sqlite_store.h"
#include "tests/platform/test_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Test values only; the game's own come from its settings.
const std::string kPassword = "test-pässword-16";
// Eleven characters with one outside ASCII, as the password has sixteen with one: the same shapes
// that the settings tests require of the shipped store_salt and store_password.
const std::string kSalt = "test-sält11";

// Adds to the whole file name, as SQLite does for its companions: prefs.db gives prefs.db-wal.
// Replacing the extension would give another file.
std::filesystem::path withSuffix(const std::filesystem::path& p, const char* suffix) {
    return std::filesystem::path(p.string() + suffix);
}

// Runs SQL on the file behind the stores' back, as another program (or damage) would.
void rawSql(const std::filesystem::path& file, const std::function<void(sqlite3*)>& body) {
    sqlite3* db = nullptr;
    // This creates the file when it is missing, which the case of another program's database
    // relies on. No busy timeout is set, so a statement fails at once if another connection holds
    // a conflicting lock.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    body(db);
    // When this is the last connection to a file in WAL mode, closing it also moves the contents
    // of the -wal file into the main one.
    sqlite3_close(db);
}

// Runs all the statements in the text, so several can be passed with semicolons between them. A
// failed ASSERT leaves this function only; the caller carries on.
void exec(sqlite3* db, const std::string& sql) {
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
}

std::vector<std::string> linesContaining(const eng::Log& log, const std::string& text) {
    std::vector<std::string> out;
    for (const auto& line : log.all())
        if (line.find(text) != std::string::npos) out.push_back(line);
    return out;
}

// Joins the stored encrypted values in a fixed order, so that equal results before and after a
// step mean that the step left the rows alone.
std::string secureBoxes(const std::filesystem::path& file) {
    std::string out;
    rawSql(file, [&](sqlite3* db) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT box FROM secure ORDER BY id", -1, &s, nullptr);
        // The values are binary and can hold a zero byte, so their length has to be asked for.
        // SQLite's pointer is good only until the next step, hence the copy.
        while (sqlite3_step(s) == SQLITE_ROW)
            out.append(static_cast<const char*>(sqlite3_column_blob(s, 0)),
                       static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
        sqlite3_finalize(s);
    });
    return out;
}

// Holds the file's write lock from another connection, as a second instance in the
// middle of a long write would.
class WriteLock {
public:
    explicit WriteLock(const std::filesystem::path& file) {
        sqlite3_open(file.c_str(), &db_);
        // IMMEDIATE takes the write lock here, where a plain BEGIN would wait for the first write.
        // If someone else holds the lock this fails, so a test must look at held() before it
        // relies on the lock.
        ok_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~WriteLock() {
        // Nothing was written under the lock, so rolling back only gives it up.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }
    // A copy would roll back and close the same connection a second time.
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    [[nodiscard]] bool held() const { return ok_; }

private:
    sqlite3* db_ = nullptr;
    bool ok_ = false;
};

// Runs `body` in a child process that permissions bind (as nobody when the tests run
// as root) and returns what it reports: empty when every check in it passed.
std::string inUnprivilegedChild(const std::function<std::string()>& body) {
    int pipeFd[2];
    if (pipe(pipeFd) != 0) return "no pipe";
    pid_t child = fork();
    if (child < 0) return "no fork";
    if (child == 0) {
        close(pipeFd[0]);
        std::string report;
        // Root is not bound by permission bits, so a run as root gives up its rights first. The
        // group has to go before the user: after setuid the process may no longer change its
        // group.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) report = "cannot become nobody";
        else report = body();
        if (write(pipeFd[1], report.data(), report.size()) < 0) _exit(2);
        // _exit leaves out the exit handlers and static destructors that the child inherited from
        // the test program, so the child does not act as a second run of the tests.
        _exit(0);
    }
    // While the parent holds its own copy of the write end, the pipe has no end and the loop below
    // would wait for ever.
    close(pipeFd[1]);
    std::string report;
    char buffer[256];
    // Read to the end before waiting for the child: a report larger than the pipe's buffer would
    // otherwise block the child in write while the parent waits for it to finish.
    for (ssize_t n; (n = read(pipeFd[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<std::size_t>(n));
    close(pipeFd[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A child that crashes reports nothing, which would look like success. The added text makes
    // the result non-empty.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += " (the child did not end normally)";
    return report;
}

std::vector<std::string> folderEntries(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // A directory_iterator gives its entries in no fixed order, so they are sorted before a test
    // compares them with a list.
    std::sort(names.begin(), names.end());
    return names;
}

// gtest makes a new object for each test, so each has its own folder, path and log. The data
// folder is not made here: the stores must make it themselves, and some tests first put a file in
// its place.
class Stores : public ::testing::Test {
protected:
    test::TempDir dir;
    // Built from `dir`, which must therefore stay declared above it, because members are
    // initialised in the order of their declaration.
    std::filesystem::path file = dir / "data/prefs.db";
    eng::Log log;
};

TEST_F(Stores, ValuesRoundTripAndPersistAcrossReopening) {
    // The smallest int is written as a difference because 2147483648 alone does not fit in an int.
    // The last text is given with its length, since it would otherwise end at the NUL inside it.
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
            // The same keys go to both stores with both kept in one file, so a clash between the
            // two would show up here.
            prefs.plain.write(key, value);
            prefs.secure.write(key, value);
        }
    }
    // The first object was closed at the end of its block, so what is read now comes from the
    // file. The encrypted values need the same password and salt again.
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
        // getInt gives 0 for a key that holds a text. A 5 here would mean that the old number was
        // still stored beside the new text.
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
        // The byte is sent once both writes have returned, so the kill comes after them and not in
        // the middle.
        char done = 1;
        if (write(ready[1], &done, 1) != 1) _exit(1);
        // Staying here keeps `prefs` open. If its destructor ran, closing the database could
        // finish work that the writes had left undone, and the test would prove less.
        for (;;) pause();
    }
    // Without the parent's copy of the write end, read returns 0 if the child dies early, where it
    // would otherwise hang.
    close(ready[1]);
    char done = 0;
    ssize_t got = read(ready[0], &done, 1);
    close(ready[0]);
    // SIGKILL cannot be caught, so no destructor or handler runs in the child.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Checked only after the kill and the wait, so that a failure does not leave the child behind.
    ASSERT_EQ(got, 1) << "the child did not finish its writes";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    plat::Preferences prefs(file, &log);
    prefs.secure.initialise(kPassword, kSalt);
    EXPECT_EQ(prefs.plain.getString("CurrentLevel"), "17");
    EXPECT_EQ(prefs.secure.getInt("monnaie"), 4321);
}

TEST_F(Stores, EncryptedKeysAndValuesAreNotInTheFileBytes) {
    // The names of the keys are to be hidden as well as the values, so both are searched for.
    const std::vector<std::string> hidden = {"FBID", "1029384756", "SolPlayer", "secret-solution-steps", "monnaie"};
    // A committed value can still be in the -wal companion and not yet in the main file, so the
    // two are searched together.
    auto fileBytes = [&] { return test::readBytes(file) + test::readBytes(withSuffix(file, "-wal")); };
    {
        plat::Preferences prefs(file, &log);
        prefs.secure.initialise(kPassword, kSalt);
        prefs.secure.setString("FBID", "1029384756");
        prefs.secure.setString("SolPlayer", "secret-solution-steps");
        prefs.secure.setInt("monnaie", 918273);
        // A plain value in the same file shows the search does find stored text.
        prefs.plain.setString("CurrentLevel", "plain-visible-text");
        // Makes sure that there is something in the -wal file to search while the store is open.
        ASSERT_GT(std::filesystem::file_size(withSuffix(file, "-wal")), 0u);
        auto open = fileBytes();
        EXPECT_NE(open.find("plain-visible-text"), std::string::npos);
        for (const auto& text : hidden) EXPECT_EQ(open.find(text), std::string::npos) << text;
    }
    // Searched a second time because closing rewrites where the data lies: the -wal contents have
    // moved to the main file.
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
    // The box keeps its first 8 bytes and everything from byte 10 on; substr counts from 1. Its
    // length stays the same, so a check of the size cannot be what finds the damage.
    rawSql(file,
           [](sqlite3* db) {
               // Byte 9 always changes, whatever the random nonce made it.
               exec(db,
                    "UPDATE secure SET box = substr(box, 1, 8) || "
                    "CASE WHEN substr(box, 9, 1) = x'ff' THEN x'00' ELSE x'ff' END || substr(box, 10)");
           });
    const std::string tampered = secureBoxes(file);

    plat::Preferences prefs(file, &log);
    prefs.secure.initialise(kPassword, kSalt);
    EXPECT_FALSE(prefs.secure.read("FBID").has_value());
    EXPECT_EQ(prefs.secure.getString("FBID"), "");
    auto lines = linesContaining(log, "FBID");
    // Two reads above, one line here: a damaged value is reported the first time it is met.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].find("5550001"), std::string::npos);
    // Reading must neither delete nor repair the row, so its bytes are compared with those taken
    // before the store was opened.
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
    // One round changes the password and the other the salt. Either alone must be enough to make
    // the values unreadable.
    for (const auto& [password, salt] :
         {std::pair{std::string("another-pässword"), kSalt}, std::pair{kPassword, std::string("other-sält1")}}) {
        eng::Log other;
        plat::Preferences prefs(file, &other);
        prefs.secure.initialise(password, salt);
        EXPECT_FALSE(prefs.secure.read("monnaie").has_value());
        EXPECT_EQ(linesContaining(other, "another password").size(), 1u);
        // The value written here belongs to this password. It reads back as 7, while the 50 stored
        // under the right password is still there at the end, so the same key can be held once for
        // each password.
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
    // The key was read twice, by read and by getInt, and is logged once.
    EXPECT_EQ(linesContaining(log, "\"monnaie\" read before the store was initialised").size(), 1u);
    // The write is dropped, not kept for later: after initialise the key still reads 0.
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
    // Each row gets a value of the other type, a text where an int was written and a number where
    // a text was. The stores must notice this and not convert it.
    rawSql(file, [](sqlite3* db) {
        exec(db, "UPDATE plain SET value = 'two' WHERE key = 'Nbre_Echec_Level_3'");
        exec(db, "UPDATE plain SET value = 3 WHERE key = 'Music'");
    });
    plat::Preferences prefs(file, &log);
    EXPECT_EQ(prefs.plain.getInt("Nbre_Echec_Level_3"), 0);
    EXPECT_EQ(prefs.plain.getInt("Nbre_Echec_Level_3"), 0);
    EXPECT_EQ(prefs.plain.getString("Music"), "");
    // Three reads of two damaged rows give two lines, one for each row.
    EXPECT_EQ(linesContaining(log, "damaged").size(), 2u);
    // Writing the key again replaces the damaged row, and it reads normally from then on.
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
                 // 300 values of 100 bytes come to 30000 bytes before the keys are counted, well
                 // over the 12288 that the damage below needs.
                 for (int i = 0; i < 300; ++i) prefs.plain.setString("key" + std::to_string(i), std::string(100, 'v'));
             }
             std::string bytes = test::readBytes(file);
             ASSERT_GT(bytes.size(), 3 * 4096u);
             // With pages of 4096 bytes, the first page and its SQLite header stay whole and the
             // file still looks like a database. Bytes 4096 to 12287, the second and third pages,
             // are overwritten with a pattern.
             for (std::size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(i * 7);
             test::writeBytes(file, bytes);
         }},
    };
    for (const auto& [name, damage] : damages) {
        SCOPED_TRACE(name);
        test::TempDir caseDir;
        // The functions in `damages` use the fixture's `file` as it is when they run, so it has to
        // be set before damage() is called.
        file = caseDir / "prefs.db";
        damage();
        // A companion is put beside the damaged file to show that it is moved along. If it stayed
        // behind, SQLite could take it for the fresh file's own.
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
        // "key1" was stored in the file with the damaged pages. The fresh store must start empty
        // and not pick up what is left of it.
        EXPECT_FALSE(prefs.plain.read("key1").has_value());
        prefs.plain.setString("CurrentLevel", "3");
        EXPECT_EQ(prefs.plain.getString("CurrentLevel"), "3");
    }
}

TEST_F(Stores, AFolderThatCannotBeMadeKeepsValuesInMemoryAndTouchesNothing) {
    // A file with this name makes it impossible to create the folder, and it must still be there
    // unchanged at the end.
    test::writeBytes(dir / "data", "a file where the folder should be");
    plat::Preferences prefs(file, &log);
    EXPECT_FALSE(prefs.database.persistent());
    ASSERT_EQ(log.all().size(), 1u);
    EXPECT_NE(log.all()[0].find("kept in memory"), std::string::npos);
    prefs.plain.setInt("Nbre_Echec_Level_3", 2);
    EXPECT_EQ(prefs.plain.getInt("Nbre_Echec_Level_3"), 2);
    EXPECT_EQ(test::readBytes(dir / "data"), "a file where the folder should be");
}

// A write the file refuses (its lock held past the busy timeout) is reported to the
// caller, reads back for the rest of the run, and is stored by the next write that
// succeeds.
TEST_F(Stores, AWriteTheFileRefusesIsReportedReadsBackAndIsStoredLater) {
    // The third argument is the time to wait for a lock, in milliseconds; 50 keeps the two refused
    // writes short.
    plat::Preferences prefs(file, &log, 50);
    prefs.secure.initialise(kPassword, kSalt);
    ASSERT_TRUE(prefs.plain.setString("CurrentLevel", "3"));
    {
        WriteLock lock(file);
        ASSERT_TRUE(lock.held());
        EXPECT_FALSE(prefs.plain.setString("CurrentLevel", "4"));
        EXPECT_FALSE(prefs.secure.setInt("monnaie", 9));
        // The file still says 3. The refused value has to win over it, or the game would see its
        // own change undone.
        EXPECT_EQ(prefs.plain.getString("CurrentLevel"), "4");
        EXPECT_EQ(prefs.secure.getInt("monnaie"), 9);
        EXPECT_FALSE(prefs.plain.durable());
        EXPECT_FALSE(prefs.secure.durable());
        EXPECT_EQ(linesContaining(log, "could not store").size(), 2u);
    }
    // The lock is gone, so this write also carries the waiting "4" to the file. The encrypted
    // store still has its own value waiting until its next write.
    EXPECT_TRUE(prefs.plain.setString("Music", "On"));
    EXPECT_TRUE(prefs.plain.durable());
    EXPECT_FALSE(prefs.secure.durable()) << "each store retries its own values";
    EXPECT_TRUE(prefs.secure.setInt("indices", 1));
    EXPECT_TRUE(prefs.secure.durable());

    // `prefs` is still open with the values in its memory, but this second object can see only
    // what was committed to the file.
    plat::Preferences again(file, &log);
    again.secure.initialise(kPassword, kSalt);
    EXPECT_EQ(again.plain.getString("CurrentLevel"), "4");
    EXPECT_EQ(again.secure.getInt("monnaie"), 9);
}

// A file another instance keeps locked past the timeout at opening is intact: it is
// read, left where it is, and this run's changes stay in memory and say so.
TEST_F(Stores, AFileLockedAtOpeningIsReadAndLeftInPlace) {
    {
        plat::Preferences prefs(file, nullptr);
        prefs.secure.initialise(kPassword, kSalt);
        ASSERT_TRUE(prefs.plain.setString("AvancementTest", R"({"Data":[7,0,0,0,0,0,0,0]})"));
        ASSERT_TRUE(prefs.secure.setInt("monnaie", 120));
    }
    {
        // Declared before `prefs`, so it is released after `prefs` has closed. The stores do not
        // get a moment without the lock in which they could write.
        WriteLock lock(file);
        ASSERT_TRUE(lock.held());
        plat::Preferences prefs(file, &log, 50);
        prefs.secure.initialise(kPassword, kSalt);
        EXPECT_FALSE(prefs.database.persistent());
        EXPECT_TRUE(prefs.database.movedAside().empty());
        EXPECT_EQ(prefs.plain.getString("AvancementTest"), R"({"Data":[7,0,0,0,0,0,0,0]})");
        EXPECT_EQ(prefs.secure.getInt("monnaie"), 120);
        EXPECT_FALSE(prefs.plain.setString("AvancementTest", "changed")) << "kept in memory only";
        EXPECT_EQ(prefs.plain.getString("AvancementTest"), "changed");
        EXPECT_FALSE(prefs.plain.durable());
        ASSERT_EQ(linesContaining(log, "cannot be opened for writing").size(), 1u);
        // The two are one plain value and one encrypted value, counted together.
        EXPECT_EQ(linesContaining(log, "its 2 values are read").size(), 1u);
    }
    // No copy moved aside, and no -wal or -shm companion left over once both connections are
    // closed.
    EXPECT_EQ(folderEntries(file.parent_path()), (std::vector<std::string>{"prefs.db"}));
    plat::Preferences prefs(file, &log);
    EXPECT_EQ(prefs.plain.getString("AvancementTest"), R"({"Data":[7,0,0,0,0,0,0,0]})");
}

// Only a file SQLite finds corrupt or foreign is moved aside: a directory at its path
// and files the player cannot read or write are left as they are.
TEST_F(Stores, AFileThatCannotBeOpenedForWritingIsNeverMovedAside) {
    // `valuesRead` tells whether the stored values can still be reached. With mode 0000 the file
    // cannot be read, so CurrentLevel comes back empty; in the other two cases it is "12".
    struct Case {
        const char* name;
        mode_t fileMode, folderMode;
        bool valuesRead;
    };
    const Case cases[] = {
        {"unreadable file", 0000, 0777, false},
        {"read-only file", 0444, 0777, true},
        {"read-only folder", 0644, 0555, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir caseDir;
        const auto folder = caseDir / "data";
        const auto prefsFile = folder / "prefs.db";
        {
            plat::Preferences prefs(prefsFile, nullptr);
            ASSERT_TRUE(prefs.plain.setString("CurrentLevel", "12"));
        }
        const std::string original = test::readBytes(prefsFile);
        // The child may run as another user and has to pass through this folder to reach the one
        // being tested.
        ASSERT_EQ(chmod(caseDir.path().c_str(), 0777), 0);
        ASSERT_EQ(chmod(prefsFile.c_str(), c.fileMode), 0);
        ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
        // A failed EXPECT inside the child would be recorded in the child's memory and lost. The
        // faults are gathered as text and sent back, and an empty text means that there were none.
        const std::string report = inUnprivilegedChild([&]() -> std::string {
            eng::Log childLog;
            plat::Preferences prefs(prefsFile, &childLog, 50);
            std::string faults;
            if (prefs.database.persistent()) faults += "opened for writing; ";
            if (!prefs.database.movedAside().empty()) faults += "moved aside; ";
            if (prefs.plain.getString("CurrentLevel") != (c.valuesRead ? "12" : "")) faults += "read wrong; ";
            // The new value must read back during this run, but setString must still return false,
            // because it will be gone at the next one.
            if (prefs.plain.setString("CurrentLevel", "13")) faults += "a write in memory was acknowledged; ";
            if (prefs.plain.getString("CurrentLevel") != "13") faults += "a write does not read back; ";
            if (linesContaining(childLog, "it is left as it is").size() != 1) faults += "no log line; ";
            return faults;
        });
        EXPECT_EQ(report, "");
        // The permissions are given back first, or the folder could not be listed and the file not
        // read by a user who is not root.
        ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
        ASSERT_EQ(chmod(prefsFile.c_str(), 0644), 0);
        for (const auto& name : folderEntries(folder)) EXPECT_EQ(name.find("broken"), std::string::npos) << name;
        EXPECT_EQ(test::readBytes(prefsFile), original);
    }

    // A directory at the path of the file itself. This does not depend on permissions, so it needs
    // no child process.
    std::filesystem::create_directories(file);
    plat::Preferences prefs(file, &log);
    EXPECT_FALSE(prefs.database.persistent());
    EXPECT_TRUE(prefs.database.movedAside().empty());
    EXPECT_TRUE(std::filesystem::is_directory(file));
    EXPECT_EQ(folderEntries(file.parent_path()), (std::vector<std::string>{"prefs.db"}));
}

// A damaged password check is told apart from another password by the rows: values
// that open with this password keep reading, and the check is written again.
TEST_F(Stores, ADamagedPasswordCheckIsToldApartFromAnotherPassword) {
    {
        plat::Preferences prefs(file, &log);
        prefs.secure.initialise(kPassword, kSalt);
        ASSERT_TRUE(prefs.secure.setInt("monnaie", 50));
    }
    // The check's first byte always changes, whatever the random nonce made it: a
    // fixed byte would leave the check intact whenever the nonce began with it (1 in 256).
    rawSql(file, [](sqlite3* db) {
        exec(db,
             "UPDATE meta SET value = CASE WHEN substr(value, 1, 1) = x'00' THEN x'01' ELSE x'00' END"
             " || substr(value, 2) WHERE name = 'secure_check'");
    });
    {
        plat::Preferences prefs(file, &log);
        prefs.secure.initialise(kPassword, kSalt);
        // The damage is in the check and not in the row, so the value still opens with this
        // password. Its one row out of one is what the log line counts.
        EXPECT_EQ(prefs.secure.getInt("monnaie"), 50);
        EXPECT_EQ(linesContaining(log, "another password").size(), 0u);
        EXPECT_EQ(linesContaining(log, "the password check is damaged but 1 of 1 values open").size(), 1u);
    }
    eng::Log later;
    plat::Preferences prefs(file, &later);
    prefs.secure.initialise(kPassword, kSalt);
    EXPECT_EQ(prefs.secure.getInt("monnaie"), 50);
    EXPECT_EQ(later.all(), std::vector<std::string>{}) << "the check was written again";
}

// Instances started together on one file all open it for writing, and every write
// each one acknowledges is in the file afterwards.
TEST_F(Stores, InstancesStartedTogetherStoreEveryAcknowledgedWrite) {
    constexpr int kWrites = 15;
    // SQLite's lock is not fair and every commit waits for the disk: on a busy machine
    // one instance can wait out all the others' writes, longer than the game's own
    // timeout (its refusal is covered above). Here waiting may take as long as all the
    // writes do, so that what is tested is that instances wait rather than fail.
    constexpr int kPatientMs = 120000;
    for (int instances : {2, 4}) {
        SCOPED_TRACE(std::to_string(instances) + " instances");
        test::TempDir caseDir;
        const auto shared = caseDir / "prefs.db";
        // Nothing is ever written to this pipe. Each child blocks in read until the last write end
        // is closed, and then all of them get 0 bytes at the same moment. That is why each child
        // closes its own copy first: one left open would hold all of them back.
        int gate[2];
        ASSERT_EQ(pipe(gate), 0);
        std::vector<pid_t> children;
        for (int n = 0; n < instances; ++n) {
            pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                close(gate[1]);
                char go;
                if (read(gate[0], &go, 1) < 0) _exit(3);
                plat::Preferences prefs(shared, nullptr, kPatientMs);
                prefs.secure.initialise(kPassword, kSalt);
                std::ofstream acknowledged(caseDir / ("ack-" + std::to_string(n)));
                for (int i = 0; i < kWrites; ++i) {
                    const std::string key = "k" + std::to_string(n) + "-" + std::to_string(i);
                    // The line is written only after the store has said yes, and flushed at once
                    // because _exit does not flush streams. Each instance has a file of its own,
                    // so the lines cannot mix.
                    if (prefs.plain.setInt(key, i)) acknowledged << "plain " << key << "\n" << std::flush;
                    if (prefs.secure.setInt(key, i)) acknowledged << "secure " << key << "\n" << std::flush;
                }
                // _exit does not run the destructor of `prefs`, so an acknowledged write has to be
                // in the file already and cannot count on an orderly close.
                _exit(0);
            }
            children.push_back(child);
        }
        close(gate[0]);
        close(gate[1]);  // every child starts at once
        for (pid_t child : children) {
            int status = 0;
            waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        plat::Preferences prefs(shared, &log);
        prefs.secure.initialise(kPassword, kSalt);
        int acknowledged = 0;
        for (int n = 0; n < instances; ++n) {
            std::ifstream in(caseDir / ("ack-" + std::to_string(n)));
            std::string store, key;
            while (in >> store >> key) {
                ++acknowledged;
                // The number after the dash is the value that was written: "k3-12" must hold 12.
                const int i = std::stoi(key.substr(key.find('-') + 1));
                auto& from = store == "plain" ? static_cast<eng::KeyValueStore&>(prefs.plain) : prefs.secure;
                EXPECT_EQ(from.read(key), std::optional<eng::StoredValue>(i)) << store << " " << key;
            }
        }
        // Four instances make 4 * 15 * 2 = 120 lines. Without this count the test would also pass
        // if all the writes had been refused, because there would be nothing to compare.
        EXPECT_EQ(acknowledged, instances * kWrites * 2) << "every instance could write";
    }
}

}  // namespace

// The disk refuses the second row written from the moment it is armed, as a full disk
// would in the middle of several writes.
void refuseSecondWrite(const std::filesystem::path& file, const char* table) {
    rawSql(file, [&](sqlite3* db) {
        // The counter and the trigger are stored in the file itself, so they act on connections
        // opened later.
        exec(db, "CREATE TABLE gate(n INTEGER); INSERT INTO gate VALUES (0);");
        // The first insert raises n to 1 and goes through; the second raises it to 2 and is
        // refused. ABORT undoes the refused statement together with its count, so n falls back to
        // 1 and later inserts in the same transaction are refused too.
        exec(db, std::string("CREATE TRIGGER refuse BEFORE INSERT ON ") + table +
                     " BEGIN UPDATE gate SET n = n + 1;"
                     " SELECT RAISE(ABORT, 'database or disk is full') WHERE (SELECT n FROM gate) >= 2; END;");
    });
}

TEST_F(Stores, SeveralKeysAreWrittenTogetherOrNotAtAll) {
    for (const char* table : {"plain", "secure"}) {
        SCOPED_TRACE(table);
        eng::Log tlog;
        // Both rounds use the fixture's path, so the second starts by removing the file of the
        // first, along with its trigger.
        std::filesystem::remove_all(file.parent_path());
        // Returns the common base type, so that the same steps run on either store.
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
        // Armed after the first values are in, or they would have been counted and the second of
        // them refused.
        refuseSecondWrite(file, table);
        {
            plat::Preferences prefs(file, &tlog);
            prefs.secure.initialise(kPassword, kSalt);
            eng::KeyValueStore& store = storeOf(prefs);
            // "indices" is let through and "SolPlayer" is refused. Without one transaction around
            // both, the first would now be 1 while the second still had its old text.
            EXPECT_FALSE(store.writeAll({{"indices", 1}, {"SolPlayer", std::string(",B40,B41")}}));
            EXPECT_EQ(store.getInt("indices"), 2) << "the first write is rolled back";
            EXPECT_EQ(store.getString("SolPlayer"), ",B40");
            EXPECT_EQ(linesContaining(tlog, "written together were not stored").size(), 1u);
        }
        // With the trigger gone, the same two values must go through, which shows that it was the
        // cause of the refusal.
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
    // Values written together follow the rule for single ones: before initialise they are refused,
    // and they do not turn up afterwards.
    EXPECT_FALSE(prefs.secure.writeAll({{"indices", 1}}));
    prefs.secure.initialise(kPassword, kSalt);
    EXPECT_FALSE(prefs.secure.read("indices").has_value());
    EXPECT_EQ(linesContaining(log, "before the store was initialised").size(), 1u);
}

// Replaces what makes writes lasting for one test (the page copies its files to
// IndexedDB there).
class LastingHookFor {
public:
    // setLastingHook returns the hook that it replaces. Keeping that one and putting it back in
    // the destructor means that a hook does not outlive the test variables it refers to.
    explicit LastingHookFor(plat::LastingHook hook) : old_(plat::setLastingHook(std::move(hook))) {}
    ~LastingHookFor() { plat::setLastingHook(std::move(old_)); }
    // A copy would put the old hook back a second time, perhaps over a newer one.
    LastingHookFor(const LastingHookFor&) = delete;
    LastingHookFor& operator=(const LastingHookFor&) = delete;

private:
    plat::LastingHook old_;
};

// The values another connection sees committed in the file.
long long rowsInFile(const std::filesystem::path& file) {
    // Starts at -1 so that a query that fails is not taken for a file with no rows.
    long long rows = -1;
    rawSql(file, [&](sqlite3* db) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT (SELECT count(*) FROM plain) + (SELECT count(*) FROM secure)", -1, &s, nullptr);
        if (sqlite3_step(s) == SQLITE_ROW) rows = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
    });
    return rows;
}

// The hook runs once per complete write, after its commit: what it copies holds the
// whole write, never a transaction's first half.
TEST_F(Stores, EachCompleteWriteIsMadeLastingOnceAfterItsCommit) {
    struct Case {
        const char* what;
        std::function<bool(plat::Preferences&)> write;
        long long rowsAdded;
    };
    const std::vector<Case> cases = {
        {"a plain value", [](plat::Preferences& p) { return p.plain.setInt("indices", 3); }, 1},
        {"an encrypted value", [](plat::Preferences& p) { return p.secure.setString("SolPlayer", ",B40"); }, 1},
        {"plain values together",
         [](plat::Preferences& p) { return p.plain.writeAll({{"a", 1}, {"b", std::string("x")}, {"c", 2}}); }, 3},
        {"encrypted values together",
         [](plat::Preferences& p) { return p.secure.writeAll({{"monnaie", 40}, {"indices", 2}}); }, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(file.parent_path());
        plat::Preferences prefs(file, &log);
        prefs.secure.initialise(kPassword, kSalt);
        // Counted after initialise, so a row stored by opening the file is not put down to the
        // write.
        const long long before = rowsInFile(file);
        std::vector<long long> seen;
        // Each call adds the number of rows that another connection can see at that moment.
        // Comparing with a list of one entry checks the number of calls and their timing together:
        // three plain values must give before + 3, whereas a call ahead of the commit would give
        // `before`.
        LastingHookFor hook([&] {
            seen.push_back(rowsInFile(file));
            return true;
        });
        EXPECT_TRUE(c.write(prefs));
        EXPECT_EQ(seen, std::vector<long long>{before + c.rowsAdded});
        EXPECT_TRUE(prefs.plain.durable());
    }
}

TEST_F(Stores, AWriteThatWasNotStoredIsNotMadeLasting) {
    int calls = 0;
    LastingHookFor hook([&] {
        ++calls;
        return true;
    });
    {
        plat::Preferences prefs(file, &log, 50);
        ASSERT_TRUE(prefs.plain.setInt("indices", 1));
        // The write above went through and has called the hook, so counting starts again from
        // here.
        calls = 0;
        WriteLock lock(file);
        ASSERT_TRUE(lock.held());
        EXPECT_FALSE(prefs.plain.setInt("indices", 2));
        EXPECT_EQ(calls, 0) << "a write the lock refused";
    }
    refuseSecondWrite(file, "plain");
    {
        // The counter is not reset again, so closing the stores above and opening them here must
        // not call the hook either.
        plat::Preferences prefs(file, &log);
        EXPECT_FALSE(prefs.plain.writeAll({{"a", 1}, {"b", 2}}));
        EXPECT_EQ(calls, 0) << "a transaction rolled back";
    }
    test::writeBytes(dir / "memory", "a file where the folder should be");
    // The file in the folder's place leaves this store in memory. Its writes reach no file, so
    // there is nothing to make lasting.
    plat::Preferences memory(dir / "memory/prefs.db", &log);
    ASSERT_FALSE(memory.database.persistent());
    memory.plain.setInt("indices", 3);
    EXPECT_EQ(calls, 0) << "a store kept in memory";
}

// A write whose copy to lasting storage fails is not acknowledged: it reads back, the
// store says it is not durable, and the next write that lasts takes it along.
TEST_F(Stores, AWriteThatCouldNotBeMadeLastingIsReportedAndRetried) {
    bool lasts = true;
    // The hook reads the flag each time it is called, so the test can make the copying fail and
    // work again while the stores are open.
    LastingHookFor hook([&] { return lasts; });
    {
        plat::Preferences prefs(file, &log);
        prefs.secure.initialise(kPassword, kSalt);
        ASSERT_TRUE(prefs.plain.setString("CurrentLevel", "3"));
        lasts = false;
        EXPECT_FALSE(prefs.plain.setString("CurrentLevel", "4"));
        EXPECT_FALSE(prefs.secure.setInt("monnaie", 9));
        EXPECT_EQ(prefs.plain.getString("CurrentLevel"), "4");
        EXPECT_EQ(prefs.secure.getInt("monnaie"), 9);
        EXPECT_FALSE(prefs.plain.durable());
        // Two lines, one for each of the two refused writes, even though SQLite itself had taken
        // them.
        EXPECT_EQ(linesContaining(log, "could not be copied to lasting storage").size(), 2u);
        lasts = true;
        // Copying works again, so this write brings the earlier "4" with it and the plain store is
        // durable. The encrypted store reaches that state through its own write below.
        EXPECT_TRUE(prefs.plain.setString("Music", "On"));
        EXPECT_TRUE(prefs.plain.durable());
        EXPECT_TRUE(prefs.secure.setInt("indices", 1));
        EXPECT_TRUE(prefs.secure.durable());
    }
    plat::Preferences again(file, &log);
    again.secure.initialise(kPassword, kSalt);
    EXPECT_EQ(again.plain.getString("CurrentLevel"), "4");
    EXPECT_EQ(again.secure.getInt("monnaie"), 9);
    EXPECT_EQ(again.plain.getString("Music"), "On");
}
