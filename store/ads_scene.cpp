// The map's adverts controls.
#include "store/ads_scene.h"

#include "engine/engine.h"
#include "settings/labels.h"
#include "scene_base/ui.h"
#include "store/ads.h"

namespace game {

void buildShopAdverts(eng::Engine& e, eng::GameObject& canvas, eng::GameObject& shop) {
    canvas.add<Ads>();
    // The shop's free row, between its last offer and its way out (canvas units, from
    // the shop's centre).
    constexpr float kRow = -275;
    struct Control {
        const char* name;
        const char* operation;
        const char* key;
        float x;
    } controls[] = {
        {"Pub", "ShowComplexeAd", "game.ads.pub", -205},
        {"PubPaced", "AdsPacedButton", "game.ads.pubpaced", 205},
    };
    for (const auto& c : controls) {
        auto& b = shared::button(e, c.name, shop, c.x, kRow, 390, 150, "Button#bare");
        b.get<eng::Button>()->bind(canvas, Ads::kTypeName, c.operation);
        shared::label(e, "Text", b, 0, 0, 350, 130, "", 48).add<KeyLabel>(c.key);
    }
}

}  // namespace game
