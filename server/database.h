// The server's storage: one small SQL interface over SQLite and PostgreSQL. SQL uses
// "?" placeholders and the subset both speak (RETURNING, ON CONFLICT); values always
// travel as bound parameters, never inside the SQL text.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace srv {

using Param = std::variant<std::nullptr_t, long long, std::string>;
using Params = std::vector<Param>;

// Every value is read back as text (NULL as nullopt), the same on both backends.
struct Rows {
    std::vector<std::string> columns;
    std::vector<std::vector<std::optional<std::string>>> rows;
    [[nodiscard]] bool empty() const { return rows.empty(); }
    // The value of the first row's column `i`, or the empty text.
    [[nodiscard]] std::string first(std::size_t i = 0) const;
};

class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class Dialect { SQLite, PostgreSQL };

class Connection {
public:
    virtual ~Connection() = default;
    // Runs one statement; throws DatabaseError.
    virtual Rows query(std::string_view sql, const Params& params = {}) = 0;
    // Runs statements with no parameters (schema changes).
    virtual void script(std::string_view sql) = 0;
    [[nodiscard]] virtual Dialect dialect() const = 0;
    // " FOR UPDATE" where a read inside a transaction must lock its rows.
    [[nodiscard]] std::string_view lockRows() const {
        return dialect() == Dialect::PostgreSQL ? " FOR UPDATE" : "";
    }
};

class Database {
public:
    virtual ~Database() = default;
    // `work` on a reading connection of its own (one per concurrent caller). On
    // PostgreSQL a `work` whose connection broke runs once more on a fresh one, so a
    // work sets what it finds rather than adding to what it had.
    virtual void read(const std::function<void(Connection&)>& work) = 0;
    // `work` inside one transaction, committed when it returns and rolled back when
    // it throws. SQLite: one writer connection behind a mutex. PostgreSQL: run once
    // more when the connection broke before the commit (see read).
    virtual void write(const std::function<void(Connection&)>& work) = 0;
    [[nodiscard]] virtual Dialect dialect() const = 0;
    // A description safe to log (no password).
    [[nodiscard]] virtual std::string describe() const = 0;
};

// "postgresql://..." or "postgres://..." opens PostgreSQL; anything else is a SQLite
// file path (its folder is made). Throws DatabaseError when it cannot be opened.
[[nodiscard]] std::unique_ptr<Database> openDatabase(const std::string& address);
[[nodiscard]] std::unique_ptr<Database> openSqlite(const std::string& path);
[[nodiscard]] std::unique_ptr<Database> openPostgres(const std::string& address);
[[nodiscard]] bool isPostgresAddress(std::string_view address);

}  // namespace srv
