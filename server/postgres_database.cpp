// PostgreSQL backend through libpq: a pool of at most kMaxConnections connections, one
// per concurrent caller (more callers wait for one to come back, rather than pass
// PostgreSQL's own connection limit);
// "?" placeholders become $1, $2... Values travel as text parameters.
#include "server/database.h"

#include <libpq-fe.h>

#include <condition_variable>
#include <mutex>

namespace srv {
namespace {

// "?" -> "$n" outside quoted text.
std::string numberPlaceholders(std::string_view sql) {
    std::string out;
    int n = 0;
    char quote = 0;
    for (char c : sql) {
        if (quote) {
            if (c == quote) quote = 0;
            out += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            out += c;
        } else if (c == '?') {
            out += '$' + std::to_string(++n);
        } else {
            out += c;
        }
    }
    return out;
}

class PgConnection : public Connection {
public:
    explicit PgConnection(const std::string& address) : conn_(PQconnectdb(address.c_str())) {
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
            std::string why = conn_ ? PQerrorMessage(conn_) : "out of memory";
            PQfinish(conn_);
            throw DatabaseError("cannot connect to PostgreSQL: " + why);
        }
        script("SET client_min_messages = warning");
    }
    ~PgConnection() override { PQfinish(conn_); }

    Rows query(std::string_view sql, const Params& params) override {
        std::vector<std::string> texts(params.size());
        std::vector<const char*> values(params.size());
        for (std::size_t i = 0; i < params.size(); ++i) {
            if (auto* n = std::get_if<long long>(&params[i])) texts[i] = std::to_string(*n);
            else if (auto* s = std::get_if<std::string>(&params[i])) texts[i] = *s;
            values[i] = std::holds_alternative<std::nullptr_t>(params[i]) ? nullptr : texts[i].c_str();
        }
        std::string text = numberPlaceholders(sql);
        PGresult* r = PQexecParams(conn_, text.c_str(), static_cast<int>(params.size()), nullptr, values.data(),
                                   nullptr, nullptr, 0);
        Result guard{r};
        check(r);
        Rows rows;
        int columns = PQnfields(r);
        for (int c = 0; c < columns; ++c) rows.columns.emplace_back(PQfname(r, c));
        for (int i = 0; i < PQntuples(r); ++i) {
            auto& row = rows.rows.emplace_back();
            for (int c = 0; c < columns; ++c) {
                if (PQgetisnull(r, i, c)) row.emplace_back(std::nullopt);
                else row.emplace_back(std::string(PQgetvalue(r, i, c), static_cast<std::size_t>(PQgetlength(r, i, c))));
            }
        }
        return rows;
    }

    void script(std::string_view sql) override {
        PGresult* r = PQexec(conn_, std::string(sql).c_str());
        Result guard{r};
        check(r);
    }

    Dialect dialect() const override { return Dialect::PostgreSQL; }
    [[nodiscard]] bool healthy() const { return PQstatus(conn_) == CONNECTION_OK; }

private:
    struct Result {
        PGresult* r;
        ~Result() { PQclear(r); }
    };
    void check(PGresult* r) {
        auto status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
        std::string why = r ? PQresultErrorMessage(r) : PQerrorMessage(conn_);
        while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
        throw DatabaseError("PostgreSQL: " + why);
    }

    PGconn* conn_;
};

constexpr int kMaxConnections = 64;

class PgDatabase : public Database {
public:
    explicit PgDatabase(std::string address) : address_(std::move(address)) {
        idle_.push_back(std::make_unique<PgConnection>(address_));  // fails early on a bad address
        open_ = 1;
    }

    void read(const std::function<void(Connection&)>& work) override {
        auto c = take();
        Lease lease{this, c};
        work(*c);
    }

    void write(const std::function<void(Connection&)>& work) override {
        auto c = take();
        Lease lease{this, c};
        c->script("BEGIN");
        try {
            work(*c);
            c->script("COMMIT");
        } catch (...) {
            try {
                c->script("ROLLBACK");
            } catch (const DatabaseError&) {
                lease.discard = true;  // a broken connection is not put back
            }
            throw;
        }
    }

    Dialect dialect() const override { return Dialect::PostgreSQL; }

    std::string describe() const override {
        // postgresql://user:password@host/db -> postgresql://user@host/db
        std::string shown = address_;
        auto scheme = shown.find("://");
        auto at = shown.find('@');
        if (scheme != std::string::npos && at != std::string::npos) {
            auto colon = shown.find(':', scheme + 3);
            if (colon != std::string::npos && colon < at) shown.erase(colon, at - colon);
        }
        auto query = shown.find('?');
        if (query != std::string::npos) shown.erase(query);
        return "PostgreSQL " + shown;
    }

private:
    struct Lease {
        PgDatabase* self;
        std::unique_ptr<PgConnection>& c;
        bool discard = false;
        ~Lease() {
            {
                std::lock_guard lock(self->mutex_);
                if (discard || !c->healthy()) {
                    c.reset();
                    --self->open_;
                } else {
                    self->idle_.push_back(std::move(c));
                }
            }
            self->returned_.notify_one();
        }
    };

    std::unique_ptr<PgConnection> take() {
        {
            std::unique_lock lock(mutex_);
            returned_.wait(lock, [&] { return !idle_.empty() || open_ < kMaxConnections; });
            if (!idle_.empty()) {
                auto c = std::move(idle_.back());
                idle_.pop_back();
                return c;
            }
            ++open_;
        }
        try {
            return std::make_unique<PgConnection>(address_);
        } catch (...) {
            {
                std::lock_guard lock(mutex_);
                --open_;
            }
            returned_.notify_one();
            throw;
        }
    }

    std::string address_;
    std::mutex mutex_;
    std::condition_variable returned_;
    int open_ = 0;  // connections made and not dropped, idle or lent
    std::vector<std::unique_ptr<PgConnection>> idle_;
};

}  // namespace

std::unique_ptr<Database> openPostgres(const std::string& address) { return std::make_unique<PgDatabase>(address); }

}  // namespace srv
