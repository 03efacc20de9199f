// The in-process server and its helpers.
#include "server_fixture.h"

#include "pg_cluster.h"

#include "server/accounts.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>

namespace test {

// Gives the server tests an empty database and a live server in the same process, over SQLite or
// PostgreSQL. A TestDatabase yields an address, RunningServer puts that address in its settings,
// binds a port and serves on its own thread, and requests then reach it over real HTTP on
// loopback. snapshot and scalar go round HTTP and read the database directly, so a test can
// compare the stored rows before and after a request. The TestDatabase must outlive the server
// that uses it, because its destructor deletes the SQLite folder.
std::string backendName(const testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::SQLite ? "SQLite" : "PostgreSQL";
}

TestDatabase::TestDatabase(Backend backend) {
    static std::atomic<int> serial{0};
    if (backend == Backend::SQLite) {
        char pattern[] = "/tmp/prisma-server-test-XXXXXX";
        // mkdtemp writes the chosen name over the six X's, so the pattern has to be a writable
        // array. On failure address_ stays empty and ready() is false.
        if (!::mkdtemp(pattern)) {
            ADD_FAILURE() << "cannot make a temporary folder";
            return;
        }
        folder_ = pattern;
        address_ = (folder_ / "server.db").string();
        return;
    }
    std::string why;
    const PgCluster* cluster = sharedCluster(&why);
    if (!cluster) {
        // Under CI a missing PostgreSQL is a failure, so that backend cannot go untested
        // unnoticed; elsewhere the reason is kept for SetUp to skip with.
        if (underCi()) ADD_FAILURE() << "PostgreSQL is required under CI: " << why;
        else skip_ = "PostgreSQL unavailable: " + why;
        return;
    }
    // The process id keeps parallel test processes apart and the counter keeps databases within
    // one process apart: process 1234 makes t1234_0, then t1234_1.
    std::string name = "t" + std::to_string(::getpid()) + "_" + std::to_string(serial++);
    address_ = cluster->newDatabase(name);
    if (address_.empty()) ADD_FAILURE() << "createdb failed for " << name;
}

TestDatabase::~TestDatabase() {
    // folder_ is set for SQLite alone. The error_code form reports a failed removal without
    // throwing out of the destructor.
    if (!folder_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
}

RunningServer::RunningServer(const std::string& database, std::map<std::string, std::string> overrides,
                             std::function<long long()> clock) {
    overrides.emplace("listen", "127.0.0.1:0");
    overrides.emplace("database", database);
    overrides.emplace("workers", "16");
    auto environment = [overrides](const std::string& variable) -> std::optional<std::string> {
        for (const auto& [name, value] : overrides)
            if (srv::serverEnvironmentVariable(name) == variable) return value;
        return std::nullopt;
    };
    settings_ = std::make_unique<srv::ServerSettings>(srv::ServerSettings::shippedDefaults(), "", environment);
    logFile_ = std::tmpfile();
    log_ = std::make_unique<srv::ServerLog>(logFile_);
    server_ = std::make_unique<srv::ReferenceServer>(*settings_, *log_, std::move(clock));
    port_ = server_->bind();
    thread_ = std::thread([this] { server_->serve(); });
    // Until serve() runs, stop() would not reach it.
    for (int i = 0; i < 5000 && !server_->running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

RunningServer::~RunningServer() {
    // The order matters: serve() uses the server until it returns, so the thread is joined before
    // the server is destroyed.
    server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
    if (logFile_) std::fclose(logFile_);
}

std::string RunningServer::logText() const {
    // The log's own thread writes the file: wait for it, then read without moving the
    // offset it writes at.
    EXPECT_TRUE(log_->flush()) << "the log did not drain";
    std::string text;
    char buffer[4096];
    off_t at = 0;
    while (true) {
        ssize_t n = ::pread(::fileno(logFile_), buffer, sizeof buffer, at);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
    return text;
}

Answer RunningServer::get(const std::string& target) {
    httplib::Client client("127.0.0.1", port_);
    client.set_url_encode(false);
    auto r = client.Get(target.c_str());
    if (!r) return {};
    return {r->status, r->body, r->headers};
}

ChildServer::ChildServer(const std::string& database, const std::map<std::string, std::string>& settings,
                         bool readLog) {
    int out[2];
    if (::pipe(out) != 0) return;
    // Everything the child needs is made before fork: only exec runs after it.
    std::map<std::string, std::string> all = settings;
    all.emplace("listen", "127.0.0.1:0");
    all.emplace("database", database);
    std::vector<std::string> env;
    for (const auto& [name, value] : all) env.push_back(srv::serverEnvironmentVariable(name) + "=" + value);
    for (char** e = environ; *e; ++e)
        if (!std::string_view(*e).starts_with("PRISMALOOP_SERVER_")) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        ::execle(PRISMA_SERVER_BINARY, PRISMA_SERVER_BINARY, static_cast<char*>(nullptr), envp.data());
        ::_exit(127);
    }
    ::close(out[1]);
    char c;
    while (::read(out[0], &c, 1) == 1 && c != '\n') firstLine_ += c;
    if (readLog) {
        // The rest of the log is read and dropped until the child dies.
        drain_ = std::thread([fd = out[0]] {
            char buffer[4096];
            while (::read(fd, buffer, sizeof buffer) > 0) {
            }
            ::close(fd);
        });
    } else {
        out_ = out[0];  // open and unread: the child's writes fill it
    }
    std::smatch m;
    static const std::regex listening("listening on https?://127\\.0\\.0\\.1:(\\d+)");
    if (std::regex_match(firstLine_, m, listening)) port_ = std::stoi(m[1]);
}

void ChildServer::kill() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    if (drain_.joinable()) drain_.join();
    if (out_ >= 0) ::close(out_);
    out_ = -1;
}

ChildServer::~ChildServer() { kill(); }

bool ChildServer::terminate(std::chrono::milliseconds limit, int* status) {
    if (pid_ <= 0) return false;
    ::kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool ended = false;
    while (std::chrono::steady_clock::now() < deadline) {
        int st = 0;
        if (::waitpid(pid_, &st, WNOHANG) == pid_) {
            ended = true;
            if (status) *status = st;
            pid_ = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill();
    return ended;
}

long ChildServer::residentKiB() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
    return 0;
}

std::string requestTarget(proto::Script script, const proto::Values& values,
                          const std::map<std::string, std::string>& keys) {
    const auto& e = proto::endpoint(script);
    std::string key = e.keySetting.empty() ? std::string() : keys.at(std::string(e.keySetting));
    auto built = proto::buildRequest(e, "http://h", values, key);
    EXPECT_TRUE(built.ok()) << built.error;
    return built.url.substr(std::string("http://h").size());
}

Answer RunningServer::send(proto::Script script, const proto::Values& values,
                           const std::map<std::string, std::string>& keys) {
    return get(requestTarget(script, values, keys));
}

std::string snapshot(srv::Database& db) {
    std::ostringstream out;
    db.read([&](srv::Connection& c) {
        for (auto table : srv::accountTables()) {
            // Sorting by the first column keeps the row order from differing between two snapshots
            // of the same data.
            auto rows = c.query("SELECT * FROM " + std::string(table) + " ORDER BY 1");
            out << table << ":";
            for (const auto& r : rows.rows) {
                out << "\n ";
                for (const auto& v : r) out << (v ? *v : "NULL") << "|";
            }
            out << "\n";
        }
    });
    return out.str();
}

long long scalar(srv::Database& db, const std::string& sql, const srv::Params& params) {
    long long v = 0;
    db.read([&](srv::Connection& c) {
        auto text = c.query(sql, params).first();
        // A query with no row gives 0, the same as a stored 0; text that is not a number makes
        // stoll throw.
        v = text.empty() ? 0 : std::stoll(text);
    });
    return v;
}

INSTANTIATE_TEST_SUITE_P(Backends, ServerTest, testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

}  // namespace test
