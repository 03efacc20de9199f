// The reference server: opens the database, brings every module's schema up to date,
// and answers on one address for every role.
#pragma once

#include "server/context.h"

#include <functional>
#include <memory>
#include <string>

namespace srv {

class ReferenceServer {
public:
    // Opens the database and migrates it; throws (std::runtime_error, DatabaseError)
    // with a clear message when the settings or the database are unusable.
    // `clock` gives seconds since the epoch (tests set it); empty: the system clock.
    ReferenceServer(const ServerSettings& settings, ServerLog& log, std::function<long long()> clock = {});
    ~ReferenceServer();
    ReferenceServer(const ReferenceServer&) = delete;
    ReferenceServer& operator=(const ReferenceServer&) = delete;

    // Binds the `listen` address; returns the port (a free one for port 0).
    int bind();
    // Serves until stop(); returns false when serving failed.
    bool serve();
    // True once serve() accepts connections; stop() before that does nothing.
    [[nodiscard]] bool running() const;
    void stop();

    [[nodiscard]] Database& database();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Splits "host:port"; throws std::runtime_error when it is not that.
[[nodiscard]] std::pair<std::string, int> splitListen(const std::string& listen);

// Opens the database of `settings` and brings every module's schema up to date.
[[nodiscard]] std::unique_ptr<Database> openAndMigrate(const std::string& address);

}  // namespace srv
