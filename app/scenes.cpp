// Registers every scene of the game with the engine, the start-up screen first.
#include "scenes.h"

#include "core/game_scene.h"
#include "editor/editor_scenes.h"
#include "engine/engine.h"
#include "screens/menu_scenes.h"
#include "story/story_scenes.h"
#include "twoplayer/twoplayer_scenes.h"

namespace app {

void registerGameScenes(eng::Engine& engine) {
    engine.registerScene("Load_Main_Menu", game::buildStartUp);
    engine.registerScene("MainMenu", game::buildMainMenu);
    engine.registerScene("Game", game::buildGameScene);
    engine.registerScene("quartiers", game::buildChapterMap);
    engine.registerScene("LevelSelection", game::buildLevelSelection);
    engine.registerScene("Interstitielle", game::buildInterstitielle);
    engine.registerScene("LevelEditor", game::buildLevelEditor);
    engine.registerScene("EditorGame", game::buildEditorGame);
    engine.registerScene("MultiMain", game::buildMultiMain);
    engine.registerScene("MultiLocalMenu", game::buildMultiLocalMenu);
    engine.registerScene("Local_Game", game::buildLocalGame);
}

}  // namespace app
