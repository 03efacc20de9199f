// The SQLite file holding both preference stores: durable opening, recovery, and its rows.
#pragma once

#include "engine/log.h"
#include "engine/services.h"
#include "platform/secure_codec.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace plat {

// Opens (or creates) the file in WAL mode with full syncing, so a write is on disk
// when the call returns. Another process may hold the same file: opening and every
// write wait up to the busy timeout for its lock. Only a file SQLite reports as
// corrupt or as not a database of ours is moved aside, never deleted: it and its -wal
// and -shm companions are renamed with a timestamp and a fresh file takes its place.
// When the file cannot be opened for writing (unreadable or read-only, unwritable
// folder, a lock held past the timeout) it is left where it is, the values it holds
// are read when it can be read, and this run's changes live in memory. Every such
// event is one log line.
class PreferenceDatabase {
public:
    static constexpr int kBusyTimeoutMs = 2000;

    PreferenceDatabase(std::filesystem::path file, eng::Log* log, int busyTimeoutMs = kBusyTimeoutMs);
    ~PreferenceDatabase();
    PreferenceDatabase(const PreferenceDatabase&) = delete;
    PreferenceDatabase& operator=(const PreferenceDatabase&) = delete;

    // Lets the game move logging to its engine's log once that exists.
    void setLog(eng::Log* log) { log_ = log; }
    void note(const std::string& line) const;

    [[nodiscard]] const std::filesystem::path& file() const { return file_; }
    // False when this run's values are kept in memory only.
    [[nodiscard]] bool persistent() const { return persistent_; }
    // Whether a write has failed since the last one that succeeded.
    [[nodiscard]] bool lastWriteFailed() const { return lastWriteFailed_; }
    // Where an unusable file was moved at opening; empty when none was.
    [[nodiscard]] const std::filesystem::path& movedAside() const { return movedAside_; }

    struct PlainRow {
        std::optional<eng::StoredValue> value;
        bool damaged = false;  // a row exists but its value does not match its type
    };
    [[nodiscard]] PlainRow readPlain(const std::string& key) const;
    bool writePlain(const std::string& key, const eng::StoredValue& value);

    [[nodiscard]] std::optional<SecureCodec::Sealed> readSecure(const Bytes& id) const;
    struct SecureRow {
        Bytes id;
        SecureCodec::Sealed sealed;
    };
    [[nodiscard]] std::vector<SecureRow> secureRows() const;
    // `key` only names the preference in a failure's log line; `id` is what is stored.
    bool writeSecure(const std::string& key, const Bytes& id, const SecureCodec::Sealed& sealed);

    // Runs `body` inside one transaction: committed when it returns true, rolled back
    // (and logged) otherwise or when the commit fails. False when nothing was written.
    bool transaction(const std::function<bool()>& body);

    // Small records about the store itself (the encrypted store's password check).
    [[nodiscard]] std::optional<Bytes> readMeta(const std::string& name) const;
    bool writeMeta(const std::string& name, const Bytes& value);

private:
    // Opens the in-memory store, with the file's values when it can be read; returns
    // how many values it read.
    std::size_t openMemory(bool readFile);
    // Notes a write's outcome; `failure` is the log line when it failed.
    bool recordWrite(bool ok, const std::string& failure);

    std::filesystem::path file_;
    eng::Log* log_;
    int busyTimeoutMs_;
    sqlite3* db_ = nullptr;
    bool persistent_ = false;
    bool lastWriteFailed_ = false;
    std::filesystem::path movedAside_;
};

}  // namespace plat
