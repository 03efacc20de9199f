// Builds the "LevelEditor" scene. World units are the camera's (8 above and below the
// centre); UI is in canvas units (a 1080 x 1920 frame, origin at the centre, 120 canvas
// units to the world unit).
#include "editor/editor_scenes.h"

#include "core/scene_kit.h"
#include "editor/level_advice.h"
#include "editor/level_editor.h"
#include "editor/level_import.h"
#include "editor/quit_editor.h"
#include "editor/strip_picker.h"
#include "editor/try_it_editor.h"
#include "engine/engine.h"
#include "engine/panel_blocker.h"
#include "settings/game_trad.h"
#include "settings/labels.h"
#include "settings/toast_show.h"
#include "scene_base/ui.h"

namespace game {

using shared::button;
using shared::image;
using shared::label;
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
// The camera centres the grid higher than on the other grid screens: the move count
// shares the top row with the quit and reset buttons, and below the grid come the
// solver's advice, the selector, the strip and the try button.
constexpr float kCameraY = -1.01f;
constexpr float kStripY = -4.71f;     // world y of the strip's items
// Five items show between the arrows; the magnified one keeps clear of its neighbours.
// On screen as 1.4 and 1 world units of the other screens' camera.
constexpr float kStripStep = 1.4f * shared::kGridCameraSize / eng::Canvas::kReferenceHalfHeight;  // world units between items
constexpr float kItemSide = shared::kGridCameraSize / eng::Canvas::kReferenceHalfHeight;  // an item's side at rest, world units
constexpr float kSelectorY = -3.63f;  // where the selector's ray starts

}  // namespace

void buildLevelEditor(eng::Engine& e) {
    shared::gridCamera(e, kCameraY);
    kit::backdrop(e);

    auto& editorObject = e.create("LevelEditor");
    auto& editor = editorObject.add<LevelEditor>();
    // Cell templates: a blank cell for code 5, and every painted kind with its tag.
    kit::cellTemplates(e, editor.CubesGen, 14, &editor.EditorSprite);
    // The splashes show over the painted cells.
    kit::splashTemplates(e, editor.BlobAnims, 2);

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
    auto& canvas = kit::canvas(e, "Canvas", 0);
    kit::quitButton(e, canvas);

    auto& reset = button(e, "ResetButton", canvas, 440, 840, 150, 150, "ButtonReset");
    auto& ring = image(e, "LoadingCircularBar", reset, 0, 0, 190, 190, "ResetRing");
    ring.get<eng::Image>()->fillAmount = 0;
    editor.LoadingCircularBar = &ring;
    auto& hold = reset.add<eng::EventTrigger>();
    hold.bindDown(editorObject, "LevelEditor", "onPointerDownRaceButton");
    hold.bindUp(editorObject, "LevelEditor", "onPointerUpRaceButton");

    label(e, "CoupsLabel", canvas, -130, 840, 360, 140, "", 64).add<KeyLabel>("game.editor.moves");
    auto& count = image(e, "CoupsInputs", canvas, 150, 840, 170, 170, "CountField");
    auto& input = count.add<eng::TextInput>();
    input.characterLimit = 2;
    input.allowed = "-0123456789";
    input.placeholder = "?";
    input.fontSize = 110;
    input.color = {1, 1, 1, 1};
    editor.CoupsInputs = &count;

    auto& tryButton = kit::pressButton(e, "TryButton", canvas, 0, -840, 460, 150, "Button",
                                       {&editorObject, "LevelEditor", "WriteVariable"});
    kit::caption(e, tryButton, 440, 130, 70, "game.editor.try");

    // Forgetting the working level: the next visit opens on the default grid.
    auto& forget = kit::pressButton(e, "ForgetButton", canvas, -390, -840, 240, 140, "Button",
                                    {&editorObject, "LevelEditor", "Modifier"});
    kit::caption(e, forget, 220, 110, 48, "game.editor.forget");

    // Importing a shared level from the clipboard.
    auto& importButton = button(e, "ImportButton", canvas, 390, -840, 240, 140, "Button");
    importButton.add<LevelImport>().Editor = &editorObject;
    importButton.get<eng::Button>()->bind(importButton, "LevelImport", "Import");
    kit::caption(e, importButton, 220, 110, 48, "game.editor.import");

    const float stripY = shared::gridCanvasY(kStripY, kCameraY);
    auto& left = button(e, "LeftButton", canvas, -474, stripY, 132, 150, "ArrowLeft");
    left.get<eng::Button>()->bind(selectorObject, "Raycasts", "MooveLeft");
    auto& right = button(e, "RightButton", canvas, 474, stripY, 132, 150, "ArrowRight");
    right.get<eng::Button>()->bind(selectorObject, "Raycasts", "MooveRight");
    // Each arrow is greyed at the end of the strip it points to.
    left.add<eng::Feedback>();
    right.add<eng::Feedback>();
    selector.LeftButtonObj = &left;
    selector.RightButtonObj = &right;

    // The solver's advice, between the grid and the strip.
    auto& advice = e.create("Advice", &canvas);
    auto& adviser = advice.add<LevelAdvice>();
    adviser.Best = &label(e, "Best", advice, 0, -235, 1000, 70, "", 46);
    adviser.Verdict = &label(e, "Verdict", advice, 0, -300, 1000, 70, "", 40);

    e.create("Toast").add<ToastShow>();

    // The overlay: the try transition, the quit panel, and the two classes that carry it
    // over a scene change.
    auto& quitCanvas = kit::overlay(e);
    quitCanvas.add<TryItEditor>();
    quitCanvas.add<QuitEditor>();
    auto& texts = quitCanvas.add<Game_trad>();
    // One panel at a time: under the quit question the editor dims and takes no press;
    // the try's cover cannot be dismissed.
    auto& blocker = eng::PanelBlocker::build(e, quitCanvas);
    auto& tryPanel = kit::panel(e, "TryIt", quitCanvas, 0, 0, 1080, 1920);
    label(e, "Text", tryPanel, 0, 0, 900, 300, "", 90).add<KeyLabel>("game.editor.trying");
    const auto quitPanel = kit::quitPanel(e, quitCanvas, "game.editor.quit", "ValidQuitEditor");
    texts.Yes = &quitPanel.yes;
    texts.No = &quitPanel.no;
    blocker.watch(tryPanel, {"NewWinAnim"}, nullptr);
    blocker.watch(quitPanel.panel, {"QuitScreen"}, &quitPanel.cancel);
}

}  // namespace game
