// Account transactions on either backend.
#include "server/accounts.h"

#include "server/digest.h"

#include "protocol/request.h"

#include <openssl/rand.h>

#include <charconv>

namespace srv {
namespace {

// Version 1 of the schema, for both backends. Balances carry CHECK (>= 0) as the last
// line of defence: every spend is already a conditional update.
constexpr char kV1[] = R"(
CREATE TABLE accounts (
  id {auto_key},
  fbid TEXT NOT NULL UNIQUE,
  nom TEXT NOT NULL,
  prenom TEXT NOT NULL,
  progress TEXT NOT NULL,
  forcebdd INTEGER NOT NULL DEFAULT 0,
  diamonds BIGINT NOT NULL DEFAULT 0 CHECK (diamonds >= 0),
  hints BIGINT NOT NULL DEFAULT 0 CHECK (hints >= 0),
  created BIGINT NOT NULL);
CREATE TABLE ledger (
  id {auto_key},
  account BIGINT NOT NULL REFERENCES accounts(id),
  diamonds BIGINT NOT NULL,
  hints BIGINT NOT NULL,
  reason TEXT NOT NULL,
  at BIGINT NOT NULL);
CREATE INDEX ledger_account ON ledger(account);
CREATE TABLE purchase_tokens (
  token_hash TEXT PRIMARY KEY,
  account BIGINT NOT NULL REFERENCES accounts(id),
  diamonds BIGINT NOT NULL,
  created BIGINT NOT NULL,
  used INTEGER NOT NULL DEFAULT 0);
CREATE TABLE devices (
  deviceid TEXT PRIMARY KEY,
  step INTEGER NOT NULL,
  registered BIGINT NOT NULL);
CREATE TABLE device_levels (
  id {auto_key},
  deviceid TEXT NOT NULL REFERENCES devices(deviceid),
  name TEXT NOT NULL,
  record TEXT NOT NULL,
  added BIGINT NOT NULL);
CREATE INDEX device_levels_device ON device_levels(deviceid);
)";

// Version 2: balances bounded above too, so that no sum can leave the integers (SQLite
// turns an overflowing sum into a REAL). A balance already past a bound is brought
// back within it and the change written to the ledger as "bound". SQLite cannot add a
// CHECK to a table: the three tables are made anew and copied, children dropped first.
constexpr char kV2Sqlite[] = R"(
CREATE TABLE accounts_v2 (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  fbid TEXT NOT NULL UNIQUE,
  nom TEXT NOT NULL,
  prenom TEXT NOT NULL,
  progress TEXT NOT NULL,
  forcebdd INTEGER NOT NULL DEFAULT 0,
  diamonds BIGINT NOT NULL DEFAULT 0 CHECK (diamonds BETWEEN 0 AND 1000000000),
  hints BIGINT NOT NULL DEFAULT 0 CHECK (hints BETWEEN 0 AND 1000000000),
  created BIGINT NOT NULL);
CREATE TABLE ledger_v2 (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  account BIGINT NOT NULL REFERENCES accounts_v2(id),
  diamonds BIGINT NOT NULL,
  hints BIGINT NOT NULL,
  reason TEXT NOT NULL,
  at BIGINT NOT NULL);
CREATE TABLE purchase_tokens_v2 (
  token_hash TEXT PRIMARY KEY,
  account BIGINT NOT NULL REFERENCES accounts_v2(id),
  diamonds BIGINT NOT NULL,
  created BIGINT NOT NULL,
  used INTEGER NOT NULL DEFAULT 0);
INSERT INTO accounts_v2 SELECT id, fbid, nom, prenom, progress, forcebdd,
  MIN(MAX(CAST(diamonds AS INTEGER), 0), 1000000000), MIN(MAX(CAST(hints AS INTEGER), 0), 1000000000), created
  FROM accounts;
INSERT INTO ledger_v2 SELECT id, account, diamonds, hints, reason, at FROM ledger;
INSERT INTO ledger_v2 (account, diamonds, hints, reason, at)
  SELECT n.id, n.diamonds - CAST(o.diamonds AS INTEGER), n.hints - CAST(o.hints AS INTEGER), 'bound',
         CAST(strftime('%s', 'now') AS INTEGER)
  FROM accounts o JOIN accounts_v2 n ON n.id = o.id
  WHERE n.diamonds IS NOT o.diamonds OR n.hints IS NOT o.hints;
INSERT INTO purchase_tokens_v2 SELECT token_hash, account, diamonds, created, used FROM purchase_tokens;
DROP TABLE ledger;
DROP TABLE purchase_tokens;
DROP TABLE accounts;
ALTER TABLE accounts_v2 RENAME TO accounts;
ALTER TABLE ledger_v2 RENAME TO ledger;
ALTER TABLE purchase_tokens_v2 RENAME TO purchase_tokens;
CREATE INDEX ledger_account ON ledger(account);
)";

// PostgreSQL can add a CHECK in place, so no table is copied here. The order matters: the ledger
// rows are computed from the old balances, so they come before the UPDATE, and adding the
// constraints checks the existing rows, so it comes last. A balance of 1000000250 gets a ledger
// row of -250 and then becomes 1000000000.
constexpr char kV2Postgres[] = R"(
INSERT INTO ledger (account, diamonds, hints, reason, at)
  SELECT id, LEAST(GREATEST(diamonds, 0), 1000000000) - diamonds, LEAST(GREATEST(hints, 0), 1000000000) - hints,
         'bound', CAST(EXTRACT(EPOCH FROM now()) AS BIGINT)
  FROM accounts WHERE diamonds NOT BETWEEN 0 AND 1000000000 OR hints NOT BETWEEN 0 AND 1000000000;
UPDATE accounts SET diamonds = LEAST(GREATEST(diamonds, 0), 1000000000), hints = LEAST(GREATEST(hints, 0), 1000000000)
  WHERE diamonds NOT BETWEEN 0 AND 1000000000 OR hints NOT BETWEEN 0 AND 1000000000;
ALTER TABLE accounts ADD CONSTRAINT accounts_diamonds_bound CHECK (diamonds BETWEEN 0 AND 1000000000),
  ADD CONSTRAINT accounts_hints_bound CHECK (hints BETWEEN 0 AND 1000000000);
)";

// Version 1 leaves its second text empty because kV1 serves both backends, with {auto_key} marking
// the one place where they differ; version 2 needs a text for each.
constexpr Migration kMigrations[] = {{1, kV1, {}}, {2, kV2Sqlite, kV2Postgres}};
// Referenced tables stand before the tables that point at them: accounts before ledger and
// purchase_tokens, devices before device_levels.
constexpr std::string_view kTables[] = {"accounts", "ledger", "purchase_tokens", "devices", "device_levels"};

// The order is a contract with accountOf, which reads the columns by position 0 to 7; a column
// added or moved here must be added or moved there too.
constexpr char kAccountColumns[] = "id, fbid, nom, prenom, progress, forcebdd, diamonds, hints";

// NULL, text without a leading number and a number too large for long long all give 0, because
// from_chars then leaves v untouched. Reading stops at the first character that does not fit, so
// "12.5" gives 12.
long long toNumber(const std::optional<std::string>& text) {
    long long v = 0;
    if (text) std::from_chars(text->data(), text->data() + text->size(), v);
    return v;
}

// Expects a row selected with kAccountColumns, all eight columns present. A NULL text column
// becomes an empty string.
Account accountOf(const std::vector<std::optional<std::string>>& row) {
    Account a;
    a.id = toNumber(row[0]);
    a.fbid = row[1].value_or("");
    a.nom = row[2].value_or("");
    a.prenom = row[3].value_or("");
    // A stored line is always one we checked; a damaged one reads as a fresh start.
    a.progress = parseProgress(row[4].value_or("")).value_or(Progress{1, 0, 0, 0, 0, 0, 0, 0});
    a.forcebdd = toNumber(row[5]) != 0;
    a.diamonds = toNumber(row[6]);
    a.hints = toNumber(row[7]);
    return a;
}

// Uses the caller's connection, so the row belongs to the same work as the balance change it
// records. The amounts are signed changes, not resulting balances: a spent hint is written as 0
// and -1.
void writeLedger(Connection& c, long long account, long long diamonds, long long hints, const std::string& reason,
                 long long now) {
    c.query("INSERT INTO ledger (account, diamonds, hints, reason, at) VALUES (?, ?, ?, ?, ?)",
            {account, diamonds, hints, reason, now});
}

// Balances after a conditional update that would add `diamonds` and `hints`, or why it
// changed nothing.
Balances afterUpdate(Connection& c, const Rows& updated, const std::string& fbid, long long diamonds, long long hints) {
    Balances b;
    // The update must return id, diamonds and hints in that order: the balances are taken from
    // positions 1 and 2 here, and the callers take the account for the ledger from position 0.
    if (!updated.empty()) {
        b.outcome = Outcome::Done;
        b.diamonds = toNumber(updated.rows[0][1]);
        b.hints = toNumber(updated.rows[0][2]);
        return b;
    }
    // No row means either an unknown fbid or a failed condition, and only a second look at the
    // account tells them apart. An unknown fbid leaves with the outcome and balances that Balances
    // starts with.
    auto a = findAccount(c, fbid);
    if (!a) return b;
    b.diamonds = a->diamonds;
    b.hints = a->hints;
    // The refused change is replayed on the current balances. With 20 diamonds and 4 hints, a
    // change of -50 and +3 passes no bound, so it is NotEnough. With hints at kMaxBalance - 1 the
    // same change is OverBound, even though the diamonds are short as well.
    b.outcome = a->diamonds + diamonds > kMaxBalance || a->hints + hints > kMaxBalance ? Outcome::OverBound
                                                                                      : Outcome::NotEnough;
    return b;
}

}  // namespace

// The spans view constant arrays of static storage, so callers may keep them for the whole run.
std::span<const Migration> accountMigrations() { return kMigrations; }
std::span<const std::string_view> accountTables() { return kTables; }

// Gives eight numbers or nothing, so a caller never sees a half-read line.
std::optional<Progress> parseProgress(std::string_view line) {
    if (proto::formFault(proto::Form::ProgressLine, line)) return std::nullopt;
    Progress p{};
    std::size_t start = 0;
    for (int i = 0; i < 8; ++i) {
        std::size_t comma = line.find(',', start);
        std::string_view field = line.substr(start, comma == std::string_view::npos ? line.npos : comma - start);
        // from_chars writes nothing when a field is empty, not a number or too large for an int,
        // so the -1 survives and the range test below rejects the line.
        int v = -1;
        std::from_chars(field.data(), field.data() + field.size(), v);
        // Every field lies in 0 to 41 and the first is at least 1: "1,0,0,0,0,0,0,0" passes, while
        // the same line starting with 0 or containing 42 is refused.
        if (v < 0 || v > 41 || (i == 0 && v < 1)) return std::nullopt;
        p[i] = v;
        // At the last field comma is npos and this wraps to 0, which does no harm once the loop
        // has ended. The loop does not count fields itself, so the form check has to stay ahead of
        // it: a shorter line would be read again from its beginning.
        start = comma + 1;
    }
    return p;
}

// The inverse of parseProgress: commas between fields and none at the end, as in
// "3,0,0,0,0,0,0,0". Values are not checked here, so the caller must keep them within the range
// parseProgress accepts; a line outside it would later read back as a fresh start.
std::string progressText(const Progress& p) {
    std::string out;
    for (int i = 0; i < 8; ++i) {
        if (i) out += ',';
        out += std::to_string(p[i]);
    }
    return out;
}

// Takes a connection rather than the database so that it can run inside a caller's work and see
// what that work has already written. fbid is UNIQUE, so there is at most one row.
std::optional<Account> findAccount(Connection& c, std::string_view fbid) {
    auto rows = c.query(std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE fbid = ?", {std::string(fbid)});
    if (rows.empty()) return std::nullopt;
    return accountOf(rows.rows[0]);
}

Fetched fetchOrCreate(Database& db, const std::string& fbid, const std::string& nom, const std::string& prenom,
                      const Progress& progress, long long welcomeDiamonds, long long now) {
    Fetched f;
    // Most fetches find the account: a read first keeps them off the writer. (A work
    // may run twice when its connection breaks: each assigns what it finds.)
    db.read([&](Connection& c) {
        if (auto a = findAccount(c, fbid)) f.account = *a;
    });
    // Generated keys start at 1, so an id of 0 means the read found no account.
    if (f.account.id) return f;
    db.write([&](Connection& c) {
        // Another request may create the same account between the read above and this insert. ON
        // CONFLICT then returns no row, so created stays false, no second welcome is granted, and
        // the look-up below loads the account the other request made.
        auto made = c.query(
            "INSERT INTO accounts (fbid, nom, prenom, progress, forcebdd, diamonds, hints, created) "
            "VALUES (?, ?, ?, ?, 0, ?, 0, ?) ON CONFLICT (fbid) DO NOTHING RETURNING id",
            {fbid, nom, prenom, progressText(progress), welcomeDiamonds, now});
        f.created = !made.empty();
        if (f.created) {
            long long id = toNumber(made.rows[0][0]);
            if (welcomeDiamonds > 0) writeLedger(c, id, welcomeDiamonds, 0, "welcome", now);
        }
        if (auto a = findAccount(c, fbid)) f.account = *a;
    });
    return f;
}

// Merges field by field and keeps the larger value, so a report from behind cannot undo progress:
// stored 3,0,5 and sent 2,4,5 give 3,4,5 in those fields. Returns false when the id has no
// account.
bool storeProgress(Database& db, long long id, const Progress& sent) {
    bool found = false;
    db.write([&](Connection& c) {
        // Reading, merging and writing are separate steps, so the SELECT carries the backend's row
        // lock. Without it two reports could both start from 3, and the one storing 4 could
        // overwrite the other's 7.
        auto rows = c.query(std::string("SELECT progress FROM accounts WHERE id = ?") + std::string(c.lockRows()), {id});
        if (rows.empty()) return;
        found = true;
        Progress stored = parseProgress(rows.first()).value_or(Progress{1, 0, 0, 0, 0, 0, 0, 0});
        for (int i = 0; i < 8; ++i) stored[i] = std::max(stored[i], sent[i]);
        // Storing a report also lowers the forcebdd mark that forceProgress raised.
        c.query("UPDATE accounts SET progress = ?, forcebdd = 0 WHERE id = ?", {progressText(stored), id});
    });
    return found;
}

Balances spendHint(Database& db, const std::string& fbid, long long now) {
    Balances b;
    db.write([&](Connection& c) {
        // The test and the spend are one statement, so two requests for the last hint cannot both
        // succeed: the second matches no row and is answered NotEnough. Reading the balance first
        // and updating afterwards would lose that.
        auto updated = c.query(
            "UPDATE accounts SET hints = hints - 1 WHERE fbid = ? AND hints >= 1 RETURNING id, diamonds, hints", {fbid});
        b = afterUpdate(c, updated, fbid, 0, -1);
        if (b.outcome == Outcome::Done) writeLedger(c, toNumber(updated.rows[0][0]), 0, -1, "hint", now);
    });
    return b;
}

// Both sides change in one statement, so diamonds are never taken without the hints being given.
// With 120 diamonds and 4 hints, a price of 50 for 3 leaves 70 and 7, with a ledger row of -50 and
// +3. Price and count must not be negative: the conditions test only the lower side of the
// diamonds and the upper side of the hints.
Balances exchange(Database& db, const std::string& fbid, long long price, long long count, long long now) {
    Balances b;
    db.write([&](Connection& c) {
        auto updated = c.query(
            "UPDATE accounts SET diamonds = diamonds - ?, hints = hints + ? WHERE fbid = ? AND diamonds >= ? "
            "AND hints + ? <= ? RETURNING id, diamonds, hints",
            {price, count, fbid, price, count, kMaxBalance});
        b = afterUpdate(c, updated, fbid, -price, count);
        if (b.outcome == Outcome::Done) writeLedger(c, toNumber(updated.rows[0][0]), -price, count, "exchange", now);
    });
    return b;
}

// Either amount may be negative, so both results are tested against both ends of the range, and
// one failing side refuses the whole change. With 30 diamonds, -40 and +2 hints changes nothing
// and gives NotEnough.
Balances adjust(Database& db, const std::string& fbid, long long diamonds, long long hints, const std::string& reason,
                long long now) {
    Balances b;
    db.write([&](Connection& c) {
        auto updated = c.query(
            "UPDATE accounts SET diamonds = diamonds + ?, hints = hints + ? WHERE fbid = ? "
            "AND diamonds + ? BETWEEN 0 AND ? AND hints + ? BETWEEN 0 AND ? RETURNING id, diamonds, hints",
            {diamonds, hints, fbid, diamonds, kMaxBalance, hints, kMaxBalance});
        b = afterUpdate(c, updated, fbid, diamonds, hints);
        if (b.outcome == Outcome::Done) writeLedger(c, toNumber(updated.rows[0][0]), diamonds, hints, reason, now);
    });
    return b;
}

// Replaces the stored line outright, unlike storeProgress, so it can also move a player back: a
// stored 9 forced to 4 becomes 4. The raised forcebdd stays until the next storeProgress for the
// account.
bool forceProgress(Database& db, const std::string& fbid, const Progress& progress) {
    bool found = false;
    db.write([&](Connection& c) {
        auto rows = c.query("UPDATE accounts SET progress = ?, forcebdd = 1 WHERE fbid = ? RETURNING id",
                            {progressText(progress), fbid});
        found = !rows.empty();
    });
    return found;
}

std::vector<LedgerRow> ledger(Database& db, long long account) {
    std::vector<LedgerRow> out;
    db.read([&](Connection& c) {
        // The work may run again after a broken connection; without the clear, rows gathered by
        // the first run would appear twice.
        out.clear();
        auto rows = c.query("SELECT diamonds, hints, reason, at FROM ledger WHERE account = ? ORDER BY id", {account});
        for (const auto& r : rows.rows)
            out.push_back({toNumber(r[0]), toNumber(r[1]), toNumber(r[3]), r[2].value_or("")});
    });
    return out;
}

std::optional<std::string> newPurchaseToken(Database& db, const std::string& fbid, long long diamonds, long long now) {
    unsigned char bytes[16];
    // RAND_bytes reports success with 1 only. On any other result no token is made, since the
    // buffer could be predictable.
    if (RAND_bytes(bytes, sizeof bytes) != 1) return std::nullopt;
    static constexpr char hex[] = "0123456789abcdef";
    std::string token;
    // Each byte becomes two hex digits, high half first: 0xa7 gives "a7", so 16 bytes make a token
    // of 32 characters. The returned text is the sole copy, because the table cannot give it back.
    for (unsigned char b : bytes) {
        token += hex[b >> 4];
        token += hex[b & 15];
    }
    bool made = false;
    db.write([&](Connection& c) {
        auto a = findAccount(c, fbid);
        if (!a) return;
        // Only a hash is kept: a copy of the table grants nothing.
        c.query("INSERT INTO purchase_tokens (token_hash, account, diamonds, created, used) VALUES (?, ?, ?, ?, 0)",
                {sha256Hex(token), a->id, diamonds, now});
        made = true;
    });
    if (!made) return std::nullopt;
    return token;
}

Balances redeemPurchaseToken(Database& db, const std::string& token, long long now) {
    // In seconds, the unit of now. A token created at 10000 is accepted up to and including 13600.
    constexpr long long kTokenLifetime = 3600;
    Balances b;
    db.write([&](Connection& c) {
        // Checking the token and marking it used are one statement, so of two simultaneous
        // redemptions only one gets a row and pays out. Unknown, used and expired tokens all match
        // nothing and leave with the same starting outcome.
        auto used = c.query(
            "UPDATE purchase_tokens SET used = 1 WHERE token_hash = ? AND used = 0 AND created >= ? "
            "RETURNING account, diamonds",
            {sha256Hex(token), now - kTokenLifetime});
        if (used.empty()) return;
        long long account = toNumber(used.rows[0][0]);
        long long diamonds = toNumber(used.rows[0][1]);
        auto updated = c.query(
            "UPDATE accounts SET diamonds = diamonds + ? WHERE id = ? AND diamonds + ? <= ? RETURNING id, diamonds, hints",
            {diamonds, account, diamonds, kMaxBalance});
        // The token's account is a foreign key, so an empty result is taken as the bound being
        // passed. Returning from the work keeps what it has written, so the used mark has to be
        // taken back explicitly.
        if (updated.empty()) {
            // Past the bound: the token stays unused, the grant is refused.
            c.query("UPDATE purchase_tokens SET used = 0 WHERE token_hash = ?", {sha256Hex(token)});
            b.outcome = Outcome::OverBound;
            return;
        }
        writeLedger(c, account, diamonds, 0, "purchase", now);
        b.outcome = Outcome::Done;
        b.diamonds = toNumber(updated.rows[0][1]);
        b.hints = toNumber(updated.rows[0][2]);
    });
    return b;
}

// A device's step only rises: with 3 stored, 2 changes nothing and 5 is written. The registration
// time stays that of the first insert.
void registerDevice(Database& db, const std::string& deviceid, int step, long long now) {
    db.write([&](Connection& c) {
        auto rows = c.query(std::string("SELECT step FROM devices WHERE deviceid = ?") + std::string(c.lockRows()),
                            {deviceid});
        // A row that does not exist yet cannot be locked, so two first registrations can both
        // arrive here; ON CONFLICT keeps the second insert from failing.
        if (rows.empty())
            c.query("INSERT INTO devices (deviceid, step, registered) VALUES (?, ?, ?) ON CONFLICT (deviceid) DO NOTHING",
                    {deviceid, static_cast<long long>(step), now});
        else if (toNumber(rows.rows[0][0]) < step)
            c.query("UPDATE devices SET step = ? WHERE deviceid = ?", {static_cast<long long>(step), deviceid});
    });
}

long long levelCount(Database& db, const std::string& deviceid) {
    long long n = 0;
    db.read([&](Connection& c) {
        // COUNT(*) gives one row even when nothing matches, so indexing the first row is valid and
        // an unknown device counts 0.
        n = toNumber(c.query("SELECT COUNT(*) FROM device_levels WHERE deviceid = ?", {deviceid}).rows[0][0]);
    });
    return n;
}

bool addLevel(Database& db, const std::string& deviceid, const std::string& name, const std::string& record,
              long long now) {
    bool known = false;
    db.write([&](Connection& c) {
        // The device must have been registered first; otherwise nothing is written and the caller
        // gets false. Names are not unique, so sending the same level twice adds two rows.
        if (c.query("SELECT deviceid FROM devices WHERE deviceid = ?", {deviceid}).empty()) return;
        known = true;
        c.query("INSERT INTO device_levels (deviceid, name, record, added) VALUES (?, ?, ?, ?)",
                {deviceid, name, record, now});
    });
    return known;
}

std::vector<DeviceSummary> devices(Database& db) {
    std::vector<DeviceSummary> out;
    db.read([&](Connection& c) {
        out.clear();
        // Counting in a subquery keeps devices without levels in the list with a count of 0, where
        // a plain join would drop them.
        auto rows = c.query(
            "SELECT d.deviceid, d.step, (SELECT COUNT(*) FROM device_levels l WHERE l.deviceid = d.deviceid) "
            "FROM devices d ORDER BY d.deviceid");
        for (const auto& r : rows.rows)
            out.push_back({r[0].value_or(""), static_cast<int>(toNumber(r[1])), toNumber(r[2])});
    });
    return out;
}

std::vector<LevelRow> levelsOf(Database& db, const std::string& deviceid) {
    std::vector<LevelRow> out;
    db.read([&](Connection& c) {
        out.clear();
        // Ordering by id gives the levels in the order they were added. An unknown device and one
        // without levels both give an empty list.
        auto rows = c.query("SELECT name, record FROM device_levels WHERE deviceid = ? ORDER BY id", {deviceid});
        for (const auto& r : rows.rows) out.push_back({r[0].value_or(""), r[1].value_or("")});
    });
    return out;
}

}  // namespace srv
