// The shared builders of the puzzle scenes' content, over the UI primitives of shared/ui.
#include "core/scene_kit.h"

#include "core/grid_machine.h"
#include "core/sprites.h"
#include "rules/cell_kind.h"
#include "screens/buttons.h"
#include "settings/game_trad.h"
#include "settings/labels.h"
#include "music/music_button.h"
#include "scene_base/ui.h"

namespace game::kit {

namespace {

// A cell is drawn a little smaller than its square, so the grid shows its seams; its
// collider still covers the whole square.
constexpr float kCellScale = 0.94f;

}  // namespace

// At z 5 this lies behind the tray (z 1) and the grid (z -0.1). The scale goes slightly past the 9
// by 16 world units a 1080 x 1920 frame shows, so no edge is left uncovered.
eng::GameObject& background(eng::Engine& e) {
    auto& o = shared::worldSprite(e, "Background", "Background", false);
    o.localPosition = {0, 0, 5};
    o.localScale = {9.2f, 16.4f, 1};
    return o;
}

Backdrop backdrop(eng::Engine& e) {
    // The kit:: prefix is needed: the local variable already hides the function of the same name
    // inside its own initialiser.
    auto& background = kit::background(e);
    auto& cubeBackground = shared::worldSprite(e, "CubeBackground", "CubeBackground", false);
    cubeBackground.localPosition = {0, 0.9f, 1};
    // At one unit per cell the 6 x 6 cells take 6 units, so the tray shows a rim of 0.25 on each
    // side.
    cubeBackground.localScale = {6.5f, 6.5f, 1};
    return {background, cubeBackground};
}

eng::GameObject& gridObject(eng::Engine& e, bool heard) {
    auto& o = e.create("Grid");
    o.localPosition = {0, 0, -0.1f};
    // Added here, before puzzleGrid adds the grid component, so a component that looks for a
    // source on its own object, as DailyGrid::awake does, finds this one.
    if (heard) o.add<eng::AudioSource>();
    return o;
}

// Runs over the codes 0 to lastCode inclusive, so lastCode must not exceed 14, the last slot of
// `templates`. A skipped code leaves its slot as the caller had it, and readers of the array must
// expect that gap.
void cellTemplates(eng::Engine& e, std::array<eng::GameObject*, 15>& templates, int lastCode,
                   const std::string* blankSprite) {
    for (int code = 0; code <= lastCode; ++code) {
        const auto kind = rules::kindFromCode(code);
        // This test also guards the dereference of blankSprite below: past it, a code without a
        // kind has a blank sprite to use.
        if (!kind && !blankSprite) continue;
        const std::string sprite = kind ? cellSprite(*kind) : *blankSprite;
        auto& cell = shared::worldSprite(e, "Cube" + std::to_string(code), sprite, true);
        cell.setTag(kind ? std::string(rules::tag(*kind)) : std::string("EditorCube"));
        cell.localScale = {kCellScale, kCellScale, 1};
        // The collider's size is scaled along with the cell: 1 / 0.94 is about 1.064, and 1.064
        // times 0.94 gives back one whole unit. Without this, taps on the seams between cells
        // would miss.
        cell.add<eng::Collider2D>().size = {1 / kCellScale, 1 / kCellScale};
        templates[static_cast<std::size_t>(code)] = &cell;
    }
}

// The slots follow the palette's order (blue, red, yellow, green, white), which is not the order
// of the cell codes used for the `gel` array in paletteButtons.
void splashTemplates(eng::Engine& e, std::array<eng::GameObject*, 5>& splashes, std::optional<int> sortingOrder) {
    const char* names[] = {"BlobBleu", "BlobRouge", "BlobJaune", "BlobVert", "BlobBlanc"};
    for (std::size_t i = 0; i < 5; ++i) {
        auto& splash = shared::worldSprite(e, names[i], names[i], true);
        if (sortingOrder) splash.get<eng::SpriteRenderer>()->sortingOrder = *sortingOrder;
        splashes[i] = &splash;
    }
}

// The grid receives plain pointers to objects made through the engine, so they have to stay alive
// as long as the grid uses them. No blank sprite is passed on, so a code without a kind gets no
// template here.
void gridTemplates(eng::Engine& e, GridMachine& grid, const Backdrop& backdrop, int lastCode, bool specials) {
    grid.Background = &backdrop.background;
    grid.CubeBackground = &backdrop.cubeBackground;
    cellTemplates(e, grid.CubesGen, lastCode);
    // Without the specials these five pointers are left untouched, so a grid built that way must
    // not count on them.
    if (specials) {
        grid.ExplodeAnim = &shared::worldSprite(e, "ExplodeAnim", "ExplodeAnim", true);
        grid.ExplodeCitrouille = &shared::worldSprite(e, "ExplodeCitrouille", "ExplodeCitrouille", true);
        // CrunchAnim takes the "TwisterAnim" sprite, while RealCrunchAnim below takes the one that
        // bears its own name; the two are easily swapped.
        grid.CrunchAnim = &shared::worldSprite(e, "TwisterAnim", "TwisterAnim", true);
        grid.IceAnim = &shared::worldSprite(e, "IceAnim", "IceAnim", true);
        grid.RealCrunchAnim = &shared::worldSprite(e, "RealCrunchAnim", "RealCrunchAnim", true);
    }
    splashTemplates(e, grid.BlobAnims);
}

eng::GameObject& canvas(eng::Engine& e, const std::string& name, int sortingOrder) {
    auto& o = e.create(name);
    o.add<eng::Canvas>().sortingOrder = sortingOrder;
    return o;
}

eng::GameObject& overlay(eng::Engine& e) { return canvas(e, "CanvasQuit", 10); }

// Starts on the picture "Un" until a grid shows its real count. The animator is what a state such
// as DailyGrid's "UseCoup" plays on.
eng::GameObject& moveCounter(eng::Engine& e, eng::GameObject& canvas) {
    auto& counter = shared::image(e, "NbreCoups", canvas, 0, 640, 210, 210, "Un");
    counter.add<eng::Animator>();
    return counter;
}

// The width of 1000 holds the five buttons: centres from -400 to 400 and a button width of 180
// span -490 to 490.
eng::GameObject& paletteObject(eng::Engine& e, eng::GameObject& canvas) {
    auto& o = shared::uiObject(e, "Palette", canvas, 0, -640, 1000, 220);
    o.add<eng::AudioSource>();
    return o;
}

eng::GameObject& paletteButtons(eng::Engine& e, eng::GameObject& canvas, eng::GameObject& palette,
                                const char* component, float currentX, std::array<eng::GameObject*, 5>& gel) {
    // The grid camera's cells reach down to about y -433, and a picked button lifts with
    // its ring up to about y -506: the selected colour sits small in the band between them,
    // clear of the grid's bottom row and just above the palette.
    auto& current = shared::image(e, "CurrentPalette", canvas, currentX, -470, 60, 60, "");
    // Left to right; each button's operation is the colour's name as the palette knows it.
    struct Entry {
        rules::Colour colour;
        const char* operation;
        const char* splash;
        // Index into `gel`, by plain cell code: yellow is 0, blue 1 and red 2, although blue comes
        // first on the palette. Using the loop's position instead would freeze the wrong buttons
        // on screen.
        int gelCode;
    } entries[] = {
        {rules::Colour::Blue, "Bleu", "BlueEffect", 1},      {rules::Colour::Red, "Rouge", "RougeEffect", 2},
        {rules::Colour::Yellow, "jaune", "YellowEffect", 0}, {rules::Colour::Green, "Vert", "VertEffect", 3},
        {rules::Colour::White, "Blanc", "WhiteEffect", 4},
    };
    // Steps of 200 from -400 give -400, -200, 0, 200 and 400, centred on the palette, with gaps of
    // 20 between the buttons.
    float x = -400;
    for (const auto& en : entries) {
        auto& b = shared::button(e, paletteButton(en.colour), palette, x, 0, 180, 180, paletteSprite(en.colour));
        // The binding is by text, so the operation names, including the lower-case "jaune", must
        // match those the palette component declares exactly; the compiler cannot catch a
        // mismatch.
        b.get<eng::Button>()->bind(palette, component, en.operation);
        shared::image(e, en.splash, b, 0, 0, 260, 260, "Splash").add<eng::Animator>();
        shared::image(e, "IceAnim2", b, 0, 0, 200, 200, "IceAnim2").add<eng::Animator>();
        auto& frozen = shared::image(e, "Gel", b, 0, 0, 190, 190, "Gel");
        // The freeze overlay starts hidden; the grid that holds `gel` can reach it through the
        // pointer stored below.
        frozen.setActive(false);
        gel[static_cast<std::size_t>(en.gelCode)] = &frozen;
        x += 200;
    }
    return current;
}

// With no target the button gets a `Buttons` component and becomes its own target. In that case
// press.component has to be "Buttons", which flow() ensures. A given target is bound as it is, and
// nothing is added to it.
eng::GameObject& pressButton(eng::Engine& e, const std::string& name, eng::GameObject& parent, float x, float y,
                             float w, float h, const std::string& sprite, const Press& press) {
    auto& o = shared::button(e, name, parent, x, y, w, h, sprite);
    eng::GameObject* target = press.target;
    if (!target) {
        o.add<Buttons>();
        target = &o;
    }
    o.get<eng::Button>()->bind(*target, press.component, press.operation);
    return o;
}

// Without a key the label stays empty, and the caller writes its text through the returned object.
eng::GameObject& caption(eng::Engine& e, eng::GameObject& button, float w, float h, int fontSize, const char* key) {
    auto& text = shared::label(e, "Text", button, 0, 0, w, h, "", fontSize);
    if (key) text.add<KeyLabel>(key);
    return text;
}

// The button spans x from -515 to -365 and y from 765 to 915, inside the frame's limits of -540
// and 960.
eng::GameObject& quitButton(eng::Engine& e, eng::GameObject& canvas) {
    auto& quit = pressButton(e, "ButtonQuit", canvas, -440, 840, 150, 150, "ButtonQuit", flow("Return"));
    quit.setTag("QuitButton");
    return quit;
}

// The press is bound to the MusicButton on the button itself, so that component must be added
// before the binding names it.
eng::GameObject& soundButton(eng::Engine& e, eng::GameObject& parent, float x, float y) {
    auto& sound = shared::button(e, "ButtonSound", parent, x, y, 150, 150, "Sound_Not_Mute");
    sound.add<MusicButton>();
    sound.get<eng::Button>()->bind(sound, "MusicButton", "MuteSoundGame");
    return sound;
}

eng::GameObject& panel(eng::Engine& e, const std::string& name, eng::GameObject& parent, float x, float y, float w,
                       float h) {
    auto& o = shared::image(e, name, parent, x, y, w, h, "Panel");
    o.add<eng::Animator>();
    return o;
}

// Positions of the children are relative to the panel. The answers span -360 to -40 and 40 to 360,
// leaving 80 between them. Both captions are made without a key, so the caller fills `yes` and
// `no`, and the question too when questionKey is null.
QuitPanel quitPanel(eng::Engine& e, eng::GameObject& overlay, const char* questionKey, const char* confirmOperation) {
    auto& p = panel(e, "Image", overlay, 0, 0, 900, 700);
    auto& question = shared::label(e, "Text", p, 0, 120, 800, 300, "", Game_trad::kQuitFontSize);
    if (questionKey) question.add<KeyLabel>(questionKey);
    auto& confirm = pressButton(e, "Confirm", p, -200, -220, 320, 150, "ButtonYes", flow(confirmOperation));
    auto& yes = caption(e, confirm, 300, 130, 70);
    auto& cancel = pressButton(e, "Cancel", p, 200, -220, 320, 150, "ButtonNo", flow("CancelQuit"));
    auto& no = caption(e, cancel, 300, 130, 70);
    return {p, question, confirm, yes, cancel, no};
}

// The panel's name and both presses come from the caller, so one layout serves different defeats.
// Retry spans -80 to 280 and leave -320 to -160. The message and the retry text start empty and
// are the caller's to fill.
DefeatPanel defeatPanel(eng::Engine& e, eng::GameObject& overlay, const std::string& name,
                        const DefeatButtons& buttons) {
    auto& p = panel(e, name, overlay, 0, 0, 900, 800);
    auto& message = shared::label(e, "Text", p, 0, 180, 800, 200, "", 70);
    auto& retry = pressButton(e, buttons.retryName, p, 100, -240, 360, 160, "ButtonRetry", buttons.retry);
    auto& retryText = caption(e, retry, 340, 140, 70);
    auto& leave = pressButton(e, buttons.leaveName, p, -240, -240, 160, 160, buttons.leaveSprite, buttons.leave);
    return {p, message, retry, retryText, leave};
}

}  // namespace game::kit
