// The store's content on the "Game" scene: the store opener's canvas with the hint
// confirmation panel and the local shop.
#pragma once

namespace eng {
class Engine;
}

namespace game {

void buildGameStore(eng::Engine& e);

}  // namespace game
