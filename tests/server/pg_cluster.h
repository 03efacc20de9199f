// A throwaway PostgreSQL cluster for the tests: initdb in a temporary folder, pg_ctl
// on a free port with its socket in that folder (no TCP), run as the postgres user
// when the tests run as root. Gone when the object is.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/ci.h"

namespace test {

// A loopback TCP port that was free when asked (0 when none could be had).
[[nodiscard]] int freePort();

class PgCluster {
public:
    // nullopt with `why` set when PostgreSQL is not installed or does not start.
    // The tests run with fsync off (nothing they check needs the disk); the benchmark
    // measures with it on, as a real server runs.
    static std::optional<PgCluster> start(std::string* why, bool fsync = false);
    PgCluster(PgCluster&& o) noexcept;
    PgCluster& operator=(PgCluster&&) = delete;
    ~PgCluster();

    // A new empty database; its postgresql:// address.
    [[nodiscard]] std::string newDatabase(const std::string& name) const;
    // Stops the cluster (fast: open connections are ended) and starts it again with the
    // same options; returns once it accepts connections. False when it did not.
    [[nodiscard]] bool restart() const;

private:
    PgCluster() = default;
    std::filesystem::path dir_;
    std::string bin_;
    int port_ = 0;
    bool asPostgres_ = false;
    bool running_ = false;
};

// The process-wide cluster of a test binary, started on first use.
// nullopt (with `why`) when it cannot start.
const PgCluster* sharedCluster(std::string* why);

}  // namespace test
