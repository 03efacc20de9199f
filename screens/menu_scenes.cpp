// Builds the start-up screen and the main menu, in canvas units (a 1080 x 1920 frame,
// origin at the centre).
#include "menu_scenes.h"

#include "save/secure_prefs_init.h"
#include "screens/main_menu.h"
#include "music/music_button.h"
#include "music/music_dont_destroy.h"
#include "scene_base/ui.h"

namespace game {

void buildStartUp(eng::Engine& e) {
    // The first scene of a run opens the encrypted store for every screen after it.
    e.create("SecurePrefs").add<SecurePrefsInit>();
    shared::mainCamera(e);
    auto& canvas = e.create("Canvas");
    canvas.add<eng::Canvas>();
    shared::image(e, "Background", canvas, 0, 0, 1080, 1920, "MenuBackground");
    shared::image(e, "Logo", canvas, 0, 150, 900, 500, "Logo").add<eng::Animator>();
    e.create("Load_Main_Menu").add<Load_Main_Menu>();
}

void buildMainMenu(eng::Engine& e) {
    e.create("SecurePrefs").add<SecurePrefsInit>();
    auto& camera = shared::mainCamera(e);
    camera.add<Get_Main_Camera>();
    auto& canvas = e.create("Canvas");
    canvas.add<eng::Canvas>();
    canvas.add<Get_Canvas_Quit>();
    shared::image(e, "Background", canvas, 0, 0, 1080, 1920, "MenuBackground");
    shared::image(e, "Logo", canvas, 0, 420, 900, 500, "Logo").add<eng::Animator>();

    auto& menu = e.create("MainMenuScript");
    auto& script = menu.add<MainMenuScript>();
    auto& play = shared::button(e, "PlayButton", canvas, 0, -250, 520, 240, "ButtonPlay");
    play.get<eng::Button>()->bind(menu, "MainMenuScript", "Return");
    script.PlayButton = &play;
    auto& quitter = e.create("Quit_App");
    quitter.add<Quit_App>();
    auto& quit = shared::button(e, "QuitButton", canvas, 0, -560, 360, 160, "ButtonQuitApp");
    quit.get<eng::Button>()->bind(quitter, "Quit_App", "Quit");

    // Splashes where the player taps: two of each colour, reused.
    auto& pool = e.create("ObjectPooler");
    auto& pooler = pool.add<ObjectPooler>();
    pool.add<eng::AudioSource>();
    struct Blob {
        eng::GameObject** field;
        const char* sprite;
        const char* tag;
    } blobs[] = {{&pooler.BlobBleu, "BlobBleu", "BBleu"},   {&pooler.BlobRouge, "BlobRouge", "BRed"},
                 {&pooler.BlobVert, "BlobVert", "BVert"},   {&pooler.BlobBlanc, "BlobBlanc", "BWhite"},
                 {&pooler.BlobJaune, "BlobJaune", "BYellow"}};
    for (auto& b : blobs) {
        auto& tmpl = shared::worldSprite(e, b.sprite, b.sprite, true);
        tmpl.setTag(b.tag);
        *b.field = &tmpl;
    }
    e.create("PoolObject").add<PoolObject>();

    // The run's one music player: it starts when this menu says it has loaded, and a
    // copy arriving with a later visit removes itself.
    auto& music = e.create("MenuMusic");
    music.add<eng::AudioSource>().loop = true;
    music.add<Music_Dont_Destroy>();
    auto& sound = shared::button(e, "ButtonSound", canvas, 430, 840, 150, 150, "Sound_Not_Mute");
    sound.add<MusicButton>();
    sound.get<eng::Button>()->bind(sound, "MusicButton", "MuteSoundGame");
}

}  // namespace game
