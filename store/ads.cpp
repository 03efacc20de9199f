// The adverts component.
#include "store/ads.h"

#include "engine/engine.h"

namespace game {

eng::SharedValue<int> Ads::countdown{"Ads.countdown", Ads::kPacedEvery};
Ads* Ads::current_ = nullptr;

const char* resultLine(ShowResult result) {
    switch (result) {
        case ShowResult::Failed: return "The ad Failed to be shown.";
        case ShowResult::Skipped: return "You are skipped before reaching the end.";
        case ShowResult::Finished: return "The ad was successfully shown.";
    }
    return "";
}

void Ads::start() {
    current_ = this;
    testMode = false;
    if (Advertisement::isSupported() && !Advertisement::isInitialized()) {
        auto* settings = engine().services().settings;
        Advertisement::Initialize(settings ? settings->get("ads_game_id") : std::string(), testMode);
    }
}

void Ads::onDestroy() {
    if (current_ == this) current_ = nullptr;
}

void Ads::ShowComplexeAd() {
    if (!Advertisement::IsReady(kRewardedPlacement)) {
        engine().log().write("Not Ready");
        return;
    }
    // The advert may end on another screen: the callback holds only the engine, which
    // outlives every scene.
    eng::Engine* e = &engine();
    Advertisement::Show(kRewardedPlacement, [e](ShowResult result) { e->log().write(resultLine(result)); });
}

void Ads::AdsPaced() {
    if (countdown > 0) countdown = countdown - 1;
    if (countdown > 0) return;
    // Not ready: the countdown stays at 0, so the next call tries again.
    if (!Advertisement::IsReady()) return;
    Advertisement::Show();
    countdown = kPacedEvery;
}

void Ads::inspect(eng::Inspector& in) {
    in.field("testMode", testMode);
    in.readOnly("current", [this] { return eng::Value{current_ == this}; });
    in.op("ShowComplexeAd", [this] { ShowComplexeAd(); });
    in.op("AdsPacedButton", [this] { AdsPacedButton(); });
    in.op("AdsPaced", [this] { AdsPaced(); });
}

}  // namespace game
