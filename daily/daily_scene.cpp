// Builds the "Daily" scene, laid out in canvas units (a 1080 x 1920 frame, origin at the
// centre) around the grid, which is in world units.
#include "daily/daily_scene.h"

#include "core/palette_buttons.h"
#include "core/scene_kit.h"
#include "daily/daily_grid.h"
#include "daily/daily_screen.h"
#include "daily/daily_sync.h"
#include "engine/engine.h"
#include "engine/panel_blocker.h"
#include "save/secure_prefs_init.h"
#include "settings/labels.h"
#include "scene_base/ui.h"

namespace game {

using shared::label;

// Creates every object of the daily scene and ties them together, in an order where each step
// needs the earlier ones: the camera and grid, the object holding DailyScreen and DailySync, the
// canvas with its labels and buttons, then the overlay with the two result panels. Labels and
// panels are handed to DailyScreen as pointers, and it writes their text. Buttons reach it by
// component and operation name, and the same names are registered in DailyScreen::inspect, so a
// rename has to be made in both places.
void buildDailyScene(eng::Engine& e) {
    e.create("SecurePrefs").add<SecurePrefsInit>();
    shared::gridCamera(e);

    auto& grid = kit::puzzleGrid<DailyGrid>(e, 14, true, true);

    auto& screenObject = e.create("DailyScreen");
    auto& screen = screenObject.add<DailyScreen>();
    // Must sit on the same object as DailyScreen, which finds it with
    // gameObject().get<DailySync>().
    screenObject.add<DailySync>();
    const auto press = [&](const char* operation) { return kit::Press{&screenObject, "DailyScreen", operation}; };

    auto& canvasObject = kit::canvas(e, "Canvas", 0);
    grid.NbreCoups = &kit::moveCounter(e, canvasObject);
    auto& back = kit::pressButton(e, "ButtonQuit", canvasObject, -440, 840, 150, 150, "ButtonBack", press("Back"));
    back.setTag("QuitButton");  // Escape
    // The labels start empty: DailyScreen::refresh fills them when the scene starts and again
    // after a change of language.
    screen.Title = &label(e, "DailyTitle", canvasObject, 80, 880, 760, 80, "", 50);
    screen.State = &label(e, "DailyState", canvasObject, 80, 795, 760, 70, "", 40);
    screen.Streak = &label(e, "DailyStreak", canvasObject, 340, 545, 340, 80, "", 36);
    auto& previous = kit::pressButton(e, "DailyPrevious", canvasObject, -400, 640, 140, 140, "Button", press("Previous"));
    kit::caption(e, previous, 110, 110, 60).get<eng::Text>()->text = "<";
    // The whole button is kept, so that refresh can disable it at the oldest kept day, and NextDay
    // at today.
    screen.PreviousDay = &previous;
    auto& next = kit::pressButton(e, "DailyNext", canvasObject, -250, 640, 140, 140, "Button", press("Next"));
    kit::caption(e, next, 110, 110, 60).get<eng::Text>()->text = ">";
    screen.NextDay = &next;
    auto& copy = kit::pressButton(e, "DailyCopy", canvasObject, 340, 660, 320, 140, "Button", press("CopyResult"));
    kit::caption(e, copy, 300, 110, 40, "game.daily.copy");
    screen.Friends = &label(e, "DailyFriends", canvasObject, 0, -860, 1000, 180, "", 32);
    screen.Week = &label(e, "DailyWeek", canvasObject, -325, 530, 330, 90, "", 28);

    // The palette answers this grid only, every colour offered.
    auto& palette = kit::palette<PaletteButtons>(e, canvasObject, grid.Gel, 0);
    palette.gate = &DailyGrid::CanPlay;
    palette.FirstLevelRestrictions = false;

    auto& overlay = kit::overlay(e);
    // One panel at a time: under the open result panel the level dims and takes no press.
    auto& blocker = eng::PanelBlocker::build(e, overlay);
    auto& win = kit::panel(e, "DailyWin", overlay, 0, 0, 900, 900);
    label(e, "Text", win, 0, 260, 800, 150, "", 80).add<KeyLabel>("game.daily.win.title");
    screen.WinMoves = &label(e, "Moves", win, 0, 80, 800, 200, "", 48);
    auto& winCopy = kit::pressButton(e, "ButtonCopy", win, 0, -110, 420, 140, "Button", press("CopyResult"));
    kit::caption(e, winCopy, 400, 100, 42, "game.daily.copy");
    auto& winRetry = kit::pressButton(e, "ButtonRetry", win, 140, -290, 360, 160, "ButtonRetry", press("Retry"));
    kit::caption(e, winRetry, 340, 140, 60, "game.daily.retry");
    auto& winBack = kit::pressButton(e, "ButtonBack", win, -240, -290, 160, 160, "ButtonBack", press("Back"));
    screen.WinPanel = &win;
    const auto lose = kit::defeatPanel(e, overlay, "DailyLose",
                                       {"ButtonRetry", press("Retry"), "ButtonBack", "ButtonBack", press("Back")});
    lose.retryText.add<KeyLabel>("game.daily.retry");
    screen.LosePanel = &lose.panel;
    // This label also says that a level is unavailable, because DailyScreen::levelUnavailable
    // opens the same panel as a defeat.
    screen.LoseMoves = &lose.message;
    // Escape leaves from either panel.
    blocker.watch(win, {"NewWinAnim"}, &winBack);
    // The state names here are those DailyScreen passes to playState when a level ends; they have
    // to stay the same in both files.
    blocker.watch(lose.panel, {"NewLooseAnim"}, &lose.leave);
}

}  // namespace game
