// The plain and the encrypted preference stores, both kept in one PreferenceDatabase.
#pragma once

#include "platform/preference_database.h"
#include "platform/secure_codec.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace plat {

// Values whose write failed: they read back for the rest of the run, and each later
// successful write of the store tries them again.
class UnsavedValues {
public:
    [[nodiscard]] const eng::StoredValue* find(const std::string& key) const;
    void keep(const std::string& key, const eng::StoredValue& value) { values_[key] = value; }
    void forget(const std::string& key) { values_.erase(key); }
    // Writes each kept value again with `store`, forgetting those that are stored.
    void retry(const std::function<bool(const std::string&, const eng::StoredValue&)>& store);
    [[nodiscard]] bool empty() const { return values_.empty(); }

private:
    std::map<std::string, eng::StoredValue> values_;
};

// Rows are (key, type, value). A damaged row reads as absent, logged once per key.
class SqlitePlainStore : public eng::KeyValueStore {
public:
    explicit SqlitePlainStore(PreferenceDatabase& db) : db_(db) {}
    std::optional<eng::StoredValue> read(const std::string& key) override;
    bool write(const std::string& key, const eng::StoredValue& value) override;
    bool writeAll(const eng::StoredWrites& writes) override;
    bool durable() const override { return db_.persistent() && unsaved_.empty() && !db_.lastWriteFailed(); }

private:
    PreferenceDatabase& db_;
    std::set<std::string> reported_;
    UnsavedValues unsaved_;
};

// Rows are (keyed hash of the key, nonce, sealed typed value), the hash being the
// associated data so a value cannot be moved under another key. A value that does
// not open reads as absent, is logged once per key, and stays stored until the game
// writes that key. Rows sealed under another password or salt have other hashes: they
// are never overwritten, and values written now are stored beside them. Reads before
// initialise() are absent and logged; writes before it are refused and logged.
class SqliteSecureStore : public eng::SecureStore {
public:
    explicit SqliteSecureStore(PreferenceDatabase& db) : db_(db) {}
    // Derives the keys (about 0.1 s). A second call with the same password and salt,
    // as when the initialiser's scene starts again, costs nothing.
    void initialise(const std::string& password, const std::string& salt) override;
    bool initialised() const override { return codec_ != nullptr; }
    std::optional<eng::StoredValue> read(const std::string& key) override;
    bool write(const std::string& key, const eng::StoredValue& value) override;
    bool writeAll(const eng::StoredWrites& writes) override;
    bool durable() const override { return db_.persistent() && unsaved_.empty() && !db_.lastWriteFailed(); }

private:
    void checkPassword();
    bool store(const std::string& key, const eng::StoredValue& value);
    void reportOnce(std::set<std::string>& reported, const std::string& key, const std::string& line);

    PreferenceDatabase& db_;
    std::unique_ptr<SecureCodec> codec_;
    Bytes fingerprint_;
    std::set<std::string> reportedUndecryptable_;
    std::set<std::string> reportedUninitialised_;
    UnsavedValues unsaved_;
};

// The database and its two stores, opened together from one file.
struct Preferences {
    Preferences(const std::filesystem::path& file, eng::Log* log,
                int busyTimeoutMs = PreferenceDatabase::kBusyTimeoutMs)
        : database(file, log, busyTimeoutMs) {}
    PreferenceDatabase database;
    SqlitePlainStore plain{database};
    SqliteSecureStore secure{database};
};

}  // namespace plat
