// Applying migrations.
#include "server/schema.h"

namespace srv {
namespace {

// Keeps one version number per module in a table and runs the numbered scripts that lie above it.
// Both entry points go through Database::write and create the table first, so neither needs a
// prepared database. A script and its new version number are written in the same call, so a
// failing step leaves the old number and is tried again by the next migrate().
void ensureVersionTable(Connection& c) {
    c.script("CREATE TABLE IF NOT EXISTS schema_versions (module TEXT PRIMARY KEY, version INTEGER NOT NULL)");
}

}  // namespace

int schemaVersion(Database& db, std::string_view module) {
    int version = 0;
    db.write([&](Connection& c) {
        ensureVersionTable(c);
        auto rows = c.query("SELECT version FROM schema_versions WHERE module = ?", {std::string(module)});
        if (!rows.empty()) version = std::stoi(rows.first());
    });
    return version;
}

// Expects ascending versions, since the last entry counts as the newest known. With steps 1, 2, 3
// and a stored 2, steps 1 and 2 return early and 3 runs.
void migrate(Database& db, std::string_view module, std::span<const Migration> migrations) {
    const int known = migrations.empty() ? 0 : migrations.back().version;
    // Each step in its own transaction, re-reading the version under the write lock,
    // so that two processes starting together apply a step once.
    for (const auto& m : migrations) {
        db.write([&](Connection& c) {
            ensureVersionTable(c);
            auto rows = c.query(std::string("SELECT version FROM schema_versions WHERE module = ?") +
                                    std::string(c.lockRows()),
                                {std::string(module)});
            // No row counts as version 0; the step that finds none inserts it, later ones update
            // it.
            int current = rows.empty() ? 0 : std::stoi(rows.first());
            if (current > known)
                throw DatabaseError("the database holds schema " + std::string(module) + " version " +
                                    std::to_string(current) + ", newer than this server's " + std::to_string(known));
            if (current >= m.version) return;
            c.script(c.dialect() == Dialect::PostgreSQL && !m.postgres.empty() ? m.postgres : m.sqlite);
            if (rows.empty())
                c.query("INSERT INTO schema_versions (module, version) VALUES (?, ?)",
                        {std::string(module), static_cast<long long>(m.version)});
            else
                c.query("UPDATE schema_versions SET version = ? WHERE module = ?",
                        {static_cast<long long>(m.version), std::string(module)});
        });
    }
    // With an empty list known is 0, and any stored version would look too new.
    if (migrations.empty()) return;
    // Catches a newer server that raised the version after the last step's own check.
    int now = schemaVersion(db, module);
    if (now > known)
        throw DatabaseError("the database holds schema " + std::string(module) + " version " + std::to_string(now) +
                            ", newer than this server's " + std::to_string(known));
}

}  // namespace srv
