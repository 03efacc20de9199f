// Builds the "Game" scene. World units are the camera's (8 units above and below the
// centre); UI is laid out in canvas units (a 1080 x 1920 frame, origin at the centre).
#include "game_scene.h"

#include "core/game_grid.h"
#include "core/palette_buttons.h"
#include "core/scene_kit.h"
#include "engine/engine.h"
#include "engine/panel_blocker.h"
#include "save/secure_prefs_init.h"
#include "screens/buttons.h"
#include "screens/level_flow.h"
#include "settings/game_trad.h"
#include "music/music_level.h"
#include "settings/labels.h"
#include "scene_base/ui.h"
#include "story/help_renaud_ingame.h"

namespace game {

using shared::button;
using shared::image;
using shared::label;
using shared::uiObject;

void buildGameScene(eng::Engine& e) {
    // First, so that the encrypted store is open before the grid reads its chapter.
    e.create("SecurePrefs").add<SecurePrefsInit>();

    shared::gridCamera(e);

    // Every cell kind and every special's effect.
    auto& grid = kit::puzzleGrid<GameGrid>(e, 14, true, true);
    auto& gridObject = grid.gameObject();

    // The game's UI canvas.
    auto& canvasObject = kit::canvas(e, "Canvas", 0);
    grid.NbreCoups = &kit::moveCounter(e, canvasObject);
    auto& stars = e.createTemplate("WinStarsWhite");
    stars.size = {420, 420};
    stars.add<eng::Image>().sprite = "WinStars";
    stars.add<eng::Animator>();
    grid.WinStarsWhite = &stars;

    kit::pressButton(e, "ButtonRestart", canvasObject, 300, 840, 150, 150, "ButtonRestart",
                     {&gridObject, "GameGrid", "Recommencer"});
    auto& hintButton = kit::pressButton(e, "ButtonHint", canvasObject, 450, 840, 150, 150, "ButtonHint",
                                        {&gridObject, "GameGrid", "Show_Solution"});
    hintButton.setTag("Indice");
    // Greyed while the level offers no hint.
    hintButton.add<eng::Feedback>();
    // Beside the button rather than on it: a button with a text child drops its icon.
    auto& owned = label(e, "Owned_Steps", canvasObject, 515, 770, 80, 70, "", 46);
    owned.get<eng::Text>()->color = {1, 1, 1, 1};
    grid.Owned_Steps = &owned;
    kit::quitButton(e, canvasObject);
    kit::soundButton(e, canvasObject, -290, 840);

    kit::palette<PaletteButtons>(e, canvasObject, grid.Gel, 0);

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
    auto& quitCanvas = kit::overlay(e);
    quitCanvas.add<DontDestroy>();
    auto& texts = quitCanvas.add<Game_trad>();
    // One panel at a time: under whichever is open, the screen dims and takes no press.
    auto& blocker = eng::PanelBlocker::build(e, quitCanvas);
    const auto quitPanel = kit::quitPanel(e, quitCanvas, nullptr, "ValidQuit");
    texts.Quit = &quitPanel.question;
    texts.Yes = &quitPanel.yes;
    texts.No = &quitPanel.no;
    const auto over = kit::defeatPanel(e, quitCanvas, "GameOver",
                                       {"ButtonRetry", kit::flow("RetryLvl"), "ButtonQuitGO", "ButtonQuit",
                                        kit::flow("ValidQuitGO")});
    texts.Defeat = &over.message;
    texts.Retry = &over.retryText;
    auto& win = kit::panel(e, "GameWin", quitCanvas, 0, 0, 900, 900);
    label(e, "Text", win, 0, 220, 800, 200, "", 90).add<KeyLabel>("game.win.title");
    auto& bot = uiObject(e, "Bot", win, 0, -280, 900, 200);
    // Back to the level selection, where the unlock and the milestone dialogues play.
    auto& next = kit::pressButton(e, "ButtonNextLvl", bot, 180, 0, 300, 160, "ButtonNext", kit::flow("NextLvl"));
    texts.Next = &kit::caption(e, next, 280, 140, 70);
    button(e, "ButtonShare", bot, -180, 0, 300, 160, "ButtonShare");
    // Escape cancels the quit question, leaves a lost level and goes on from a won one.
    blocker.watch(quitPanel.panel, {"QuitScreen"}, &quitPanel.cancel);
    blocker.watch(over.panel, {"NewLooseAnim"}, &over.leave);
    blocker.watch(win, {"NewWinAnim"}, &next);
}

}  // namespace game
