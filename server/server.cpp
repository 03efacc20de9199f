// The HTTP side of the reference server.
#include "server/server.h"

#include "server/routes.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>

namespace srv {
namespace {

// cpp-httplib 0.11 listens with a backlog of 5: a burst of connections then waits for a
// one-second SYN retry. Listening again on the bound socket raises the backlog.
class WideServer : public httplib::Server {
public:
    void widenBacklog() { ::listen(svr_sock_, SOMAXCONN); }
};

thread_local std::chrono::steady_clock::time_point requestStart;

}  // namespace

std::pair<std::string, int> splitListen(const std::string& listen) {
    auto colon = listen.rfind(':');
    if (colon == std::string::npos || colon == 0) throw std::runtime_error("listen is not host:port: " + listen);
    std::string host = listen.substr(0, colon), port = listen.substr(colon + 1);
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(port) > 65535)
        throw std::runtime_error("listen is not host:port: " + listen);
    // "[::1]:8480": the brackets only separate the address from the port.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    return {host, std::stoi(port)};
}

std::unique_ptr<Database> openAndMigrate(const std::string& address) {
    auto db = openDatabase(address);
    for (const auto& m : modules()) migrate(*db, m.name, m.migrations());
    return db;
}

struct ReferenceServer::Impl {
    Impl(const ServerSettings& s, ServerLog& l) : settings(s), log(l) {}
    const ServerSettings& settings;
    ServerLog& log;
    std::unique_ptr<Database> db;
    std::unique_ptr<Context> ctx;
    Routes routes;
    WideServer http;
};

ReferenceServer::ReferenceServer(const ServerSettings& settings, ServerLog& log, std::function<long long()> clock)
    : impl_(std::make_unique<Impl>(settings, log)) {
    auto& s = *impl_;
    // Checked now, so that a bad value stops the start rather than a request.
    (void)settings.number("welcome_diamonds", 0, 1000000);
    const auto workers = static_cast<std::size_t>(settings.number("workers", 1, 4096));
    const std::string purchases = settings.get("purchases");
    if (purchases != "off" && purchases != "test") throw std::runtime_error("purchases is neither off nor test");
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
    // Without it each keep-alive answer waits for the peer's delayed ACK (~40 ms).
    s.http.set_tcp_nodelay(true);
    s.http.set_keep_alive_max_count(1000000);
    s.http.set_keep_alive_timeout(5);
    // Each open keep-alive connection holds a worker for as long as it stays open.
    s.http.new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
    s.http.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        requestStart = std::chrono::steady_clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // One line per request: method, path, status, time. Never the query.
    s.http.set_logger([&log](const httplib::Request& req, const httplib::Response& res) {
        auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - requestStart)
                      .count();
        char ms[32];
        std::snprintf(ms, sizeof ms, "%.2f", static_cast<double>(us) / 1000.0);
        log.write(printable(req.method, 16) + " " + printable(req.path) + " " + std::to_string(res.status) + " " + ms +
                  " ms");
    });
    s.http.set_exception_handler([&log](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
        std::string what = "unknown error";
        try {
            std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        log.write("failed " + printable(req.path) + ": " + printable(what));
        res.status = 500;
        res.set_content("Error", "text/plain");
    });
    s.http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) res.set_content(res.status == 404 ? "Not found" : "Error", "text/plain");
    });
    for (const auto& m : modules()) m.addRoutes(s.routes, *s.ctx);
    for (const auto& r : s.routes.all()) {
        if (r.method == "GET") s.http.Get(r.pattern, r.handler);
        else s.http.Post(r.pattern, r.handler);
    }
}

ReferenceServer::~ReferenceServer() { stop(); }

int ReferenceServer::bind() {
    auto [host, port] = splitListen(impl_->settings.get("listen"));
    int bound = port == 0 ? impl_->http.bind_to_any_port(host) : (impl_->http.bind_to_port(host, port) ? port : -1);
    if (bound <= 0) throw std::runtime_error("cannot listen on " + impl_->settings.get("listen"));
    impl_->http.widenBacklog();
    return bound;
}

bool ReferenceServer::serve() { return impl_->http.listen_after_bind(); }

bool ReferenceServer::running() const { return impl_->http.is_running(); }

void ReferenceServer::stop() {
    if (impl_) impl_->http.stop();
}

Database& ReferenceServer::database() { return *impl_->db; }

}  // namespace srv
