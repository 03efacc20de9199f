// Registers every scene of the game with the engine, the start-up screen first.
#include "scenes.h"

#include "core/game_scene.h"
#include "engine/engine.h"
#include "story/story_scenes.h"

namespace app {

void registerGameScenes(eng::Engine& engine) {
    engine.registerScene("Game", game::buildGameScene);
    engine.registerScene("quartiers", game::buildChapterMap);
    engine.registerScene("LevelSelection", game::buildLevelSelection);
    engine.registerScene("Interstitielle", game::buildInterstitielle);
}

}  // namespace app
