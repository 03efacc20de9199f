// The adverts component on the chapter map's store canvas: it initialises the ads
// service when its scene starts and offers its controls a rewarded video and a paced
// advert. The rewarded video grants nothing: how it ended is only written to the log.
// Nothing shows an advert by itself; only a press on a control bound to these does.
#pragma once

#include "engine/component.h"
#include "engine/shared_value.h"
#include "store/ads_service.h"

namespace game {

class Ads : public eng::ComponentOf<Ads> {
public:
    static constexpr const char* kTypeName = "Ads";
    static constexpr const char* kRewardedPlacement = "rewardedVideo";
    static constexpr int kPacedEvery = 4;  // paced calls per shown advert

    // Calls left before the next paced advert ("Ads.countdown"): for the whole run.
    static eng::SharedValue<int> countdown;

    // The component registered last by a starting scene, or nullptr once it is gone.
    [[nodiscard]] static Ads* instance() { return current_; }

    bool testMode = false;

    void start() override;
    void onDestroy() override;

    // Controls.
    void ShowComplexeAd();
    void AdsPacedButton() { AdsPaced(); }
    void AdsPaced();

    void inspect(eng::Inspector& in) override;

private:
    static Ads* current_;
};

// The log line of each result of a rewarded video.
[[nodiscard]] const char* resultLine(ShowResult result);

}  // namespace game
