// The house ads provider and its overlay.
#include "store/house_ads.h"

#include "engine/engine.h"
#include "engine/panel_blocker.h"
#include "engine/social.h"
#include "json/safe_json.h"
#include "settings/lang.h"
#include "scene_base/ui.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace game {

namespace {

// Provides the game's own adverts: reads them from a resource, offers them in turn and shows each
// as an overlay that pauses the game. HouseAds must be initialised with a valid game id, and
// ready() then holds adverts back until a delay has passed and no other is open. show() passes one
// advert and the result callback to HouseAd::open, and the overlay runs its countdown until Skip,
// Close or a press on the picture ends it. Provider, inspectable value and open overlay share one
// Run, through which the overlay reports that it has closed and starts the next delay.
std::string text(eng::Engine& e, const std::string& key) { return Lang::Get(e, key).value_or(key); }

// Unscaled, because an open advert sets the time scale to 0: on scaled time its countdown would
// stand still and Close would not appear.
double now(const eng::Engine& e) { return e.time().unscaledTime; }

// Frame times add up to a whole second only within rounding.
constexpr double kTimeSlack = 1e-6;

}  // namespace

// A faulty entry costs only itself: its problem is noted and the others are kept. Unreadable JSON
// or a missing "Adverts" array gives an empty list with one problem.
std::vector<HouseAdvert> parseHouseAds(const std::string& json, std::vector<std::string>& problems) {
    std::vector<HouseAdvert> out;
    safejson::Read r = safejson::read(json);
    if (!r) {
        problems.push_back(r.error);
        return out;
    }
    const nlohmann::json& root = r.value;
    if (!root.is_object() || !root.contains("Adverts") || !root["Adverts"].is_array()) {
        problems.push_back("no \"Adverts\" array");
        return out;
    }
    std::size_t index = 0;
    for (const auto& entry : root["Adverts"]) {
        // Counts rejected entries too, so "advert 2" is the third entry of the array whatever came
        // before it.
        const std::string where = "advert " + std::to_string(index++);
        if (!entry.is_object()) {
            problems.push_back(where + " is not an object");
            continue;
        }
        HouseAdvert a;
        bool complete = true;
        // Pairs each required member with the field it fills. An empty text counts as missing, and
        // the first missing member ends the check, so an incomplete advert is reported once.
        for (auto [member, slot] : {std::pair{"Name", &a.name}, {"Title", &a.title}, {"Text", &a.text},
                                    {"Picture", &a.picture}, {"Scene", &a.scene}}) {
            auto it = entry.find(member);
            if (it == entry.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
                problems.push_back(where + " has no text \"" + member + "\"");
                complete = false;
                break;
            }
            *slot = it->get<std::string>();
        }
        if (!complete) continue;
        // Optional: left out or empty, the advert opens the same scene for everyone; a value of
        // another type rejects the advert.
        if (auto it = entry.find("SceneWithoutLogin"); it != entry.end()) {
            if (!it->is_string()) {
                problems.push_back(where + " has a \"SceneWithoutLogin\" that is not a text");
                continue;
            }
            a.sceneWithoutLogin = it->get<std::string>();
        }
        out.push_back(std::move(a));
    }
    return out;
}

// Exactly seven digits, compared as text: "0012345" passes, "12345" and "123456a" do not.
bool validGameId(const std::string& id) {
    if (id.size() != 7) return false;
    for (char c : id)
        if (c < '0' || c > '9') return false;
    return true;
}

// The run's state.

HouseAds::RunValue::RunValue(std::shared_ptr<Run> run)
    : eng::SharedValueBase("Advertisement.isInitialized"), run_(std::move(run)) {}

eng::Value HouseAds::RunValue::get() const { return eng::Value{run_->initialised}; }

bool HouseAds::RunValue::set(const eng::Value& v) {
    // Only forgetting is possible: initialising takes the service's own call.
    const bool* b = std::get_if<bool>(&v);
    if (!b || *b) return false;
    reset();
    return true;
}

// Assigns into the shared Run instead of replacing the pointer, so the provider and an open
// overlay see the reset as well.
void HouseAds::RunValue::reset() { *run_ = Run{}; }

// The provider.

HouseAds::HouseAds(eng::Engine& engine) : engine_(engine), run_(std::make_shared<Run>()), value_(run_) {}

bool HouseAds::supported() {
    auto* settings = engine_.services().settings;
    if (validGameId(settings ? settings->get("ads_game_id") : std::string())) return true;
    // The exchange returns the old flag and raises it, so repeated calls do not repeat the log
    // line.
    if (!std::exchange(run_->reportedUnsupported, true))
        engine_.log().write("House adverts are off: the setting ads_game_id is not a 7-digit number.");
    return false;
}

void HouseAds::initialise(const std::string& gameId, bool) {
    if (run_->initialised || !supported()) return;
    if (!validGameId(gameId)) {
        engine_.log().write("House adverts: a game id that is not a 7-digit number cannot initialise them.");
        return;
    }
    std::string error;
    std::vector<std::string> problems;
    if (auto json = engine_.services().resources->load(kResource, &error)) {
        run_->adverts = parseHouseAds(*json, problems);
        if (run_->adverts.empty() && problems.empty()) problems.push_back("no advert");
    } else {
        problems.push_back(error);
    }
    for (const std::string& p : problems) engine_.log().write(std::string("House adverts: ") + kResource + ": " + p);
    // Set even when the resource failed to load or held no advert: ready() then stays false
    // because the list is empty, and later calls do not read the file again.
    run_->initialised = true;
    run_->readyAt = now(engine_) + kReadyDelay;
}

bool HouseAds::ready(const std::string& placement) {
    if (placement != kDefaultPlacement && placement != kRewardedPlacement) return false;
    // The slack accepts a clock just short of the mark: with readyAt 12.0, a time of 11.9999995 is
    // ready.
    return run_->initialised && !run_->adverts.empty() && !run_->showing && now(engine_) + kTimeSlack >= run_->readyAt;
}

void HouseAds::show(const std::string& placement, ShowCallback done) {
    if (!ready(placement)) {
        if (done) done(ShowResult::Failed);
        return;
    }
    // Takes the adverts in turn: with three of them, next values 0, 1, 2, 3 pick adverts 0, 1, 2,
    // 0. The remainder needs a list that is not empty, which ready() has just ensured.
    const HouseAdvert advert = run_->adverts[run_->next++ % run_->adverts.size()];
    HouseAd::open(engine_, placement, advert, std::move(done), run_);
}

// The overlay, in canvas units (a 1080 x 1920 frame, origin at the centre).

HouseAd& HouseAd::open(eng::Engine& e, const std::string& placement, const HouseAdvert& advert, ShowCallback done,
                       std::shared_ptr<HouseAds::Run> run) {
    using shared::button;
    using shared::image;
    using shared::label;
    auto& root = e.create("HouseAd");
    root.add<eng::Canvas>().sortingOrder = kSortingOrder;
    // The overlay survives scene loads, so it must be removed by its own end().
    e.dontDestroyOnLoad(root);
    // Nothing under the advert takes a press; Escape skips or closes it when it can.
    auto& blocker = eng::PanelBlocker::build(e, root);
    image(e, "Shade", root, 0, 0, 1080, 1920, "Blocker").get<eng::Image>()->color = {0.05f, 0.03f, 0.1f, 0.82f};
    const bool rewarded = placement == HouseAds::kRewardedPlacement;
    auto& frame = image(e, "Frame", root, 0, 50, 980, 1580, "HouseAdFrame");
    label(e, "Title", root, 0, 725, 600, 120, "", 64);
    auto& picture = button(e, "Picture", root, 0, 290, 860, 700, advert.picture);
    picture.get<eng::Button>()->bind(root, kTypeName, "Picture");
    label(e, "Text", root, 0, -330, 880, 330, "", 46);
    image(e, "Dial", root, 400, 735, 120, 120, "HouseAdDial");
    label(e, "Countdown", root, 400, 735, 100, 100, "", 56).get<eng::Text>()->color = {1, 1, 1, 1};
    auto& skip = button(e, "Skip", root, -230, -620, 380, 150, "Button#bare");
    skip.get<eng::Button>()->bind(root, kTypeName, "Skip");
    label(e, "Text", skip, 0, 0, 340, 130, "", 60);
    // Alone on a paced advert, "Close" takes the middle.
    auto& close = button(e, "Close", root, rewarded ? 230 : 0, -620, 380, 150, "Button#bare");
    close.get<eng::Button>()->bind(root, kTypeName, "Close");
    label(e, "Text", close, 0, 0, 340, 130, "", 60);
    blocker.watch(frame, {}, nullptr);
    blocker.watch(skip, {}, &skip);
    blocker.watch(close, {}, &close);
    blocker.update();  // it takes presses from this frame on

    auto& ad = root.add<HouseAd>();
    ad.placement = placement;
    ad.advert = advert;
    ad.rewarded = rewarded;
    ad.closeAfter = ad.rewarded ? HouseAds::kRewardedCloseAfter : HouseAds::kPacedCloseAfter;
    ad.shownAt = now(e);
    ad.done = std::move(done);
    ad.run = std::move(run);
    ad.run->showing = true;
    ad.retranslate();
    skip.setActive(ad.rewarded);
    close.setActive(false);
    // Read before the pause; the other way round, 0 would be saved and the game would stay paused
    // after the advert.
    ad.previousTimeScale = e.time().timeScale;
    e.setTimeScale(0);
    // Run once now, so that the dial, the countdown and Close are right before the first frame's
    // own update.
    ad.update();
    return ad;
}

// Title and text of an advert are language keys too; one without a translation is shown as written
// in the resource.
void HouseAd::retranslate() {
    auto& root = gameObject();
    const std::pair<const char*, std::string> texts[] = {
        {"Title", advert.title}, {"Text", advert.text}, {"Skip/Text", "game.ads.skip"}, {"Close/Text", "game.ads.close"}};
    for (const auto& [path, key] : texts)
        if (auto* t = root.find(path) ? root.find(path)->get<eng::Text>() : nullptr) t->text = text(engine(), key);
}

double HouseAd::elapsed() const { return now(engine()) - shownAt; }

// Never negative. With closeAfter 5 and 4.9999995 seconds elapsed, the slack takes the result
// below 0 and it becomes 0, so Close does not wait for one more frame.
double HouseAd::left() const { return std::max(0.0, closeAfter - elapsed() - kTimeSlack); }

void HouseAd::update() {
    if (ended_) return;
    const double l = left();
    auto& root = gameObject();
    if (auto* close = root.find("Close")) close->setActive(l <= 0);
    for (const char* part : {"Countdown", "Dial"})
        if (auto* o = root.find(part)) o->setActive(l > 0);
    // Rounded up: 4.2 seconds show "5" and 0.3 show "1", so the dial does not read 0 while Close
    // is still hidden.
    if (auto* countdown = root.find("Countdown"); countdown && l > 0)
        countdown->get<eng::Text>()->text = std::to_string(static_cast<int>(std::ceil(l)));
}

void HouseAd::end(ShowResult result) {
    // Only the first end counts; a second press, or onDestroy after it, changes nothing more.
    if (std::exchange(ended_, true)) return;
    engine().setTimeScale(previousTimeScale);
    if (run) {
        // While this flag stands, ready() refuses every placement.
        run->showing = false;
        run->readyAt = now(engine()) + HouseAds::kReadyDelay;
    }
    engine().destroy(gameObject());
    // Told last, when the time scale is back and the run is free again. The callback is moved out
    // of the member first, so it cannot be told twice.
    if (ShowCallback told = std::exchange(done, {})) told(result);
}

void HouseAd::Picture() {
    if (ended_) return;
    auto* social = engine().services().social;
    const bool loggedIn = social && social->loggedIn();
    // The advert's own scene is used when the player is logged in or no other scene is given.
    // Without a social service the player counts as logged out.
    const std::string scene = advert.sceneWithoutLogin.empty() || loggedIn ? advert.scene : advert.sceneWithoutLogin;
    // Leaving through the picture before the countdown is over counts as skipped. The advert ends
    // before the scene loads, so the new scene does not start paused.
    end(left() <= 0 ? ShowResult::Finished : ShowResult::Skipped);
    if (engine().hasScene(scene)) engine().loadScene(scene);
    else engine().log().write("House adverts: no scene \"" + scene + "\" to open.");
}

void HouseAd::Skip() {
    // Checked here as well as by hiding the button, since the inspector can call the operation
    // directly.
    if (rewarded) end(ShowResult::Skipped);
}

void HouseAd::Close() {
    if (left() <= 0) end(ShowResult::Finished);
}

void HouseAd::onDestroy() {
    // Removed without an end (a new run of the app): the game must not stay paused, and
    // nobody is told.
    if (ended_) return;
    ended_ = true;
    engine().setTimeScale(previousTimeScale);
    if (run) {
        run->showing = false;
        run->readyAt = now(engine()) + HouseAds::kReadyDelay;
    }
}

void HouseAd::inspect(eng::Inspector& in) {
    in.readOnly("placement", [this] { return eng::Value{placement}; });
    in.readOnly("advert", [this] { return eng::Value{advert.name}; });
    in.readOnly("scene", [this] { return eng::Value{advert.scene}; });
    in.readOnly("rewarded", [this] { return eng::Value{rewarded}; });
    in.readOnly("elapsed", [this] { return eng::Value{elapsed()}; });
    in.op("Picture", [this] { Picture(); });
    in.op("Skip", [this] { Skip(); });
    in.op("Close", [this] { Close(); });
}

}  // namespace game
