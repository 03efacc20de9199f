// The plain and the encrypted preference stores, both kept in one PreferenceDatabase.
#pragma once

#include "platform/preference_database.h"
#include "platform/secure_codec.h"

#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace plat {

// Rows are (key, type, value). A damaged row reads as absent, logged once per key.
class SqlitePlainStore : public eng::KeyValueStore {
public:
    explicit SqlitePlainStore(PreferenceDatabase& db) : db_(db) {}
    std::optional<eng::StoredValue> read(const std::string& key) override;
    void write(const std::string& key, const eng::StoredValue& value) override;
    bool writeAll(const eng::StoredWrites& writes) override;

private:
    PreferenceDatabase& db_;
    std::set<std::string> reported_;
};

// Rows are (keyed hash of the key, nonce, sealed typed value), the hash being the
// associated data so a value cannot be moved under another key. A value that does
// not open reads as absent, is logged once per key, and stays stored until the game
// writes that key. Reads before initialise() are absent and logged; writes before it
// are dropped and logged.
class SqliteSecureStore : public eng::SecureStore {
public:
    explicit SqliteSecureStore(PreferenceDatabase& db) : db_(db) {}
    // Derives the keys (about 0.1 s). A second call with the same password and salt,
    // as when the initialiser's scene starts again, costs nothing.
    void initialise(const std::string& password, const std::string& salt) override;
    bool initialised() const override { return codec_ != nullptr; }
    std::optional<eng::StoredValue> read(const std::string& key) override;
    void write(const std::string& key, const eng::StoredValue& value) override;
    bool writeAll(const eng::StoredWrites& writes) override;

private:
    void checkPassword();
    void reportOnce(std::set<std::string>& reported, const std::string& key, const std::string& line);

    PreferenceDatabase& db_;
    std::unique_ptr<SecureCodec> codec_;
    Bytes fingerprint_;
    std::set<std::string> reportedUndecryptable_;
    std::set<std::string> reportedUninitialised_;
};

// The database and its two stores, opened together from one file.
struct Preferences {
    Preferences(const std::filesystem::path& file, eng::Log* log) : database(file, log) {}
    PreferenceDatabase database;
    SqlitePlainStore plain{database};
    SqliteSecureStore secure{database};
};

}  // namespace plat
