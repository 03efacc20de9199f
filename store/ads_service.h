// The ads service the adverts component speaks to: supported?, initialised?, initialise,
// ready? and show, for the default placement or a named one, with a result callback.
// One service answers for the whole process (`Advertisement`); with none installed a
// null service answers (never supported, nothing ready, every show failed), so callers
// never test for a missing one. The game installs the house provider (house_ads.h);
// tests install `MemoryAds`.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace game {

enum class ShowResult { Failed, Skipped, Finished };

// Told once how a shown advert ended. It may outlive the scene that asked for the
// advert, so it must not hold that scene's objects or components.
using ShowCallback = std::function<void(ShowResult)>;

class AdsService {
public:
    // The empty placement name is the service's default placement.
    static constexpr const char* kDefaultPlacement = "";

    virtual ~AdsService() = default;
    [[nodiscard]] virtual bool supported() = 0;
    [[nodiscard]] virtual bool initialised() = 0;
    virtual void initialise(const std::string& gameId, bool testMode) = 0;
    [[nodiscard]] virtual bool ready(const std::string& placement) = 0;
    // Shows an advert of `placement`; `done` (may be empty) is told how it ended. An advert
    // that cannot show is reported failed at once.
    virtual void show(const std::string& placement, ShowCallback done) = 0;
};

// The process's ads service.
class Advertisement {
public:
    [[nodiscard]] static AdsService& service();
    // Makes `service` (null: the null service) the one that answers; returns the one
    // that answered before.
    static AdsService* use(AdsService* service);

    [[nodiscard]] static bool isSupported() { return service().supported(); }
    [[nodiscard]] static bool isInitialized() { return service().initialised(); }
    static void Initialize(const std::string& gameId, bool testMode) { service().initialise(gameId, testMode); }
    [[nodiscard]] static bool IsReady() { return service().ready(AdsService::kDefaultPlacement); }
    [[nodiscard]] static bool IsReady(const std::string& placement) { return service().ready(placement); }
    static void Show() { service().show(AdsService::kDefaultPlacement, {}); }
    static void Show(const std::string& placement, ShowCallback done) { service().show(placement, std::move(done)); }
};

// Installs a service for a scope and puts the previous one back after it.
class UseAdsService {
public:
    explicit UseAdsService(AdsService* service) : previous_(Advertisement::use(service)) {}
    ~UseAdsService() { Advertisement::use(previous_); }
    UseAdsService(const UseAdsService&) = delete;
    UseAdsService& operator=(const UseAdsService&) = delete;

private:
    AdsService* previous_;
};

// A service for tests: support, readiness per placement and each show's end are set by
// hand; every call is recorded.
class MemoryAds : public AdsService {
public:
    struct Shown {
        std::string placement;
        bool opened = false;  // it was ready and showed; otherwise it failed at once
        ShowCallback done;
    };

    bool isSupported = true;
    bool isInitialised = false;
    std::map<std::string, bool> readiness;  // placement -> ready; a placement not listed is not
    // An advert shown stays open until end() is called.

    // Records.
    std::vector<std::pair<std::string, bool>> initialisations;  // game id, test mode
    std::vector<std::string> readyAsked;
    std::vector<Shown> shows;

    bool supported() override { return isSupported; }
    bool initialised() override { return isInitialised; }
    void initialise(const std::string& gameId, bool testMode) override;
    bool ready(const std::string& placement) override;
    void show(const std::string& placement, ShowCallback done) override;
    // Ends the oldest show still open with `result`; false when none is open.
    bool end(ShowResult result);
    [[nodiscard]] int opened() const;

private:
    std::size_t ended_ = 0;  // shows before this one are over
};

}  // namespace game
