// Opening, recovering and querying the preference database.
#include "platform/preference_database.h"

#include "platform/lasting.h"
#include "platform/paths.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <limits>
#include <system_error>
#include <thread>
#include <vector>

namespace plat {

namespace {

// The layout version written to user_version; a file with another one is not ours.
constexpr int kLayoutVersion = 1;

constexpr int kTextType = 0;
constexpr int kIntType = 1;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS plain(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"
    " WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS secure(id BLOB PRIMARY KEY NOT NULL, nonce BLOB NOT NULL, box BLOB NOT NULL)"
    " WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS meta(name TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL) WITHOUT ROWID;";

class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (db_) sqlite3_prepare_v2(db_, sql, -1, &stmt_, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    [[nodiscard]] bool prepared() const { return stmt_ != nullptr; }
    // Binding to a statement that failed to prepare is a no-op; step() then fails.
    void bind(int i, const std::string& text) {
        if (stmt_) sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void bind(int i, const Bytes& blob) {
        if (stmt_) sqlite3_bind_blob(stmt_, i, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
    }
    void bind(int i, int value) {
        if (stmt_) sqlite3_bind_int(stmt_, i, value);
    }
    int step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_MISUSE; }
    [[nodiscard]] int columnType(int i) const { return sqlite3_column_type(stmt_, i); }
    [[nodiscard]] long long columnInt(int i) const { return sqlite3_column_int64(stmt_, i); }
    [[nodiscard]] std::string columnText(int i) const {
        auto p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i))) : std::string();
    }
    [[nodiscard]] Bytes columnBlob(int i) const {
        auto p = static_cast<const unsigned char*>(sqlite3_column_blob(stmt_, i));
        return p ? Bytes(p, p + sqlite3_column_bytes(stmt_, i)) : Bytes();
    }
    [[nodiscard]] std::string error() const { return db_ ? sqlite3_errmsg(db_) : "no database"; }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

struct OpenResult {
    sqlite3* db = nullptr;
    bool unusableFile = false;  // the file is there but is not a database we can use
    bool busy = false;          // another connection held a lock SQLite would not wait for
    std::string problem;
};

// The check's report spans many lines; the log line carries its first real one.
std::string firstProblem(const std::string& report) {
    std::size_t start = 0;
    while (start < report.size()) {
        std::size_t end = report.find('\n', start);
        std::string line = report.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.rfind("***", 0) != 0) return line;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return report;
}

bool execAll(sqlite3* db, const char* sql, std::string* problem) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    *problem = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

// Errors that say the file's content is at fault, as opposed to the system around it
// (locks, permissions of the file or its folder, a full disk, something that is not a
// file at its path), which moving the file would not cure and which leave it intact.
bool isFileAtFault(int code) {
    switch (code & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
            return true;
        default:
            return false;
    }
}

// A path as an SQLite URI file name: the characters a URI gives a meaning to escaped.
std::string uriPath(const std::filesystem::path& file) {
    std::string out = "file:";
    for (unsigned char c : std::filesystem::absolute(file).string()) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
            static const char* hex = "0123456789ABCDEF";
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Everything here must succeed before the file is trusted: the quick check reads
// every page, and the layout version tells a file of ours from some other database.
// Nothing is written to the file until both have passed.
OpenResult tryOpen(const std::filesystem::path& file, int busyTimeoutMs) {
    OpenResult r;
    int rc = sqlite3_open_v2(file.c_str(), &r.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code, std::string problem) {
        r.unusableFile = isFileAtFault(code);
        r.busy = (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
        r.problem = std::move(problem);
        // close_v2: statements still open in the caller's scope are finalized after.
        sqlite3_close_v2(r.db);
        r.db = nullptr;
        return r;
    };
    if (rc != SQLITE_OK) return fail(rc, r.db ? sqlite3_errmsg(r.db) : sqlite3_errstr(rc));
    sqlite3_extended_result_codes(r.db, 1);
    sqlite3_busy_timeout(r.db, busyTimeoutMs);
    // Closing a doubtful file must not fold its WAL into it: it is kept as found.
    sqlite3_db_config(r.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    {
        Statement check(r.db, "PRAGMA quick_check");
        if (!check.prepared()) return fail(sqlite3_extended_errcode(r.db), check.error());
        int step;
        while ((step = check.step()) == SQLITE_ROW) {
            if (check.columnText(0) != "ok")
                return fail(SQLITE_CORRUPT, "integrity check: " + firstProblem(check.columnText(0)));
        }
        if (step != SQLITE_DONE) return fail(sqlite3_extended_errcode(r.db), check.error());
    }
    {
        Statement version(r.db,
                          "SELECT (SELECT user_version FROM pragma_user_version),"
                          " (SELECT count(*) FROM sqlite_schema)");
        if (version.step() != SQLITE_ROW) return fail(sqlite3_extended_errcode(r.db), version.error());
        long long layout = version.columnInt(0);
        long long objects = version.columnInt(1);
        if (layout != kLayoutVersion && !(layout == 0 && objects == 0))
            return fail(SQLITE_FORMAT, "not a preference file of this game (layout " + std::to_string(layout) + ")");
    }

    // Only now is the file known to be ours and may be written to. The set-up takes
    // the write lock at once (IMMEDIATE), so that a second instance opening the file
    // at the same moment waits for it rather than failing: a deferred transaction
    // that reads first cannot wait for a writer in WAL mode.
    std::string problem;
    if (!execAll(r.db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", &problem))
        return fail(sqlite3_extended_errcode(r.db), problem);
    std::string setup = std::string("BEGIN IMMEDIATE;") + kSchema + "PRAGMA user_version=" +
                        std::to_string(kLayoutVersion) + ";COMMIT;";
    if (!execAll(r.db, setup.c_str(), &problem)) {
        int code = sqlite3_extended_errcode(r.db);
        sqlite3_exec(r.db, "ROLLBACK", nullptr, nullptr, nullptr);
        return fail(code, problem);
    }
    sqlite3_db_config(r.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return r;
}

std::string utcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%SZ", &tm);
    return text;
}

std::filesystem::path withSuffix(const std::filesystem::path& p, const char* suffix) {
    return std::filesystem::path(p.string() + suffix);
}

// Renames the file and its companions to <stem>.broken-<UTC time>[-n]<ext>, keeping
// the companions' suffixes so the set still opens together. Returns the new main path.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& file, std::string* problem) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string base = file.stem().string() + ".broken-" + utcStamp();
    fs::path target;
    for (int n = 1;; ++n) {
        target = file.parent_path() / (base + (n == 1 ? "" : "-" + std::to_string(n)) + file.extension().string());
        if (!fs::exists(target, ec) && !fs::exists(withSuffix(target, "-wal"), ec) &&
            !fs::exists(withSuffix(target, "-shm"), ec))
            break;
    }
    fs::rename(file, target, ec);
    if (ec) {
        *problem = ec.message();
        return std::nullopt;
    }
    for (const char* companion : {"-wal", "-shm"}) {
        fs::path from = withSuffix(file, companion);
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, withSuffix(target, companion), ec);
        if (ec) {
            *problem = "moved " + file.string() + " but not " + from.string() + ": " + ec.message();
            return std::nullopt;
        }
    }
    return target;
}

}  // namespace

PreferenceDatabase::PreferenceDatabase(std::filesystem::path file, eng::Log* log, int busyTimeoutMs)
    : file_(std::move(file)), log_(log), busyTimeoutMs_(busyTimeoutMs) {
    const std::string where = "preference database " + file_.string();
    std::string problem;
    if (!file_.parent_path().empty() && !ensureDirectory(file_.parent_path(), &problem)) {
        note(where + ": " + problem + "; preferences are kept in memory for this run");
        openMemory(false);
        return;
    }
    // SQLite does not wait on every lock (a second instance creating the file at the
    // same moment, or changing its journal mode): the whole opening is tried again
    // until the busy timeout has passed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(busyTimeoutMs_);
    OpenResult r = tryOpen(file_, busyTimeoutMs_);
    while (!r.db && r.busy && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        r = tryOpen(file_, busyTimeoutMs_);
    }
    if (!r.db && r.unusableFile) {
        std::string moveProblem;
        if (auto moved = moveAside(file_, &moveProblem)) {
            movedAside_ = *moved;
            note(where + " is unusable (" + r.problem + "); moved it to " + moved->string() +
                 " and started a fresh store");
            r = tryOpen(file_, busyTimeoutMs_);
        } else {
            note(where + " is unusable (" + r.problem + ") and could not be moved aside (" + moveProblem +
                 "); it is left as it is and preferences are kept in memory for this run");
            openMemory(false);
            return;
        }
    }
    if (!r.db) {
        std::size_t read = openMemory(true);
        note(where + " cannot be opened for writing (" + r.problem + "); it is left as it is, " +
             (read ? "its " + std::to_string(read) + " values are read, " : std::string("none of its values can be read, ")) +
             "and this run's changes are kept in memory");
        return;
    }
    db_ = r.db;
    persistent_ = true;
}

PreferenceDatabase::~PreferenceDatabase() { sqlite3_close_v2(db_); }

void PreferenceDatabase::note(const std::string& line) const {
    if (log_) log_->write(line);
}

std::size_t PreferenceDatabase::openMemory(bool readFile) {
    persistent_ = false;
    if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db_);
        db_ = nullptr;
        return 0;
    }
    std::string problem;
    if (!execAll(db_, kSchema, &problem)) {
        sqlite3_close(db_);
        db_ = nullptr;
        return 0;
    }
    std::error_code ec;
    if (!readFile || !std::filesystem::is_regular_file(file_, ec)) return 0;
    // Read-only first, which sees the file's WAL; a folder where the WAL index cannot
    // be made leaves the file as it was last checkpointed (immutable).
    sqlite3_busy_timeout(db_, busyTimeoutMs_);
    for (const char* mode : {"?mode=ro", "?mode=ro&immutable=1"}) {
        Statement attach(db_, "ATTACH DATABASE ?1 AS disk");
        attach.bind(1, uriPath(file_) + mode);
        if (attach.step() != SQLITE_DONE) continue;
        std::size_t copied = 0;
        bool ours = false;
        {
            Statement layout(db_, "PRAGMA disk.user_version");
            ours = layout.step() == SQLITE_ROW && layout.columnInt(0) == kLayoutVersion;
        }
        if (ours &&
            execAll(db_,
                    "BEGIN;INSERT INTO main.plain SELECT key, type, value FROM disk.plain;"
                    "INSERT INTO main.secure SELECT id, nonce, box FROM disk.secure;"
                    "INSERT INTO main.meta SELECT name, value FROM disk.meta;COMMIT;",
                    &problem)) {
            Statement count(db_, "SELECT (SELECT count(*) FROM main.plain) + (SELECT count(*) FROM main.secure)");
            if (count.step() == SQLITE_ROW) copied = static_cast<std::size_t>(count.columnInt(0));
        } else {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        sqlite3_exec(db_, "DETACH DATABASE disk", nullptr, nullptr, nullptr);
        if (ours) return copied;
    }
    return 0;
}

bool PreferenceDatabase::recordWrite(bool ok, const std::string& failure) {
    // A write outside a transaction, or a transaction's commit, is complete here; one
    // inside a transaction waits for its commit.
    if (ok && persistent_ && db_ && sqlite3_get_autocommit(db_) && !makeLasting())
        return recordWrite(false, "preference database " + file_.string() +
                                      ": a write could not be copied to lasting storage");
    lastWriteFailed_ = !ok;
    if (!ok) note(failure);
    return ok;
}

PreferenceDatabase::PlainRow PreferenceDatabase::readPlain(const std::string& key) const {
    PlainRow row;
    Statement s(db_, "SELECT type, value FROM plain WHERE key = ?1");
    if (!s.prepared()) return row;
    s.bind(1, key);
    if (s.step() != SQLITE_ROW) return row;
    long long type = s.columnInt(0);
    int stored = s.columnType(1);
    if (type == kIntType && stored == SQLITE_INTEGER) {
        long long v = s.columnInt(1);
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
            row.value = static_cast<int>(v);
            return row;
        }
    } else if (type == kTextType && stored == SQLITE_TEXT) {
        row.value = s.columnText(1);
        return row;
    }
    row.damaged = true;
    return row;
}

bool PreferenceDatabase::writePlain(const std::string& key, const eng::StoredValue& value) {
    Statement s(db_, "INSERT OR REPLACE INTO plain(key, type, value) VALUES (?1, ?2, ?3)");
    s.bind(1, key);
    if (const int* i = std::get_if<int>(&value)) {
        s.bind(2, kIntType);
        s.bind(3, *i);
    } else {
        s.bind(2, kTextType);
        s.bind(3, std::get<std::string>(value));
    }
    bool ok = s.step() == SQLITE_DONE;
    return recordWrite(ok, ok ? std::string() : "could not store preference \"" + key + "\": " + s.error());
}

std::optional<SecureCodec::Sealed> PreferenceDatabase::readSecure(const Bytes& id) const {
    Statement s(db_, "SELECT nonce, box FROM secure WHERE id = ?1");
    if (!s.prepared()) return std::nullopt;
    s.bind(1, id);
    if (s.step() != SQLITE_ROW) return std::nullopt;
    return SecureCodec::Sealed{s.columnBlob(0), s.columnBlob(1)};
}

bool PreferenceDatabase::writeSecure(const std::string& key, const Bytes& id, const SecureCodec::Sealed& sealed) {
    Statement s(db_, "INSERT OR REPLACE INTO secure(id, nonce, box) VALUES (?1, ?2, ?3)");
    s.bind(1, id);
    s.bind(2, sealed.nonce);
    s.bind(3, sealed.box);
    bool ok = s.step() == SQLITE_DONE;
    return recordWrite(ok, ok ? std::string() : "could not store encrypted preference \"" + key + "\": " + s.error());
}

std::vector<PreferenceDatabase::SecureRow> PreferenceDatabase::secureRows() const {
    std::vector<SecureRow> rows;
    Statement s(db_, "SELECT id, nonce, box FROM secure");
    while (s.step() == SQLITE_ROW) rows.push_back({s.columnBlob(0), {s.columnBlob(1), s.columnBlob(2)}});
    return rows;
}

bool PreferenceDatabase::transaction(const std::function<bool()>& body) {
    std::string problem;
    // In memory only nothing can be stored as one: the values are not written at all.
    if (!persistent_) return recordWrite(false, "preferences written together were not stored: the store is in memory only");
    if (!db_ || !execAll(db_, "BEGIN IMMEDIATE;", &problem))
        return recordWrite(false, "could not store several preferences together: " + (db_ ? problem : std::string("no database")));
    if (body() && execAll(db_, "COMMIT;", &problem)) return recordWrite(true, {});
    std::string ignored;
    if (!sqlite3_get_autocommit(db_)) execAll(db_, "ROLLBACK;", &ignored);
    return recordWrite(false, "preferences written together were not stored" +
                                  (problem.empty() ? std::string() : ": " + problem));
}

std::optional<Bytes> PreferenceDatabase::readMeta(const std::string& name) const {
    Statement s(db_, "SELECT value FROM meta WHERE name = ?1");
    if (!s.prepared()) return std::nullopt;
    s.bind(1, name);
    if (s.step() != SQLITE_ROW) return std::nullopt;
    return s.columnBlob(0);
}

bool PreferenceDatabase::writeMeta(const std::string& name, const Bytes& value) {
    Statement s(db_, "INSERT OR REPLACE INTO meta(name, value) VALUES (?1, ?2)");
    s.bind(1, name);
    s.bind(2, value);
    bool ok = s.step() == SQLITE_DONE;
    return recordWrite(ok, ok ? std::string() : "could not store preference metadata \"" + name + "\": " + s.error());
}

}  // namespace plat
