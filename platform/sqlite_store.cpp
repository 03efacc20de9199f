// Plain and encrypted preference stores over the preference database.
#include "platform/sqlite_store.h"

namespace plat {

namespace {

// A row sealed under the current keys; finding that it does not open means the
// encrypted rows were written under another password or salt.
constexpr const char* kCheckName = "secure_check";
// Changing this or kCheckAd makes the check already stored in a database fail.
const Bytes kCheckPlain = {'p', 'r', 'i', 's', 'm', 'a', 'l', 'o', 'o', 'p'};
const Bytes kCheckAd = {'c', 'h', 'e', 'c', 'k'};

}  // namespace

// The pointer leads into the map: copy the value before forget() or retry(), which can erase it.
const eng::StoredValue* UnsavedValues::find(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

// erase() returns the following entry, so the loop survives removals. An entry whose write fails
// again stays for the next retry.
void UnsavedValues::retry(const std::function<bool(const std::string&, const eng::StoredValue&)>& store) {
    for (auto it = values_.begin(); it != values_.end();)
        it = store(it->first, it->second) ? values_.erase(it) : std::next(it);
}

std::optional<eng::StoredValue> SqlitePlainStore::read(const std::string& key) {
    if (const auto* v = unsaved_.find(key)) return *v;
    auto row = db_.readPlain(key);
    // insert() runs only for a damaged row and reports true just the first time, so repeated reads
    // add one log line until a write clears the key.
    if (row.damaged && reported_.insert(key).second)
        db_.note("stored preference \"" + key + "\" is damaged; it reads as absent");
    return row.value;
}

bool SqlitePlainStore::write(const std::string& key, const eng::StoredValue& value) {
    if (!db_.writePlain(key, value)) {
        unsaved_.keep(key, value);
        return false;
    }
    reported_.erase(key);
    // Must come before retry(), which would otherwise write an older kept value for this key over
    // the new one.
    unsaved_.forget(key);
    unsaved_.retry([this](const std::string& k, const eng::StoredValue& v) { return db_.writePlain(k, v); });
    // In memory only, the value reads back but is not stored.
    return db_.persistent();
}

// Stops at the first write that fails. Unlike in write(), the values of a failed batch are not
// kept for a later retry.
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
    // codec_ is tested too, so that after a failed derivation the same password and salt are tried
    // again.
    if (codec_ && fingerprint == fingerprint_) return;
    codec_ = SecureCodec::derive(password, salt);
    fingerprint_ = codec_ ? fingerprint : Bytes();
    // The reports and unsaved values belong to the former keys. Values still unsaved are dropped
    // here, so a later retry() cannot seal them under the new keys.
    reportedUndecryptable_.clear();
    reportedUninitialised_.clear();
    unsaved_ = UnsavedValues();
    if (!codec_) {
        db_.note("encrypted preferences: the key could not be derived (out of memory); they read as absent");
        return;
    }
    checkPassword();
}

// Needs codec_ to be set. The outcome is only logged, or leads to a new check record; reads and
// writes go on either way.
void SqliteSecureStore::checkPassword() {
    auto stored = db_.readMeta(kCheckName);
    if (!stored) {
        auto sealed = codec_->seal(kCheckPlain, kCheckAd);
        // The record is the nonce directly followed by the box; the code below splits it again at
        // nonceSize().
        Bytes record = sealed.nonce;
        record.insert(record.end(), sealed.box.begin(), sealed.box.end());
        db_.writeMeta(kCheckName, record);
        return;
    }
    auto nonceSize = static_cast<std::ptrdiff_t>(SecureCodec::nonceSize());
    bool opens = false;
    // A record no longer than the nonce has no box, and splitting a shorter one would run past its
    // end.
    if (stored->size() > SecureCodec::nonceSize()) {
        Bytes nonce(stored->begin(), stored->begin() + nonceSize);
        Bytes box(stored->begin() + nonceSize, stored->end());
        // A failed open gives nullopt, which compares unequal to the expected bytes.
        opens = codec_->open(nonce, box, kCheckAd) == kCheckPlain;
    }
    if (opens) return;
    // The check does not open: either the rows were sealed under another password or
    // salt, or the check itself was damaged. The rows tell which.
    std::size_t rows = 0, openable = 0;
    for (const auto& row : db_.secureRows()) {
        ++rows;
        // Each value was sealed with its row id as associated data, so the same id is needed to
        // open it.
        if (codec_->open(row.sealed.nonce, row.sealed.box, row.id)) ++openable;
    }
    // If one of three rows opens, these keys have sealed data here and the check can be replaced;
    // with no rows there is nothing it could contradict. If none of three opens, the old check
    // stays and only the note below is written.
    if (rows == 0 || openable > 0) {
        db_.note("encrypted preferences: the password check is damaged but " +
                 (rows ? std::to_string(openable) + " of " + std::to_string(rows) + " values open with this password"
                       : std::string("no value is stored")) +
                 "; the check is written again");
        auto sealed = codec_->seal(kCheckPlain, kCheckAd);
        Bytes record = sealed.nonce;
        record.insert(record.end(), sealed.box.begin(), sealed.box.end());
        db_.writeMeta(kCheckName, record);
        return;
    }
    db_.note("encrypted preferences were written with another password or salt: their " + std::to_string(rows) +
             " values read as absent and are left as they are; values written now are stored beside them");
}

void SqliteSecureStore::reportOnce(std::set<std::string>& reported, const std::string& key, const std::string& line) {
    if (reported.insert(key).second) db_.note(line);
}

// No keys, no row, a box that does not open and bytes that do not decode all give nullopt. Only
// the missing row is silent, being the ordinary case of a key not yet written.
std::optional<eng::StoredValue> SqliteSecureStore::read(const std::string& key) {
    if (!codec_) {
        reportOnce(reportedUninitialised_, key,
                   "encrypted preference \"" + key + "\" read before the store was initialised; it reads as absent");
        return std::nullopt;
    }
    if (const auto* v = unsaved_.find(key)) return *v;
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

// Needs codec_, which write() checks before calling this directly or through retry(). Each call
// seals afresh, so a retried value gets a new nonce.
bool SqliteSecureStore::store(const std::string& key, const eng::StoredValue& value) {
    Bytes id = codec_->keyId(key);
    return db_.writeSecure(key, id, codec_->seal(SecureCodec::encode(value), id));
}

bool SqliteSecureStore::write(const std::string& key, const eng::StoredValue& value) {
    // A value refused here is not kept in unsaved_ either, so it does not appear once the store is
    // initialised.
    if (!codec_) {
        db_.note("encrypted preference \"" + key + "\" written before the store was initialised; it is not stored");
        return false;
    }
    if (!store(key, value)) {
        unsaved_.keep(key, value);
        return false;
    }
    // The row is now sealed under the current keys, so a later failure to open it deserves a new
    // log line.
    reportedUndecryptable_.erase(key);
    // Forgotten before the retry for the same reason as in the plain store: the older value must
    // not replace this one.
    unsaved_.forget(key);
    unsaved_.retry([this](const std::string& k, const eng::StoredValue& v) { return store(k, v); });
    return db_.persistent();
}

bool SqliteSecureStore::writeAll(const eng::StoredWrites& writes) {
    if (!codec_) {
        db_.note("encrypted preferences written before the store was initialised; they are not stored");
        return false;
    }
    // Values are sealed one by one inside the transaction, and the first failed write ends the
    // batch.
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
