// Registers every scene of the game with the engine, the start-up screen first.
#include "scenes.h"

#include "app/game_scene.h"
#include "daily/daily_scene.h"
#include "daily/daily_sync.h"
#include "editor/editor_scenes.h"
#include "editor/sharing_screens.h"
#include "engine/engine.h"
#include "screens/menu_scenes.h"
#include "settings/unsaved_notice.h"
#include "social/friends_list.h"
#include "social/social_scenes.h"
#include "store/store_scene.h"
#include "story/story_scenes.h"
#include "twoplayer/twoplayer_scenes.h"

namespace app {

// Ties each scene name to the function that fills the scene; the builders are handed over here,
// not run. Both the window program and the simulator's boot command start with the front of the
// engine's scene list, which is why Load_Main_Menu is registered before the others. Where a scene
// takes several builders, its own comes first, and the store, social or daily additions follow on
// the same engine.
void registerGameScenes(eng::Engine& engine) {
    social::connectSyncNotices();
    engine.registerScene("Load_Main_Menu", [](eng::Engine& e) {
        game::buildStartUp(e);
        social::addSyncObject(e);
        // Daily wins won offline are posted at the game's next start.
        game::addDailySync(e);
    });
    engine.registerScene("MainMenu", [](eng::Engine& e) {
        game::buildMainMenu(e);
        social::addSocialPanel(e);
    });
    engine.registerScene("Game", [](eng::Engine& e) {
        game::buildGameScene(e);
        game::buildGameStore(e);
        social::addShareButton(e);
    });
    engine.registerScene("quartiers", [](eng::Engine& e) {
        game::buildChapterMap(e);
        game::buildMapStore(e);
        // The map's adverts open the friends list.
        social::friendsReturnTo("quartiers");
    });
    engine.registerScene("LevelSelection", [](eng::Engine& e) {
        game::buildLevelSelection(e);
        social::addConnectionPanel(e);
    });
    // A builder that needs nothing added is passed as it is, without a lambda around it.
    engine.registerScene("Interstitielle", game::buildInterstitielle);
    engine.registerScene("LevelEditor", game::buildLevelEditor);
    engine.registerScene("EditorGame", game::buildEditorGame);
    engine.registerScene("Bibliotheque", [](eng::Engine& e) {
        game::buildBibliotheque(e);
        game::buildLibraryStore(e);
    });
    engine.registerScene("SaveLevel", game::buildSaveLevel);
    // friendsReturnTo is called when the scene is built, here as in quartiers, so the later of the
    // two to be built has set the return scene.
    engine.registerScene("MultiMain", [](eng::Engine& e) {
        game::buildMultiMain(e);
        social::friendsReturnTo("MultiMain");
    });
    engine.registerScene("MultiLocalMenu", game::buildMultiLocalMenu);
    engine.registerScene("Local_Game", game::buildLocalGame);
    engine.registerScene("FBPlayers", social::buildFBPlayers);
    engine.registerScene("Daily", game::buildDailyScene);
    engine.onStoresNotDurable(game::showUnsavedNotice);
}

}  // namespace app
