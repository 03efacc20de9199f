// What no client may take from the others: header and body limits refused early, one
// deadline per request, idle keep-alive connections closed, a cap on connections, slow
// and idle crowds beside an honest player, a huge body, a blocked log, SIGTERM.
// Raw sockets on loopback, every wait bounded.
#include "server_fixture.h"

#include "pg_cluster.h"

#include "server/http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <barrier>

namespace {

using namespace test;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A blocking loopback connection; -1 when refused.
int connectTo(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

bool sendAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// What arrives until the peer closes, `stopAt` is seen, or `limit` passes.
struct Received {
    std::string text;
    bool closed = false;
};
Received receive(int fd, milliseconds limit, std::string_view stopAt = {}) {
    Received r;
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        if (!stopAt.empty() && r.text.find(stopAt) != std::string::npos) break;
        pollfd p{fd, POLLIN, 0};
        auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
        if (::poll(&p, 1, static_cast<int>(std::max<long long>(left, 1))) <= 0) continue;
        char buffer[4096];
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            r.closed = true;
            break;
        }
        r.text.append(buffer, static_cast<std::size_t>(n));
    }
    return r;
}

// The status code of the first answer on `fd` (0: none within `limit`).
int statusOf(int fd, milliseconds limit = milliseconds(3000)) {
    auto r = receive(fd, limit, "\r\n");
    if (!r.text.starts_with("HTTP/1.1 ") || r.text.size() < 12) return 0;
    return std::stoi(r.text.substr(9, 3));
}

struct Socket {
    int fd;
    explicit Socket(int port) : fd(connectTo(port)) {}
    ~Socket() {
        if (fd >= 0) ::close(fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
};

const std::string kProbe = "GET /probe.html HTTP/1.1\r\nHost: t\r\n\r\n";

class Transport : public testing::Test {
protected:
    RunningServer& start(std::map<std::string, std::string> overrides = {}) {
        db = std::make_unique<TestDatabase>(Backend::SQLite);
        server = std::make_unique<RunningServer>(db->address(), std::move(overrides));
        return *server;
    }
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<RunningServer> server;
};

TEST_F(Transport, OversizedOrMalformedRequestsAreRefusedBeforeTheirBodyIsRead) {
    auto& s = start();
    std::string manyFields;
    for (int i = 0; i < 150; ++i) manyFields += "X-Field-" + std::to_string(i) + ": 1\r\n";
    const std::string form(1000, 'a');
    struct Case {
        const char* name;
        std::string request;
        int status;
    } cases[] = {
        {"a header over max_header_bytes", "GET /probe.html HTTP/1.1\r\nHost: t\r\nX-Big: " + std::string(20000, 'a') +
                                               "\r\n\r\n",
         431},
        {"more fields than max_headers", "GET /probe.html HTTP/1.1\r\nHost: t\r\n" + manyFields + "\r\n", 431},
        // Only the header is sent: the answer must come without the body.
        {"a declared body over max_body_bytes",
         "POST /device/code HTTP/1.1\r\nHost: t\r\nContent-Length: 65537\r\n\r\n", 413},
        {"a chunked body over max_body_bytes",
         "POST /device/code HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: chunked\r\n\r\n20000\r\n" +
             std::string(0x20000, 'a') + "\r\n0\r\n\r\n",
         413},
        {"a request line that is not HTTP", "HELLO THERE\r\n\r\n", 400},
        {"a form under the limit", "POST /device/code HTTP/1.1\r\nHost: t\r\nContent-Length: 1000\r\n\r\n" + form, 400},
        {"an unknown path", "GET /nothing HTTP/1.1\r\nHost: t\r\n\r\n", 404},
    };
    for (const auto& c : cases) {
        Socket sock(s.port());
        ASSERT_GE(sock.fd, 0);
        sendAll(sock.fd, c.request);  // the server may close before it has all
        EXPECT_EQ(statusOf(sock.fd), c.status) << c.name;
    }
    // The form under the limit reached its handler, which refused its fields itself.
    EXPECT_NE(s.logText().find("POST /device/code 400"), std::string::npos);
}

TEST_F(Transport, ATrickleOfBytesCannotStretchTheRequestDeadline) {
    auto& s = start({{"request_seconds", "1"}});
    Socket sock(s.port());
    ASSERT_GE(sock.fd, 0);
    ASSERT_TRUE(sendAll(sock.fd, "GET /probe.html HTTP/1.1\r\nHost: t\r\nX-Slow: "));
    const auto began = Clock::now();
    bool closed = false;
    int sent = 0;
    // One byte every 100 ms, for at most 4 s: far longer than the deadline.
    while (Clock::now() - began < std::chrono::seconds(4) && !closed) {
        auto r = receive(sock.fd, milliseconds(100));
        closed = r.closed;
        if (!closed && sendAll(sock.fd, "a")) ++sent;
    }
    const auto took = Clock::now() - began;
    EXPECT_TRUE(closed) << "a request trickling one byte every 100 ms stayed open 4 s";
    EXPECT_LT(took, std::chrono::milliseconds(2500));
    EXPECT_GT(sent, 5) << "the trickle never got going";
}

TEST_F(Transport, IdleConnectionsAreClosedAfterTheIdleTimeout) {
    auto& s = start({{"idle_seconds", "1"}});
    Socket silent(s.port()), kept(s.port());
    ASSERT_GE(silent.fd, 0);
    ASSERT_GE(kept.fd, 0);
    ASSERT_TRUE(sendAll(kept.fd, kProbe));
    auto first = receive(kept.fd, milliseconds(3000), "Prisma");
    EXPECT_TRUE(first.text.starts_with("HTTP/1.1 200")) << first.text;
    EXPECT_FALSE(first.closed) << "the answer closed a keep-alive connection";
    for (int fd : {silent.fd, kept.fd}) {
        const auto began = Clock::now();
        auto r = receive(fd, milliseconds(4000));
        EXPECT_TRUE(r.closed) << "an idle connection stayed open";
        EXPECT_LT(Clock::now() - began, milliseconds(2500));
    }
}

TEST_F(Transport, PastTheConnectionCapANewConnectionIsTold503AtOnce) {
    auto& s = start({{"max_connections", "8"}});
    std::vector<std::unique_ptr<Socket>> held;
    for (int i = 0; i < 8; ++i) {
        held.push_back(std::make_unique<Socket>(s.port()));
        ASSERT_TRUE(sendAll(held.back()->fd, kProbe));
        ASSERT_EQ(statusOf(held.back()->fd), 200) << "connection " << i << " under the cap";
    }
    {
        Socket over(s.port());
        ASSERT_TRUE(sendAll(over.fd, kProbe));
        const auto began = Clock::now();
        EXPECT_EQ(statusOf(over.fd), 503);
        EXPECT_LT(Clock::now() - began, milliseconds(1000));
    }
    held.pop_back();
    // The closed one's place is free again once the server has seen it go.
    int status = 0;
    for (int i = 0; i < 50 && status != 200; ++i) {
        Socket again(s.port());
        sendAll(again.fd, kProbe);
        status = statusOf(again.fd);
        if (status != 200) std::this_thread::sleep_for(milliseconds(20));
    }
    EXPECT_EQ(status, 200);
}

// At least `needed` descriptors for this process, or why not.
std::string raiseDescriptorLimit(rlim_t needed) {
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0) return "getrlimit failed";
    if (files.rlim_cur >= needed) return {};
    if (files.rlim_max < needed) return "the open-file limit is " + std::to_string(files.rlim_max);
    files.rlim_cur = needed;
    return ::setrlimit(RLIMIT_NOFILE, &files) == 0 ? std::string() : "setrlimit failed";
}

// 300 sockets sending a header one byte at a time and 260 keep-alive players polling
// every 2 s hold the server while a new player fetches 200 times, each time on a new
// connection.
TEST_F(Transport, SlowAndIdleCrowdsDoNotHoldAnHonestPlayer) {
    constexpr int kSlow = 300, kPlayers = 260, kFetches = 200;
    if (auto why = raiseDescriptorLimit(kSlow + kPlayers + 200); !why.empty()) {
        if (underCi()) FAIL() << why;
        GTEST_SKIP() << why;
    }
    TestDatabase database(Backend::SQLite);
    {
        RunningServer setup(database.address());
        for (int i = 0; i < kPlayers + 1; ++i)
            ASSERT_EQ(setup.send(proto::Script::Test01, {{"data", "1,0,0,0,0,0,0,0"},
                                                        {"nom", "N"},
                                                        {"prenom", "P"},
                                                        {"fbid", std::to_string(7000 + i)}})
                          .body,
                      "Add");
    }
    ChildServer child(database.address());
    ASSERT_GT(child.port(), 0) << child.firstLine();
    const int port = child.port();
    auto fetchOf = [](int i) {
        return requestTarget(proto::Script::Test01,
                             {{"data", "1,0,0,0,0,0,0,0"}, {"nom", "N"}, {"prenom", "P"}, {"fbid", std::to_string(7000 + i)}});
    };

    std::atomic<bool> done{false};
    std::vector<int> slow;
    for (int i = 0; i < kSlow; ++i) {
        int fd = connectTo(port);
        ASSERT_GE(fd, 0) << "slow socket " << i;
        ASSERT_TRUE(sendAll(fd, "GET /probe.html HTTP/1.1\r\nHost: t\r\nX-Slow: "));
        slow.push_back(fd);
    }
    std::thread trickle([&] {
        while (!done) {
            for (int fd : slow) (void)::send(fd, "a", 1, MSG_NOSIGNAL);
            for (int i = 0; i < 10 && !done; ++i) std::this_thread::sleep_for(milliseconds(50));
        }
    });
    std::atomic<int> playerErrors{0}, playerAnswers{0};
    std::vector<std::thread> players;
    for (int i = 0; i < kPlayers; ++i)
        players.emplace_back([&, i] {
            httplib::Client client("127.0.0.1", port);
            client.set_url_encode(false);
            client.set_keep_alive(true);
            client.set_read_timeout(5);
            const std::string t = fetchOf(i);
            // Spread over the 2 s period, then one fetch every 2 s.
            auto next = Clock::now() + milliseconds(i * 2000 / kPlayers);
            while (!done) {
                std::this_thread::sleep_until(next);
                if (done) break;
                auto r = client.Get(t.c_str());
                if (!r || r->status != 200) ++playerErrors;
                else ++playerAnswers;
                next += milliseconds(2000);
                while (!done && Clock::now() < next - milliseconds(50)) std::this_thread::sleep_for(milliseconds(50));
            }
        });
    std::this_thread::sleep_for(milliseconds(2100));  // every player connected and polling

    std::vector<double> ms;
    int failed = 0;
    const std::string mine = fetchOf(kPlayers);
    for (int i = 0; i < kFetches; ++i) {
        const auto began = Clock::now();
        httplib::Client client("127.0.0.1", port);
        client.set_url_encode(false);
        client.set_connection_timeout(2);
        client.set_read_timeout(2);
        auto r = client.Get(mine.c_str());
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - began).count());
        if (!r || r->status != 200 || r->body.find("\"id\"") == std::string::npos) ++failed;
        std::this_thread::sleep_for(milliseconds(2));
    }
    // Were the crowds still there at the end? A slow socket the server closed reads 0.
    int slowOpen = 0;
    for (int fd : slow) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 0) == 0) ++slowOpen;
    }
    done = true;
    trickle.join();
    for (auto& t : players) t.join();
    for (int fd : slow) ::close(fd);

    std::sort(ms.begin(), ms.end());
    const double p99 = ms[ms.size() * 99 / 100];
    EXPECT_EQ(failed, 0);
    EXPECT_LE(p99, 50.0) << "p50 " << ms[ms.size() / 2] << " ms, max " << ms.back() << " ms";
    EXPECT_EQ(slowOpen, kSlow) << "the slow sockets were not all held open during the probe";
    EXPECT_EQ(playerErrors.load(), 0);
    EXPECT_GE(playerAnswers.load(), kPlayers) << "the players were not polling";
    std::printf("honest fetch beside %d slow and %d polling: p50 %.2f ms, p99 %.2f ms\n", kSlow, kPlayers,
                ms[ms.size() / 2], p99);
}

// Four 400 MB bodies streamed at the server, which must answer 413 without holding them.
TEST_F(Transport, FourHundredMegabyteBodiesAreRefusedWithoutBeingHeld) {
    TestDatabase database(Backend::SQLite);
    ChildServer child(database.address());
    ASSERT_GT(child.port(), 0) << child.firstLine();
    // Warm: the first requests grow the heap and the connection pool once.
    for (int i = 0; i < 4; ++i) {
        Socket warm(child.port());
        sendAll(warm.fd, kProbe);
        ASSERT_EQ(statusOf(warm.fd), 200);
    }
    const long before = child.residentKiB();
    ASSERT_GT(before, 0);
    constexpr long long kBody = 400LL * 1024 * 1024;
    std::atomic<long> peak{before};
    std::atomic<bool> sending{true};
    std::thread watch([&] {
        while (sending) {
            long now = child.residentKiB();
            long seen = peak.load();
            while (now > seen && !peak.compare_exchange_weak(seen, now)) {
            }
            std::this_thread::sleep_for(milliseconds(5));
        }
    });
    std::vector<int> statuses(4);
    std::vector<long long> sent(4);
    std::vector<std::thread> senders;
    for (int k = 0; k < 4; ++k)
        senders.emplace_back([&, k] {
            Socket sock(child.port());
            if (sock.fd < 0) return;
            sendAll(sock.fd, "POST /device/code HTTP/1.1\r\nHost: t\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                             "Content-Length: " +
                                 std::to_string(kBody) + "\r\n\r\n");
            ::fcntl(sock.fd, F_SETFL, ::fcntl(sock.fd, F_GETFL) | O_NONBLOCK);
            static const std::string chunk(64 * 1024, 'a');
            std::string answer;
            const auto deadline = Clock::now() + std::chrono::seconds(20);
            // Streams until the whole body is gone, the server answers, or it closes.
            while (sent[k] < kBody && Clock::now() < deadline) {
                pollfd p{sock.fd, POLLIN | POLLOUT, 0};
                if (::poll(&p, 1, 100) <= 0) continue;
                if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
                    char buffer[512];
                    ssize_t n = ::recv(sock.fd, buffer, sizeof buffer, 0);
                    if (n > 0) answer.append(buffer, static_cast<std::size_t>(n));
                    break;
                }
                ssize_t n = ::send(sock.fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
                if (n < 0 && errno != EAGAIN) break;
                if (n > 0) sent[k] += n;
            }
            ::fcntl(sock.fd, F_SETFL, ::fcntl(sock.fd, F_GETFL) & ~O_NONBLOCK);
            auto rest = receive(sock.fd, milliseconds(3000), "\r\n");
            answer += rest.text;
            statuses[static_cast<std::size_t>(k)] = answer.starts_with("HTTP/1.1 ") ? std::stoi(answer.substr(9, 3)) : 0;
        });
    for (auto& t : senders) t.join();
    sending = false;
    watch.join();
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(statuses[static_cast<std::size_t>(k)], 413) << "body " << k;
        EXPECT_LT(sent[static_cast<std::size_t>(k)], kBody) << "body " << k << " was taken whole";
    }
    EXPECT_LE(peak.load() - before, 16 * 1024) << "resident memory grew from " << before << " KiB to " << peak.load();
    // Still serving.
    Socket after(child.port());
    sendAll(after.fd, kProbe);
    EXPECT_EQ(statusOf(after.fd), 200);
}

// stdout on a pipe nobody reads: every request is still answered, and SIGTERM ends the
// server within a second.
TEST_F(Transport, ABlockedOutputHoldsNoRequestAndSigtermStillEndsTheServer) {
    TestDatabase database(Backend::SQLite);
    ChildServer child(database.address(), {}, /*readLog=*/false);
    ASSERT_GT(child.port(), 0) << child.firstLine();
    // A pipe holds 64 KiB: about 2,300 access lines. The queue takes 8,192 more.
    constexpr int kClients = 8, kEach = 2000;
    std::atomic<int> answered{0}, failed{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&] {
            httplib::Client client("127.0.0.1", child.port());
            client.set_keep_alive(true);
            client.set_read_timeout(3);
            for (int i = 0; i < kEach; ++i) {
                auto r = client.Get("/probe.html");
                if (r && r->status == 200) ++answered;
                else if (++failed > 10) return;
            }
        });
    for (auto& t : clients) t.join();
    EXPECT_EQ(answered.load(), kClients * kEach);
    EXPECT_EQ(failed.load(), 0);
    int status = -1;
    const auto began = Clock::now();
    EXPECT_TRUE(child.terminate(milliseconds(1000), &status)) << "still running 1 s after SIGTERM";
    EXPECT_LT(Clock::now() - began, milliseconds(1000));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

// One loop for every connection: a slow handler there would hold the quick one.
TEST(HttpServerLoops, ASlowHandlerRunsOffTheLoopAndHoldsNoOtherConnection) {
    srv::HttpLimits limits;
    limits.threads = 1;
    srv::HttpServer http(
        limits, std::nullopt,
        [](httplib::Request& req, httplib::Response& res) {
            if (req.path == "/slow") std::this_thread::sleep_for(milliseconds(600));
            res.status = 200;
            res.set_content(req.path, "text/plain");
        },
        [](std::string_view) {}, [](const httplib::Request& req) { return req.path == "/slow"; });
    const int port = http.bind("127.0.0.1", 0);
    std::thread serving([&] { http.serve(); });
    for (int i = 0; i < 2000 && !http.running(); ++i) std::this_thread::sleep_for(milliseconds(1));
    Socket slow(port), quick(port);
    ASSERT_TRUE(sendAll(slow.fd, "GET /slow HTTP/1.1\r\nHost: t\r\n\r\n"));
    std::this_thread::sleep_for(milliseconds(50));  // the slow one is running
    const auto began = Clock::now();
    ASSERT_TRUE(sendAll(quick.fd, "GET /quick HTTP/1.1\r\nHost: t\r\n\r\n"));
    auto q = receive(quick.fd, milliseconds(2000), "/quick");
    EXPECT_NE(q.text.find("/quick"), std::string::npos);
    EXPECT_LT(Clock::now() - began, milliseconds(300)) << "the quick request waited for the slow one";
    auto s = receive(slow.fd, milliseconds(2000), "/slow");
    EXPECT_NE(s.text.find("/slow"), std::string::npos) << "the slow request got no answer";
    http.stop();
    serving.join();
}

TEST(ServerLog, AFullQueueDropsLinesAndTheDrainReportsHowMany) {
    int p[2];
    ASSERT_EQ(::pipe(p), 0);
    std::FILE* out = ::fdopen(p[1], "w");
    ASSERT_NE(out, nullptr);
    constexpr int kLines = 1000;
    const std::string body(1000, 'x');  // 64 of these fill a pipe
    long long dropped = 0;
    std::string text;
    std::thread reader;
    {
        srv::ServerLog log(out, 100);
        for (int i = 0; i < kLines; ++i) log.write(std::to_string(i) + " " + body);
        dropped = log.dropped();
        EXPECT_GT(dropped, 0) << "nothing was dropped: the pipe took everything?";
        reader = std::thread([&] {
            char buffer[65536];
            ssize_t n;
            while ((n = ::read(p[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
        });
        EXPECT_TRUE(log.flush()) << "the queue did not drain once the pipe was read";
        log.write("last");
        EXPECT_TRUE(log.flush());
        std::fclose(out);  // the log keeps its own descriptor until it is gone
        EXPECT_EQ(log.dropped(), dropped) << "the queue had no room again for the last line";
    }
    // The log is gone: its writer closes its descriptor and the reader sees the end.
    reader.join();
    int kept = 0;
    long long reported = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        auto end = text.find('\n', at);
        if (end == std::string::npos) break;
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.starts_with("dropped ")) reported += std::stoll(line.substr(8));
        else if (line != "last") ++kept;
    }
    EXPECT_EQ(reported, dropped) << "the drops were not all reported";
    EXPECT_EQ(kept + dropped, kLines) << "lines were lost without being counted";
    ::close(p[0]);
}

}  // namespace
