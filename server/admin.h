// `prismaloop-server admin ...`: balance grants, account views, forced progress, the
// level server's devices, and copying the database to PostgreSQL. The same
// transactions as the HTTP scripts, so it is safe beside a running server.
#pragma once

#include "server/database.h"

#include <ostream>
#include <string>
#include <vector>

namespace srv {

// Runs one command on `db`; writes its result to `out`, faults to `err`. Returns the
// process exit status (0 done, 1 refused, 2 usage).
int runAdmin(Database& db, const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Copies every module's tables into the (empty) database at `target`.
void copyDatabase(Database& from, Database& to);

}  // namespace srv
