// The house ads provider: the game's own adverts for its other modes (the editor, two
// players, the friends list), shown by the overlay "HouseAd" above everything, with the
// game paused (time scale 0) until it closes. It is supported when the setting
// "ads_game_id" is a 7-digit number. A placement is ready 1 s of unscaled time after
// initialising and after each advert. The rewarded video ("rewardedVideo") can be
// skipped at once and closed after 5 s; the default placement, the paced advert, can be
// closed after 3 s. The advert's picture takes the player to the mode it presents.
#pragma once

#include "engine/component.h"
#include "engine/shared_value.h"
#include "settings/lang.h"
#include "store/ads_service.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {
class Engine;
}

namespace game {

// One advert of the resource "HouseAds": translation keys of its texts, the sprite of its
// picture and the scene the picture leads to (another one, when set, for a player who
// is not logged in).
struct HouseAdvert {
    std::string name, title, text, picture, scene, sceneWithoutLogin;
};

// Reads the resource: {"Adverts":[{"Name","Title","Text","Picture","Scene"}...]}, every
// member a non-empty text ("SceneWithoutLogin" may be added). Entries that are not such objects are skipped, each named in `problems`;
// a text that is not an object with an "Adverts" array gives no advert and one problem.
[[nodiscard]] std::vector<HouseAdvert> parseHouseAds(const std::string& json, std::vector<std::string>& problems);

// "ads_game_id" as the service takes it: exactly seven decimal digits.
[[nodiscard]] bool validGameId(const std::string& id);

class HouseAds : public AdsService {
public:
    static constexpr const char* kResource = "HouseAds";
    static constexpr const char* kRewardedPlacement = "rewardedVideo";
    static constexpr double kReadyDelay = 1.0;          // unscaled seconds
    static constexpr double kRewardedCloseAfter = 5.0;  // unscaled seconds
    static constexpr double kPacedCloseAfter = 3.0;     // unscaled seconds

    // What lasts for a run of the app and no longer: cleared with the process-wide
    // values, as a new run clears them.
    struct Run {
        bool initialised = false;
        bool reportedUnsupported = false;
        bool showing = false;
        double readyAt = 0;  // unscaled time
        std::size_t next = 0;  // the advert shown next, in turn
        std::vector<HouseAdvert> adverts;
    };

    explicit HouseAds(eng::Engine& engine);
    HouseAds(const HouseAds&) = delete;
    HouseAds& operator=(const HouseAds&) = delete;

    bool supported() override;
    bool initialised() override { return run_->initialised; }
    void initialise(const std::string& gameId, bool testMode) override;
    bool ready(const std::string& placement) override;
    void show(const std::string& placement, ShowCallback done) override;

private:
    // The run's state as the process-wide value "Advertisement.isInitialized".
    class RunValue : public eng::SharedValueBase {
    public:
        explicit RunValue(std::shared_ptr<Run> run);
        eng::Value get() const override;
        bool set(const eng::Value& v) override;
        void reset() override;

    private:
        std::shared_ptr<Run> run_;
    };

    eng::Engine& engine_;
    std::shared_ptr<Run> run_;
    RunValue value_;
};

// The overlay of a shown advert, on the object "HouseAd" that survives scene loads.
class HouseAd : public eng::ComponentOf<HouseAd>, public Translated {
public:
    static constexpr const char* kTypeName = "HouseAd";
    static constexpr int kSortingOrder = 1000;  // over every canvas, the login overlay's too

    std::string placement;
    HouseAdvert advert;
    bool rewarded = false;
    double shownAt = 0;     // unscaled time
    double closeAfter = 0;  // unscaled seconds until "Close" shows
    double previousTimeScale = 1;
    ShowCallback done;
    std::shared_ptr<HouseAds::Run> run;

    // Builds the overlay of `advert` and pauses the game.
    static HouseAd& open(eng::Engine& engine, const std::string& placement, const HouseAdvert& advert,
                         ShowCallback done, std::shared_ptr<HouseAds::Run> run);

    void update() override;
    void onDestroy() override;
    // The overlay's texts: the advert's title and text and the two buttons' words.
    void retranslate() override;
    // Controls: the picture ends the advert (finished once it could be closed, skipped
    // before) and opens its mode; "Skip" ends a rewarded video as skipped; "Close",
    // once shown, ends it as finished.
    void Picture();
    void Skip();
    void Close();
    void inspect(eng::Inspector& in) override;

private:
    [[nodiscard]] double elapsed() const;
    // Unscaled seconds until "Close" shows; 0 once it has.
    [[nodiscard]] double left() const;
    void end(ShowResult result);
    bool ended_ = false;
};

}  // namespace game
