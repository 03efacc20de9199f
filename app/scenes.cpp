// Registers every scene of the game with the engine, the start-up screen first.
#include "scenes.h"

#include "core/game_scene.h"
#include "engine/engine.h"
#include "screens/menu_scenes.h"
#include "settings/unsaved_notice.h"
#include "story/story_scenes.h"

namespace app {

void registerGameScenes(eng::Engine& engine) {
    engine.registerScene("Load_Main_Menu", game::buildStartUp);
    engine.registerScene("MainMenu", game::buildMainMenu);
    engine.registerScene("Game", game::buildGameScene);
    engine.registerScene("quartiers", game::buildChapterMap);
    engine.registerScene("LevelSelection", game::buildLevelSelection);
    engine.registerScene("Interstitielle", game::buildInterstitielle);
    engine.onStoresNotDurable(game::showUnsavedNotice);
}

}  // namespace app
