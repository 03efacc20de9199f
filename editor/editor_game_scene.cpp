// Builds the "EditorGame" scene: the try-it grid with the story grid's backdrops,
// templates, palette and counter, and the overlay with the success and failure panels.
#include "editor/editor_scenes.h"

#include "core/palette_buttons.h"
#include "core/sprites.h"
#include "editor/editor_grid_new.h"
#include "editor/quit_editor.h"
#include "engine/engine.h"
#include "screens/buttons.h"
#include "settings/game_trad.h"
#include "settings/labels.h"
#include "settings/toast_show.h"
#include "shared/ui.h"
#include "shared/values.h"

namespace game {

using shared::button;
using shared::image;
using shared::label;
using shared::uiObject;
using shared::worldSprite;

void buildEditorGame(eng::Engine& e) {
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
    auto& grid = gridObject.add<EditorGridNew>();
    grid.Background = &background;
    grid.CubeBackground = &cubeBackground;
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

    auto& canvasObject = e.create("Canvas");
    canvasObject.add<eng::Canvas>().sortingOrder = 0;
    auto& counter = image(e, "NbreCoups", canvasObject, 0, 640, 210, 210, "Un");
    counter.add<eng::Animator>();
    grid.NbreCoups = &counter;
    label(e, "TryTitle", canvasObject, 0, 840, 700, 120, "", 60).add<KeyLabel>("game.editor.proving");

    // The palette, answering this scene's grid only and offering every colour.
    auto& paletteObject = uiObject(e, "Palette", canvasObject, 0, -640, 1000, 220);
    paletteObject.add<eng::AudioSource>();
    auto& palette = paletteObject.add<PaletteButtons>();
    palette.gate = &EditorGridNew::CanPlay;
    palette.FirstLevelRestrictions = false;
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

    e.create("Toast").add<ToastShow>();

    // The overlay: the success and failure panels, and the quit panel's confirm button,
    // which the success panel's back button animates.
    auto& quitCanvas = e.create("CanvasQuit");
    quitCanvas.add<eng::Canvas>().sortingOrder = 10;
    auto& quit = quitCanvas.add<QuitEditor>();
    auto& texts = quitCanvas.add<Game_trad>();

    auto& succes = image(e, "Succes", quitCanvas, 0, 0, 900, 1000, "Panel");
    succes.add<eng::Animator>();
    label(e, "Text", succes, 0, 330, 800, 160, "", 90).add<KeyLabel>("game.editor.proved");
    auto& nameLabel = label(e, "NameTxtField", succes, 0, 170, 800, 100, "", 50);
    nameLabel.add<KeyLabel>("game.editor.name");
    auto& name = image(e, "NameObject", succes, 0, 60, 700, 120, "CountField");
    auto& nameInput = name.add<eng::TextInput>();
    nameInput.characterLimit = 24;
    nameInput.fontSize = 56;
    nameInput.color = {1, 1, 1, 1};
    quit.NameObject = &name;
    // The send button's ways out belong with the sharing of levels.
    auto& send = button(e, "SendButton", succes, 210, -160, 330, 150, "Button");
    label(e, "Text", send, 0, 0, 310, 130, "", 64).add<KeyLabel>("game.editor.send");
    send.get<eng::Button>()->bind(quitCanvas, "QuitEditor", "Envoyer");
    quit.SendButton = &send;
    quit.NameTxtField = &nameLabel;
    auto& waiting = image(e, "WaitSend", succes, 0, 60, 120, 120, "ResetRing");
    waiting.setActive(false);
    quit.WaitSend = &waiting;
    auto& modify = button(e, "ModifyButton", succes, -210, -160, 330, 150, "Button");
    modify.get<eng::Button>()->bind(quitCanvas, "QuitEditor", "ModifyLevel");
    label(e, "Text", modify, 0, 0, 310, 130, "", 64).add<KeyLabel>("game.editor.modify");
    quit.ModifyButton = &modify;
    // Passing the level on: copy, mail, and the level code with its own copy control.
    auto& copy = button(e, "CopyButton", succes, -300, -400, 240, 110, "Button");
    copy.get<eng::Button>()->bind(quitCanvas, "QuitEditor", "Envoyer2");
    label(e, "Text", copy, 0, 0, 220, 96, "", 46).add<KeyLabel>("game.editor.copy");
    auto& mail = button(e, "MailButton", succes, 300, -400, 240, 110, "Button");
    mail.get<eng::Button>()->bind(quitCanvas, "QuitEditor", "MailSend");
    label(e, "Text", mail, 0, 0, 220, 96, "", 46).add<KeyLabel>("game.editor.mail");
    quit.LevelCode = &label(e, "LevelCode", succes, -110, -282, 620, 50, "", 22);
    auto& copyCode = button(e, "CopyCodeButton", succes, 320, -282, 210, 64, "Button");
    copyCode.get<eng::Button>()->bind(quitCanvas, "QuitEditor", "CopyLevelCode");
    label(e, "Text", copyCode, 0, 0, 196, 56, "", 26).add<KeyLabel>("game.editor.code.copy");
    auto& save = button(e, "SaveButton", succes, 320, 452, 220, 76, "Button");
    save.get<eng::Button>()->bind(quitCanvas, "QuitEditor", "WaitAnimSendButton2");
    label(e, "Text", save, 0, 0, 206, 66, "", 30).add<KeyLabel>("game.editor.register");
    auto& back = button(e, "BackButton", succes, 0, -400, 160, 160, "ButtonBack");
    back.add<Buttons>();
    back.get<eng::Button>()->bind(back, "Buttons", "ValidQuitEditorGame");

    auto& fail = image(e, "Fail", quitCanvas, 0, 0, 900, 800, "Panel");
    fail.add<eng::Animator>();
    texts.Defeat = &label(e, "Text", fail, 0, 180, 800, 200, "", 70);
    auto& retry = button(e, "RetryButton", fail, 100, -240, 360, 160, "ButtonRetry");
    retry.get<eng::Button>()->bind(quitCanvas, "QuitEditor", "ReloadLevel");
    texts.Retry = &label(e, "Text", retry, 0, 0, 340, 140, "", 70);
    auto& toEditor = button(e, "BackButton", fail, -240, -240, 160, 160, "ButtonBack");
    toEditor.get<eng::Button>()->bind(quitCanvas, "QuitEditor", "ReturnEditor");

    auto& quitPanel = image(e, "Image", quitCanvas, 0, 0, 900, 700, "Panel");
    quitPanel.add<eng::Animator>();
    button(e, "Confirm", quitPanel, -200, -220, 320, 150, "Button");
}

}  // namespace game
