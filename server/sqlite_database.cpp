// SQLite backend: WAL, synchronous=NORMAL, one writer connection, and a pool of reader
// connections, one per concurrent reader. Writers queue in the process (instead of
// sleeping on SQLite's busy handler) and commit in groups: whoever finds no commit
// running takes every queued write and commits them in one transaction. A write is
// acknowledged only after that commit; a write that fails is rolled back alone (its
// group runs again, each write under its own savepoint).
//
// Durability: in WAL mode with synchronous=NORMAL a commit is in the log file (the
// operating system's cache) before it is acknowledged, and is synced at checkpoints,
// which a thread of their own runs every 200 ms while there are new commits. An acknowledged write survives the server process being killed at any moment;
// a power cut or kernel crash may lose the last commits. FULL would add a sync of the
// log to every group's commit, on the path of every spend.
#include "server/database.h"

#include <sqlite3.h>

#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <mutex>
#include <thread>

namespace srv {
namespace {

class SqliteConnection : public Connection {
public:
    explicit SqliteConnection(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw DatabaseError("cannot open SQLite database " + path + ": " + why);
        }
        // Another process (an admin command) may hold the write lock for a moment.
        sqlite3_busy_timeout(db_, 10000);
        script("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
    }
    ~SqliteConnection() override {
        for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
        sqlite3_close(db_);
    }

    // Values come back as text whatever their column type, and NULL as nullopt, so callers parse
    // numbers themselves.
    Rows query(std::string_view sql, const Params& params) override {
        sqlite3_stmt* stmt = prepare(sql);
        // The statement may come from the cache: it must be reset before binding, and cleared so
        // that no value of an earlier call remains.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        for (std::size_t i = 0; i < params.size(); ++i) {
            // SQLite counts parameters from 1, so params[0] goes to the first question mark.
            int at = static_cast<int>(i + 1);
            if (auto* n = std::get_if<long long>(&params[i])) sqlite3_bind_int64(stmt, at, *n);
            else if (auto* s = std::get_if<std::string>(&params[i]))
                sqlite3_bind_text(stmt, at, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
            else sqlite3_bind_null(stmt, at);
        }
        Rows rows;
        int columns = sqlite3_column_count(stmt);
        for (int c = 0; c < columns; ++c) rows.columns.emplace_back(sqlite3_column_name(stmt, c));
        while (true) {
            int rc = sqlite3_step(stmt);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) {
                // Copied before the reset, since a later SQLite call may overwrite the message.
                std::string why = sqlite3_errmsg(db_);
                sqlite3_reset(stmt);
                throw DatabaseError("SQLite: " + why);
            }
            auto& row = rows.rows.emplace_back();
            for (int c = 0; c < columns; ++c) {
                auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                // The length is asked after the conversion to text, so it counts the bytes of that
                // text and keeps embedded zeros.
                if (text) row.emplace_back(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, c))));
                else row.emplace_back(std::nullopt);
            }
        }
        sqlite3_reset(stmt);
        return rows;
    }

    // Takes several statements at once, but no parameters, and drops any rows. The copy supplies
    // the terminating zero that sqlite3_exec needs.
    void script(std::string_view sql) override {
        char* error = nullptr;
        if (sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::string why = error ? error : sqlite3_errmsg(db_);
            sqlite3_free(error);
            throw DatabaseError("SQLite: " + why);
        }
    }

    Dialect dialect() const override { return Dialect::SQLite; }

    // Copies what it can of the log into the database file without waiting for, or
    // holding up, readers and the writer.
    void checkpoint() { (void)sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr); }

private:
    // Keyed by the exact text, and entries stay until the connection closes, so varying values
    // belong in params and not in the SQL. Just the first statement of the text is compiled.
    sqlite3_stmt* prepare(std::string_view sql) {
        for (auto& [text, stmt] : cache_)
            if (text == sql) return stmt;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
            throw DatabaseError("SQLite: " + std::string(sqlite3_errmsg(db_)));
        cache_.emplace_back(std::string(sql), stmt);
        return stmt;
    }

    sqlite3* db_ = nullptr;
    std::vector<std::pair<std::string, sqlite3_stmt*>> cache_;
};

class SqliteDatabase : public Database {
public:
    explicit SqliteDatabase(std::string path) : path_(std::move(path)), writer_(path_), checkpointer_(path_) {
        // Checkpoints (the one sync NORMAL makes) run on a thread of their own, never
        // inside a group's commit.
        writer_.script("PRAGMA wal_autocheckpoint=0");
        checkpoints_ = std::thread([this] { checkpointWhileOpen(); });
    }
    ~SqliteDatabase() override {
        {
            std::lock_guard lock(queueMutex_);
            closing_ = true;
        }
        checkpointWake_.notify_all();
        checkpoints_.join();
    }
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Opens no transaction, so two queries in one work may see different commits.
    void read(const std::function<void(Connection&)>& work) override {
        std::unique_ptr<SqliteConnection> c;
        {
            std::lock_guard lock(poolMutex_);
            if (!idle_.empty()) {
                c = std::move(idle_.back());
                idle_.pop_back();
            }
        }
        // Opened outside the lock and before the guard exists, so a failed open puts nothing in
        // the pool.
        if (!c) c = std::make_unique<SqliteConnection>(path_);
        // Returns the connection even when work throws. Declared after c, it is destroyed while c
        // still exists.
        struct Return {
            SqliteDatabase* self;
            std::unique_ptr<SqliteConnection>& c;
            ~Return() {
                std::lock_guard lock(self->poolMutex_);
                self->idle_.push_back(std::move(c));
            }
        } back{this, c};
        work(*c);
    }

    void write(const std::function<void(Connection&)>& work) override {
        Pending me{&work, nullptr, false, {}};
        std::unique_lock lock(queueMutex_);
        queue_.push_back(&me);
        while (!me.done) {
            // Woken when its group is committed, or when it is first in the queue and
            // the commit before has ended: the others sleep on.
            if (committing_) {
                me.wake.wait(lock);
                continue;
            }
            committing_ = true;
            std::vector<Pending*> group;
            while (!queue_.empty() && group.size() < kMaxGroup) {
                group.push_back(queue_.front());
                queue_.pop_front();
            }
            lock.unlock();
            commitGroup(group);
            lock.lock();
            committing_ = false;
            ++commits_;
            // The next group's committer first: its commit runs while these answer.
            if (!queue_.empty()) queue_.front()->wake.notify_one();
            for (Pending* p : group) {
                p->done = true;
                if (p != &me) p->wake.notify_one();
            }
        }
        if (me.error) std::rethrow_exception(me.error);
    }

    Dialect dialect() const override { return Dialect::SQLite; }
    std::string describe() const override { return "SQLite " + path_; }

private:
    struct Pending {
        const std::function<void(Connection&)>* work;
        std::exception_ptr error;
        bool done = false;
        std::condition_variable wake;
    };

    void checkpointWhileOpen() {
        std::unique_lock lock(queueMutex_);
        long long seen = commits_;
        while (!closing_) {
            checkpointWake_.wait_for(lock, std::chrono::milliseconds(200));
            if (commits_ == seen) continue;
            seen = commits_;
            lock.unlock();
            checkpointer_.checkpoint();
            lock.lock();
        }
    }
    static constexpr std::size_t kMaxGroup = 256;

    // Most groups hold no failing write: they run with no savepoint at all. A group in
    // which one throws is rolled back whole and runs again, each write under its own
    // savepoint. (A work may run twice, as on PostgreSQL's retry: each assigns what it
    // finds.)
    void commitGroup(const std::vector<Pending*>& group) {
        if (group.size() > 1 && commitAtOnce(group)) return;
        commitOneByOne(group);
    }

    bool commitAtOnce(const std::vector<Pending*>& group) {
        try {
            writer_.query("BEGIN IMMEDIATE", {});
        } catch (const DatabaseError&) {
            return false;  // the careful way meets it again and says so
        }
        try {
            for (Pending* p : group) (*p->work)(writer_);
            writer_.query("COMMIT", {});
            return true;
        } catch (...) {
            try {
                writer_.query("ROLLBACK", {});
            } catch (const DatabaseError&) {
                // Already rolled back.
            }
            return false;
        }
    }

    void commitOneByOne(const std::vector<Pending*>& group) {
        try {
            writer_.query("BEGIN IMMEDIATE", {});
        } catch (...) {
            for (Pending* p : group) p->error = std::current_exception();
            return;
        }
        for (Pending* p : group) {
            try {
                writer_.query("SAVEPOINT one_write", {});
                (*p->work)(writer_);
                writer_.query("RELEASE one_write", {});
            } catch (...) {
                p->error = std::current_exception();
                try {
                    writer_.query("ROLLBACK TO one_write", {});
                    writer_.query("RELEASE one_write", {});
                } catch (const DatabaseError&) {
                    // The transaction is gone (SQLite rolls back by itself on some
                    // faults): the commit below fails and says so to everyone.
                }
            }
        }
        try {
            writer_.query("COMMIT", {});
        } catch (...) {
            auto failed = std::current_exception();
            for (Pending* p : group)
                if (!p->error) p->error = failed;
            try {
                writer_.query("ROLLBACK", {});
            } catch (const DatabaseError&) {
                // Already rolled back.
            }
        }
    }

    std::string path_;
    SqliteConnection writer_;  // used only by the thread committing a group
    SqliteConnection checkpointer_;  // used only by the checkpoint thread
    std::mutex queueMutex_;
    std::deque<Pending*> queue_;
    bool committing_ = false;
    long long commits_ = 0;
    bool closing_ = false;
    std::condition_variable checkpointWake_;
    std::thread checkpoints_;
    std::mutex poolMutex_;
    // Grows to the largest number of simultaneous reads and is not trimmed.
    std::vector<std::unique_ptr<SqliteConnection>> idle_;
};

}  // namespace

std::unique_ptr<Database> openSqlite(const std::string& path) {
    std::filesystem::path p(path);
    if (p.has_parent_path()) {
        std::error_code ec;
        // The error is dropped because a missing folder makes the open below fail with its own
        // message.
        std::filesystem::create_directories(p.parent_path(), ec);
    }
    return std::make_unique<SqliteDatabase>(path);
}

}  // namespace srv
