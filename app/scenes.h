// The scenes of the game's build, in build order.
#pragma once

namespace eng {
class Engine;
}

namespace app {

void registerGameScenes(eng::Engine& engine);

}  // namespace app
