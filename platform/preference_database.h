// The SQLite file holding both preference stores: durable opening, recovery, and its rows.
#pragma once

#include "engine/log.h"
#include "engine/services.h"
#include "platform/secure_codec.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

struct sqlite3;

namespace plat {

// Opens (or creates) the file in WAL mode with full syncing, so a write is on disk
// when the call returns. A file that is not a usable database of ours is never
// deleted: it and its -wal and -shm companions are renamed with a timestamp and a
// fresh file takes its place. When no file can be used at all (unwritable folder,
// another process holding a lock) the values of this run live in memory and the file
// is left untouched. Every such event is one log line.
class PreferenceDatabase {
public:
    PreferenceDatabase(std::filesystem::path file, eng::Log* log);
    ~PreferenceDatabase();
    PreferenceDatabase(const PreferenceDatabase&) = delete;
    PreferenceDatabase& operator=(const PreferenceDatabase&) = delete;

    // Lets the game move logging to its engine's log once that exists.
    void setLog(eng::Log* log) { log_ = log; }
    void note(const std::string& line) const;

    [[nodiscard]] const std::filesystem::path& file() const { return file_; }
    // False when this run's values are kept in memory only.
    [[nodiscard]] bool persistent() const { return persistent_; }
    // Where an unusable file was moved at opening; empty when none was.
    [[nodiscard]] const std::filesystem::path& movedAside() const { return movedAside_; }

    struct PlainRow {
        std::optional<eng::StoredValue> value;
        bool damaged = false;  // a row exists but its value does not match its type
    };
    [[nodiscard]] PlainRow readPlain(const std::string& key) const;
    bool writePlain(const std::string& key, const eng::StoredValue& value);

    [[nodiscard]] std::optional<SecureCodec::Sealed> readSecure(const Bytes& id) const;
    // `key` only names the preference in a failure's log line; `id` is what is stored.
    bool writeSecure(const std::string& key, const Bytes& id, const SecureCodec::Sealed& sealed);

    // Runs `body` inside one transaction: committed when it returns true, rolled back
    // (and logged) otherwise or when the commit fails. False when nothing was written.
    bool transaction(const std::function<bool()>& body);

    // Small records about the store itself (the encrypted store's password check).
    [[nodiscard]] std::optional<Bytes> readMeta(const std::string& name) const;
    bool writeMeta(const std::string& name, const Bytes& value);

private:
    void openMemory();

    std::filesystem::path file_;
    eng::Log* log_;
    sqlite3* db_ = nullptr;
    bool persistent_ = false;
    std::filesystem::path movedAside_;
};

}  // namespace plat
