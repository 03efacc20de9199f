// bench_server: a load generator for the reference server. Starts the server in this
// process on a free loopback port (SQLite in a temporary folder, or a database of a
// throwaway PostgreSQL cluster with fsync on), opens keep-alive connections before the
// clock, then sends signed requests from one thread per connection, bounded in time and
// count. Prints requests/s, p50 and p99 for fetch, spend and exchange at each number of
// connections, then the slow-client probe: an honest player's fetches, each on a new
// connection, while 300 sockets trickle a header a byte at a time and 260 keep-alive
// players poll every 2 s.
// Usage: bench_server [--backend sqlite|postgresql|both] [--connections N,N,...]
//                     [--seconds S] [--max-requests N] [--probe on|off]
//                     [--synchronous-commit on|off]   (PostgreSQL's; on unless told)
// Two cores: `taskset -c 0,1 build/bin/bench_server` (the load generator shares them).
#include "pg_cluster.h"

#include "server/accounts.h"
#include "server/server.h"

#include "protocol/answers.h"
#include "protocol/request.h"

#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Both seconds and maxRequests bound a single run, and whichever is reached first ends it. With
// the defaults, three connection counts times three scenarios make nine runs of up to 3 s, so
// about 27 s for each backend, and the probe adds its own seconds on top.
struct Options {
    std::string backend = "both";
    std::vector<int> connections = {1, 16, 64};
    double seconds = 3;
    long long maxRequests = 300000;
    bool probe = true;
    bool synchronousCommit = true;  // PostgreSQL's: off acknowledges before the log is on disk
};

// Looked up by the setting name an endpoint carries in keySetting. A name that is not listed here
// makes target() throw.
const std::map<std::string, std::string> kKeys = {{"progress_key", "ProgKéy-2024ab"},
                                                  {"currency_key", "Monnaie-Clé-015"}};

std::string target(proto::Script script, const proto::Values& values) {
    const auto& e = proto::endpoint(script);
    std::string key = e.keySetting.empty() ? std::string() : kKeys.at(std::string(e.keySetting));
    auto built = proto::buildRequest(e, "http://h", values, key);
    if (!built.ok()) throw std::runtime_error(built.error);
    return built.url.substr(8);
}

// Shared by run() and probe(). The percentiles are in milliseconds, and seconds is the time really
// measured, which can exceed the time asked for because requests under way at the deadline are
// waited for.
struct Result {
    long long requests = 0, errors = 0;
    double seconds = 0, p50 = 0, p99 = 0;
};

// One scenario: each connection sends its own target again and again.
Result run(int port, const Options& o, int n, const std::function<std::string(int)>& targetOf,
           const std::function<bool(const std::string&)>& good) {
    // Each thread appends to its own vector, so recording a latency needs no lock. The vectors are
    // read only after all threads are joined.
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(n));
    std::atomic<long long> sent{0}, errors{0};
    // Counts the n workers and the main thread, so nobody passes until every connection has made
    // its opening request.
    std::barrier ready(n + 1);
    std::atomic<bool> go{false};
    Clock::time_point deadline;
    std::vector<std::thread> threads;
    for (int i = 0; i < n; ++i)
        threads.emplace_back([&, i] {
            httplib::Client client("127.0.0.1", port);
            // The target already comes encoded from buildRequest(); encoding it a second time
            // would change what the server receives.
            client.set_url_encode(false);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            const std::string t = targetOf(i);
            // The connection is opened (and used once) before the clock starts.
            if (!client.Get(t.c_str())) ++errors;
            auto& mine = latencies[static_cast<std::size_t>(i)];
            // Room for an equal share of the request limit, so that the vector rarely has to grow
            // while the clock runs: 300,000 over 64 connections reserves 4,688. A connection
            // faster than the others can still go past its share.
            mine.reserve(static_cast<std::size_t>(o.maxRequests / n + 1));
            ready.arrive_and_wait();
            while (!go) std::this_thread::yield();
            // The limit is shared by all connections: each thread takes a ticket from sent before
            // its request. With a limit of 100, tickets 0 to 99 send, and a thread that draws 100
            // or more leaves the loop without sending.
            while (Clock::now() < deadline && sent.fetch_add(1) < o.maxRequests) {
                auto start = Clock::now();
                auto r = client.Get(t.c_str());
                auto us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
                // Status 200 alone is not enough: the body must also parse to the kind of answer
                // the scenario expects. A failed request still adds its latency, so errors are
                // part of the percentiles.
                if (!r || r->status != 200 || !good(r->body)) ++errors;
                mine.push_back(us);
            }
        });
    ready.arrive_and_wait();
    auto start = Clock::now();
    // The deadline is a plain variable, written after the barrier and before go is set. Workers
    // read it only once they have seen go, and that order is what keeps the read free of a race.
    deadline = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.seconds));
    go = true;
    for (auto& t : threads) t.join();
    Result r;
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
    std::sort(all.begin(), all.end());
    r.requests = static_cast<long long>(all.size());
    r.errors = errors;
    if (!all.empty()) {
        // Latencies were taken in microseconds, hence the division. Of 1,000 sorted samples, p50
        // is the one at index 500 and p99 the one at index 990.
        r.p50 = all[all.size() / 2] / 1000.0;
        r.p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)] / 1000.0;
    }
    return r;
}

// Opens a blocking loopback connection. The caller owns the descriptor and must close it; -1 means
// that the socket or the connection failed, with nothing left open.
int connectTo(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The honest player's fetch latency (each on a new connection) beside the crowds.
Result probe(int port, const std::function<std::string(int)>& fetchOf, int players, const Options& o) {
    constexpr int kSlow = 300, kPolling = 260;
    std::atomic<bool> done{false};
    std::vector<int> slow;
    for (int i = 0; i < kSlow; ++i) {
        int fd = connectTo(port);
        if (fd < 0) throw std::runtime_error("cannot open the slow sockets (ulimit -n?)");
        // The last header has no line end, so the request stays incomplete however many bytes
        // follow. The send leaves out the string's closing zero.
        const char head[] = "GET /probe.html HTTP/1.1\r\nHost: b\r\nX-Slow: ";
        (void)::send(fd, head, sizeof head - 1, MSG_NOSIGNAL);
        slow.push_back(fd);
    }
    std::thread trickle([&] {
        while (!done) {
            for (int fd : slow) (void)::send(fd, "a", 1, MSG_NOSIGNAL);
            // The 2 s between two bytes are slept in 40 steps of 50 ms, so that the thread notices
            // done quickly and the join is not held up.
            for (int i = 0; i < 40 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    std::vector<std::thread> polling;
    for (int i = 0; i < kPolling; ++i)
        polling.emplace_back([&, i] {
            httplib::Client client("127.0.0.1", port);
            client.set_url_encode(false);
            client.set_keep_alive(true);
            const std::string t = fetchOf(i % players);
            // Spreads the first polls evenly over the 2 s period instead of sending them in one
            // burst: poller 1 starts at 7 ms, poller 130 at 1,000 ms, poller 259 at 1,992 ms.
            auto next = Clock::now() + std::chrono::milliseconds(i * 2000 / kPolling);
            while (!done) {
                while (!done && Clock::now() < next) std::this_thread::sleep_for(std::chrono::milliseconds(20));
                if (done) break;
                (void)client.Get(t.c_str());
                // Advances from the planned time, not from the moment the answer came, so a slow
                // answer does not shift the later polls.
                next += std::chrono::milliseconds(2000);
            }
        });
    // Longer than the last poller's 1,992 ms offset, so the whole crowd has begun polling before
    // the first measured fetch.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    std::vector<double> ms;
    Result r;
    const std::string mine = fetchOf(0);
    const auto start = Clock::now();
    const auto until = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.seconds));
    while (Clock::now() < until && static_cast<long long>(ms.size()) < o.maxRequests) {
        auto began = Clock::now();
        // A new client on each pass makes the connection part of the measured time. The 2 ms pause
        // falls outside the measurement and keeps a 3 s probe under 1,500 samples.
        httplib::Client client("127.0.0.1", port);
        client.set_url_encode(false);
        auto answer = client.Get(mine.c_str());
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - began).count());
        if (!answer || answer->status != 200) ++r.errors;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    done = true;
    trickle.join();
    for (auto& t : polling) t.join();
    // Closed only after the trickle thread has ended, since it would otherwise write to
    // descriptors already closed or given to something else.
    for (int fd : slow) ::close(fd);
    std::sort(ms.begin(), ms.end());
    r.requests = static_cast<long long>(ms.size());
    if (!ms.empty()) {
        r.p50 = ms[ms.size() / 2];
        r.p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    }
    return r;
}

// Runs one backend from start to end: starts the server on its own thread, creates the accounts,
// runs each scenario at each connection count, then the probe, and stops the server. The accounts
// are kept between runs, so balances carry over from one to the next.
void bench(const std::string& name, const std::string& database, const Options& o) {
    // Stands in for the environment: it answers three settings and leaves the rest unset. Port 0
    // lets the system pick a free port, which bind() returns.
    auto none = [&](const std::string& v) -> std::optional<std::string> {
        if (v == "PRISMALOOP_SERVER_LISTEN") return "127.0.0.1:0";
        if (v == "PRISMALOOP_SERVER_DATABASE") return database;
        if (v == "PRISMALOOP_SERVER_WELCOME_DIAMONDS") return "0";
        return std::nullopt;
    };
    srv::ServerSettings settings(srv::ServerSettings::shippedDefaults(), "", none);
    std::FILE* sink = std::fopen("/dev/null", "w");
    srv::ServerLog log(sink);
    srv::ReferenceServer server(settings, log);
    const int port = server.bind();
    std::thread serving([&] { server.serve(); });
    while (!server.running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    // One account per connection at the largest count, so no two connections of a run share a
    // balance. The probe's 260 pollers wrap around with i % players when there are fewer accounts.
    const int players = *std::max_element(o.connections.begin(), o.connections.end());
    auto fbid = [](int i) { return std::to_string(900000 + i); };
    for (int i = 0; i < players; ++i) {
        (void)srv::fetchOrCreate(server.database(), fbid(i), "Bench", "Mark", {1, 0, 0, 0, 0, 0, 0, 0}, 0, 0);
        // Room on both sides of every balance, within the bound the schema keeps.
        (void)srv::adjust(server.database(), fbid(i), 500000000, 500000000, "bench", 0);
    }
    auto fetchOf = [&](int i) {
        return target(proto::Script::Test01,
                      {{"data", "1,0,0,0,0,0,0,0"}, {"nom", "Bench"}, {"prenom", "Mark"}, {"fbid", fbid(i)}});
    };
    struct Scenario {
        const char* name;
        std::function<std::string(int)> targetOf;
        std::function<bool(const std::string&)> good;
    };
    // The lambdas capture fetchOf and fbid by reference, so the scenarios must not outlive this
    // function. Each target is built once per connection and then repeated unchanged.
    const std::vector<Scenario> scenarios = {
        {"fetch", fetchOf,
         [](const std::string& b) { return proto::readFetchAnswer(b).kind == proto::FetchAnswer::Kind::Record; }},
        {"spend", [&](int i) { return target(proto::Script::SetGetIndicesBDD, {{"fbid", fbid(i)}, {"indices", "1"}}); },
         [](const std::string& b) { return proto::readSpendAnswer(b).kind == proto::SpendAnswer::Kind::Balance; }},
        {"exchange",
         [&](int i) {
             return target(proto::Script::UseMonnaieToIndices, {{"fbid", fbid(i)}, {"monnaie", "75"}, {"indices", "5"}});
         },
         [](const std::string& b) { return proto::readExchangeAnswer(b).kind == proto::ExchangeAnswer::Kind::Balances; }},
    };
    for (int n : o.connections)
        for (const auto& s : scenarios) {
            auto r = run(port, o, n, s.targetOf, s.good);
            std::printf("%-22s %-9s %4d conn %8lld req %9.0f req/s  p50 %6.2f ms  p99 %6.2f ms  errors %lld\n",
                        name.c_str(), s.name, n, r.requests, static_cast<double>(r.requests) / r.seconds, r.p50, r.p99,
                        r.errors);
            std::fflush(stdout);
        }
    if (o.probe) {
        auto r = probe(port, fetchOf, players, o);
        std::printf("%-22s %-9s beside 300 slow + 260 polling: %lld fetches on new connections  p50 %6.2f ms  "
                    "p99 %6.2f ms  errors %lld\n",
                    name.c_str(), "probe", r.requests, r.p50, r.p99, r.errors);
        std::fflush(stdout);
    }
    // stop() lets serve() return on the other thread, so it has to come before the join. The log's
    // file is closed after that thread has ended.
    server.stop();
    serving.join();
    std::fclose(sink);
}

}  // namespace

int main(int argc, char** argv) {
    // A write to a connection the other end has closed then fails with an error instead of ending
    // the process.
    std::signal(SIGPIPE, SIG_IGN);
    Options o;
    auto usage = [] {
        std::cerr << "usage: bench_server [--backend sqlite|postgresql|both] [--connections N,N,...] [--seconds S] "
                     "[--max-requests N] [--probe on|off] [--synchronous-commit on|off]\n";
        return 2;
    };
    try {
        // Every option takes a value, so arguments are read in pairs; an option without its value,
        // or an unknown one, prints the usage and exits with 2.
        for (int i = 1; i < argc; i += 2) {
            if (i + 1 >= argc) return usage();
            std::string a = argv[i], v = argv[i + 1];
            if (a == "--backend") o.backend = v;
            else if (a == "--connections") {
                o.connections.clear();
                std::stringstream list(v);
                // Counts are clamped, not refused: "0,16,5000" runs 1, 16 and 1,024 connections.
                // An empty item, as in "1,,4", makes stoi throw and ends in the usage text.
                for (std::string n; std::getline(list, n, ',');) o.connections.push_back(std::clamp(std::stoi(n), 1, 1024));
                if (o.connections.empty()) return usage();
            } else if (a == "--seconds") o.seconds = std::clamp(std::stod(v), 0.1, 60.0);
            else if (a == "--max-requests") o.maxRequests = std::clamp(std::stoll(v), 1LL, 10000000LL);
            else if (a == "--probe" && (v == "on" || v == "off")) o.probe = v == "on";
            else if (a == "--synchronous-commit" && (v == "on" || v == "off")) o.synchronousCommit = v == "on";
            else return usage();
        }
    } catch (const std::exception&) {
        return usage();  // a number that is not one
    }
    if (o.backend != "sqlite" && o.backend != "postgresql" && o.backend != "both") return usage();
    // Both ends of every connection are in this process: the probe alone takes over 1,100.
    rlimit files{};
    // Raises the soft limit to the hard one, which needs no privilege. The probe's 300 slow and
    // 260 polling connections take 1,120 descriptors, counting both ends.
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        (void)::setrlimit(RLIMIT_NOFILE, &files);
    }
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    sched_getaffinity(0, sizeof cpus, &cpus);
    std::printf("%d of %u hardware threads usable (two cores: taskset -c 0,1)\n", CPU_COUNT(&cpus),
                std::thread::hardware_concurrency());
    try {
        if (o.backend == "sqlite" || o.backend == "both") {
            // mkdtemp() writes the chosen name over the X characters, so this must be a writable
            // array; afterwards it holds the folder's real path.
            char pattern[] = "/tmp/prisma-bench-XXXXXX";
            if (!::mkdtemp(pattern)) throw std::runtime_error("cannot make a temporary folder");
            bench("SQLite", std::string(pattern) + "/server.db", o);
            std::filesystem::remove_all(pattern);
        }
        if (o.backend == "postgresql" || o.backend == "both") {
            std::string why;
            auto cluster = test::PgCluster::start(&why, /*fsync=*/true);
            if (!cluster) throw std::runtime_error(why);
            // The option below is appended with "&", so the address must already have a query
            // part. %3D is an encoded "=", which gives -csynchronous_commit=off.
            std::string address = cluster->newDatabase("bench");
            // Off shows what the server costs without waiting for the disk; on is the real thing.
            if (!o.synchronousCommit) address += "&options=-csynchronous_commit%3Doff";
            bench(o.synchronousCommit ? "PostgreSQL (fsync on)" : "PostgreSQL (fsync on, synchronous_commit off)", address,
                  o);
        }
    } catch (const std::exception& e) {
        std::cerr << "bench_server: " << e.what() << "\n";
        return 1;
    }
}
