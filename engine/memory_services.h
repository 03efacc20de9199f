// In-memory versions of the platform services, for the simulator and the tests.
#pragma once

#include "services.h"

#include <functional>
#include <map>
#include <set>
#include <vector>

namespace eng {

class MemoryStore : public SecureStore {
public:
    std::optional<StoredValue> read(const std::string& key) override;
    bool write(const std::string& key, const StoredValue& value) override;
    bool writeAll(const StoredWrites& writes) override;
    bool durable() const override { return !failWrites; }
    void initialise(const std::string&, const std::string&) override { initialised_ = true; }
    bool initialised() const override { return initialised_; }

    // Keys whose writes fail, as on a full disk: write() drops them and a writeAll()
    // that holds one stores nothing. For tests of the failure paths.
    std::set<std::string> refused;
    // Every write then reports failure, as those of a store that cannot reach its file:
    // write() still keeps its value for this run's reads, writeAll() stores nothing.
    bool failWrites = false;

private:
    std::map<std::string, StoredValue> values_;
    bool initialised_ = false;
};

// Resources from a map of name to text; unknown names fail.
class MemoryResources : public Resources {
public:
    std::map<std::string, std::string> texts;
    std::optional<std::string> load(const std::string& name, std::string* error) override;
};

// Answers requests from a table of canned replies by URL (GET and POST alike), taken
// when the request is made and delivered at the next poll. A URL with no reply fails
// as a refused connection would; a URL that contains one of `held` never gets an answer
// (a server that keeps the connection open), and its request stays in flight until it
// is cancelled or dropped.
class MemoryHttp : public HttpClient {
public:
    struct Reply {
        long status = 200;
        std::string body;
        std::string error;  // non-empty: a transport failure
    };
    std::map<std::string, Reply> replies;
    std::vector<std::string> held;
    std::vector<std::string> requested;  // URLs, in the order requests were made
    std::vector<HttpMessage> sent;       // the whole requests, same order

    std::shared_ptr<HttpRequest> get(const std::string& url) override;
    std::shared_ptr<HttpRequest> send(const HttpMessage& message) override;
    void poll() override;
    std::size_t inFlight() const override;

private:
    struct Pending;
    std::vector<std::weak_ptr<Pending>> pending_;
    std::vector<std::weak_ptr<Pending>> held_;
};

class MemoryPlatform : public Platform {
public:
    std::string device = "sim-device";
    std::string language = "English";
    std::string name = "Simulator";
    std::string clip;
    bool canOpen = true;
    bool quitAsked = false;
    std::vector<std::string> opened;
    std::vector<std::string> notices;
    int today = 20821;  // 2027-01-03, a Sunday

    std::string deviceId() override { return device; }
    std::string platformName() const override { return name; }
    std::string systemLanguage() const override { return language; }
    std::string clipboard() const override { return clip; }
    void setClipboard(const std::string& text) override { clip = text; }
    bool openUrl(const std::string& url) override;
    void quit() override { quitAsked = true; }
    bool quitRequested() const override { return quitAsked; }
    void showNotice(const std::string& text) override { notices.push_back(text); }
    int todayUtc() const override { return today; }
    bool canShare = false;
    std::vector<std::string> sharedTexts;
    bool shareText(const std::string& text) override {
        if (canShare) sharedTexts.push_back(text);
        return canShare;
    }
};

class MemorySettings : public Settings {
public:
    std::map<std::string, std::string> values;
    std::string get(const std::string& name) const override;
};

// The in-memory stores, resources and platform a headless engine runs on in the tests,
// the benchmarks and the fuzz targets.
struct MemoryServiceSet {
    MemoryStore plain, secure;
    MemoryResources resources;
    MemoryPlatform platform;

    // Every process-wide value reset, as a new run of the app has them, and the services
    // over these members (`files`, when given, instead of `resources`); the caller adds
    // settings, HTTP or a social network before it makes the engine.
    [[nodiscard]] Services newRun(Resources* files = nullptr);
};

}  // namespace eng
