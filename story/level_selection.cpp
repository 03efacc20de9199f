// The level selection screen.
#include "level_selection.h"

#include "engine/engine.h"
#include "engine/primitives.h"
#include "save/keys.h"
#include "save/progress_record.h"
#include "scene_base/values.h"
#include "story/lvl_presentation.h"

#include <charconv>
#include <cmath>

namespace game {

// Paints a chapter's forty level buttons from the saved progress, launches the one tapped and
// counts the levels won. After a fresh win, SpritesGestion plays the unlock and sends a piece from
// the won level's marker to the counter. MoovePiece raises Can_Add_Piece on arrival, and Pieces,
// which started one short, takes the flag down and adds one. shared::CanUnlockAnim links these
// steps, so SpritesGestion must start before Pieces reads it. ButtonsLevels shares the single lock
// shared::CanLaunchLevel between buttons, so one press is handled at a time.
eng::SharedValue<int> Pieces::Total_Piece_To_Scene{"Pieces.Total_Piece_To_Scene", 0};
eng::SharedValue<bool> MoovePiece::Can_Add_Piece{"MoovePiece.Can_Add_Piece", false};

namespace {

eng::GameObject* levelButton(eng::Engine& e, int n) { return e.find(SpritesGestion::kLevels + std::to_string(n)); }
eng::GameObject* marker(eng::Engine& e, int n) { return e.find(SpritesGestion::kMarkers + std::to_string(n)); }

void setLabel(eng::GameObject& button, int n) {
    // Buttons are numbered within the chapter but labelled across the story: button 20 with
    // SceneNumber 2 shows 20 + 80 = 100, the first label to take the three-digit font size.
    int shown = n + 40 * shared::SceneNumber;
    if (auto* label = button.find("Text"))
        if (auto* t = label->get<eng::Text>()) {
            t->text = std::to_string(shown);
            if (shown >= 100) t->fontSize = 100;
        }
}

}  // namespace

// A won level stays clickable so that it can be played again. A number with no button on the page
// is skipped.
void SpritesGestion::markDone(int n) {
    auto* b = levelButton(engine(), n);
    if (!b) return;
    b->setActive(true);
    if (auto* img = b->get<eng::Image>()) img->sprite = Finit;
    if (auto* button = b->get<eng::Button>()) button->interactable = true;
    setLabel(*b, n);
    if (auto* m = marker(engine(), n)) m->setActive(false);
}

// Leaves the marker alone, unlike markDone: after a win it still has its unlock animation to play.
void SpritesGestion::showToPlay(int n) {
    auto* b = levelButton(engine(), n);
    if (!b) return;
    b->setActive(true);
    if (auto* img = b->get<eng::Image>()) img->sprite = AFaire;
    if (auto* button = b->get<eng::Button>()) button->interactable = true;
    setLabel(*b, n);
}

void SpritesGestion::start() {
    AvancementTest = engine().services().plain->getString(keys::AvancementTest);
    int chapter = shared::SceneNumber;
    // `p` is the next level to play, not the number won: 5 means levels 1 to 4 are done, and 41
    // means the whole chapter is. A scene number outside 0 to 7 reads as 0 instead of indexing
    // past the record.
    int p = (chapter >= 0 && chapter < 8) ? readProgress(AvancementTest, &engine().log())[static_cast<std::size_t>(chapter)] : 0;
    Avancement = ChapLevels = p;
    LevelToCharge = 1;
    LevelMax = 40;
    if (auto* page = engine().findByName("CanvasLevels")) page->setActive(true);

    if (Scroll)
        if (auto* view = Scroll->get<eng::ScrollView>()) {
            // One fixed scroll position for each dozen levels: p = 20 gives 0.55, and from 37 on
            // it is 0.
            view->normalizedPosition.y = p <= 12 ? 1.f : p <= 24 ? 0.55f : p <= 36 ? 0.15f : 0.f;
            view->layout();
        }
    if (auto* first = levelButton(engine(), 1)) first->setActive(true);

    if (shared::AnimationLevelSelection) {
        // Stops before `p`, so that level's marker stays up for the unlock; DesactiveAnims hides
        // it afterwards.
        for (int n = 1; n <= LevelMax && n < p; ++n) markDone(n);
        bool unlock = shared::CanUnlockAnim;
        if (p <= LevelMax) {
            showToPlay(p);
            if (unlock) eng::playState(marker(engine(), p), "UnlockLevelAnim");
        }
        // The piece leaves from marker p - 1, so there must be a level before `p`.
        if (unlock && p >= 2) startSequence(LaunchPiece(p));
        startSequence(DesactiveAnims(p, unlock));
        // The news of a win is used once; the next visit takes the plain branch unless it is
        // raised again.
        shared::AnimationLevelSelection = false;
    } else {
        // An unlock flag still up without the news of a win is left from a visit cut
        // short before its unlock ended: it is no news for this visit (the counter, the
        // dialogues that start after this component).
        shared::CanUnlockAnim = false;
        // Includes `p` on purpose: markDone hides its marker at once, then showToPlay replaces the
        // finished sprite with the one for a level to play.
        for (int n = 1; n <= LevelMax && n <= p; ++n) markDone(n);
        if (p <= LevelMax) showToPlay(p);
    }
}

// With an unlock, the marker and the flag last 1.5 s, long enough for the counter to read the flag
// at its start. Without one, the marker goes with no wait.
eng::Task SpritesGestion::DesactiveAnims(int p, bool unlock) {
    if (unlock) co_await eng::Wait{1.5};
    if (p <= LevelMax)
        if (auto* m = marker(engine(), p)) m->setActive(false);
    shared::CanUnlockAnim = false;
}

eng::Task SpritesGestion::LaunchPiece(int p) {
    co_await eng::Wait{0.7};
    auto* from = marker(engine(), p - 1);
    if (!Moove_Piece_Anim || !Canvas_Levels || !from) co_return;
    auto& piece = engine().instantiate(*Moove_Piece_Anim, {0, 0, 0}, Canvas_Levels);
    // markDone has already hidden this marker; only its position is used.
    piece.setPosition(from->position());
    piece.localScale = {0.9f, 0.9f, 1};
    // Set last: a piece without a target stays where it is.
    if (auto* m = piece.get<MoovePiece>()) m->Target = Counter;
}

void SpritesGestion::Return() {
    engine().loadScene("quartiers");
    if (auto* sign = engine().findByName("CanvasQuitLevel"))
        if (auto* lp = sign->get<LvlPresentation>()) lp->Destroy();
    if (auto* gestion = engine().findByName("ButtonGestion")) engine().destroy(*gestion);
}

void SpritesGestion::inspect(eng::Inspector& in) {
    in.field("Avancement", Avancement);
    in.field("ChapLevels", ChapLevels);
    in.field("LevelToCharge", LevelToCharge);
    in.field("LevelMax", LevelMax);
    in.field("AvancementTest", AvancementTest);
    in.op("Return", [this] { Return(); });
}

// ---- level buttons ----

void ButtonsLevels::start() {
    shared::CanLaunchLevel = true;
    CanClick = false;
    startSequence(Delay());
}

eng::Task ButtonsLevels::Delay() {
    co_await eng::Wait{0.2};
    CanClick = true;
}

void ButtonsLevels::Level() {
    // The lock is shared by the page's buttons, so a second level pressed during the launch
    // animation is ignored.
    if (!shared::CanLaunchLevel) return;
    shared::CanLaunchLevel = false;
    const std::string& name = gameObject().name();
    if (name != "0")
        if (auto* b = gameObject().get<eng::Button>()) b->interactable = false;
    int n = 0;
    std::from_chars(name.data(), name.data() + name.size(), n);
    // Button "7" with SceneNumber 2 becomes "87". A name that is not a number leaves `n` at 0.
    shared::LevelPresentationCurrent = std::to_string(n + 40 * shared::SceneNumber);
    shared::ColorSelected = 0;
    startSequence(WaitAnimButton());
}

eng::Task ButtonsLevels::WaitAnimButton() {
    const std::string name = gameObject().name();
    int n = 0;
    auto [ptr, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
    bool number = ec == std::errc() && ptr == name.data() + name.size();
    // The whole name has to be a number: "7" passes, "7a" does not. A press in the first 0.2 s
    // finds CanClick false and falls through to the release below.
    if (CanClick && number && n >= 1 && n <= 75) {
        eng::playState(&gameObject(), "LevelSelectAnim");
        co_await eng::Wait{0.5};
        // Stores the number within the chapter, "7", where LevelPresentationCurrent holds "87".
        engine().services().plain->setString(keys::CurrentLevel, name);
        if (LvlPresentation* sign = pageSign(engine())) {
            sign->Launch();
            // Leaves with the lock still held, so no other level can be pressed behind the launch
            // sign.
            co_return;
        }
        engine().log().write("ButtonsLevels: no launch sign on this page; level " + name + " is not launched");
    }
    if (CanClick && name == "0") engine().services().platform->showNotice("Fonctionnalité à venir");
    // A press that launches nothing gives the lock and the button back, so that the
    // other levels stay playable.
    shared::CanLaunchLevel = true;
    if (auto* b = gameObject().get<eng::Button>()) b->interactable = true;
}

void ButtonsLevels::inspect(eng::Inspector& in) {
    in.field("CanClick", CanClick);
    in.op("Level", [this] { Level(); });
}

// ---- the counter and its piece ----

void Pieces::start() {
    Progress progress = readProgress(engine().services().plain->getString(keys::AvancementTest), &engine().log());
    for (std::size_t k = 0; k < 8; ++k) Values_To_Pieces[k] = progress[k];
    const int total = levelsWon(progress, &engine().log());
    Total_Piece_To_Scene = total;
    // With 12 levels won and an unlock under way, the counter opens at 11 and reaches 12 when the
    // piece lands. Total_Piece_To_Scene has the full 12 from the start.
    TotalPieces = total - (shared::CanUnlockAnim ? 1 : 0);
    show();
}

void Pieces::update() {
    if (!MoovePiece::Can_Add_Piece) return;
    TotalPieces += 1;
    // Lowered as soon as it is used, or the counter would grow every frame.
    MoovePiece::Can_Add_Piece = false;
    show();
}

void Pieces::show() {
    if (auto* t = gameObject().getInChildren<eng::Text>()) t->text = std::to_string(TotalPieces);
}

void Pieces::inspect(eng::Inspector& in) { in.field("TotalPieces", TotalPieces); }

void MoovePiece::update() {
    if (!Target) return;
    eng::Vec3 at = gameObject().position(), to = Target->position();
    float dx = to.x - at.x, dy = to.y - at.y;
    float dist = std::sqrt(dx * dx + dy * dy);
    // Scaled by frame time so the speed does not depend on the frame rate: at 60 frames a second a
    // step is Speed * 2.
    float step = Speed * 120.f * static_cast<float>(engine().time().deltaTime);
    // Landing when the step covers the remaining distance prevents overshooting, and with a step
    // of zero or more it also catches a distance of 0 before the division below.
    if (dist <= step) {
        gameObject().setPosition({to.x, to.y, at.z});
        Can_Add_Piece = true;
        engine().destroy(gameObject());
        return;
    }
    gameObject().setPosition({at.x + dx / dist * step, at.y + dy / dist * step, at.z});
}

}  // namespace game
