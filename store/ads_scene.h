// The adverts on the chapter map: the adverts component on the map's store canvas and
// its two controls in the local shop, "Pub" (the rewarded video) and "PubPaced" (the
// paced advert), side by side in the row the shop keeps free under its offers.
#pragma once

namespace eng {
class Engine;
}

namespace game {

// After the map's store canvas is built; logs and adds nothing when it is missing.
void buildMapAdverts(eng::Engine& e);

}  // namespace game
