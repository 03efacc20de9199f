// The server's transport: HTTP/1.1 (optionally over TLS) on Boost.Beast, event driven,
// so an idle or slow connection holds no thread. It bounds what any one client can
// take: header bytes and count, body bytes (refused from the declared length, before
// the body is read), one deadline for a whole request however its bytes trickle in,
// a keep-alive idle timeout, and a cap on open connections above which a new one is
// answered 503 at once. Complete requests go to `answer` as cpp-httplib data.
#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace srv {

struct HttpLimits {
    std::size_t maxBodyBytes = 64 * 1024;
    std::size_t maxHeaderBytes = 16 * 1024;  // request line and every field
    std::size_t maxHeaders = 100;
    std::size_t maxConnections = 1024;
    std::chrono::seconds request{10};  // from a request's first byte to its last
    std::chrono::seconds idle{5};      // a kept-alive connection waiting for its next request
    int threads = 16;                  // run the handlers (the I/O has a few threads of its own)
};

struct TlsFiles {
    std::string certificate;  // PEM chain, leaf first
    std::string key;          // PEM private key
};

class HttpServer {
public:
    // May change the request (the router leaves its path's groups in it).
    using Answer = std::function<void(httplib::Request&, httplib::Response&)>;
    using Log = std::function<void(std::string_view line)>;
    // True for a request whose answer takes long: it runs on the slow threads (see
    // kSlowThreads), never on a connection's event loop.
    using Slow = std::function<bool(const httplib::Request&)>;
    static constexpr int kSlowThreads = 4;

    // Throws std::runtime_error naming the file when the certificate or key cannot be used.
    HttpServer(const HttpLimits& limits, const std::optional<TlsFiles>& tls, Answer answer, Log log, Slow slow = {});
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Listens on host:port (port 0: a free one); returns the port, or throws.
    int bind(const std::string& host, int port);
    // Serves (this thread runs one of the I/O loops) until stop(); false when it could
    // not serve (not bound).
    bool serve();
    [[nodiscard]] bool running() const;
    // Stops serving from any thread; connections still open are dropped. A stop before
    // serve() makes serve() return at once.
    void stop();
    [[nodiscard]] bool tls() const;
    // Connections open now (for the tests' and the benchmark's probes).
    [[nodiscard]] std::size_t openConnections() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace srv
