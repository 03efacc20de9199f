// The adverts on the chapter map: the adverts component on the map's store canvas and
// its two controls in the local shop, "Pub" (the rewarded video) and "PubPaced" (the
// paced advert), side by side in the row the shop keeps free under its offers.
#pragma once

namespace eng {
class Engine;
class GameObject;
}  // namespace eng

namespace game {

// While the map's store canvas is built: before the shop's confirmation screen, which
// must lie over the controls.
void buildShopAdverts(eng::Engine& e, eng::GameObject& canvas, eng::GameObject& shop);

}  // namespace game
