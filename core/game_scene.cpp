// Builds the "Game" scene. World units are the camera's (8 units above and below the
// centre); UI is laid out in canvas units (a 1080 x 1920 frame, origin at the centre).
#include "game_scene.h"

#include "core/game_grid.h"
#include "core/palette_buttons.h"
#include "core/sprites.h"
#include "engine/engine.h"
#include "engine/panel_blocker.h"
#include "save/secure_prefs_init.h"
#include "screens/buttons.h"
#include "screens/dont_destroy.h"
#include "settings/game_trad.h"
#include "settings/music_button.h"
#include "settings/music_level.h"
#include "settings/labels.h"
#include "shared/ui.h"
#include "story/help_renaud_ingame.h"

namespace game {

using shared::button;
using shared::image;
using shared::label;
using shared::uiObject;
using shared::worldSprite;

namespace {

// A panel button whose own Buttons component serves its press.
eng::GameObject& panelButton(eng::Engine& e, const std::string& name, eng::GameObject& parent, float x, float y,
                             float w, float h, const std::string& sprite, const char* operation) {
    auto& o = button(e, name, parent, x, y, w, h, sprite);
    o.add<Buttons>();
    o.get<eng::Button>()->bind(o, "Buttons", operation);
    return o;
}

}  // namespace

void buildGameScene(eng::Engine& e) {
    // First, so that the encrypted store is open before the grid reads its chapter.
    e.create("SecurePrefs").add<SecurePrefsInit>();

    shared::mainCamera(e);

    auto& background = worldSprite(e, "Background", "Background", false);
    background.localPosition = {0, 0, 5};
    background.localScale = {9.2f, 16.4f, 1};
    auto& cubeBackground = worldSprite(e, "CubeBackground", "CubeBackground", false);
    cubeBackground.localPosition = {0, 0.9f, 1};
    cubeBackground.localScale = {6.5f, 6.5f, 1};

    auto& gridObject = e.create("Grid");
    gridObject.localPosition = {0, 0, -0.1f};
    gridObject.add<eng::AudioSource>();
    auto& grid = gridObject.add<GameGrid>();
    grid.Background = &background;
    grid.CubeBackground = &cubeBackground;

    // Cell templates by code, each with its tag, sprite, collider and animator.
    for (int code = 0; code <= 14; ++code) {
        auto kind = rules::kindFromCode(code);
        if (!kind) continue;
        auto& cell = worldSprite(e, "Cube" + std::to_string(code), cellSprite(*kind), true);
        cell.setTag(std::string(rules::tag(*kind)));
        cell.localScale = {0.94f, 0.94f, 1};
        cell.add<eng::Collider2D>().size = {1 / 0.94f, 1 / 0.94f};
        grid.CubesGen[static_cast<std::size_t>(code)] = &cell;
    }
    grid.ExplodeAnim = &worldSprite(e, "ExplodeAnim", "ExplodeAnim", true);
    grid.ExplodeCitrouille = &worldSprite(e, "ExplodeCitrouille", "ExplodeCitrouille", true);
    grid.CrunchAnim = &worldSprite(e, "TwisterAnim", "TwisterAnim", true);
    grid.IceAnim = &worldSprite(e, "IceAnim", "IceAnim", true);
    grid.RealCrunchAnim = &worldSprite(e, "RealCrunchAnim", "RealCrunchAnim", true);
    const char* blobs[] = {"BlobBleu", "BlobRouge", "BlobJaune", "BlobVert", "BlobBlanc"};
    for (int i = 0; i < 5; ++i) grid.BlobAnims[static_cast<std::size_t>(i)] = &worldSprite(e, blobs[i], blobs[i], true);

    // The game's UI canvas.
    auto& canvasObject = e.create("Canvas");
    canvasObject.add<eng::Canvas>().sortingOrder = 0;

    auto& counter = image(e, "NbreCoups", canvasObject, 0, 640, 210, 210, "Un");
    counter.add<eng::Animator>();
    grid.NbreCoups = &counter;
    auto& stars = e.createTemplate("WinStarsWhite");
    stars.size = {420, 420};
    stars.add<eng::Image>().sprite = "WinStars";
    stars.add<eng::Animator>();
    grid.WinStarsWhite = &stars;

    auto& restart = button(e, "ButtonRestart", canvasObject, 300, 840, 150, 150, "ButtonRestart");
    restart.get<eng::Button>()->bind(gridObject, "GameGrid", "Recommencer");
    auto& hint = button(e, "ButtonHint", canvasObject, 450, 840, 150, 150, "ButtonHint");
    hint.setTag("Indice");
    hint.get<eng::Button>()->bind(gridObject, "GameGrid", "Show_Solution");
    // Beside the button rather than on it: a button with a text child drops its icon.
    auto& owned = label(e, "Owned_Steps", canvasObject, 515, 770, 80, 70, "", 46);
    owned.get<eng::Text>()->color = {1, 1, 1, 1};
    grid.Owned_Steps = &owned;
    auto& quit = panelButton(e, "ButtonQuit", canvasObject, -440, 840, 150, 150, "ButtonQuit", "Return");
    quit.setTag("QuitButton");
    auto& sound = button(e, "ButtonSound", canvasObject, -290, 840, 150, 150, "Sound_Not_Mute");
    sound.add<MusicButton>();
    sound.get<eng::Button>()->bind(sound, "MusicButton", "MuteSoundGame");

    // The palette: five buttons, each with its splash and frost children.
    auto& paletteObject = uiObject(e, "Palette", canvasObject, 0, -640, 1000, 220);
    paletteObject.add<eng::AudioSource>();
    auto& palette = paletteObject.add<PaletteButtons>();
    auto& current = image(e, "CurrentPalette", canvasObject, 0, -400, 130, 130, "");
    palette.CurrentPalette = &current;
    struct Entry {
        rules::Colour colour;
        const char* op;
        const char* splash;
        int gelCode;
    } entries[] = {
        {rules::Colour::Blue, "Bleu", "BlueEffect", 1},    {rules::Colour::Red, "Rouge", "RougeEffect", 2},
        {rules::Colour::Yellow, "jaune", "YellowEffect", 0}, {rules::Colour::Green, "Vert", "VertEffect", 3},
        {rules::Colour::White, "Blanc", "WhiteEffect", 4},
    };
    float x = -400;
    for (const auto& en : entries) {
        auto& b = button(e, paletteButton(en.colour), paletteObject, x, 0, 180, 180, paletteSprite(en.colour));
        b.get<eng::Button>()->bind(paletteObject, "PaletteButtons", en.op);
        image(e, en.splash, b, 0, 0, 260, 260, "Splash").add<eng::Animator>();
        image(e, "IceAnim2", b, 0, 0, 200, 200, "IceAnim2").add<eng::Animator>();
        auto& gel = image(e, "Gel", b, 0, 0, 190, 190, "Gel");
        gel.setActive(false);
        grid.Gel[static_cast<std::size_t>(en.gelCode)] = &gel;
        x += 200;
    }

    // The pointing hand travels in world units between the palette and the grid: it
    // starts from the hint button.
    auto& handCanvas = e.create("Canvas_Astuce");
    auto& handLayer = handCanvas.add<eng::Canvas>();
    handLayer.sortingOrder = 3;
    handLayer.worldUnits = true;
    auto& hand = image(e, "Main_Astuce", handCanvas, 3.75f, 7.0f, 1.4f, 1.4f, "Hand");
    hand.setActive(false);
    grid.Main_Astuce = &hand;

    // The level-3 tutor, in world units over the grid: the veil covers the game's
    // controls while Renaud speaks.
    auto& helpCanvas = e.create("Canvas_Help");
    auto& helpLayer = helpCanvas.add<eng::Canvas>();
    helpLayer.sortingOrder = 5;
    helpLayer.worldUnits = true;
    auto& help = uiObject(e, "Help", helpCanvas, 0, 0, 0, 0);
    help.setActive(false);
    auto& tutor = help.add<Help_Renaud_InGame>();
    auto& veil = image(e, "Voile_Bleu", help, 0, 0, 9.4f, 16.6f, "VoileBleu");
    veil.add<eng::Animator>();
    veil.add<eng::ScreenCover>();
    veil.setActive(false);
    tutor.Voile_Bleu = &veil;
    auto& renaud = image(e, "Personnage", help, 2.4f, -3.4f, 4.0f, 6.0f, "Renaud");
    renaud.add<eng::Animator>();
    renaud.setActive(false);
    tutor.Personnage = &renaud;
    auto& banner = image(e, "Bandeau", help, 0, 5.6f, 8.6f, 3.4f, "BandeauBleu");
    banner.add<eng::Animator>();
    banner.setActive(false);
    tutor.Bandeau = &banner;
    auto& bannerText = label(e, "Text_Bandeau", banner, 0, 0, 7.6f / 0.14f, 2.8f / 0.14f, "", 49);
    bannerText.localScale = {0.14f, 0.14f, 1};
    bannerText.get<eng::Text>()->color = {0.16f, 0.12f, 0.26f, 1};
    tutor.Text_Bandeau = &bannerText;
    auto& tapHint = image(e, "Main", help, 3.2f, 3.6f, 1.2f, 1.2f, "Hand");
    tapHint.setActive(false);
    tutor.Main = &tapHint;
    grid.Canvas_Help = &helpCanvas;
    grid.Help = &help;

    // The level music: it plays on through retries and restarts, and goes when the
    // player leaves the puzzle.
    auto& music = e.create("LevelMusic");
    music.add<eng::AudioSource>();
    music.add<Music_Level>();

    // The overlay of the three panels, which slide in over the grid. It carries the
    // level-flow controller: the overlay survives the scene changes the panels ask for,
    // so each panel closes over the next screen, and a later "Game" drops its own copy.
    auto& quitCanvas = e.create("CanvasQuit");
    quitCanvas.add<eng::Canvas>().sortingOrder = 10;
    quitCanvas.add<DontDestroy>();
    auto& texts = quitCanvas.add<Game_trad>();
    // One panel at a time: under whichever is open, the screen dims and takes no press.
    auto& blocker = eng::PanelBlocker::build(e, quitCanvas);
    auto& quitPanel = image(e, "Image", quitCanvas, 0, 0, 900, 700, "Panel");
    quitPanel.add<eng::Animator>();
    texts.Quit = &label(e, "Text", quitPanel, 0, 120, 800, 300, "", Game_trad::kQuitFontSize);
    auto& confirm = panelButton(e, "Confirm", quitPanel, -200, -220, 320, 150, "Button", "ValidQuit");
    texts.Yes = &label(e, "Text", confirm, 0, 0, 300, 130, "", 70);
    // Yes and No are told apart by colour as well as by their words: green and red.
    auto& cancel = panelButton(e, "Cancel", quitPanel, 200, -220, 320, 150, "ButtonQuit", "CancelQuit");
    texts.No = &label(e, "Text", cancel, 0, 0, 300, 130, "", 70);
    auto& over = image(e, "GameOver", quitCanvas, 0, 0, 900, 800, "Panel");
    over.add<eng::Animator>();
    texts.Defeat = &label(e, "Text", over, 0, 180, 800, 200, "", 70);
    auto& retry = panelButton(e, "ButtonRetry", over, 100, -240, 360, 160, "ButtonRetry", "RetryLvl");
    texts.Retry = &label(e, "Text", retry, 0, 0, 340, 140, "", 70);
    panelButton(e, "ButtonQuitGO", over, -240, -240, 160, 160, "ButtonQuit", "ValidQuitGO");
    auto& win = image(e, "GameWin", quitCanvas, 0, 0, 900, 900, "Panel");
    win.add<eng::Animator>();
    label(e, "Text", win, 0, 220, 800, 200, "", 90).add<KeyLabel>("game.win.title");
    auto& bot = uiObject(e, "Bot", win, 0, -280, 900, 200);
    // Back to the level selection, where the unlock and the milestone dialogues play.
    auto& next = panelButton(e, "ButtonNextLvl", bot, 180, 0, 300, 160, "ButtonNext", "NextLvl");
    texts.Next = &label(e, "Text", next, 0, 0, 280, 140, "", 70);
    button(e, "ButtonShare", bot, -180, 0, 300, 160, "ButtonShare");
    // Escape cancels the quit question, leaves a lost level and goes on from a won one.
    blocker.watch(quitPanel, {"QuitScreen"}, &cancel);
    blocker.watch(over, {"NewLooseAnim"}, over.find("ButtonQuitGO"));
    blocker.watch(win, {"NewWinAnim"}, &next);
}

}  // namespace game
