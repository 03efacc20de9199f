// Plain and encrypted preference stores over the preference database.
#include "platform/sqlite_store.h"

namespace plat {

namespace {

// A row sealed under the current keys; finding that it does not open means the
// encrypted rows were written under another password or salt.
constexpr const char* kCheckName = "secure_check";
const Bytes kCheckPlain = {'p', 'r', 'i', 's', 'm', 'a', 'l', 'o', 'o', 'p'};
const Bytes kCheckAd = {'c', 'h', 'e', 'c', 'k'};

}  // namespace

std::optional<eng::StoredValue> SqlitePlainStore::read(const std::string& key) {
    auto row = db_.readPlain(key);
    if (row.damaged && reported_.insert(key).second)
        db_.note("stored preference \"" + key + "\" is damaged; it reads as absent");
    return row.value;
}

void SqlitePlainStore::write(const std::string& key, const eng::StoredValue& value) {
    if (db_.writePlain(key, value)) reported_.erase(key);
}

bool SqlitePlainStore::writeAll(const eng::StoredWrites& writes) {
    bool stored = db_.transaction([&] {
        for (const auto& [key, value] : writes)
            if (!db_.writePlain(key, value)) return false;
        return true;
    });
    if (stored)
        for (const auto& w : writes) reported_.erase(w.first);
    return stored;
}

void SqliteSecureStore::initialise(const std::string& password, const std::string& salt) {
    Bytes fingerprint = SecureCodec::fingerprint(password, salt);
    if (codec_ && fingerprint == fingerprint_) return;
    codec_ = SecureCodec::derive(password, salt);
    fingerprint_ = codec_ ? fingerprint : Bytes();
    reportedUndecryptable_.clear();
    reportedUninitialised_.clear();
    if (!codec_) {
        db_.note("encrypted preferences: the key could not be derived (out of memory); they read as absent");
        return;
    }
    checkPassword();
}

void SqliteSecureStore::checkPassword() {
    auto stored = db_.readMeta(kCheckName);
    if (!stored) {
        auto sealed = codec_->seal(kCheckPlain, kCheckAd);
        Bytes record = sealed.nonce;
        record.insert(record.end(), sealed.box.begin(), sealed.box.end());
        db_.writeMeta(kCheckName, record);
        return;
    }
    auto nonceSize = static_cast<std::ptrdiff_t>(SecureCodec::nonceSize());
    bool opens = false;
    if (stored->size() > SecureCodec::nonceSize()) {
        Bytes nonce(stored->begin(), stored->begin() + nonceSize);
        Bytes box(stored->begin() + nonceSize, stored->end());
        opens = codec_->open(nonce, box, kCheckAd) == kCheckPlain;
    }
    if (!opens)
        db_.note(
            "encrypted preferences were written with another password or salt; "
            "they read as absent and are kept until each key is written again");
}

void SqliteSecureStore::reportOnce(std::set<std::string>& reported, const std::string& key, const std::string& line) {
    if (reported.insert(key).second) db_.note(line);
}

std::optional<eng::StoredValue> SqliteSecureStore::read(const std::string& key) {
    if (!codec_) {
        reportOnce(reportedUninitialised_, key,
                   "encrypted preference \"" + key + "\" read before the store was initialised; it reads as absent");
        return std::nullopt;
    }
    Bytes id = codec_->keyId(key);
    auto sealed = db_.readSecure(id);
    if (!sealed) return std::nullopt;
    auto plain = codec_->open(sealed->nonce, sealed->box, id);
    auto value = plain ? SecureCodec::decode(*plain) : std::nullopt;
    if (!value)
        reportOnce(reportedUndecryptable_, key,
                   "encrypted preference \"" + key + "\" could not be decrypted; it reads as absent");
    return value;
}

void SqliteSecureStore::write(const std::string& key, const eng::StoredValue& value) {
    if (!codec_) {
        db_.note("encrypted preference \"" + key + "\" written before the store was initialised; it is not stored");
        return;
    }
    Bytes id = codec_->keyId(key);
    if (db_.writeSecure(key, id, codec_->seal(SecureCodec::encode(value), id))) reportedUndecryptable_.erase(key);
}

bool SqliteSecureStore::writeAll(const eng::StoredWrites& writes) {
    if (!codec_) {
        db_.note("encrypted preferences written before the store was initialised; they are not stored");
        return false;
    }
    bool stored = db_.transaction([&] {
        for (const auto& [key, value] : writes) {
            Bytes id = codec_->keyId(key);
            if (!db_.writeSecure(key, id, codec_->seal(SecureCodec::encode(value), id))) return false;
        }
        return true;
    });
    if (stored)
        for (const auto& w : writes) reportedUndecryptable_.erase(w.first);
    return stored;
}

}  // namespace plat
