// PostgreSQL backend through libpq: a pool of at most kMaxConnections connections, one
// per concurrent caller (more callers wait for one to come back, rather than pass
// PostgreSQL's own connection limit);
// "?" placeholders become $1, $2... Values travel as text parameters.
// A connection found broken (PostgreSQL restarted, the network dropped it) is dropped
// with every connection made before it, and the work runs once more on a fresh one,
// unless it broke while committing (then whether it committed is unknown, and the
// fault goes to the caller). A restart thus costs only the requests made while
// PostgreSQL was down.
#include "server/database.h"

#include <libpq-fe.h>

#include <condition_variable>
#include <map>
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
    PgConnection(const std::string& address, long generation)
        : generation(generation), conn_(PQconnectdb(address.c_str())) {
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
            std::string why = conn_ ? PQerrorMessage(conn_) : "out of memory";
            PQfinish(conn_);
            throw DatabaseError("cannot connect to PostgreSQL: " + why);
        }
        script("SET client_min_messages = warning");
    }
    ~PgConnection() override { PQfinish(conn_); }

    // Each statement text is parsed and planned once per connection: the server's few
    // dozen statements then cost one round trip each and no planning.
    const std::string& prepared(std::string_view sql, int parameters) {
        auto found = prepared_.find(sql);
        if (found != prepared_.end()) return found->second;
        std::string name = "s" + std::to_string(prepared_.size());
        PGresult* r = PQprepare(conn_, name.c_str(), numberPlaceholders(sql).c_str(), parameters, nullptr);
        Result guard{r};
        check(r);
        return prepared_.emplace(std::string(sql), std::move(name)).first->second;
    }

    Rows query(std::string_view sql, const Params& params) override {
        std::vector<std::string> texts(params.size());
        std::vector<const char*> values(params.size());
        for (std::size_t i = 0; i < params.size(); ++i) {
            if (auto* n = std::get_if<long long>(&params[i])) texts[i] = std::to_string(*n);
            else if (auto* s = std::get_if<std::string>(&params[i])) texts[i] = *s;
            values[i] = std::holds_alternative<std::nullptr_t>(params[i]) ? nullptr : texts[i].c_str();
        }
        const std::string& name = prepared(sql, static_cast<int>(params.size()));
        PGresult* r = nullptr;
        if (beginPending_) {
            beginPending_ = false;
            r = beginAnd(name, static_cast<int>(params.size()), values.data());
        } else {
            r = PQexecPrepared(conn_, name.c_str(), static_cast<int>(params.size()), values.data(), nullptr, nullptr, 0);
        }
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
        if (beginPending_) {
            beginPending_ = false;
            script("BEGIN");
        }
        PGresult* r = PQexec(conn_, std::string(sql).c_str());
        Result guard{r};
        check(r);
    }

    // A transaction whose BEGIN travels with its first statement, in one round trip.
    void beginWithNext() { beginPending_ = true; }
    // COMMIT or ROLLBACK; nothing at all when no statement ran since beginWithNext.
    void end(bool commit) {
        if (beginPending_) {
            beginPending_ = false;
            return;
        }
        script(commit ? "COMMIT" : "ROLLBACK");
    }

    Dialect dialect() const override { return Dialect::PostgreSQL; }
    [[nodiscard]] bool healthy() const { return PQstatus(conn_) == CONNECTION_OK; }

    const long generation;  // the pool's generation when it was made

private:
    struct Result {
        PGresult* r;
        ~Result() { PQclear(r); }
    };
    // BEGIN and a prepared statement sent together (libpq's pipeline mode); the
    // statement's result, or BEGIN's when BEGIN failed.
    PGresult* beginAnd(const std::string& name, int count, const char* const* values) {
        if (PQenterPipelineMode(conn_) != 1) {
            script("BEGIN");
            return PQexecPrepared(conn_, name.c_str(), count, values, nullptr, nullptr, 0);
        }
        const bool sent = PQsendQueryParams(conn_, "BEGIN", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1 &&
                          PQsendQueryPrepared(conn_, name.c_str(), count, values, nullptr, nullptr, 0) == 1 &&
                          PQpipelineSync(conn_) == 1;
        PGresult* kept[2] = {nullptr, nullptr};
        if (sent) {
            // Each statement's results end with a null; the sync's own result comes last.
            for (auto& k : kept)
                while (PGresult* r = PQgetResult(conn_)) {
                    if (!k) k = r;
                    else PQclear(r);
                }
            if (PGresult* sync = PQgetResult(conn_)) PQclear(sync);
        }
        (void)PQexitPipelineMode(conn_);
        const bool beginFailed = !kept[0] || PQresultStatus(kept[0]) != PGRES_COMMAND_OK;
        PQclear(beginFailed ? kept[1] : kept[0]);
        return beginFailed ? kept[0] : kept[1];
    }

    void check(PGresult* r) {
        auto status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
        std::string why = r ? PQresultErrorMessage(r) : PQerrorMessage(conn_);
        while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
        throw DatabaseError("PostgreSQL: " + why);
    }

    PGconn* conn_;
    std::map<std::string, std::string, std::less<>> prepared_;  // statement text -> its name
    bool beginPending_ = false;
};

constexpr int kMaxConnections = 64;

class PgDatabase : public Database {
public:
    explicit PgDatabase(std::string address) : address_(std::move(address)) {
        idle_.push_back(std::make_unique<PgConnection>(address_, 0));  // fails early on a bad address
        open_ = 1;
    }

    void read(const std::function<void(Connection&)>& work) override {
        for (int attempt = 0;; ++attempt) {
            auto c = take();
            Lease lease{this, c};
            try {
                work(*c);
                return;
            } catch (const DatabaseError&) {
                if (c->healthy()) throw;
                lease.discard = true;
                retire(*c);
                if (attempt > 0) throw;
            }
        }
    }

    void write(const std::function<void(Connection&)>& work) override {
        for (int attempt = 0;; ++attempt) {
            auto c = take();
            Lease lease{this, c};
            bool committing = false;
            try {
                c->beginWithNext();
                work(*c);
                committing = true;
                c->end(true);
                return;
            } catch (...) {
                if (c->healthy()) {
                    try {
                        c->end(false);
                    } catch (const DatabaseError&) {
                        lease.discard = true;
                    }
                    throw;
                }
                lease.discard = true;  // a broken connection is not put back
                retire(*c);
                if (committing || attempt > 0) throw;
            }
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
                if (discard || !c->healthy() || c->generation < self->generation_) {
                    c.reset();
                    --self->open_;
                } else {
                    self->idle_.push_back(std::move(c));
                }
            }
            self->returned_.notify_one();
        }
    };

    // Drops every idle connection as old as `broken`: they reached the same server, and
    // the ones lent out are dropped when they come back.
    void retire(const PgConnection& broken) {
        std::lock_guard lock(mutex_);
        if (broken.generation < generation_) return;  // already retired
        ++generation_;
        open_ -= static_cast<int>(idle_.size());
        idle_.clear();
        returned_.notify_all();
    }

    std::unique_ptr<PgConnection> take() {
        long generation = 0;
        {
            std::unique_lock lock(mutex_);
            returned_.wait(lock, [&] { return !idle_.empty() || open_ < kMaxConnections; });
            if (!idle_.empty()) {
                auto c = std::move(idle_.back());
                idle_.pop_back();
                return c;
            }
            ++open_;
            generation = generation_;
        }
        try {
            return std::make_unique<PgConnection>(address_, generation);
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
    long generation_ = 0;  // raised each time a broken connection retires the others
    std::vector<std::unique_ptr<PgConnection>> idle_;
};

}  // namespace

std::unique_ptr<Database> openPostgres(const std::string& address) { return std::make_unique<PgDatabase>(address); }

}  // namespace srv
