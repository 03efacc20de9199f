// The process's ads service, the null service and the in-memory one.
#include "store/ads_service.h"

#include <algorithm>
#include <utility>

namespace game {

namespace {

// What answers while no service is installed: no ads on this device.
class NullAds : public AdsService {
public:
    bool supported() override { return false; }
    bool initialised() override { return false; }
    void initialise(const std::string&, bool) override {}
    bool ready(const std::string&) override { return false; }
    void show(const std::string&, ShowCallback done) override {
        if (done) done(ShowResult::Failed);
    }
};

NullAds nullAds;
// Not owned: whoever installs a service must keep it alive until another replaces it.
AdsService* current = nullptr;

}  // namespace

AdsService& Advertisement::service() { return current ? *current : nullAds; }

// Returns null when the null service was answering; passing that null back restores the same
// state.
AdsService* Advertisement::use(AdsService* service) { return std::exchange(current, service); }

void MemoryAds::initialise(const std::string& gameId, bool testMode) {
    initialisations.emplace_back(gameId, testMode);
    if (isSupported) isInitialised = true;
}

bool MemoryAds::ready(const std::string& placement) {
    readyAsked.push_back(placement);
    auto it = readiness.find(placement);
    // `find` leaves the map as it is, where indexing would add an entry for each placement asked
    // about.
    return isInitialised && it != readiness.end() && it->second;
}

void MemoryAds::show(const std::string& placement, ShowCallback done) {
    auto it = readiness.find(placement);
    const bool canShow = isInitialised && it != readiness.end() && it->second;
    // `done` is moved away only when the show opens, so it is still there for the immediate
    // failure report below.
    shows.push_back({placement, canShow, canShow ? std::move(done) : ShowCallback{}});
    if (!canShow && done) done(ShowResult::Failed);
}

bool MemoryAds::end(ShowResult result) {
    for (; ended_ < shows.size(); ++ended_) {
        if (!shows[ended_].opened) continue;
        // The callback is taken out and `ended_` moved on before it runs: it may call `show`,
        // which can reallocate `shows`, or `end`, which must begin at the next record.
        ShowCallback done = std::move(shows[ended_].done);
        ++ended_;
        if (done) done(result);
        return true;
    }
    return false;
}

int MemoryAds::opened() const {
    return static_cast<int>(std::count_if(shows.begin(), shows.end(), [](const Shown& s) { return s.opened; }));
}

}  // namespace game
