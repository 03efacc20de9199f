// Builds the chapter map and the level selection, laid out in canvas units (a 1080 x 1920
// frame, origin at the centre).
#include "story_scenes.h"

#include "engine/engine.h"
#include "engine/panel_blocker.h"
#include "save/secure_prefs_init.h"
#include "scene_base/ui.h"
#include "story/begin_game.h"
#include "story/captions.h"
#include "story/chapter_map.h"
#include "story/chapters.h"
#include "story/dialogue_scene.h"
#include "story/level_selection.h"
#include "story/lvl_presentation.h"
#include "settings/labels.h"
#include "settings/language_choice.h"
#include "music/music_button.h"
#include "settings/rate_app.h"
#include "settings/settings_menu.h"

namespace game {

using shared::button;
using shared::image;
using shared::label;
using shared::uiObject;

// Builds three scenes in code: parents are created before their children, components are added,
// and object pointers are stored in the controllers' fields. A button is bound to an object, a
// component type name and an operation name; both names are plain strings, so renaming an
// operation in its component means changing it here too. Object names matter in the same way,
// since other code finds some of them by path. The chapter map and the level selection both take
// their eight chapters from kChapterTable and fill the controllers' arrays under the same index.
void buildChapterMap(eng::Engine& e) {
    e.create("SecurePrefs").add<SecurePrefsInit>();
    shared::mainCamera(e);
    e.create("ResourcesToLoad").add<ResourcesToLoad>();
    auto& scriptObject = e.create("QuartiersScript");
    scriptObject.add<QuartiersScript>();
    auto& unlock = e.create("UnlockQuartiers").add<UnlockQuartiers>();

    auto& canvas = e.create("Canvas");
    canvas.add<eng::Canvas>();
    image(e, "Sky", canvas, 0, 0, 1080, 1920, "MapBackground");
    auto& scroll = uiObject(e, "ScrollView", canvas, 0, -40, 1080, 1700);
    auto& view = scroll.add<eng::ScrollView>();
    auto& rec = uiObject(e, "ScrollRec", scroll, 0, 0, 1080, 1700);
    // The whole town fits the view, so no district is out of reach.
    auto& content = uiObject(e, "Content", rec, 0, 0, 1080, 1700);
    view.content = &content;
    view.normalizedPosition.y = 0;  // the first district is at the bottom of the road
    auto& mid = uiObject(e, "Mid", content, 0, 0, 1080, 1700);
    image(e, "Road", mid, 0, 0, 900, 1650, "MapRoad");
    // The districts wind up the road from the first at the bottom to the castle at the top.
    const float xs[8] = {-250, 250, -250, 250, -250, 250, -250, 200};
    for (int i = 0; i < 8; ++i) {
        const ChapterInfo& c = kChapterTable[static_cast<std::size_t>(i)];
        const std::string sprite = i == 0 ? std::string("BlueSquare") : c.lockField;
        // The centres climb from -740 to 660 in steps of 200, so buttons 170 tall stay 30 units
        // apart. The outer edges, -825 and 745, lie inside the content, which reaches 850 either
        // way.
        auto& district = button(e, c.mapObject, mid, xs[i], -740 + 200.f * static_cast<float>(i), 300, 170, sprite);
        district.get<eng::Button>()->bind(scriptObject, "QuartiersScript", c.operation);
        // The number goes on the side facing the road: a district at -250 has it at -250 + 220 =
        // -30, one at 250 has it at 30.
        label(e, "Text", district, xs[i] < 0 ? 220.f : -220.f, 0, 120, 80, std::to_string(i + 1), 56);
        // Both arrays must be filled under the same index, as the district and its dark sprite are
        // matched by position alone.
        unlock.objects[static_cast<std::size_t>(i)] = &district;
        unlock.darkened[static_cast<std::size_t>(i)] = c.darkSprite;
    }
    auto& back = button(e, "Quit", canvas, -430, 850, 150, 150, "ButtonBack");
    back.get<eng::Button>()->bind(scriptObject, "QuartiersScript", "Quit");
    back.setTag("QuitButton");  // Escape
    auto& multi = button(e, "MultiPlayer", canvas, 400, 850, 220, 150, "ButtonMulti");
    multi.get<eng::Button>()->bind(scriptObject, "QuartiersScript", "MultiPlayer");
    auto& daily = button(e, "Daily", canvas, -170, 850, 260, 150, "Button");
    daily.get<eng::Button>()->bind(scriptObject, "QuartiersScript", "Daily");
    label(e, "Text", daily, 0, 0, 240, 130, "", 44).add<KeyLabel>("game.daily.button");
}

// The order of creation follows the bindings: the page comes before SpritesGestion, which points
// at it, and the back and editor buttons come last because they bind to SpritesGestion and to the
// launch sign.
void buildLevelSelection(eng::Engine& e) {
    e.create("SecurePrefs").add<SecurePrefsInit>();
    shared::mainCamera(e);
    auto& decor = e.create("ResourcesToLoad").add<ResourcesToLoad>();
    for (int i = 0; i < 8; ++i) {
        const std::string letter = kChapterTable[static_cast<std::size_t>(i)].letter;
        auto& scenery = shared::worldSprite(e, std::string("Decor") + letter, std::string("Decor") + letter, false);
        scenery.localPosition = {0, 0, 5};
        scenery.localScale = {9.2f, 16.4f, 1};
        // All eight sceneries start hidden and are stored by chapter index. The name signs below
        // are treated alike, so one index picks a chapter's scenery and its sign.
        scenery.setActive(false);
        decor.Quartiers_Sprites[static_cast<std::size_t>(i)] = &scenery;
    }

    auto& page = e.create("CanvasLevels");
    page.setTag("CanvasLevels");
    page.add<eng::Canvas>();
    for (int i = 0; i < 8; ++i) {
        const std::string letter = kChapterTable[static_cast<std::size_t>(i)].letter;
        auto& sign = image(e, std::string("Panneau") + letter, page, 0, 820, 560, 160, std::string("Panneau") + letter);
        label(e, "Text", sign, 0, 0, 520, 140, "", 60).add<KeyLabel>("game.chapter." + std::to_string(i + 1));
        sign.setActive(false);
        decor.Panneaux[static_cast<std::size_t>(i)] = &sign;
    }
    // Five to a row, level 1 at the top left: the forty levels fit the view.
    auto& panel = uiObject(e, "Panel", page, 0, -150, 1080, 1560);
    auto& scroll = uiObject(e, "ScrollView", panel, 0, 0, 1000, 1560);
    auto& view = scroll.add<eng::ScrollView>();
    auto& content = uiObject(e, "Content", scroll, 0, 0, 1000, 1560);
    view.content = &content;
    auto& levels = uiObject(e, "Levels", content, 0, 0, 1000, 1560);
    auto& markers = uiObject(e, "AnimsUnlock", levels, 0, 0, 1000, 1560);
    for (int n = 1; n <= 40; ++n) {
        // The remainder picks the column and the integer quotient the row: level 5 lands at x =
        // 384, y = 690, and level 6 starts the next row at x = -384, y = 510. Level 40 is at y =
        // -570, so its lower edge is at -656, or -806 on the canvas once the panel's -150 is
        // added. The editor button's top edge is at -810, which leaves only 4 units for a change
        // of spacing or size.
        float x = -384 + 192.f * static_cast<float>((n - 1) % 5);
        // Rows 180 units apart leave the editor button its own strip below the page.
        float y = 690 - 180.f * static_cast<float>((n - 1) / 5);
        // Wide enough for a three-digit number with a margin inside the tile's rim.
        auto& b = button(e, std::to_string(n), levels, x, y, 172, 172, "LevelLocked");
        // Every level starts closed, level 1 included, and stays so until other code makes its
        // button interactable.
        b.get<eng::Button>()->interactable = false;
        b.add<ButtonsLevels>();
        b.get<eng::Button>()->bind(b, "ButtonsLevels", "Level");
        // The number keeps clear of the star a won level wears on its bottom right corner.
        label(e, "Text", b, 0, 0, 150, 104, "", 110);
        // The marker has the button's name, place and size under another parent, so one level
        // number leads to both: "Levels/7" is the button and "Levels/AnimsUnlock/7" its lock. The
        // equal coordinates coincide because the markers' parent sits at 0, 0 of the levels' own
        // frame.
        image(e, std::to_string(n), markers, x, y, 172, 172, "LevelLock").add<eng::Animator>();
    }

    auto& gestionObject = e.create("SpritesGestion");
    auto& gestion = gestionObject.add<SpritesGestion>();
    gestion.Scroll = &scroll;
    gestion.Canvas_Levels = &page;
    // Counts levels won: it wears their star, not the store's diamond.
    auto& counter = image(e, "Pieces", page, 0, 700, 220, 100, "WonCounter");
    counter.add<Pieces>();
    label(e, "Text", counter, 30, 0, 150, 110, "0", 64);
    gestion.Counter = &counter;
    // The template's Target stays null; the destination is kept apart, in the Counter field set
    // above.
    auto& piece = e.createTemplate("MoovePieceAnim");
    piece.size = {90, 90};
    piece.add<eng::Image>().sprite = "WonStar";
    piece.add<MoovePiece>();
    gestion.Moove_Piece_Anim = &piece;

    auto& signCanvas = e.create("CanvasQuitLevel");
    signCanvas.setTag("CanvasQuitLevel");
    // The order is above the button canvas's 5, so the sign also covers the back, settings and
    // editor buttons while a scene change runs.
    signCanvas.add<eng::Canvas>().sortingOrder = 20;
    auto& presentation = signCanvas.add<LvlPresentation>();
    // LvlPresentation::leave() finds "CanvasQuitLevel/Level" and "CanvasQuitLevel/Editor" by name,
    // and playOnSign() reads the animator from that very object. Both images therefore need these
    // names, this parent and an Animator of their own.
    auto& levelSign = image(e, "Level", signCanvas, 0, 0, 1080, 1920, "LaunchSign");
    levelSign.add<eng::Animator>();
    label(e, "Caption", levelSign, 0, 200, 800, 160, "", 110).add<Level>();
    auto& number = label(e, "Nbre", levelSign, 0, -60, 600, 300, "", 200);
    number.add<LevelPresentation>();
    label(e, "Loading", levelSign, 0, -700, 800, 120, "", 64).add<Load>();
    image(e, "Editor", signCanvas, 0, 0, 1080, 1920, "EditorSign").add<eng::Animator>();

    // The settings menu rides on the sign's canvas: policy pages, rating, sound.
    auto& settings = signCanvas.add<Confidentiality>();
    auto& blocker = eng::PanelBlocker::build(e, signCanvas);
    // Shown as it is (no motion), the moment it is made active.
    auto& menu = image(e, "SettingMenu", signCanvas, 0, 0, 860, 1180, "Panel");
    menu.setActive(false);
    settings.Setting_Menu = &menu;
    // The three rows are 162 units apart and 150 tall, which leaves 12 between them. The language
    // row, with its top at -116 + 65 = -51, keeps the same 12 below the rating button's lower edge
    // at -39.
    auto& privacy = button(e, "Privacy", menu, 0, 360, 640, 150, "Button");
    privacy.get<eng::Button>()->bind(signCanvas, "Confidentiality", "OpenUrl_Conf");
    label(e, "Text", privacy, 0, 0, 600, 130, "", 54).add<KeyLabel>("game.settings.privacy");
    auto& terms = button(e, "Terms", menu, 0, 198, 640, 150, "Button");
    terms.get<eng::Button>()->bind(signCanvas, "Confidentiality", "OpenURL_TC");
    label(e, "Text", terms, 0, 0, 600, 130, "", 54).add<KeyLabel>("game.settings.terms");
    auto& rate = button(e, "Rate", menu, 0, 36, 640, 150, "Button");
    rate.add<RateApp>();
    rate.get<eng::Button>()->bind(rate, "RateApp", "Rate_App_Button");
    label(e, "Text", rate, 0, 0, 600, 130, "", 54).add<KeyLabel>("game.settings.rate");
    // The language: each name in its own language, and the device's.
    auto& languages = shared::uiObject(e, "Language", menu, 0, -116, 780, 130);
    auto& choice = languages.add<LanguageChoice>();
    // Each option ties a button to the LanguageChoice field that must hold it, through a pointer
    // to member, so the loop can fill three different fields with one statement.
    struct Option {
        const char* name;  // the button's, and the operation it is bound to
        const char* key;
        eng::GameObject* LanguageChoice::*slot;
    } options[] = {{"French", "game.settings.language.fr", &LanguageChoice::FrenchButton},
                   {"English", "game.settings.language.en", &LanguageChoice::EnglishButton},
                   {"System", "game.settings.language.system", &LanguageChoice::SystemButton}};
    // The buttons are centred at -256, 0 and 256; being 240 wide, they leave gaps of 16 and span
    // 752 of the row's 780 units.
    float x = -256;
    for (const auto& o : options) {
        auto& b = button(e, o.name, languages, x, 0, 240, 140, "Button");
        b.get<eng::Button>()->bind(languages, LanguageChoice::kTypeName, o.name);
        label(e, "Text", b, 0, 0, 210, 100, "", 40).add<KeyLabel>(o.key);
        // Member access binds tighter than the pointer-to-member operator, so this reads as
        // choice.*(o.slot) and needs no parentheses.
        choice.*o.slot = &b;
        x += 256;
    }
    auto& sound = button(e, "ButtonSound", menu, 0, -272, 150, 150, "Sound_Not_Mute");
    sound.add<MusicButton>();
    sound.get<eng::Button>()->bind(sound, "MusicButton", "MuteSoundGame");
    auto& close = button(e, "Close", menu, 340, 520, 140, 140, "ButtonClose");
    close.get<eng::Button>()->bind(signCanvas, "Confidentiality", "UnSet_Setting_Menu");
    // This call comes last because it takes both the menu and its close button, which have to
    // exist by then.
    blocker.watch(menu, {}, &close);

    auto& gestionButtons = e.create("ButtonGestion");
    gestionButtons.add<eng::Canvas>().sortingOrder = 5;
    auto& back = button(e, "Back", gestionButtons, -430, 850, 150, 150, "ButtonBack");
    back.get<eng::Button>()->bind(gestionObject, "SpritesGestion", "Return");
    back.setTag("QuitButton");  // Escape
    auto& gear = button(e, "Settings", gestionButtons, 430, 850, 150, 150, "ButtonSettings");
    gear.add<Setting_Button>();
    gear.get<eng::Button>()->bind(gear, "Setting_Button", "Open_Settinggs_Conf");
    auto& editor = button(e, "EditorButton", gestionButtons, 0, -880, 420, 140, "ButtonEditor");
    // The binding names the object built above, not a path, so the press goes to this page's sign
    // even while an earlier one of the same name is still lifting off.
    editor.get<eng::Button>()->bind(signCanvas, "LvlPresentation", "LevelEditorLaunch");
    buildDialogue(e, gestionButtons);
    (void)presentation;
}

}  // namespace game

namespace game {

void buildInterstitielle(eng::Engine& e) {
    shared::mainCamera(e);
    // Everything the sequence moves is under the Begin_Game object, which survives the
    // load of the chapter map and plays its departure over it.
    auto& root = e.create("Begin_Game");
    // The order 30 puts this canvas above the chapter map's, which sets none, and above the launch
    // sign's 20.
    root.add<eng::Canvas>().sortingOrder = 30;
    auto& story = root.add<Begin_Game>();
    story.Background = &image(e, "Background", root, 0, 0, 1080, 1920, "TownBackground");
    story.Background->add<eng::Animator>();
    story.Maire = &image(e, "Maire", root, -260, -420, 480, 720, "Maire");
    story.Maire->add<eng::Animator>();
    story.Renaud = &image(e, "Renaud", root, 260, -420, 480, 720, "Renaud");
    story.Renaud->add<eng::Animator>();
    // The frame's first sprite is read from the component itself, so Begin_Game has to be added
    // before this image is made.
    story.Panneau = &image(e, "Panneau", root, 0, 420, 940, 560, story.Cadre_Rouge);
    story.Panneau->add<eng::Animator>();
    // The text is a child of the frame, so it moves with the frame's animation.
    story.Dialogue = &label(e, "Dialogue", *story.Panneau, 0, 0, 820, 460, "", 52);
    story.Main = &image(e, "Main", root, 300, 180, 150, 150, "Hand");
    story.Main->setActive(false);
    const char* blobs[] = {"BlobJaune", "BlobBleu", "BlobRouge", "BlobVert"};
    for (int i = 0; i < 4; ++i)
        story.blobs[static_cast<std::size_t>(i)] = &shared::worldSprite(e, blobs[i], blobs[i], true);
}

}  // namespace game
