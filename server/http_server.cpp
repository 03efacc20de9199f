// The transport on Boost.Beast: `threads` event loops, each an io_context run by one
// thread of its own. A new connection goes to the loop with the fewest connections and
// stays there, so its steps never run on two threads at once (no strand). A connection
// is a chain of asynchronous steps: wait (idle deadline) for the first byte of a
// request; read its header and body under one absolute deadline; run the handler on the
// loop's thread; write the answer (same deadline); then wait again or close. An idle or
// slow connection holds no thread; a quick handler blocks only its own loop's other
// connections, for as long as it runs, and a slow one (Pace::Slow) runs on threads of
// its own.
//
// Measured on loopback at 64 keep-alive connections (fetch): one io_context run by many
// threads, or a handler pool fed by a few I/O threads, served a fifth to a third of
// this rate: each hand-over between threads is a wake-up, and under load a wake-up
// waits for a core.
#include "server/http_server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>
#include <vector>

namespace srv {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

using BeastRequest = http::request<http::string_body>;
using BeastResponse = http::response<http::string_body>;

// Lingering after a refusal: the peer may still be sending the body we will not read;
// closing at once would answer it with a reset that can destroy our answer in flight.
constexpr std::chrono::seconds kLinger{2};
constexpr std::size_t kReadChunk = 4096;

struct Core {
    HttpLimits limits;
    HttpServer::Answer answer;
    HttpServer::Log log;
    HttpServer::Slow slow;
    net::thread_pool* slowThreads = nullptr;
    std::atomic<std::size_t> open{0};       // sessions alive
    std::atomic<std::size_t> rejecting{0};  // over-cap connections being told 503
    std::atomic<bool> stopping{false};
};

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// %XX escapes decoded (a broken escape stays as it is); "+" is a space in a query.
std::string decode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%' && i + 2 < text.size()) {
            int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += (plusIsSpace && c == '+') ? ' ' : c;
    }
    return out;
}

void fillRequest(httplib::Request& out, BeastRequest& in, const tcp::endpoint& remote, const tcp::endpoint& local) {
    out.method = std::string(in.method_string());
    out.target = std::string(in.target());
    out.version = in.version() == 10 ? "HTTP/1.0" : "HTTP/1.1";
    auto q = out.target.find('?');
    out.path = decode(std::string_view(out.target).substr(0, q), false);
    if (q != std::string::npos) {
        std::string_view query = std::string_view(out.target).substr(q + 1);
        while (!query.empty()) {
            auto amp = query.find('&');
            std::string_view pair = query.substr(0, amp);
            query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
            if (pair.empty()) continue;
            auto eq = pair.find('=');
            out.params.emplace(decode(pair.substr(0, eq), true),
                               eq == std::string_view::npos ? std::string() : decode(pair.substr(eq + 1), true));
        }
    }
    for (const auto& f : in) out.headers.emplace(std::string(f.name_string()), std::string(f.value()));
    out.body = std::move(in.body());
    out.remote_addr = remote.address().to_string();
    out.remote_port = remote.port();
    out.local_addr = local.address().to_string();
    out.local_port = local.port();
}

BeastResponse plainAnswer(int status, std::string_view body, unsigned version) {
    BeastResponse r(static_cast<http::status>(status), version);
    r.set(http::field::content_type, "text/plain");
    r.body() = std::string(body);
    r.keep_alive(false);
    r.prepare_payload();
    return r;
}

bool isParseError(const beast::error_code& ec) {
    return ec.category() == beast::error_code(http::error::bad_target).category() && ec != http::error::end_of_stream &&
           ec != http::error::partial_message && ec != http::error::need_more;
}

template <class Stream>
class Session : public std::enable_shared_from_this<Session<Stream>> {
    static constexpr bool kTls = !std::is_same_v<Stream, beast::tcp_stream>;

public:
    template <class... Args>
    explicit Session(Core& core, std::atomic<std::size_t>& loopOpen, Args&&... args)
        : core_(core), loopOpen_(loopOpen), stream_(std::forward<Args>(args)...) {}
    ~Session() {
        --loopOpen_;
        --core_.open;
    }

    void start() {
        net::post(stream_.get_executor(), [self = this->shared_from_this()] { self->begin(); });
    }

private:
    auto& lowest() { return beast::get_lowest_layer(stream_); }

    void begin() {
        beast::error_code ec;
        remote_ = lowest().socket().remote_endpoint(ec);
        local_ = lowest().socket().local_endpoint(ec);
        if constexpr (kTls) {
            // The handshake counts against the first request's deadline.
            lowest().expires_after(core_.limits.request);
            stream_.async_handshake(ssl::stream_base::server, [self = this->shared_from_this()](beast::error_code e) {
                if (e) return self->close();
                self->waitForRequest();
            });
        } else {
            waitForRequest();
        }
    }

    void waitForRequest() {
        if (core_.stopping) return close();
        if (buffer_.size() > 0) return readHeader();  // a pipelined request is already here
        lowest().expires_after(core_.limits.idle);
        stream_.async_read_some(buffer_.prepare(kReadChunk),
                                [self = this->shared_from_this()](beast::error_code ec, std::size_t n) {
                                    if (ec) return self->close();
                                    self->buffer_.commit(n);
                                    self->readHeader();
                                });
    }

    void readHeader() {
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(core_.limits.maxHeaderBytes));
        parser_->body_limit(core_.limits.maxBodyBytes);
        // One absolute deadline for the header and the body: every later read shares it,
        // so bytes that trickle in cannot move it.
        lowest().expires_after(core_.limits.request);
        http::async_read_header(stream_, buffer_, *parser_,
                                [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                                    self->onHeader(ec);
                                });
    }

    // True when the read ended the request: refused or closed.
    bool refusedOrClosed(const beast::error_code& ec) {
        if (!ec) return false;
        if (ec == http::error::header_limit) refuse(431, "headers over max_header_bytes");
        else if (ec == http::error::body_limit) refuse(413, "body over max_body_bytes");
        else if (isParseError(ec)) refuse(400, "malformed request");
        else close();  // deadline, reset, or the peer closed
        return true;
    }

    void onHeader(const beast::error_code& ec) {
        if (refusedOrClosed(ec)) return;
        const auto& h = parser_->get();
        if (static_cast<std::size_t>(std::distance(h.begin(), h.end())) > core_.limits.maxHeaders)
            return refuse(431, "more header fields than max_headers");
        if (beast::iequals(h[http::field::expect], "100-continue")) {
            auto next = std::make_shared<http::response<http::empty_body>>(http::status::continue_, h.version());
            http::async_write(stream_, *next, [self = this->shared_from_this(), next](beast::error_code e, std::size_t) {
                if (e) return self->close();
                self->readBody();
            });
            return;
        }
        readBody();
    }

    void readBody() {
        http::async_read(stream_, buffer_, *parser_, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
            self->onBody(ec);
        });
    }

    // What the answer keeps of its request.
    struct Shape {
        unsigned version;
        bool keep, head;
    };

    void onBody(const beast::error_code& ec) {
        if (refusedOrClosed(ec)) return;
        BeastRequest req = parser_->release();
        parser_.reset();
        const Shape shape{req.version(), req.keep_alive() && !core_.stopping, req.method() == http::verb::head};
        auto in = std::make_shared<httplib::Request>();
        fillRequest(*in, req, remote_, local_);
        if (core_.slow && core_.slow(*in)) {
            // Off the loop, and back to it for the write.
            net::post(*core_.slowThreads, [self = this->shared_from_this(), in, shape] {
                auto answer = std::make_shared<BeastResponse>(self->run(*in, shape));
                net::post(self->stream_.get_executor(), [self, answer] {
                    const bool keep = answer->keep_alive();
                    self->send(std::move(*answer), keep);
                });
            });
            return;
        }
        BeastResponse answer = run(*in, shape);
        const bool keep = answer.keep_alive();
        send(std::move(answer), keep);
    }

    // The handler's answer.
    BeastResponse run(httplib::Request& in, const Shape& shape) {
        httplib::Response out;
        try {
            core_.answer(in, out);
        } catch (const std::exception& e) {
            core_.log(std::string("failed in the transport: ") + e.what());
            return plainAnswer(500, "Error", shape.version);
        }
        BeastResponse r;
        r.version(shape.version);
        r.result(static_cast<unsigned>(out.status < 100 || out.status > 999 ? 500 : out.status));
        for (const auto& [name, value] : out.headers)
            if (!beast::iequals(name, "Content-Length") && !beast::iequals(name, "Connection")) r.insert(name, value);
        r.body() = std::move(out.body);
        r.keep_alive(shape.keep);
        r.prepare_payload();
        if (shape.head) r.body().clear();  // the length stays the GET's
        return r;
    }

    void send(BeastResponse r, bool keep) {
        answer_ = std::move(r);
        lowest().expires_after(core_.limits.request);  // a slow reader is bounded too
        http::async_write(stream_, *answer_, [self = this->shared_from_this(), keep](beast::error_code ec, std::size_t) {
            self->answer_.reset();
            if (ec) return self->close();
            if (!keep) return self->finish();
            self->waitForRequest();
        });
    }

    void refuse(int status, std::string_view why) {
        core_.log("refused request: " + std::string(why));
        const unsigned version = parser_ && parser_->is_header_done() ? parser_->get().version() : 11;
        parser_.reset();
        send(plainAnswer(status, "Error", version), false);
    }

    // Ends the connection after an answer with "Connection: close".
    void finish() {
        if constexpr (kTls) {
            lowest().expires_after(std::chrono::seconds(1));
            stream_.async_shutdown([self = this->shared_from_this()](beast::error_code) { self->close(); });
        } else {
            beast::error_code ec;
            lowest().socket().shutdown(tcp::socket::shutdown_send, ec);
            lowest().expires_after(kLinger);
            linger();
        }
    }

    // Reads and drops what the peer still sends, until it closes or the linger ends.
    void linger() {
        lowest().async_read_some(net::buffer(discard_), [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return self->close();
            self->linger();
        });
    }

    void close() {
        beast::error_code ec;
        lowest().socket().shutdown(tcp::socket::shutdown_both, ec);
        lowest().close();
    }

    Core& core_;
    std::atomic<std::size_t>& loopOpen_;
    Stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::optional<BeastResponse> answer_;
    std::array<char, kReadChunk> discard_{};
    tcp::endpoint remote_, local_;
};

// A connection over the cap: told 503 at once, its request read and dropped for a moment
// so that the answer is not lost to a reset, then closed. Costs no session.
class Rejection : public std::enable_shared_from_this<Rejection> {
public:
    Rejection(Core& core, tcp::socket socket) : core_(core), stream_(std::move(socket)) {}
    ~Rejection() { --core_.rejecting; }
    void start() {
        static constexpr std::string_view kBusy =
            "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain\r\nContent-Length: 4\r\n"
            "Retry-After: 1\r\nConnection: close\r\n\r\nBusy";
        beast::error_code ec;
        // A fresh socket's send buffer is empty: this does not block.
        net::write(stream_.socket(), net::buffer(kBusy), ec);
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
        stream_.expires_after(std::chrono::seconds(1));
        drain();
    }

private:
    void drain() {
        stream_.async_read_some(net::buffer(discard_), [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return self->stream_.close();
            self->drain();
        });
    }
    Core& core_;
    beast::tcp_stream stream_;
    std::array<char, 1024> discard_{};
};

bool outOfDescriptors(const beast::error_code& ec) {
    return ec == net::error::no_descriptors || ec == net::error::no_buffer_space || ec == net::error::no_memory ||
           ec.value() == ENFILE;
}

}  // namespace

struct Loop {
    net::io_context io{1};
    std::atomic<std::size_t> open{0};  // its sessions
};

struct HttpServer::Impl {
    explicit Impl(const HttpLimits& limits) : loops(static_cast<std::size_t>(std::max(1, limits.threads))) {
        core.limits = limits;
    }

    // Declared so that destruction runs: the acceptor and its loop, then each loop with
    // the sessions its handlers still hold (they count themselves out of `core` and their
    // loop), then `core`.
    Core core;
    std::vector<Loop> loops;
    // Accepts and answers over-cap connections on a thread that runs no handler, so a
    // new connection is taken at once however busy the handlers are.
    net::io_context front{1};
    std::optional<ssl::context> tls;
    tcp::acceptor acceptor{front};
    net::steady_timer pause{front};
    std::atomic<bool> running{false};
    // Last: it goes first, with the sessions its queued work holds, while their loops live.
    net::thread_pool slowThreads{HttpServer::kSlowThreads};

    Loop& quietest() {
        Loop* best = &loops.front();
        for (auto& l : loops)
            if (l.open.load() < best->open.load()) best = &l;
        return *best;
    }

    void accept() {
        Loop& loop = quietest();
        acceptor.async_accept(loop.io, [this, &loop](beast::error_code ec, tcp::socket socket) {
            if (core.stopping || !acceptor.is_open()) return;
            if (ec) {
                if (!outOfDescriptors(ec)) return accept();
                // Out of descriptors: accepting again at once would spin.
                core.log("cannot accept a connection: " + ec.message());
                pause.expires_after(std::chrono::milliseconds(50));
                pause.async_wait([this](beast::error_code) { accept(); });
                return;
            }
            beast::error_code ignored;
            // Without it each keep-alive answer waits for the peer's delayed ACK (~40 ms).
            socket.set_option(tcp::no_delay(true), ignored);
            if (core.open.load() >= core.limits.maxConnections) {
                if (tls || core.rejecting.load() >= core.limits.maxConnections) {
                    // A 503 in plain text means nothing to a TLS client; and past twice
                    // the cap even the answer costs too much.
                    socket.close(ignored);
                } else {
                    ++core.rejecting;
                    // Moved onto the front loop, which runs no handler.
                    tcp::socket here(front);
                    here.assign(socket.local_endpoint(ignored).protocol(), socket.release(ignored), ignored);
                    std::make_shared<Rejection>(core, std::move(here))->start();
                }
            } else {
                ++core.open;
                ++loop.open;
                if (tls)
                    std::make_shared<Session<beast::ssl_stream<beast::tcp_stream>>>(core, loop.open, std::move(socket),
                                                                                      *tls)
                        ->start();
                else
                    std::make_shared<Session<beast::tcp_stream>>(core, loop.open, std::move(socket))->start();
            }
            accept();
        });
    }
};

HttpServer::HttpServer(const HttpLimits& limits, const std::optional<TlsFiles>& tls, Answer answer, Log log, Slow slow)
    : impl_(std::make_unique<Impl>(limits)) {
    impl_->core.answer = std::move(answer);
    impl_->core.log = std::move(log);
    impl_->core.slow = std::move(slow);
    impl_->core.slowThreads = &impl_->slowThreads;
    if (tls) {
        auto& c = impl_->tls.emplace(ssl::context::tls_server);
        c.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                      ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 | ssl::context::single_dh_use);
        beast::error_code ec;
        c.use_certificate_chain_file(tls->certificate, ec);
        if (ec) throw std::runtime_error("cannot use tls_cert " + tls->certificate + ": " + ec.message());
        c.use_private_key_file(tls->key, ssl::context::pem, ec);
        if (ec) throw std::runtime_error("cannot use tls_key " + tls->key + ": " + ec.message());
    }
}

HttpServer::~HttpServer() {
    stop();
    impl_->slowThreads.join();  // a slow handler still running ends; its answer is dropped
    beast::error_code ignored;
    impl_->acceptor.close(ignored);
}

int HttpServer::bind(const std::string& host, int port) {
    auto& a = impl_->acceptor;
    const std::string where = host + ":" + std::to_string(port);
    try {
        tcp::resolver resolver(impl_->front);
        auto found = resolver.resolve(host, std::to_string(port), tcp::resolver::numeric_service);
        if (found.empty()) throw std::runtime_error("no address");
        tcp::endpoint ep = *found.begin();
        a.open(ep.protocol());
        a.set_option(tcp::acceptor::reuse_address(true));
        a.bind(ep);
        a.listen(net::socket_base::max_listen_connections);
        return a.local_endpoint().port();
    } catch (const std::exception& e) {
        beast::error_code ignored;
        a.close(ignored);
        throw std::runtime_error("cannot listen on " + where + ": " + e.what());
    }
}

bool HttpServer::serve() {
    auto& s = *impl_;
    if (!s.acceptor.is_open()) return false;
    s.accept();
    s.running = true;
    auto run = [&s](net::io_context& io) {
        while (true) {
            try {
                io.run();
                return;
            } catch (const std::exception& e) {
                s.core.log(std::string("failed in the transport: ") + e.what());
            }
        }
    };
    // Each loop keeps running while idle: its connections come and go.
    std::vector<net::executor_work_guard<net::io_context::executor_type>> busy;
    for (auto& l : s.loops) busy.push_back(net::make_work_guard(l.io));
    std::vector<std::thread> threads;
    for (auto& l : s.loops) threads.emplace_back(run, std::ref(l.io));
    run(s.front);
    for (auto& t : threads) t.join();
    s.running = false;
    return true;
}

bool HttpServer::running() const { return impl_->running; }

void HttpServer::stop() {
    impl_->core.stopping = true;
    impl_->slowThreads.stop();
    impl_->front.stop();
    for (auto& l : impl_->loops) l.io.stop();
}

bool HttpServer::tls() const { return impl_->tls.has_value(); }

std::size_t HttpServer::openConnections() const { return impl_->core.open.load(); }

}  // namespace srv
