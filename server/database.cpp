// Backend choice and row helpers.
#include "server/database.h"

namespace srv {

// A missing row, an index past the last column and a NULL all give the same empty text, so callers
// that must tell them apart test empty() first.
std::string Rows::first(std::size_t i) const {
    if (rows.empty() || i >= rows[0].size() || !rows[0][i]) return {};
    return *rows[0][i];
}

bool isPostgresAddress(std::string_view address) {
    return address.starts_with("postgresql://") || address.starts_with("postgres://");
}

std::unique_ptr<Database> openDatabase(const std::string& address) {
    if (isPostgresAddress(address)) return openPostgres(address);
    return openSqlite(address);
}

}  // namespace srv
