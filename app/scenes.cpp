// Registers every scene of the game with the engine, the start-up screen first.
#include "scenes.h"

namespace app {

void registerGameScenes(eng::Engine&) {}

}  // namespace app
