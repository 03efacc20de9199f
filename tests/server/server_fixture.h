// The reference server in the test process on a free loopback port, over SQLite or a
// database of the throwaway PostgreSQL cluster, with helpers to sign and send requests.
#pragma once

#include "server/server.h"

#include "protocol/request.h"

#include <httplib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include <sys/types.h>

namespace test {

enum class Backend { SQLite, PostgreSQL };
std::string backendName(const testing::TestParamInfo<Backend>& info);

inline const std::map<std::string, std::string> kKeys = {
    {"progress_key", "ProgKéy-2024ab"},
    {"currency_key", "Monnaie-Clé-015"},
    {"registration_key_first", "rK4q"},
    {"registration_key_second", "Enregistré-Niveaux-Çà1"},
};

struct Answer {
    int status = 0;  // 0: no answer
    std::string body;
    httplib::Headers headers;
    [[nodiscard]] std::string header(const std::string& name) const {
        auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
};

// A new empty database address for `backend`: a SQLite file in a fresh folder, or a
// new database of the shared cluster. Fails the test (or skips outside CI) when
// PostgreSQL cannot start.
class TestDatabase {
public:
    explicit TestDatabase(Backend backend);
    ~TestDatabase();
    [[nodiscard]] const std::string& address() const { return address_; }
    [[nodiscard]] bool ready() const { return !address_.empty(); }
    // Why the test should be skipped (PostgreSQL missing outside CI), or empty.
    [[nodiscard]] const std::string& skipReason() const { return skip_; }

private:
    std::string skip_;
    std::filesystem::path folder_;
    std::string address_;
};

class RunningServer {
public:
    // `overrides` replace settings (names as in default_settings.json).
    // `clock`: seconds since the epoch as the server reads them (empty: the system's).
    RunningServer(const std::string& database, std::map<std::string, std::string> overrides = {},
                  std::function<long long()> clock = {});
    ~RunningServer();

    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] srv::Database& db() { return server_->database(); }
    [[nodiscard]] std::string base() const {
        return (server_->tls() ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_);
    }
    [[nodiscard]] srv::ServerLog& log() { return *log_; }
    // Everything the server logged so far.
    [[nodiscard]] std::string logText() const;

    // GET of a path with its query, sent as it is.
    Answer get(const std::string& target);
    // The signed request the game would send for `script`.
    Answer send(proto::Script script, const proto::Values& values,
                const std::map<std::string, std::string>& keys = kKeys);

private:
    std::unique_ptr<srv::ServerSettings> settings_;
    std::FILE* logFile_ = nullptr;
    std::unique_ptr<srv::ServerLog> log_;
    std::unique_ptr<srv::ReferenceServer> server_;
    std::thread thread_;
    int port_ = 0;
};

// The server binary in a child process on `database`, with `settings` (names as in
// default_settings.json); its port, read from its first line. With `readLog` off the
// rest of its output is never read: the pipe fills and stays full.
class ChildServer {
public:
    explicit ChildServer(const std::string& database, const std::map<std::string, std::string>& settings = {},
                         bool readLog = true);
    ~ChildServer();
    ChildServer(const ChildServer&) = delete;
    ChildServer& operator=(const ChildServer&) = delete;

    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] pid_t pid() const { return pid_; }
    [[nodiscard]] const std::string& firstLine() const { return firstLine_; }
    void kill();
    // SIGTERM; true when the process ended within `limit` (then its exit status is in
    // `status`). Killed afterwards either way.
    bool terminate(std::chrono::milliseconds limit, int* status = nullptr);
    // Its resident memory now, in KiB (0 when unknown).
    [[nodiscard]] long residentKiB() const;

private:
    pid_t pid_ = -1;
    int port_ = 0;
    int out_ = -1;
    std::string firstLine_;
    std::thread drain_;
};

// The URL path and query of a request the game would build for `script`.
std::string requestTarget(proto::Script script, const proto::Values& values,
                          const std::map<std::string, std::string>& keys = kKeys);

// Every row of the server's tables, as text: equal snapshots mean nothing changed.
std::string snapshot(srv::Database& db);

// The suite's fixture: a fresh database of the test's backend and a server on it.
class ServerTest : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        database = std::make_unique<TestDatabase>(GetParam());
        if (!database->skipReason().empty()) GTEST_SKIP() << database->skipReason();
        ASSERT_TRUE(database->ready());
    }
    // Starts (or restarts) the server with `overrides`.
    RunningServer& start(std::map<std::string, std::string> overrides = {}, std::function<long long()> clock = {}) {
        server.reset();
        server = std::make_unique<RunningServer>(database->address(), std::move(overrides), std::move(clock));
        return *server;
    }
    std::unique_ptr<TestDatabase> database;
    std::unique_ptr<RunningServer> server;
};

// One query's first value as a number.
long long scalar(srv::Database& db, const std::string& sql, const srv::Params& params = {});

}  // namespace test
