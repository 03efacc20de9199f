// HTTP through the browser's fetch (emscripten's fetch API), behind the same interface
// and with the same failure texts as the desktop's libcurl client.
#pragma once

#include "engine/services.h"

#include <memory>
#include <vector>

namespace plat {

class FetchHttp : public eng::HttpClient {
public:
    FetchHttp();
    ~FetchHttp() override;
    FetchHttp(const FetchHttp&) = delete;
    FetchHttp& operator=(const FetchHttp&) = delete;

    std::shared_ptr<eng::HttpRequest> get(const std::string& url) override;
    std::shared_ptr<eng::HttpRequest> send(const eng::HttpMessage& message) override;
    // The browser completes transfers between frames; poll() hands the finished ones
    // their results, so they complete at a frame boundary as on the desktop.
    void poll() override;
    [[nodiscard]] std::size_t inFlight() const override;

    struct Transfer;

private:
    std::vector<std::shared_ptr<Transfer>> active_;
};

}  // namespace plat
