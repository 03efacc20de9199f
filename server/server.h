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
    // Serves until stop(); returns false when serving failed. A stop() before serve()
    // makes it return at once.
    bool serve();
    // True while serve() accepts connections.
    [[nodiscard]] bool running() const;
    void stop();
    // True when it speaks HTTPS (tls_cert and tls_key set).
    [[nodiscard]] bool tls() const;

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
