// The HTTP side of the reference server.
#include "server/server.h"

#include "server/http_server.h"
#include "server/routes.h"

#include <httplib.h>
#include <sys/resource.h>

#include <chrono>

namespace srv {
namespace {

// The access log's line: method, path, status, time. Never the query.
std::string accessLine(const httplib::Request& req, int status, std::chrono::steady_clock::duration took) {
    // Time is taken in whole microseconds and shown as milliseconds with two decimals: 1234
    // becomes "1.23".
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(took).count();
    char ms[32];
    std::snprintf(ms, sizeof ms, "%.2f", static_cast<double>(us) / 1000.0);
    return printable(req.method, 16) + " " + printable(req.path) + " " + std::to_string(status) + " " + ms + " ms";
}

HttpLimits limitsOf(const ServerSettings& settings) {
    HttpLimits l;
    // number() throws outside its range, here 1 KiB to 1 GiB, so the casts in this function never
    // meet a negative value or one too large for their type.
    l.maxBodyBytes = static_cast<std::size_t>(settings.number("max_body_bytes", 1024, 1LL << 30));
    l.maxHeaderBytes = static_cast<std::size_t>(settings.number("max_header_bytes", 1024, 1 << 20));
    l.maxHeaders = static_cast<std::size_t>(settings.number("max_headers", 8, 10000));
    l.request = std::chrono::seconds(settings.number("request_seconds", 1, 3600));
    l.idle = std::chrono::seconds(settings.number("idle_seconds", 1, 3600));
    l.maxConnections = static_cast<std::size_t>(settings.number("max_connections", 1, 1000000));
    l.threads = static_cast<int>(settings.number("workers", 1, 4096));
    return l;
}

std::optional<TlsFiles> tlsOf(const ServerSettings& settings) {
    std::string cert = settings.get("tls_cert"), key = settings.get("tls_key");
    // Neither path set means plain HTTP. One without the other stops the start, so a half-finished
    // TLS setup never falls back to plain HTTP.
    if (cert.empty() && key.empty()) return std::nullopt;
    if (cert.empty() || key.empty()) throw std::runtime_error("tls_cert and tls_key go together: one is not set");
    return TlsFiles{cert, key};
}

}  // namespace

std::pair<std::string, int> splitListen(const std::string& listen) {
    // The last colon splits, since an IPv6 address has colons of its own: "[::1]:8480" gives
    // "[::1]" and "8480".
    auto colon = listen.rfind(':');
    if (colon == std::string::npos || colon == 0) throw std::runtime_error("listen is not host:port: " + listen);
    std::string host = listen.substr(0, colon), port = listen.substr(colon + 1);
    // The order matters: std::stoi runs only on one to five digits, so it can neither throw nor
    // overflow. "65535" passes, "65536" does not.
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(port) > 65535)
        throw std::runtime_error("listen is not host:port: " + listen);
    // "[::1]:8480": the brackets only separate the address from the port.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    return {host, std::stoi(port)};
}

std::unique_ptr<Database> openAndMigrate(const std::string& address) {
    auto db = openDatabase(address);
    // Modules migrate in the order of modules(). If one throws, the database is closed on the way
    // out and no caller gets it half migrated.
    for (const auto& m : modules()) migrate(*db, m.name, m.migrations());
    return db;
}

// Members are destroyed in reverse order, so http goes first, while the routes, context and
// database its callbacks reach still exist. Settings and log are held by reference and must
// outlive the server.
struct ReferenceServer::Impl {
    Impl(const ServerSettings& s, ServerLog& l) : settings(s), log(l) {}
    const ServerSettings& settings;
    ServerLog& log;
    std::unique_ptr<Database> db;
    std::unique_ptr<Context> ctx;
    Routes routes;
    std::unique_ptr<HttpServer> http;

    // Routing, the access log and the error answers around the modules' handlers.
    void answer(httplib::Request& req, httplib::Response& res) {
        const auto start = std::chrono::steady_clock::now();
        const Routes::Route* route = routes.find(req.method, req.path, req.matches);
        // -1 marks a status not yet chosen: a handler that returns without setting one gets 200
        // below.
        res.status = -1;
        if (!route) {
            res.status = 404;
        } else {
            try {
                route->handler(req, res);
                if (res.status == -1) res.status = 200;
            } catch (const std::exception& e) {
                // A failed request leaves two log lines: the reason, from fail(), then the usual
                // access line with status 500.
                fail(req, res, e.what());
            } catch (...) {
                fail(req, res, "unknown error");
            }
        }
        // Only an empty error body is filled in, so a handler's own error text is kept.
        if (res.status >= 400 && res.body.empty())
            res.set_content(res.status == 404 ? "Not found" : "Error", "text/plain");
        log.write(accessLine(req, res.status, std::chrono::steady_clock::now() - start));
    }

    void fail(const httplib::Request& req, httplib::Response& res, std::string_view what) {
        log.write("failed " + printable(req.path) + ": " + printable(what));
        // A fresh response drops any headers or body the handler had set before it threw. The
        // reason goes to the log only; the client reads just "Error".
        res = httplib::Response();
        res.status = 500;
        res.set_content("Error", "text/plain");
    }
};

ReferenceServer::ReferenceServer(const ServerSettings& settings, ServerLog& log, std::function<long long()> clock)
    : impl_(std::make_unique<Impl>(settings, log)) {
    auto& s = *impl_;
    // Checked now, so that a bad value stops the start rather than a request.
    (void)settings.number("welcome_diamonds", 0, 1000000);
    const HttpLimits limits = limitsOf(settings);
    const auto tls = tlsOf(settings);
    const std::string purchases = settings.get("purchases");
    if (purchases != "off" && purchases != "test") throw std::runtime_error("purchases is neither off nor test");
    // Limits, TLS paths and purchases are checked before this, so a bad value among them stops the
    // start before the database is opened or migrated.
    s.db = openAndMigrate(settings.get("database"));
    if (!clock)
        clock = [] {
            return static_cast<long long>(
                std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                    .count());
        };
    (void)settings.number("device_interval", 0, 60);
    (void)settings.number("token_lifetime_days", 1, 3650);
    if (const auto proxy = settings.get("trust_proxy"); proxy != "off" && proxy != "on")
        throw std::runtime_error("trust_proxy is neither off nor on");
    s.ctx = std::make_unique<Context>(Context{*s.db, settings, log, std::move(clock)});
    // Every route is added before the HTTP server exists. Requests then search the table without a
    // lock, so nothing may be added to it later.
    for (const auto& m : modules()) m.addRoutes(s.routes, *s.ctx);
    s.http = std::make_unique<HttpServer>(
        limits, tls, [&s](httplib::Request& req, httplib::Response& res) { s.answer(req, res); },
        [&log](std::string_view line) { log.write(line); },
        [&s](const httplib::Request& req) {
            // This lookup only picks the pace; answer() repeats it to fill the request's own
            // matches. A path without a route counts as quick, as its 404 costs little.
            httplib::Match unused;
            const Routes::Route* r = s.routes.find(req.method, req.path, unused);
            return r && r->pace == Pace::Slow;
        });
    // Every connection takes a descriptor: a cap the process cannot open would fail as
    // refused accepts rather than as answered 503s.
    rlimit files{};
    // This only warns, and the start goes on. With a limit of 1024, 960 connections pass silently
    // (960 + 64 = 1024) and 961 are reported.
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY &&
        limits.maxConnections + 64 > files.rlim_cur)
        log.write("max_connections " + std::to_string(limits.maxConnections) + " is near the open-file limit " +
                  std::to_string(files.rlim_cur) + ": raise the limit (ulimit -n) or lower max_connections");
}

ReferenceServer::~ReferenceServer() { stop(); }

int ReferenceServer::bind() {
    // The listen address is parsed here, not in the constructor, so a malformed one throws from
    // bind(), after the database has been migrated.
    auto [host, port] = splitListen(impl_->settings.get("listen"));
    return impl_->http->bind(host, port);
}

bool ReferenceServer::serve() { return impl_->http->serve(); }

bool ReferenceServer::running() const { return impl_->http->running(); }

void ReferenceServer::stop() {
    // The destructor calls this too, so HttpServer::stop() can run a second time after an explicit
    // stop().
    if (impl_ && impl_->http) impl_->http->stop();
}

bool ReferenceServer::tls() const { return impl_->http->tls(); }

// The reference points into this server's state and is good only while the server lives.
Database& ReferenceServer::database() { return *impl_->db; }

}  // namespace srv
