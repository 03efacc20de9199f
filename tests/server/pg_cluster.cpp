// Starting and removing the throwaway cluster.
#include "pg_cluster.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <signal.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>

namespace test {

// Runs a private PostgreSQL server by shelling out to its command line tools, as the postgres user
// when the process is root. A start first sweeps folders whose owner process is gone, then makes
// its own folder, records its pid there, runs initdb and starts the server. The cluster object
// owns both folder and server, and its destructor ends both. Databases are reached through the
// Unix socket in that folder, and sharedCluster keeps one cluster for the whole process.
int freePort() {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t n = sizeof a;
    int port = 0;
    // Binding to port 0 lets the kernel choose, and getsockname reads the choice back. Closing the
    // socket gives the port up, so another process may take it before the caller does.
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

namespace {

std::string quoted(const std::string& s) { return "'" + s + "'"; }

constexpr char kOwnerFile[] = "owner.pid";

// Stops and removes the clusters of test processes that died without cleaning up
// (a crash, a kill): each cluster folder names its owner's pid.
void sweepAbandoned(const std::string& bin) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/tmp", ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("prisma-pg-")) continue;
        std::ifstream in(entry.path() / kOwnerFile);
        long owner = 0;
        if (!(in >> owner) || owner <= 0) continue;  // still being made, or not ours
        // Signal 0 delivers nothing and only tests the pid. A refusal such as EPERM still means a
        // living process, so only ESRCH lets the folder go.
        if (::kill(static_cast<pid_t>(owner), 0) == 0 || errno != ESRCH) continue;  // its owner lives
        std::string command = bin + "/pg_ctl -D " + quoted((entry.path() / "data").string()) + " -m immediate stop";
        if (::geteuid() == 0) command = "runuser -u postgres -- " + command;
        if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) {
            // Not running any more: only the folder is left.
        }
        std::filesystem::remove_all(entry.path(), ec);
    }
}

}  // namespace

std::optional<PgCluster> PgCluster::start(std::string* why, bool fsync) {
    PgCluster c;
    for (const char* candidate : {"/usr/lib/postgresql/15/bin"})
        if (std::filesystem::exists(std::filesystem::path(candidate) / "initdb")) c.bin_ = candidate;
    if (c.bin_.empty()) {
        *why = "PostgreSQL 15 is not installed (no /usr/lib/postgresql/15/bin/initdb)";
        return std::nullopt;
    }
    // Needs bin_ for pg_ctl, so it comes after the search.
    sweepAbandoned(c.bin_);
    char pattern[] = "/tmp/prisma-pg-XXXXXX";
    if (!::mkdtemp(pattern)) {
        *why = "cannot make a temporary folder";
        return std::nullopt;
    }
    // Once dir_ is set, every early return below removes the folder through the destructor.
    c.dir_ = pattern;
    std::ofstream(c.dir_ / kOwnerFile) << ::getpid() << "\n";
    // initdb and the server refuse to run as root, so the postgres user must own the folder to
    // create the data in it.
    c.asPostgres_ = ::geteuid() == 0;
    if (c.asPostgres_ && std::system(("chown postgres " + quoted(c.dir_.string())).c_str()) != 0) {
        *why = "cannot hand the cluster folder to the postgres user";
        return std::nullopt;
    }
    auto run = [&](const std::string& command) {
        std::string line = c.asPostgres_ ? "runuser -u postgres -- " + command : command;
        return std::system((line + " >>" + quoted((c.dir_ / "setup.log").string()) + " 2>&1").c_str()) == 0;
    };
    const std::string data = (c.dir_ / "data").string();
    if (!run(c.bin_ + "/initdb -A trust -U postgres -E UTF8 --no-sync -D " + quoted(data))) {
        *why = "initdb failed (see " + (c.dir_ / "setup.log").string() + ")";
        return std::nullopt;
    }
    // Each attempt takes a new port, since the last one may have been lost meanwhile.
    for (int attempt = 0; attempt < 5 && !c.running_; ++attempt) {
        c.port_ = freePort();
        // With listen_addresses empty there is no TCP, and the port only names the socket file
        // inside dir_.
        std::string options = "-p " + std::to_string(c.port_) + " -k " + c.dir_.string() +
                              " -c listen_addresses='' -c fsync=" + (fsync ? "on" : "off") + " -c max_connections=300";
        c.running_ = run(c.bin_ + "/pg_ctl -w -t 60 -D " + quoted(data) + " -l " +
                         quoted((c.dir_ / "server.log").string()) + " -o \"" + options + "\" start");
    }
    if (!c.running_) {
        *why = "pg_ctl could not start the cluster (see " + (c.dir_ / "server.log").string() + ")";
        return std::nullopt;
    }
    return c;
}

// The source must end up not running and without a folder, or its destructor would stop the server
// and delete the data that now belong to this object.
PgCluster::PgCluster(PgCluster&& o) noexcept
    : dir_(std::move(o.dir_)), bin_(std::move(o.bin_)), port_(o.port_), asPostgres_(o.asPostgres_), running_(o.running_) {
    o.running_ = false;
    o.dir_.clear();
}

// The server stops before its folder goes. An immediate stop skips the clean shutdown, which is
// fine for data about to be deleted.
PgCluster::~PgCluster() {
    if (running_) {
        std::string command = bin_ + "/pg_ctl -w -D " + quoted((dir_ / "data").string()) + " -m immediate stop";
        if (asPostgres_) command = "runuser -u postgres -- " + command;
        if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) {
            // Nothing more to do: the folder goes anyway and the cluster with it.
        }
    }
    if (!dir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
}

std::string PgCluster::newDatabase(const std::string& name) const {
    std::string command = bin_ + "/createdb -h " + quoted(dir_.string()) + " -p " + std::to_string(port_) +
                          " -U postgres " + quoted(name);
    if (asPostgres_) command = "runuser -u postgres -- " + command;
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) return {};
    // A host that begins with a slash is a socket folder to libpq. An empty string tells the
    // caller that createdb failed.
    return "postgresql:///" + name + "?host=" + dir_.string() + "&port=" + std::to_string(port_) + "&user=postgres";
}

// pg_ctl reuses the options saved in the data folder, so the port and socket stay and addresses
// already handed out remain valid.
bool PgCluster::restart() const {
    std::string command = bin_ + "/pg_ctl -w -t 60 -m fast -D " + quoted((dir_ / "data").string()) + " -l " +
                          quoted((dir_ / "server.log").string()) + " restart";
    if (asPostgres_) command = "runuser -u postgres -- " + command;
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

const PgCluster* sharedCluster(std::string* why) {
    static std::once_flag once;
    static std::unique_ptr<PgCluster> cluster;
    static std::string failure;
    // A failed start is not retried: later calls get null again with the same stored reason.
    std::call_once(once, [] {
        auto c = PgCluster::start(&failure);
        if (c) cluster = std::make_unique<PgCluster>(std::move(*c));
    });
    if (!cluster && why) *why = failure;
    return cluster.get();
}

}  // namespace test
