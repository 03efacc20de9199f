// Builds the "EditorGame" scene: the try-it grid with the story grid's backdrops,
// templates, palette and counter, and the overlay with the success and failure panels.
#include "editor/editor_scenes.h"

#include "core/palette_buttons.h"
#include "core/scene_kit.h"
#include "editor/try_it_grid.h"
#include "editor/quit_editor.h"
#include "engine/engine.h"
#include "engine/panel_blocker.h"
#include "settings/game_trad.h"
#include "settings/labels.h"
#include "settings/toast_show.h"
#include "scene_base/ui.h"
#include "scene_base/values.h"

namespace game {

using shared::button;
using shared::image;
using shared::label;

void buildEditorGame(eng::Engine& e) {
    shared::gridCamera(e);

    auto& grid = kit::puzzleGrid<EditorGridNew>(e, 14, true, true);

    auto& canvasObject = kit::canvas(e, "Canvas", 0);
    grid.NbreCoups = &kit::moveCounter(e, canvasObject);
    label(e, "TryTitle", canvasObject, 0, 840, 700, 120, "", 60).add<KeyLabel>("game.editor.proving");
    // The way out before the try ends (and Escape's): the try is lost, the failure panel opens.
    auto& giveUp = button(e, "GiveUpButton", canvasObject, -440, 840, 150, 150, "ButtonBack");
    giveUp.get<eng::Button>()->bind(grid.gameObject(), "EditorGridNew", "GiveUp");
    giveUp.setTag("QuitButton");

    // The palette, answering this scene's grid only and offering every colour.
    auto& palette = kit::palette<PaletteButtons>(e, canvasObject, grid.Gel, 0);
    palette.gate = &EditorGridNew::CanPlay;
    palette.FirstLevelRestrictions = false;

    e.create("Toast").add<ToastShow>();

    // The overlay: the success and failure panels, and the quit panel's confirm button,
    // which the success panel's back button animates.
    auto& quitCanvas = kit::overlay(e);
    auto& quit = quitCanvas.add<QuitEditor>();
    auto& texts = quitCanvas.add<Game_trad>();
    // One panel at a time: under the open result panel the try dims and takes no press.
    auto& blocker = eng::PanelBlocker::build(e, quitCanvas);

    auto& succes = kit::panel(e, "Succes", quitCanvas, 0, 0, 940, 1280);
    label(e, "Text", succes, 0, 470, 820, 150, "", 90).add<KeyLabel>("game.editor.proved");
    auto& nameLabel = label(e, "NameTxtField", succes, 0, 350, 800, 90, "", 50);
    nameLabel.add<KeyLabel>("game.editor.name");
    auto& name = image(e, "NameObject", succes, 0, 240, 700, 140, "CountField");
    auto& nameInput = name.add<eng::TextInput>();
    nameInput.characterLimit = 24;
    nameInput.fontSize = 56;
    nameInput.color = {1, 1, 1, 1};
    quit.NameObject = &name;
    // The send button's ways out belong with the sharing of levels.
    auto& send = kit::pressButton(e, "SendButton", succes, 200, 65, 340, 150, "Button",
                                  {&quitCanvas, "QuitEditor", "Envoyer"});
    kit::caption(e, send, 310, 130, 64, "game.editor.send");
    quit.SendButton = &send;
    quit.NameTxtField = &nameLabel;
    auto& waiting = image(e, "WaitSend", succes, 0, 240, 120, 120, "ResetRing");
    waiting.setActive(false);
    quit.WaitSend = &waiting;
    auto& modify = kit::pressButton(e, "ModifyButton", succes, -200, 65, 340, 150, "Button",
                                    {&quitCanvas, "QuitEditor", "ModifyLevel"});
    kit::caption(e, modify, 310, 130, 64, "game.editor.modify");
    quit.ModifyButton = &modify;
    // Passing the level on: copy, mail, and the level code with its own copy control.
    auto& copy = kit::pressButton(e, "CopyButton", succes, -280, -215, 250, 140, "Button",
                                  {&quitCanvas, "QuitEditor", "Envoyer2"});
    kit::caption(e, copy, 230, 96, 46, "game.editor.copy");
    auto& mail = kit::pressButton(e, "MailButton", succes, 280, -215, 250, 140, "Button",
                                  {&quitCanvas, "QuitEditor", "MailSend"});
    kit::caption(e, mail, 230, 96, 46, "game.editor.mail");
    // The code on two lines, large enough to be read out and typed.
    quit.LevelCode = &label(e, "LevelCode", succes, 0, -78, 820, 124, "", 44);
    auto& copyCode = kit::pressButton(e, "CopyCodeButton", succes, 0, -215, 250, 140, "Button",
                                      {&quitCanvas, "QuitEditor", "CopyLevelCode"});
    // Small enough for its two words to take a line each.
    kit::caption(e, copyCode, 230, 96, 38, "game.editor.code.copy");
    auto& save = kit::pressButton(e, "SaveButton", succes, 0, -360, 420, 140, "Button",
                                  {&quitCanvas, "QuitEditor", "WaitAnimSendButton2"});
    kit::caption(e, save, 400, 104, 50, "game.editor.register");
    auto& back = kit::pressButton(e, "BackButton", succes, 0, -505, 150, 150, "ButtonBack", kit::flow("ValidQuitEditorGame"));

    const auto fail = kit::defeatPanel(e, quitCanvas, "Fail",
                                       {"RetryButton", {&quitCanvas, "QuitEditor", "ReloadLevel"}, "BackButton",
                                        "ButtonBack", {&quitCanvas, "QuitEditor", "ReturnEditor"}});
    texts.Defeat = &fail.message;
    texts.Retry = &fail.retryText;
    // Escape goes back to the editor from either panel.
    blocker.watch(succes, {"NewWinAnim"}, &back);
    blocker.watch(fail.panel, {"NewLooseAnim"}, &fail.leave);

    auto& quitPanel = kit::panel(e, "Image", quitCanvas, 0, 0, 900, 700);
    button(e, "Confirm", quitPanel, -200, -220, 320, 150, "ButtonYes");
}

}  // namespace game
