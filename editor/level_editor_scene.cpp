// Builds the "LevelEditor" scene. World units are the camera's (8 above and below the
// centre); UI is in canvas units (a 1080 x 1920 frame, origin at the centre, 120 canvas
// units to the world unit).
#include "editor/editor_scenes.h"

#include "core/sprites.h"
#include "editor/level_advice.h"
#include "editor/level_editor.h"
#include "editor/level_import.h"
#include "editor/quit_editor.h"
#include "editor/raycasts.h"
#include "editor/try_it_editor.h"
#include "engine/engine.h"
#include "screens/buttons.h"
#include "settings/game_trad.h"
#include "settings/labels.h"
#include "settings/toast_show.h"
#include "shared/ui.h"

namespace game {

using shared::button;
using shared::image;
using shared::label;
using shared::uiObject;
using shared::worldSprite;

namespace {

// The strip's items, left to right: what each shows.
struct StripItem {
    const char* name;
    const char* sprite;
};
constexpr StripItem kStrip[] = {
    {"PaletteBleu", "Bleu"},        {"PaletteRouge", "Rouge"},      {"PaletteJaune", "Jaune"},
    {"PaletteVert", "Vert"},        {"PaletteBlanche", "Blanc"},    {"ExplodeCube", "Explosive"},
    {"HalloweenCube", "Halloween"}, {"CrunchBleu", "CBleu"},        {"CrunchJaune", "CJaune"},
    {"CrunchBlanc", "CBlanc"},      {"CrunchVert", "CVert"},        {"CrunchRouge", "CRouge"},
    {"IceCube", "IceBlock"},        {"Twister", "Twister"},         {"CubeSecret", "CubeSecret"},
};
constexpr float kStripY = -5.2f;      // world y of the strip's items
constexpr float kStripStep = 1.5f;    // world units between items
constexpr float kItemSide = 1.1f;     // an item's side at rest, world units
constexpr float kSelectorY = -4.1f;   // where the selector's ray starts

eng::GameObject& panelButton(eng::Engine& e, const std::string& name, eng::GameObject& parent, float x, float y,
                             float w, float h, const std::string& sprite, const char* operation) {
    auto& o = button(e, name, parent, x, y, w, h, sprite);
    o.add<Buttons>();
    o.get<eng::Button>()->bind(o, "Buttons", operation);
    return o;
}

}  // namespace

void buildLevelEditor(eng::Engine& e) {
    shared::mainCamera(e);
    auto& background = worldSprite(e, "Background", "Background", false);
    background.localPosition = {0, 0, 5};
    background.localScale = {9.2f, 16.4f, 1};
    auto& cubeBackground = worldSprite(e, "CubeBackground", "CubeBackground", false);
    cubeBackground.localPosition = {0, 0.9f, 1};
    cubeBackground.localScale = {6.5f, 6.5f, 1};

    auto& editorObject = e.create("LevelEditor");
    auto& editor = editorObject.add<LevelEditor>();
    // Cell templates: a blank cell for code 5, and every painted kind with its tag.
    for (int code = 0; code <= 14; ++code) {
        const auto kind = rules::kindFromCode(code);
        const std::string sprite = kind ? cellSprite(*kind) : editor.EditorSprite;
        auto& cell = worldSprite(e, "Cube" + std::to_string(code), sprite, true);
        cell.setTag(kind ? std::string(rules::tag(*kind)) : std::string("EditorCube"));
        cell.localScale = {0.94f, 0.94f, 1};
        cell.add<eng::Collider2D>().size = {1 / 0.94f, 1 / 0.94f};
        editor.CubesGen[static_cast<std::size_t>(code)] = &cell;
    }
    const char* blobs[] = {"BlobBleu", "BlobRouge", "BlobJaune", "BlobVert", "BlobBlanc"};
    for (int i = 0; i < 5; ++i) {
        auto& splash = worldSprite(e, blobs[i], blobs[i], true);
        splash.get<eng::SpriteRenderer>()->sortingOrder = 2;
        editor.BlobAnims[static_cast<std::size_t>(i)] = &splash;
    }

    // The strip under its selector: the items slide, the selector and its zone stay.
    auto& strip = e.create("PaletteStrip");
    strip.localPosition = {0, kStripY, 0};
    for (std::size_t i = 0; i < std::size(kStrip); ++i) {
        auto& item = e.create(kStrip[i].name, &strip);
        item.localPosition = {static_cast<float>(i) * kStripStep, 0, 0};
        item.localScale = {collidertest::kRestX, collidertest::kRestY, 1};
        item.size = {kItemSide / collidertest::kRestX, kItemSide / collidertest::kRestY};
        item.add<eng::SpriteRenderer>().sprite = kStrip[i].sprite;
        // A narrow collider: the strip stops with the item close to the selector's centre.
        item.add<eng::Collider3D>().size = {0.3f / collidertest::kRestX, kItemSide / collidertest::kRestY, 1};
    }
    auto& selectorObject = worldSprite(e, "Selector", "Selector", false);
    selectorObject.localPosition = {0, kSelectorY, 0};
    selectorObject.localScale = {0.6f, 0.4f, 1};
    auto& selector = selectorObject.add<Raycasts>();
    selector.test = &strip;
    auto& zone = e.create("Magnifier");
    zone.localPosition = {0, kStripY, 0};
    auto& zoneCollider = zone.add<eng::Collider3D>();
    zoneCollider.size = {0.6f, 2.5f, 2};
    zoneCollider.isTrigger = true;
    zone.add<collidertest>();

    // The editor's UI.
    auto& canvas = e.create("Canvas");
    canvas.add<eng::Canvas>().sortingOrder = 0;
    auto& quit = panelButton(e, "ButtonQuit", canvas, -440, 840, 150, 150, "ButtonQuit", "Return");
    quit.setTag("QuitButton");

    auto& reset = button(e, "ResetButton", canvas, 440, 840, 150, 150, "ButtonReset");
    auto& ring = image(e, "LoadingCircularBar", reset, 0, 0, 190, 190, "ResetRing");
    ring.get<eng::Image>()->fillAmount = 0;
    editor.LoadingCircularBar = &ring;
    auto& hold = reset.add<eng::EventTrigger>();
    hold.bindDown(editorObject, "LevelEditor", "onPointerDownRaceButton");
    hold.bindUp(editorObject, "LevelEditor", "onPointerUpRaceButton");

    label(e, "CoupsLabel", canvas, -150, 640, 360, 140, "", 64).add<KeyLabel>("game.editor.moves");
    auto& count = image(e, "CoupsInputs", canvas, 130, 640, 170, 170, "CountField");
    auto& input = count.add<eng::TextInput>();
    input.characterLimit = 2;
    input.allowed = "-0123456789";
    input.placeholder = "?";
    input.fontSize = 110;
    input.color = {1, 1, 1, 1};
    editor.CoupsInputs = &count;

    auto& tryButton = button(e, "TryButton", canvas, 0, -840, 460, 150, "Button");
    tryButton.get<eng::Button>()->bind(editorObject, "LevelEditor", "WriteVariable");
    label(e, "Text", tryButton, 0, 0, 440, 130, "", 70).add<KeyLabel>("game.editor.try");

    // Importing a shared level from the clipboard.
    auto& importButton = button(e, "ImportButton", canvas, 390, -840, 240, 130, "Button");
    importButton.add<LevelImport>().Editor = &editorObject;
    importButton.get<eng::Button>()->bind(importButton, "LevelImport", "Import");
    label(e, "Text", importButton, 0, 0, 220, 110, "", 48).add<KeyLabel>("game.editor.import");

    auto& left = button(e, "LeftButton", canvas, -470, static_cast<float>(kStripY * 120), 110, 150, "ArrowLeft");
    left.get<eng::Button>()->bind(selectorObject, "Raycasts", "MooveLeft");
    auto& right = button(e, "RightButton", canvas, 470, static_cast<float>(kStripY * 120), 110, 150, "ArrowRight");
    right.get<eng::Button>()->bind(selectorObject, "Raycasts", "MooveRight");
    selector.LeftButtonObj = &left;
    selector.RightButtonObj = &right;

    // The solver's advice, between the grid and the strip.
    auto& advice = e.create("Advice", &canvas);
    auto& adviser = advice.add<LevelAdvice>();
    adviser.Best = &label(e, "Best", advice, 0, -300, 1000, 70, "", 46);
    adviser.Verdict = &label(e, "Verdict", advice, 0, -375, 1000, 70, "", 40);

    e.create("Toast").add<ToastShow>();

    // The overlay: the try transition, the quit panel, and the two classes that carry it
    // over a scene change.
    auto& quitCanvas = e.create("CanvasQuit");
    quitCanvas.add<eng::Canvas>().sortingOrder = 10;
    quitCanvas.add<TryItEditor>();
    quitCanvas.add<QuitEditor>();
    auto& texts = quitCanvas.add<Game_trad>();
    auto& tryPanel = image(e, "TryIt", quitCanvas, 0, 0, 1080, 1920, "Panel");
    tryPanel.add<eng::Animator>();
    label(e, "Text", tryPanel, 0, 0, 900, 300, "", 90).add<KeyLabel>("game.editor.trying");
    auto& quitPanel = image(e, "Image", quitCanvas, 0, 0, 900, 700, "Panel");
    quitPanel.add<eng::Animator>();
    label(e, "Text", quitPanel, 0, 120, 800, 300, "", Game_trad::kQuitFontSize).add<KeyLabel>("game.editor.quit");
    auto& confirm = panelButton(e, "Confirm", quitPanel, -200, -220, 320, 150, "Button", "ValidQuitEditor");
    texts.Yes = &label(e, "Text", confirm, 0, 0, 300, 130, "", 70);
    auto& cancel = panelButton(e, "Cancel", quitPanel, 200, -220, 320, 150, "Button", "CancelQuit");
    texts.No = &label(e, "Text", cancel, 0, 0, 300, 130, "", 70);
}

}  // namespace game
