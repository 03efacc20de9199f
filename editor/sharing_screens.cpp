// The library screen reached by a send.
#include "editor/sharing_screens.h"

#include "core/scene_kit.h"
#include "engine/engine.h"
#include "engine/primitives.h"
#include "save/keys.h"
#include "settings/lang.h"
#include "settings/labels.h"
#include "scene_base/ui.h"

namespace game {

// Builds the two screens that end a send or a registration and fills in the count on the second.
// Each builder sets up a canvas with a SharingScreen, labels that are given text keys, and a
// button back to the editor. Only the "SaveLevel" screen sets CountLine, for which start() puts
// the stored number into the translated line. retranslate() calls start() again, so the line is
// rebuilt from its template each time.
void SharingScreen::start() {
    if (!CountLine) return;
    eng::KeyValueStore* secure = engine().services().secure;
    const int count = secure ? secure->getInt(keys::NbrLvlPlayer) : 0;
    std::string line = Lang::Get(engine(), "game.savelevel.text").value_or("{n}");
    // With 3 stored, "{n}" becomes "3". Only the first mark is replaced, and a translation without
    // one is shown as it stands.
    if (const std::size_t at = line.find("{n}"); at != std::string::npos) line.replace(at, 3, std::to_string(count));
    if (auto* text = CountLine->get<eng::Text>()) text->text = line;
}

void SharingScreen::BackToEditor() { engine().loadScene("LevelEditor"); }

void SharingScreen::inspect(eng::Inspector& in) { in.op("BackToEditor", [this] { BackToEditor(); }); }

void buildBibliotheque(eng::Engine& e) {
    shared::mainCamera(e);
    // The game's own backdrop behind the screen's dark texts.
    kit::background(e);
    auto& canvas = e.create("Canvas");
    canvas.add<eng::Canvas>().sortingOrder = 0;
    // CountLine stays null on this screen, so start() returns at once.
    auto& screen = canvas.add<SharingScreen>();
    (void)screen;
    shared::label(e, "Title", canvas, 0, 600, 1000, 160, "", 90).add<KeyLabel>("game.library.title");
    // No level leaves the game here: the line says so rather than claim a sending.
    shared::label(e, "Text", canvas, 0, 200, 1000, 400, "", 50).add<KeyLabel>("game.library.text");
    auto& back = shared::button(e, "BackButton", canvas, 0, -600, 460, 150, "Button");
    // The strings repeat kTypeName and the op name given in inspect(), so a rename has to change
    // them together.
    back.get<eng::Button>()->bind(canvas, "SharingScreen", "BackToEditor");
    shared::label(e, "Text", back, 0, 0, 440, 130, "", 60).add<KeyLabel>("game.library.back");
}

void buildSaveLevel(eng::Engine& e) {
    shared::mainCamera(e);
    // The game's own backdrop behind the screen's dark texts.
    kit::background(e);
    auto& canvas = e.create("Canvas");
    canvas.add<eng::Canvas>().sortingOrder = 0;
    auto& screen = canvas.add<SharingScreen>();
    shared::label(e, "Title", canvas, 0, 600, 1000, 160, "", 90).add<KeyLabel>("game.savelevel.title");
    // Gets no KeyLabel, since its text holds a number that start() writes. CountLine must be set
    // before start() runs, or the line stays empty.
    screen.CountLine = &shared::label(e, "Text", canvas, 0, 200, 1000, 400, "", 50);
    auto& back = shared::button(e, "BackButton", canvas, 0, -600, 460, 150, "Button");
    back.get<eng::Button>()->bind(canvas, "SharingScreen", "BackToEditor");
    shared::label(e, "Text", back, 0, 0, 440, 130, "", 60).add<KeyLabel>("game.library.back");
}

}  // namespace game
