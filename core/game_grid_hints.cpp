// The story grid's hints (the pointing hand that plays the next paid step of the level's
// solution) and the level-3 tutorial's check of each tap.
#include "core/game_grid.h"

#include "engine/engine.h"
#include "save/keys.h"
#include "settings/lang.h"
#include "settings/toast_show.h"
#include "scene_base/values.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <utility>

namespace game {

namespace {

// Plays a bought step of the level's solution by sending a hand to a palette button, then to a
// cell, and finally marking the flood. Show_Solution fills shown_, Pal and Cube_To_Solution and
// raises Moove_Hand_To_Palette; Timer_Hand_Begin and Moove_Hand_Cube carry the hand, and
// playHintMove ends the trip. A step not yet bought leads to the store instead, and AddIndice
// writes its key before showing it. The rest compares a tutorial tap with the expected colour and
// cells before it may reach MarkCubes.
constexpr const char* kPaletteButtons[] = {"", "PaletteBleu", "PaletteRouge", "PaletteJaune", "PaletteVert",
                                           "PaletteBlanche"};
// The hand points with its fingertip: it stands this far from what it shows.
constexpr eng::Vec3 kHandOffset{0.3f, -0.2f, 0};

// Depth is dropped to 0 and the offset added: an object at (1, 2) gives the target (1.3, 1.8).
eng::Vec3 handTarget(const eng::GameObject& o) {
    eng::Vec3 p = eng::worldPointOf(o);
    return {p.x + kHandOffset.x, p.y + kHandOffset.y, 0};
}

// The tutor's line before the first line of tutorial step 1 to 3: line 1 is the
// greeting, and each step's lines end with a "PAUSE" (lines 4, 7 and 10).
int stepLinesBefore(int step) { return step <= 1 ? 1 : 3 * step - 2; }

bool among(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// ---- the step ----

rules::Result<SolutionStep, std::string> GameGrid::currentStep() {
    using rules::Failure;
    std::string error;
    auto text = engine().services().resources->load(solutionResource(), &error);
    if (!text) return Failure{error};
    auto step = readStep(*text, Current_Level, Solution_En_Cours);
    if (!step) return step;
    Cube* cube = CubeArray[static_cast<std::size_t>(step->cell.column)][static_cast<std::size_t>(step->cell.row)];
    // The tag comes from the grid as it stands now, so a step whose cell has since turned into
    // something other than a plain colour fails here instead of being marked.
    if (!cube || !isPlainTag(cube->GO->tag()))
        return Failure{"step " + std::to_string(Solution_En_Cours) + " names no plain cell: \"" +
                       rules::cellName(step->cell) + "\""};
    return step;
}

bool GameGrid::StepShowable() {
    // Ownership plays no part in this answer. currentStep stands last because it loads and parses
    // the resource, which && skips while a flag already says no.
    return CanShowSolution && !PlayerPlay && !Win && !Loose && !advancePending_ && currentStep().ok();
}

// Counts from step 0 whatever Solution_En_Cours is, so bought steps that were already played still
// count. A resource that does not load counts as 0.
int GameGrid::OwnedSteps() {
    auto text = engine().services().resources->load(solutionResource());
    if (!text) return 0;
    std::string stored = engine().services().secure->getString(keys::SolPlayer);
    int owned = 0;
    // Budgets go to 6 moves, so a level has at most 6 steps.
    for (int step = 0; step < 6; ++step)
        if (readStep(*text, Current_Level, step) && stepBought(stored, stepKey(JSONToLoad, Current_Level, step)))
            ++owned;
    return owned;
}

void GameGrid::showOwnedSteps() {
    if (!Owned_Steps) return;
    if (auto* t = Owned_Steps->get<eng::Text>()) {
        int owned = OwnedSteps();
        t->text = owned > 0 ? std::to_string(owned) : std::string();
    }
}

// ---- showing a step ----

void GameGrid::Show_Solution() {
    auto& secure = *engine().services().secure;
    // Read afresh on each call, so a key that AddIndice has just stored is seen.
    Buy_Indices = secure.getString(keys::SolPlayer);
    const std::string key = stepKey(JSONToLoad, Current_Level, Solution_En_Cours);
    // Until the last move's test has counted its step, the next step is not known.
    if (!CanShowSolution || advancePending_ || Win || Loose) return;
    auto step = currentStep();
    // Playability is settled before ownership, so a step that cannot be played ends in the toast
    // and never sends the player to the store.
    if (!step) {
        engine().log().write("Hint step " + std::to_string(Solution_En_Cours) + " of level " +
                             std::to_string(Current_Level) + " of resource \"" + solutionResource() +
                             "\" cannot be played: " + step.error());
        ToastShow::MyShowToastMethod(engine(), Lang::Get(engine(), "game.hint.unavailable").value_or(""));
        return;
    }
    if (stepBought(Buy_Indices, key) && !PlayerPlay) {
        // While this is down, another press of the hint button returns at the check above and
        // cannot restart the hand.
        CanShowSolution = false;
        shared::CanPlay = false;
        shown_ = step.value();
        Cube_To_Solution =
            CubeArray[static_cast<std::size_t>(step->cell.column)][static_cast<std::size_t>(step->cell.row)]->GO;
        // The colour number is the index itself: 2 finds "PaletteRouge". Slot 0 is a filler, since
        // 0 stands for no colour.
        Pal = engine().find(kPaletteButtons[step->colour]);
        if (Main_Astuce) Main_Astuce->setActive(true);
        Moove_Hand_To_Palette = true;
        shared::ColorSelected = step->colour;
        return;
    }
    shared::CanPlay = false;
    eng::GameObject* opener = nullptr;
    for (auto* o : engine().findWithTag("CanvasQuitLevel"))
        if (o->getByTypeName("ShowStore")) opener = o;
    if (!eng::invokeOperation(opener, "ShowStore", "ShowStoreIndice")) {
        engine().log().write("No store to open on this screen");
        // Play was stopped for the store's sake; with no store opened it has to be handed back
        // here.
        shared::CanPlay = true;
    }
}

// The caller's writes and the step's key go into one writeAll, and a failure stops before anything
// is shown. A key already stored is not added twice. True says only that the writes went through:
// Show_Solution may still return early.
bool GameGrid::AddIndice(const eng::StoredWrites& alsoWrite) {
    auto& secure = *engine().services().secure;
    const std::string key = stepKey(JSONToLoad, Current_Level, Solution_En_Cours);
    // Appended to the text stored now: whatever was read earlier may be out of date.
    std::string stored = secure.getString(keys::SolPlayer);
    eng::StoredWrites writes = alsoWrite;
    if (!stepBought(stored, key)) writes.emplace_back(keys::SolPlayer, withStep(stored, key));
    if (!writes.empty() && !secure.writeAll(writes)) {
        engine().log().write("The hint step " + key + " could not be stored; nothing was spent");
        return false;
    }
    showOwnedSteps();
    Show_Solution();
    return true;
}

// ---- the hand ----

bool GameGrid::handTowards(eng::Vec3 target) {
    if (!Main_Astuce) return true;
    eng::Vec3 now = eng::worldPointOf(*Main_Astuce);
    // Placed through the camera's scale, the hand lands within a rounding of its target.
    constexpr float kThere = 1e-4f;  // world units
    if (std::hypot(now.x - target.x, now.y - target.y) < kThere) return true;
    auto travel = static_cast<float>(kHandSpeed * engine().time().deltaTime);
    eng::Vec3 next = eng::moveTowards(now, target, travel);
    eng::placeAtWorldPoint(*Main_Astuce, next);
    return false;
}

eng::Task GameGrid::Timer_Hand_Begin() {
    // One run moves the hand by at most one frame's travel, so reaching the button takes many
    // runs. Only a run that finds it already there switches the flags over to the cell.
    co_await eng::Wait{kHandStepDelay};
    if (!Pal) co_return;
    if (handTowards(handTarget(*Pal))) {
        Moove_Hand_To_Palette = false;
        Moove_Hand_To_Cube = true;
    }
}

void GameGrid::Moove_Hand_Cube() {
    if (!Cube_To_Solution || !handTowards(handTarget(*Cube_To_Solution))) return;
    Moove_Hand_To_Palette = false;
    Moove_Hand_To_Cube = false;
    playHintMove();
}

void GameGrid::playHintMove() {
    // The stored step is also the guard: it is reset at the end, so a second call does nothing.
    if (!shown_) return;
    const int c = shown_->cell.column, r = shown_->cell.row;
    Cube* cube = CubeArray[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
    if (!cube) return;
    // As a tap on the cell would: it becomes the move's hit cell and the splash's place.
    HitObject = cube->GO->tag();
    PosX = cube->GO->position().x;
    PosY = cube->GO->position().y;
    MarkCubes(cube, c, r, HitObject);
    // Counted only when CanChange is up after the marking, so a hint that changes nothing on an
    // idle grid is not a begun move.
    if (CanChange) ++movesBegun_;
    shown_.reset();
}

// ---- the level-3 tutorial ----

void GameGrid::markTapped(Cube* cube, int column, int row, const std::string& tag) {
    if (isLevelThreeOfFirstChapter() && PlayTuto) Function_Aide_Level_3(cube, column, row, tag);
    else MarkCubes(cube, column, row, tag);
}

void GameGrid::Function_Aide_Level_3(Cube* SelectedCube, int column, int row, const std::string& ColorToCompare) {
    eng::GameObject* tutor = helpId_ ? engine().findById(helpId_) : nullptr;
    const std::string cell = rules::cellName(rules::Cell{column, row});
    const int k = shared::ColorSelected;
    Coup_Jouer += 1;
    bool expected = false;
    switch (shared::Coup_En_Cours) {
        case 1:
            shared::HelpDialogue = stepLinesBefore(1);
            expected = k == 2 && among(cell, {"2.2", "2.3", "3.2", "3.3"});
            break;
        case 2:
            shared::HelpDialogue = stepLinesBefore(2);
            expected = k == 1 && among(cell, {"1.2", "1.3", "1.4", "2.1", "2.2", "2.3", "2.4", "3.1", "3.2", "3.3",
                                              "3.4", "4.1", "4.2", "4.3"});
            break;
        case 3:
            shared::HelpDialogue = stepLinesBefore(3);
            expected = k == 3 && !among(cell, {"0.0", "1.1", "5.5", "4.4"});
            break;
        default:
            break;
    }
    if (expected) {
        MarkCubes(SelectedCube, column, row, ColorToCompare);
        if (shared::Coup_En_Cours < 3) {
            shared::Can_Change_Palette_Active = true;
            shared::Coup_En_Cours = shared::Coup_En_Cours + 1;
            // The next step is explained once this move has played out.
            explainNextStep_ = true;
        }
        Coup_Jouer = 0;
        LockColor = true;
        return;
    }
    // A tap with no colour picked is refused at once, so the tutor explains the step
    // again at once: a player who has not understood to pick the colour first hears
    // how, instead of tapping on unanswered. Six taps off the path with a colour do the
    // same. Once he has finished for good, play simply goes on.
    if (k == 0 || Coup_Jouer > 5) {
        if (tutor && eng::invokeOperation(tutor, "Help_Renaud_InGame", "Continue_Tuto")) shared::CanPlay = false;
        Coup_Jouer = 0;
    }
    LockColor = true;
}

bool GameGrid::explainNextStep() {
    if (!std::exchange(explainNextStep_, false)) return false;
    eng::GameObject* tutor = helpId_ ? engine().findById(helpId_) : nullptr;
    if (!tutor) return false;
    // The lines of the step now to play follow the pause that closed the last step's.
    shared::HelpDialogue = stepLinesBefore(shared::Coup_En_Cours);
    if (!eng::invokeOperation(tutor, "Help_Renaud_InGame", "Continue_Tuto")) return false;
    shared::CanPlay = false;
    return true;
}

}  // namespace game
