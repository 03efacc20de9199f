// Schema versioning: each module of the server owns numbered migrations, applied in
// order at start inside one transaction each; the versions live in "schema_versions".
#pragma once

#include "server/database.h"

#include <span>
#include <string_view>

namespace srv {

struct Migration {
    int version;                 // 1, 2, ... per module
    std::string_view sqlite;     // statements for SQLite
    std::string_view postgres;   // the same for PostgreSQL (empty: same as sqlite)
};

// Brings `module` to its last migration. Throws DatabaseError when the database holds
// a newer version than this program knows (an older server on a newer database).
void migrate(Database& db, std::string_view module, std::span<const Migration> migrations);

// The version of `module` in the database, 0 when it has none.
[[nodiscard]] int schemaVersion(Database& db, std::string_view module);

}  // namespace srv
