// bench_server: a load generator for the reference server. Starts the server in this
// process on a free loopback port (SQLite in a temporary folder, or a database of a
// throwaway PostgreSQL cluster), opens keep-alive connections before the clock, then
// sends signed requests from one thread per connection, bounded in time and count.
// Prints requests/s, p50 and p99 for fetch, spend and exchange.
// Usage: bench_server [--backend sqlite|postgresql|both] [--connections N]
//                     [--seconds S] [--max-requests N]
// Run it under `taskset -c 0,1` to measure on two cores.
#include "pg_cluster.h"

#include "server/accounts.h"
#include "server/server.h"

#include "protocol/answers.h"
#include "protocol/request.h"

#include <httplib.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    std::string backend = "both";
    int connections = 64;
    double seconds = 3;
    long long maxRequests = 300000;
};

const std::map<std::string, std::string> kKeys = {{"progress_key", "ProgKéy-2024ab"},
                                                  {"currency_key", "Monnaie-Clé-015"}};

std::string target(proto::Script script, const proto::Values& values) {
    const auto& e = proto::endpoint(script);
    std::string key = e.keySetting.empty() ? std::string() : kKeys.at(std::string(e.keySetting));
    auto built = proto::buildRequest(e, "http://h", values, key);
    if (!built.ok()) throw std::runtime_error(built.error);
    return built.url.substr(8);
}

struct Result {
    long long requests = 0, errors = 0;
    double seconds = 0, p50 = 0, p99 = 0;
};

// One scenario: each connection sends its own target again and again.
Result run(int port, const Options& o, const std::function<std::string(int)>& targetOf,
           const std::function<bool(const std::string&)>& good) {
    const int n = o.connections;
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(n));
    std::atomic<long long> sent{0}, errors{0};
    std::barrier ready(n + 1);
    std::atomic<bool> go{false};
    Clock::time_point deadline;
    std::vector<std::thread> threads;
    for (int i = 0; i < n; ++i)
        threads.emplace_back([&, i] {
            httplib::Client client("127.0.0.1", port);
            client.set_url_encode(false);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            const std::string t = targetOf(i);
            // The connection is opened (and used once) before the clock starts.
            if (!client.Get(t.c_str())) ++errors;
            auto& mine = latencies[static_cast<std::size_t>(i)];
            mine.reserve(static_cast<std::size_t>(o.maxRequests / n + 1));
            ready.arrive_and_wait();
            while (!go) std::this_thread::yield();
            while (Clock::now() < deadline && sent.fetch_add(1) < o.maxRequests) {
                auto start = Clock::now();
                auto r = client.Get(t.c_str());
                auto us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
                if (!r || r->status != 200 || !good(r->body)) ++errors;
                mine.push_back(us);
            }
        });
    ready.arrive_and_wait();
    auto start = Clock::now();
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
        r.p50 = all[all.size() / 2] / 1000.0;
        r.p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)] / 1000.0;
    }
    return r;
}

void bench(const std::string& name, const std::string& database, const Options& o) {
    auto none = [&](const std::string& v) -> std::optional<std::string> {
        if (v == "PRISMALOOP_SERVER_LISTEN") return "127.0.0.1:0";
        if (v == "PRISMALOOP_SERVER_DATABASE") return database;
        if (v == "PRISMALOOP_SERVER_WORKERS") return std::string(std::getenv("BENCH_WORKERS") ? std::getenv("BENCH_WORKERS") : std::to_string(o.connections + 16));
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

    auto fbid = [](int i) { return std::to_string(900000 + i); };
    for (int i = 0; i < o.connections; ++i) {
        (void)srv::fetchOrCreate(server.database(), fbid(i), "Bench", "Mark", {1, 0, 0, 0, 0, 0, 0, 0}, 0, 0);
        (void)srv::adjust(server.database(), fbid(i), 1000000000, 1000000000, "bench", 0);
    }
    struct Scenario {
        const char* name;
        std::function<std::string(int)> targetOf;
        std::function<bool(const std::string&)> good;
    };
    const std::vector<Scenario> scenarios = {
        {"fetch",
         [&](int i) {
             return target(proto::Script::Test01,
                           {{"data", "1,0,0,0,0,0,0,0"}, {"nom", "Bench"}, {"prenom", "Mark"}, {"fbid", fbid(i)}});
         },
         [](const std::string& b) { return proto::readFetchAnswer(b).kind == proto::FetchAnswer::Kind::Record; }},
        {"spend", [&](int i) { return target(proto::Script::SetGetIndicesBDD, {{"fbid", fbid(i)}, {"indices", "1"}}); },
         [](const std::string& b) { return proto::readSpendAnswer(b).kind == proto::SpendAnswer::Kind::Balance; }},
        {"exchange",
         [&](int i) {
             return target(proto::Script::UseMonnaieToIndices, {{"fbid", fbid(i)}, {"monnaie", "75"}, {"indices", "5"}});
         },
         [](const std::string& b) { return proto::readExchangeAnswer(b).kind == proto::ExchangeAnswer::Kind::Balances; }},
    };
    for (const auto& s : scenarios) {
        auto r = run(port, o, s.targetOf, s.good);
        std::printf("%-10s %-9s %4d conn %8lld req %9.0f req/s  p50 %6.2f ms  p99 %6.2f ms  errors %lld\n",
                    name.c_str(), s.name, o.connections, r.requests, static_cast<double>(r.requests) / r.seconds, r.p50,
                    r.p99, r.errors);
        std::fflush(stdout);
    }
    server.stop();
    serving.join();
    std::fclose(sink);
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i], v = argv[i + 1];
        if (a == "--backend") o.backend = v;
        else if (a == "--connections") o.connections = std::clamp(std::stoi(v), 1, 1024);
        else if (a == "--seconds") o.seconds = std::clamp(std::stod(v), 0.1, 60.0);
        else if (a == "--max-requests") o.maxRequests = std::clamp(std::stoll(v), 1LL, 10000000LL);
        else {
            std::cerr << "usage: bench_server [--backend sqlite|postgresql|both] [--connections N] [--seconds S] "
                         "[--max-requests N]\n";
            return 2;
        }
    }
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    sched_getaffinity(0, sizeof cpus, &cpus);
    std::printf("%d of %u hardware threads usable\n", CPU_COUNT(&cpus), std::thread::hardware_concurrency());
    try {
        if (o.backend == "sqlite" || o.backend == "both") {
            char pattern[] = "/tmp/prisma-bench-XXXXXX";
            if (!::mkdtemp(pattern)) throw std::runtime_error("cannot make a temporary folder");
            bench("SQLite", std::string(pattern) + "/server.db", o);
            std::filesystem::remove_all(pattern);
        }
        if (o.backend == "postgresql" || o.backend == "both") {
            std::string why;
            auto cluster = test::PgCluster::start(&why);
            if (!cluster) throw std::runtime_error(why);
            bench("PostgreSQL", cluster->newDatabase("bench"), o);
        }
    } catch (const std::exception& e) {
        std::cerr << "bench_server: " << e.what() << "\n";
        return 1;
    }
}
