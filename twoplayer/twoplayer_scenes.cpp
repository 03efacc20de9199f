// Builds the two-player scenes, laid out in canvas units (a 1080 x 1920 frame, origin at
// the centre); the grid is in world units like the story's.
#include "twoplayer_scenes.h"

#include "core/scene_kit.h"
#include "engine/engine.h"
#include "engine/panel_blocker.h"
#include "settings/labels.h"
#include "settings/lang.h"
#include "scene_base/ui.h"
#include "twoplayer/computer_player.h"
#include "twoplayer/launch_game_local.h"
#include "twoplayer/local_grid.h"
#include "twoplayer/multi_buttons.h"
#include "twoplayer/palettes_multi_local.h"

namespace game {

using multiplayer::Buttons;
using shared::button;
using shared::image;
using shared::label;
using shared::uiObject;

namespace {

// Each player's ink, for their name and their score: deep enough to read at 4.5:1 on
// the pale backdrop and panels.
constexpr eng::Color kPlayerOneInk{0.58f, 0.16f, 0.f, 1};
constexpr eng::Color kPlayerTwoInk{0.33f, 0.16f, 0.68f, 1};
// The screens' own ink, on their pale backdrop, panels and banners.
constexpr eng::Color kInk{0.25f, 0.15f, 0.35f, 1};
// Captions on the brighter buttons (peek, the computer choice), near black.
constexpr eng::Color kButtonInk{0.08f, 0.06f, 0.12f, 1};
// A refusal's line on the menus' backdrop.
constexpr eng::Color kMissingInk{0.62f, 0.06f, 0.16f, 1};

// A button bound to the scene's one two-player Buttons component, with a caption.
eng::GameObject& menuButton(eng::Engine& e, const std::string& name, eng::GameObject& parent, float x, float y,
                            float w, float h, const std::string& sprite, eng::GameObject& buttons,
                            const char* operation, const char* captionKey, int fontSize) {
    auto& o = kit::pressButton(e, name, parent, x, y, w, h, sprite, {&buttons, "Buttons", operation});
    if (captionKey) kit::caption(e, o, w - 40, h - 30, fontSize, captionKey);
    return o;
}

eng::GameObject& caption(eng::Engine& e, eng::GameObject& parent, float x, float y, float w, float h,
                         const char* key, int fontSize, eng::Color colour = kInk) {
    auto& o = label(e, "Caption", parent, x, y, w, h, "", fontSize);
    o.get<eng::Text>()->color = colour;
    o.add<KeyLabel>(key);
    return o;
}

eng::GameObject& nameField(eng::Engine& e, const std::string& name, eng::GameObject& parent, float y,
                           const std::string& frame) {
    auto& field = image(e, name, parent, 0, y, 820, 150, frame);
    field.add<eng::Feedback>();  // shakes when Play finds it empty
    auto& input = field.add<eng::TextInput>();
    input.characterLimit = 24;
    input.fontSize = 64;
    return field;
}

// A menu screen's camera and canvas, its backdrop and its title at `titleY`.
eng::GameObject& menuCanvas(eng::Engine& e, float titleY, float titleH, const char* titleKey, int fontSize) {
    shared::mainCamera(e);
    auto& canvas = kit::canvas(e, "Canvas", 0);
    image(e, "Background", canvas, 0, 0, 1080, 1920, "MultiBackground");
    caption(e, canvas, 0, titleY, 980, titleH, titleKey, fontSize);
    return canvas;
}

}  // namespace

void buildMultiMain(eng::Engine& e) {
    auto& canvas = menuCanvas(e, 640, 200, "game.multi.title", 110);
    auto& buttons = e.create("Buttons");
    buttons.add<Buttons>();
    menuButton(e, "LocalButton", canvas, 0, 120, 700, 260, "ButtonLocal", buttons, "LocalButton", "game.multi.local", 76);
    menuButton(e, "Defier_Button", canvas, 0, -220, 700, 260, "ButtonDefier", buttons, "Defier_Button",
               "game.multi.challenge", 76);
    // Tagged as the screen's way back: Escape presses it.
    menuButton(e, "QuitMultiMain", canvas, -430, 850, 150, 150, "ButtonBack", buttons, "QuitMultiMain", nullptr, 0)
        .setTag("QuitButton");
}

void buildMultiLocalMenu(eng::Engine& e) {
    auto& canvas = menuCanvas(e, 720, 160, "game.multi.names", 84);

    auto& launchObject = e.create("LaunchGameLocal");
    auto& launch = launchObject.add<multiplayer::LaunchGameLocal>();
    auto& panel = uiObject(e, "Panel", canvas, 0, 120, 1000, 900);
    caption(e, panel, 0, 300, 820, 90, "game.multi.player1", 58, kPlayerOneInk);
    auto& one = nameField(e, "Player1", panel, 190, "NameFieldPlayer1");
    caption(e, panel, 0, 20, 820, 90, "game.multi.player2", 58, kPlayerTwoInk);
    auto& two = nameField(e, "Player2", panel, -90, "NameFieldPlayer2");
    launch.Player1 = &one;
    launch.Player2 = &two;
    one.get<eng::TextInput>()->placeholder = "…";
    two.get<eng::TextInput>()->placeholder = "…";
    auto& vs = kit::pressButton(e, "VsComputer", panel, 0, -280, 620, 140, "ButtonComputer",
                                {&launchObject, "LaunchGameLocal", "VsComputer"});
    launch.ComputerLabel = &kit::caption(e, vs, 560, 110, 52);
    launch.ComputerLabel->get<eng::Text>()->color = kButtonInk;
    // Between the panel and Play: why Play was refused.
    auto& missing = label(e, "NameMissing", canvas, 0, -375, 940, 90, "", 50);
    missing.get<eng::Text>()->color = kMissingInk;
    missing.setActive(false);
    launch.NameMissing = &missing;

    auto& play = kit::pressButton(e, "LaunchGame", canvas, 0, -560, 560, 240, "ButtonPlay",
                                  {&launchObject, "LaunchGameLocal", "LaunchGame"});
    kit::caption(e, play, 500, 200, 84, "game.multi.play");

    auto& buttons = e.create("Buttons");
    buttons.add<Buttons>();
    menuButton(e, "QuitLocalMenu", canvas, -430, 850, 150, 150, "ButtonBack", buttons, "QuitLocalMenu", nullptr, 0)
        .setTag("QuitButton");
}

void buildLocalGame(eng::Engine& e) {
    shared::gridCamera(e);

    // The five plain colours only, no specials; the grid has no sound source: its
    // sounds are not heard in this mode.
    auto& grid = kit::puzzleGrid<multiplayer::LocalGrid, multiplayer::ComputerPlayer>(e, 4, false, false);
    auto& gridObject = grid.gameObject();

    auto& canvas = kit::canvas(e, "Canvas", 0);

    // Whose turn it is, large, in the frame of that player's colour.
    auto& frame = image(e, "TurnFrame", canvas, 0, 650, 940, 250, "TurnPlayer1");
    frame.add<eng::Animator>();
    caption(e, frame, 0, 80, 860, 60, "game.multi.turn", 44);
    auto& name = label(e, "Name", frame, 0, -20, 860, 130, "", 96);
    name.get<eng::Text>()->color = kInk;
    grid.Name = &name;
    grid.TurnFrame = &frame;

    auto& restart = button(e, "ButtonRestart", canvas, 440, 850, 150, 150, "ButtonQuit");
    restart.setTag("QuitButton");
    restart.get<eng::Button>()->bind(gridObject, "LocalGrid", "Recommencer");
    kit::soundButton(e, canvas, -440, 850);

    // The palette, its selected colour and the hold-to-peek preview of a target colour.
    auto& palette = kit::palette<multiplayer::PalettesMultiLocal>(e, canvas, grid.Gel, -300);
    auto& peek = button(e, "PeekButton", canvas, 250, -880, 520, 140, "ButtonPeek");
    peek.add<multiplayer::PalettePeek>();
    caption(e, peek, 0, 0, 480, 110, "game.multi.peek", 44, kButtonInk);
    // The preview shows only while held, so its captions take their texts now rather
    // than when it is first shown. It sits in the bottom row beside the peek control,
    // clear of the grid, its captions between the two.
    auto& preview = image(e, "PlayerPalette", canvas, -450, -880, 150, 150, "");
    auto& whose = label(e, "Caption", preview, 275, 28, 320, 54, Lang::Get(e, "game.multi.target").value_or(""), 36);
    whose.get<eng::Text>()->color = kInk;
    auto& owner = label(e, "Owner", preview, 275, -30, 320, 64, "", 50);
    owner.get<eng::Text>()->color = kInk;
    grid.PreviewOwner = &owner;
    palette.PlayerPalette = &preview;

    // The overlay of the two panels: one at a time, over a blocker that dims the game.
    auto& quitCanvas = kit::overlay(e);
    auto& blocker = eng::PanelBlocker::build(e, quitCanvas);

    // The win panel, celebrating the winner by name.
    // Its buttons lie below the grid's last row (canvas y -433): a tap meant for a cell as
    // the game ends finds no button there.
    auto& win = kit::panel(e, "WinScreen", quitCanvas, 0, -80, 940, 1220);
    caption(e, win, 0, 390, 860, 110, "game.multi.winner", 64);
    auto& winText = label(e, "WinText", win, 0, 250, 860, 170, "", 110);
    winText.get<eng::Text>()->color = {0.85f, 0.35f, 0.1f, 1};
    grid.WinText = &winText;
    // The running score: each player's name on their side, their wins in the middle.
    auto& score = label(e, "Score", win, 0, 80, 200, 110, "", 80);
    score.get<eng::Text>()->color = kInk;
    grid.Score = &score;
    auto& left = label(e, "ScoreName1", win, -280, 80, 320, 80, "", 46);
    left.get<eng::Text>()->color = kPlayerOneInk;
    auto& right = label(e, "ScoreName2", win, 280, 80, 320, 80, "", 46);
    right.get<eng::Text>()->color = kPlayerTwoInk;
    grid.ScoreNames = {&left, &right};
    auto& winButtons = uiObject(e, "Buttons", win, 0, -450, 900, 200);
    winButtons.add<Buttons>();
    menuButton(e, "ReloadLevel", winButtons, 180, 0, 360, 170, "ButtonRetry", winButtons, "ReloadLevel",
               "game.multi.again", 58);
    auto& names = menuButton(e, "QuitWin", winButtons, -200, 0, 300, 170, "ButtonNames", winButtons, "QuitWin",
                             "game.multi.changenames", 46);
    grid.WinScreen = &win;
    win.setActive(false);

    // The quit panel of the restart control: back to the names screen, or on with the game.
    auto& quitPanel = kit::panel(e, "Image", quitCanvas, 0, 0, 900, 700);
    caption(e, quitPanel, 0, 120, 800, 300, "game.multi.quit", 64);
    auto& quitButtons = uiObject(e, "Buttons", quitPanel, 0, -220, 900, 200);
    quitButtons.add<Buttons>();
    menuButton(e, "Confirm", quitButtons, -200, 0, 320, 150, "ButtonYes", quitButtons, "QuitWin", "game.qui.yes", 70);
    auto& cancel = kit::pressButton(e, "Cancel", quitButtons, 200, 0, 320, 150, "ButtonNo",
                                    {&gridObject, "LocalGrid", "CancelQuit"});
    kit::caption(e, cancel, 300, 130, 70, "game.qui.no");

    // Escape cancels the quit question, and leads from the win panel to the names screen.
    blocker.watch(quitPanel, {"QuitScreen"}, &cancel);
    blocker.watch(win, {}, &names);
}

}  // namespace game
