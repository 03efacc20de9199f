// The content of the scene "Game": camera, backdrop, the grid and its templates, the
// palette, the move counter, the buttons and the quit, defeat and win panels.
#pragma once

namespace eng {
class Engine;
}

namespace game {

void buildGameScene(eng::Engine& engine);

}  // namespace game
