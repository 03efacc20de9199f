// A scene laid out like a level in play, with every kind of cell, the palette, the
// buttons and a panel: what the frontend tests and the render benchmark draw.
#pragma once

#include "engine/engine.h"
#include "engine/primitives.h"

#include <array>
#include <string>

namespace showcase {

// Records the clicks of the buttons bound to it.
struct Clicks : eng::ComponentOf<Clicks> {
    // The buttons in build() are bound with this same string, so the two have to change together.
    static constexpr const char* kTypeName = "Clicks";
    // Holds the names in the order the operations ran; a button clicked twice adds its name twice.
    std::vector<std::string> got;
    // Registers one operation per name, and running it appends that name to got. The ten names are
    // the operations build() binds: five palette colours and five buttons. A new button needs its
    // operation listed here too.
    void inspect(eng::Inspector& in) override {
        // The lambda copies the pointer, not the loop variable, and string literals live as long
        // as the program, so the operations stay valid after the loop.
        for (const char* name : {"Bleu", "Rouge", "Jaune", "Vert", "Blanc", "Restart", "Hint", "Quit", "Next", "Retry"})
            in.op(name, [this, name] { got.emplace_back(name); });
    }
};

// The sprite of each cell, column by column from the bottom-left: cell (c, r) is entry 6c + r.
inline const std::array<const char*, 36> kCells{
    "Bleu",  "Rouge",  "Jaune",   "Vert",      "Blanc",    "Bleu",     //
    "CBleu", "CRouge", "CJaune",  "CVert",     "CBlanc",   "Rouge",    //
    "Vert",  "Blanc",  "Explosive", "Halloween", "IceBlock", "Twister",  //
    "Jaune", "Bleu",   "Rouge",   "Vert",      "Blanc",    "Jaune",    //
    "Rouge", "Vert",   "Bleu",    "Jaune",     "Rouge",    "Blanc",    //
    "Blanc", "Jaune",  "Vert",    "Bleu",      "Vert",     "Rouge",    //
};

// Sprite and tag are the same text but for one special: "CBleu" stays "CBleu", while "Explosive"
// becomes "ExplodeInstantCube".
inline std::string tagOf(const std::string& sprite) { return sprite == "Explosive" ? "ExplodeInstantCube" : sprite; }

// Cells are one unit apart. Columns 0 to 5 lie at x -2.5 to 2.5, centred on 0; rows 0 to 5 lie at
// y -1.6 to 3.4, whose middle is 0.9, the height of the camera and the backdrops in build().
inline eng::Vec3 cellPosition(int c, int r) { return {static_cast<float>(c) - 2.5f, static_cast<float>(r) - 1.6f, 0}; }

inline constexpr float kPaletteY = -760;  // canvas units
// Five buttons 210 apart, centred on 0: -420, -210, 0, 210, 420. At 180 wide they leave gaps of
// 30.
inline float paletteX(int i) { return -420.f + 210.f * static_cast<float>(i); }

// Builds the scene into the engine (between frames); returns the object receiving clicks.
inline Clicks& build(eng::Engine& e) {
    auto& target = e.create("Target");
    auto& clicks = target.add<Clicks>();

    auto& cam = e.create("Main Camera");
    cam.setTag("MainCamera");
    cam.localPosition = {0, 0.9f, -10};
    auto& camera = cam.add<eng::Camera>();
    // Twice this is 16, the height given to the 9 x 16 background centred on the same y as the
    // camera.
    camera.orthographicSize = 8;
    camera.background = {0.98f, 0.62f, 0.5f, 1};

    // The object's name and its sprite are separate arguments, because cells are named by
    // position. Without a parent the object is created at the root. The returned reference lets
    // callers chain a component or set a tag.
    auto sprite = [&](const std::string& name, const std::string& spriteName, eng::Vec3 at, eng::Vec3 scale,
                      eng::GameObject* parent = nullptr) -> eng::GameObject& {
        auto& o = e.create(name, parent);
        o.localPosition = at;
        o.localScale = scale;
        o.add<eng::SpriteRenderer>().sprite = spriteName;
        return o;
    };
    // At z 20 and 10 the backdrops lie farther from the camera at z -10 than the cells at z 0. The
    // animator is what a test plays the night fade on.
    sprite("Background", "Background", {0, 0.9f, 20}, {9, 16, 1}).add<eng::Animator>();
    sprite("CubeBackground", "CubeBackground", {0, 0.9f, 10}, {6.4f, 6.4f, 1}).add<eng::Animator>();
    auto& grid = e.create("Grid");
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 6; ++r) {
            // Column first, as kCells is laid out: cell 2.3 is entry 15, "Halloween".
            std::string s = kCells[static_cast<std::size_t>(6 * c + r)];
            // The name under Grid is the path the tests look cells up by, such as "Grid/5.5".
            auto& cell = sprite(std::to_string(c) + "." + std::to_string(r), s, cellPosition(c, r), {1, 1, 1}, &grid);
            cell.setTag(tagOf(s));
            cell.add<eng::Collider2D>();
            cell.add<eng::Animator>();
        }
    // Overlays where the specials' effects play: hidden until then.
    for (auto [prefix, c, r] : {std::tuple{"ExplodeAnim", 2, 2}, {"ExplodeCitrouille", 2, 3}, {"IceAnim", 2, 4}, {"TwisterAnim", 2, 5}}) {
        // Each overlay has the position of its special in column 2 and carries the cell in its
        // name, as in "ExplodeAnim2.2". It is a root object, not a child of Grid, so it does not
        // clash with the cell there.
        sprite(std::string(prefix) + std::to_string(c) + "." + std::to_string(r), prefix, cellPosition(c, r), {1, 1, 1})
            .add<eng::Animator>();
    }

    auto& canvas = e.create("Canvas");
    canvas.add<eng::Canvas>();
    auto image = [&](const std::string& name, const std::string& spriteName, eng::Vec2 at, eng::Vec2 size,
                     eng::GameObject& parent) -> eng::GameObject& {
        auto& o = e.create(name, &parent);
        o.localPosition = {at.x, at.y, 0};
        o.size = size;
        o.add<eng::Image>().sprite = spriteName;
        return o;
    };
    auto& counter = image("NbreCoups", "Trois", {0, 610}, {210, 210}, canvas);
    counter.add<eng::Animator>();
    // Object name, then the operation its button runs: a click on "PaletteBlanche" records
    // "Blanc".
    const std::array<std::pair<const char*, const char*>, 5> palette{
        {{"PaletteBleu", "Bleu"}, {"PaletteRouge", "Rouge"}, {"PaletteJaune", "Jaune"}, {"PaletteVert", "Vert"}, {"PaletteBlanche", "Blanc"}}};
    // Matched to palette by index, so both keep the same order. A separate list is needed because
    // one pair differs: object "PaletteVert" draws "PaletteVerte".
    const std::array<const char*, 5> paletteSprites{"PaletteBleu", "PaletteRouge", "PaletteJaune", "PaletteVerte", "PaletteBlanche"};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        auto& b = image(palette[i].first, paletteSprites[i], {paletteX(static_cast<int>(i)), kPaletteY}, {180, 180}, canvas);
        b.add<eng::Button>().bind(target, "Clicks", palette[i].second);
        b.add<eng::Animator>();
    }
    // The result of find() is dereferenced at once, so this has to come after the loop that
    // creates the palette. At 190 units it is a little larger than the 180 of the button it lies
    // on.
    image("Gel", "Gel", {0, 0}, {190, 190}, *canvas.find("PaletteBlanche"));
    auto button = [&](const char* name, const char* spriteName, const char* op, eng::Vec2 at, eng::Vec2 size,
                      eng::GameObject& parent) -> eng::GameObject& {
        auto& b = image(name, spriteName, at, size, parent);
        b.add<eng::Button>().bind(target, "Clicks", op);
        return b;
    };
    button("ButtonQuit", "ButtonQuit", "Quit", {-400, 840}, {140, 140}, canvas).setTag("QuitButton");
    button("ButtonRestart", "ButtonRestart", "Restart", {240, 840}, {140, 140}, canvas);
    button("ButtonHint", "ButtonHint", "Hint", {400, 840}, {140, 140}, canvas);
    auto& title = e.create("Title", &canvas);
    title.localPosition = {0, 850, 0};
    auto& text = title.add<eng::Text>();
    text.text = "Niveau 12 · Été";
    text.fontSize = 56;
    text.color = {1, 1, 1, 1};

    // The quit panel, over everything once shown.
    auto& quit = e.create("CanvasQuit");
    // The first canvas leaves its order at the default; this higher one puts the panel above it.
    quit.add<eng::Canvas>().sortingOrder = 5;
    auto& panel = image("Image", "Panel", {0, 0}, {860, 620}, quit);
    panel.add<eng::Animator>();
    auto& question = e.create("Question", &panel);
    question.localPosition = {0, 120, 0};
    question.size = {700, 0};
    auto& q = question.add<eng::Text>();
    q.text = "Voulez-vous vraiment quitter le niveau ?";
    q.fontSize = 54;
    q.color = {0.35f, 0.16f, 0.2f, 1};
    button("ButtonNext", "ButtonNext", "Next", {170, -150}, {220, 150}, panel);
    button("ButtonRetry", "ButtonRetry", "Retry", {-170, -150}, {220, 150}, panel);
    // Switched off at the root and after everything under it is built, so one setActive(true) on
    // CanvasQuit brings back the panel, its question and both buttons together.
    quit.setActive(false);
    // The component belongs to an object held by the engine, so the reference must not outlive the
    // engine.
    return clicks;
}

}  // namespace showcase
