// The dialogue canvas, its speakers, banner, hand, splashes and interlude panels, in
// world units.
#include "dialogue_scene.h"

#include "engine/primitives.h"
#include "rules/cell.h"
#include "scene_base/ui.h"
#include "story/dialogue.h"
#include "story/inter_tuto_demo.h"

namespace game {

namespace {

// A portrait is painted two thirds as wide as it is tall.
constexpr eng::Vec2 kPortraitSize{2.f / 3.f, 1};
constexpr eng::Vec2 kBannerSize{8.6f, 2.9f};

// Makes a child of `parent` holding one sprite; `at` is an offset from the parent, not a place on
// the page. The new object is returned so that the caller can add an animator, a scale or an
// inactive state.
eng::GameObject& picture(eng::Engine& e, const std::string& name, eng::GameObject& parent, eng::Vec2 at, eng::Vec2 size,
                         const std::string& sprite) {
    auto& o = e.create(name, &parent);
    o.localPosition = {at.x, at.y, 0};
    o.size = size;
    o.add<eng::Image>().sprite = sprite;
    return o;
}

// A text in a box of `box` world units, at its scale.
eng::GameObject& text(eng::Engine& e, const std::string& name, eng::GameObject& parent, eng::Vec2 at, float scale,
                      eng::Vec2 box, int fontSize) {
    auto& o = e.create(name, &parent);
    o.localPosition = {at.x, at.y, 0};
    o.localScale = {scale, scale, 1};
    // The box is divided by the scale that will shrink it again, so it ends up `box` units large:
    // a width of 7.2 at scale 0.14 is stored as about 51.4, and 51.4 * 0.14 gives 7.2 back.
    o.size = {box.x / scale, box.y / scale};
    auto& t = o.add<eng::Text>();
    t.fontSize = fontSize;
    t.color = {0.16f, 0.12f, 0.26f, 1};
    return o;
}

// A panel presenting a special cube: its looping move above its description.
eng::GameObject& interlude(eng::Engine& e, const char* name) {
    auto& panel = e.createTemplate(name);
    panel.size = {8.4f, 11.6f};
    panel.add<eng::Image>().sprite = "InterTutoPanel";
    panel.add<eng::ScreenCover>();
    panel.add<eng::Animator>();
    auto& board = e.create("Board", &panel);
    board.localPosition = {0, 1.5f, 0};
    for (int c = 0; c < rules::Column; ++c)
        for (int r = 0; r < rules::Row; ++r) {
            // Subtracting 2.5 centres six cells on the board: column 0 lands at -2.0, column 5 at
            // +2.0. Cells 0.75 wide at a pitch of 0.8 leave a gap of 0.05. The offset is written
            // for six columns and six rows, so another grid size would sit off centre.
            float p = InterTutoDemo::kCellPitch;
            auto& cell = picture(e, rules::cellName({c, r}), board, {(static_cast<float>(c) - 2.5f) * p, (static_cast<float>(r) - 2.5f) * p},
                                 {0.75f, 0.75f}, "Jaune");
            cell.add<eng::Animator>();
        }
    picture(e, "Selected", panel, {-3.35f, 3.7f}, {1.0f, 1.0f}, "PaletteBleu").add<eng::Animator>();
    auto& hand = picture(e, "Main", panel, {0, 0}, {1.1f, 1.1f}, "Hand");
    hand.setActive(false);
    text(e, "Descriptif", panel, {0, -3.5f}, 0.14f, {7.2f, 3.2f}, 46);
    panel.add<Explode_Trans>();
    auto& demo = panel.add<InterTutoDemo>();
    // A name without a demo leaves Board and Move as empty strings; the panel is still built with
    // its picture and text.
    if (const InterludeDemo* d = interludeDemo(name)) {
        demo.Board = d->board;
        demo.Move = d->move;
    }
    return panel;
}

}  // namespace

// Creates the whole tree once and stores each object in the Dialogue component's fields. The veil,
// speakers, banner, hand, close button and book all begin inactive, so nothing of the dialogue
// shows until something activates it.
void buildDialogue(eng::Engine& e, eng::GameObject& buttons) {
    auto& root = e.create("Dialogue");
    auto& canvas = root.add<eng::Canvas>();
    canvas.worldUnits = true;
    canvas.sortingOrder = kDialogueCanvasOrder;
    root.add<eng::AudioSource>();
    auto& d = root.add<Dialogue>();

    auto& veil = picture(e, "Voile_Bleu", root, {0, 0}, {9.4f, 16.4f}, "VoileBleu");
    veil.add<eng::ScreenCover>();
    veil.add<eng::Animator>();
    veil.setActive(false);
    d.Voile_Bleu = &veil;

    // Both speakers hang from this one empty object, so moving it to a layout's `control` position
    // shifts whichever slot is in use while each keeps its own offset from the banner.
    auto& control = e.create("Personnage_Control", &root);
    control.localPosition = {-2.8f, 0.9f, 0};
    d.Personnage_Control = &control;
    // Slot 1 stands below the banner, slot 2 above it.
    auto& slot1 = picture(e, "Personnage", control, {0, -3.f}, kPortraitSize, "Renaud");
    // The portrait is one unit tall, so the scale is its height: slot 1 is 6.5 tall and about 4.33
    // wide, slot 2 is 8.4 tall and 5.6 wide.
    slot1.localScale = {6.5f, 6.5f, 1};
    auto& slot2 = picture(e, "Personnage2", control, {0, 3.4f}, kPortraitSize, d.Rem);
    slot2.localScale = {8.4f, 8.4f, 1};
    for (auto* s : {&slot1, &slot2}) {
        s->add<eng::Animator>();
        s->setActive(false);
    }
    d.Personnage = &slot1;
    d.Personnage2 = &slot2;

    auto& banner = picture(e, "Bandeau", root, {0, 1.4f}, kBannerSize, "BandeauBleu");
    banner.add<eng::Animator>();
    banner.setActive(false);
    d.Bandeau = &banner;
    // The text is a child of the banner, so it moves and hides with it. Its box keeps a margin
    // inside the sprite: about 7.57 by 2.32 within 8.6 by 2.9.
    d.Text_Bandeau = &text(e, "Text_Bandeau", banner, {0, 0}, 0.14f, {kBannerSize.x * 0.88f, kBannerSize.y * 0.8f}, 49);

    auto& hand = picture(e, "Main", root, {1.5f, -0.4f}, {1.3f, 1.3f}, "Hand");
    hand.setActive(false);
    d.Main = &hand;

    d.Canvas_Base = &e.create("Canvas_Base", &root);

    // The book's replay may be closed: the close (x) badge at the top right, over the veil,
    // and Escape (the screen's way back while the veil covers the level selection's).
    auto& close = shared::button(e, "Close", root, 3.6f, 7.1f, 1.25f, 1.25f, "ButtonClose");
    // The handler is named by strings: the component's kTypeName and the method. The compiler does
    // not check them, so a rename must be repeated here and at the book button.
    close.get<eng::Button>()->bind(root, "Dialogue", "Close_Book");
    close.setTag("QuitButton");
    close.setActive(false);
    d.CloseBook = &close;

    const char* blobs[] = {"BlobJaune", "BlobBleu", "BlobRouge", "BlobVert"};
    for (std::size_t i = 0; i < 4; ++i) {
        auto& blob = e.createTemplate(blobs[i]);
        blob.size = {1.6f, 1.6f};
        blob.add<eng::Image>().sprite = blobs[i];
        blob.add<eng::Animator>();
        // The template's index follows the order of the names above; the loop's bound has to match
        // both that list and the `blobs` array.
        d.blobs[i] = &blob;
    }

    d.Inter_Tuto_Explosif = &interlude(e, "InterTutoExplosif");
    d.Inter_Tuto_Halloween = &interlude(e, "InterTutoHalloween");
    d.Inter_Tuto_Crunch = &interlude(e, "InterTutoCrunch");
    d.Inter_Tuto_Ice = &interlude(e, "InterTutoIce");
    d.Inter_Tuto_Twister = &interlude(e, "InterTutoTwister");

    // The book lives under `buttons`, which is laid out in far larger units than this canvas (150
    // wide against 1.25 for the close button), yet its click still goes to the Dialogue component
    // on `root`.
    auto& book = shared::button(e, "Book", buttons, -400, -880, 150, 150, "ButtonBook");
    book.get<eng::Button>()->bind(root, "Dialogue", "Story_So_Far");
    book.setActive(false);
    d.Book = &book;
}

}  // namespace game
