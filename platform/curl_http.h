// HTTP GET and form POST on the libcurl multi interface, advanced by poll() on the game's thread.
#pragma once

#include "engine/services.h"

#include <memory>
#include <string>

namespace plat {

class CurlHttp : public eng::HttpClient {
public:
    struct Timeouts {
        long connectSeconds = 10;
        long totalSeconds = 30;
    };

    explicit CurlHttp(Timeouts timeouts);
    CurlHttp() : CurlHttp(Timeouts{}) {}
    ~CurlHttp() override;
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    // Certificates of the authorities trusted for https (a PEM file), instead of the
    // system's; empty: the system's. Peer and host name are always checked.
    void setCaFile(std::string path) { caFile_ = std::move(path); }

    // Starts the transfer; nothing moves until the next poll().
    std::shared_ptr<eng::HttpRequest> get(const std::string& url) override;
    std::shared_ptr<eng::HttpRequest> send(const eng::HttpMessage& message) override;
    // Advances every transfer without blocking and completes the finished ones.
    void poll() override;
    [[nodiscard]] std::size_t inFlight() const override;
    [[nodiscard]] std::size_t active() const { return inFlight(); }

    struct Multi;

private:
    std::shared_ptr<Multi> multi_;
    Timeouts timeouts_;
    std::string caFile_;
};

}  // namespace plat
