// The panel buttons' flows and their debounce.
#include "screens/buttons.h"

#include "engine/engine.h"
#include "engine/inspector.h"
#include "engine/primitives.h"
#include "save/keys.h"
#include "screens/level_flow.h"
#include "screens/panels.h"
#include "scene_base/values.h"

namespace game {

namespace {
constexpr char kQuitPress[] = "QuitButtons-1.2 scales";
constexpr char kRetryPress[] = "Button-anim-0.8scale";
constexpr char kNextPress[] = "ButtonNextLevel";

// Once a panel's flow has begun, none of its controls answers any more.
void lockControls(eng::GameObject* o) {
    if (!o) return;
    if (auto* b = o->get<eng::Button>()) b->interactable = false;
    if (auto* t = o->get<eng::TextInput>()) t->interactable = false;
    for (auto* child : o->children()) lockControls(child);
}
}  // namespace

namespace {
// The panel a button belongs to: the child of its overlay that holds it ("CanvasQuit/
// GameOver" for "CanvasQuit/GameOver/ButtonRetry"); a button right under its root is a
// panel of its own.
eng::GameObject& panelOf(eng::GameObject& button) {
    eng::GameObject* o = &button;
    while (o->parent() && o->parent()->parent()) o = o->parent();
    return *o;
}

void armPanel(eng::GameObject& panel, bool armed) {
    if (auto* b = panel.get<Buttons>()) b->CanClick = armed;
    for (auto* child : panel.children()) armPanel(*child, armed);
}
}  // namespace

// One flow per panel at a time: an accepted press disarms every button of its panel,
// and the flow's re-arm step arms them all again.
bool Buttons::accept() {
    if (!CanClick) return false;
    armPanel(panelOf(gameObject()), false);
    return true;
}

eng::Task Buttons::WaitClick() {
    co_await eng::Wait{kRearmDelay};
    armPanel(panelOf(gameObject()), true);
}

namespace {
// Whether the puzzle grid is past the point where the quit question may open: the level
// is won or lost, or a tapped move has not yet begun its sequence (play is still allowed
// in that frame). Read by name: the panels' buttons sit below the grid's layer. No grid
// (another screen) reads as free.
bool gridBusy(eng::Engine& engine) {
    eng::GameObject* grid = engine.find("Grid");
    eng::Component* c = grid ? grid->getByTypeName("GameGrid") : nullptr;
    if (!c) return false;
    eng::Inspector in;
    c->inspect(in);
    for (const char* flag : {"Win", "Loose", "CanChange"})
        if (const auto* f = in.findField(flag); f && f->get() == eng::Value{true}) return true;
    return false;
}
}  // namespace

void Buttons::Return() {
    // The same gate as the restart button: never over a move being played, nor over the
    // win or defeat panel, where the quit question would open under the panel.
    // The editor has no play to hold back.
    eng::GameObject* editor = engine().find("LevelEditor");
    if (!(editor && editor->getByTypeName("LevelEditor")) && (!shared::CanPlay || gridBusy(engine()))) return;
    shared::CanPlay = false;
    panels::play(engine(), panels::kQuit, "QuitScreen");
}

void Buttons::CancelQuit() {
    if (accept()) startSequence(WaitCancelQUit());
}

eng::Task Buttons::WaitCancelQUit() {
    panels::play(engine(), panels::kQuitCancel, kQuitPress);
    co_await eng::Wait{0.5};
    panels::play(engine(), panels::kQuit, "UnQuitScreen");
    shared::CanPlay = true;
    co_await eng::Wait{0.3};
    shared::RestartRequested = false;
    startSequence(WaitClick());
}

void Buttons::ValidQuit() {
    if (!accept()) return;
    if (shared::RestartRequested) {
        DontDestroy::Reload_En_Cours = true;
        panels::play(engine(), panels::kQuitConfirm, kQuitPress);
        shared::ColorSelected = 0;
        startSequence(WaitAnimRestart());
        shared::RestartRequested = false;
    } else {
        startSequence(ValidQuitWait());
    }
}

eng::Task Buttons::WaitAnimRestart() {
    co_await eng::Wait{0.4};
    DontDestroy::RestartReload = true;
    startSequence(WaitClick());
}

eng::Task Buttons::ValidQuitWait() {
    panels::play(engine(), panels::kQuitConfirm, kQuitPress);
    co_await eng::Wait{0.5};
    shared::ColorSelected = 0;
    // Leaving the story drops the editor's working level.
    engine().services().plain->setString(keys::EditorScript, "");
    DontDestroy::CanDestroy = true;
    startSequence(WaitClick());
}

void Buttons::ValidQuitGO() {
    if (!accept()) return;
    shared::ColorSelected = 0;
    DontDestroy::QuitGo = true;
    startSequence(WaitClick());
}

void Buttons::RetryLvl() {
    if (!accept()) return;
    shared::ColorSelected = 0;
    panels::play(engine(), panels::kDefeatRetry, kRetryPress);
    startSequence(WaitAnimRetry());
}

eng::Task Buttons::WaitAnimRetry() {
    co_await eng::Wait{0.4};
    DontDestroy::RetryDestroy = true;
    startSequence(WaitClick());
}

void Buttons::NextLvl() {
    if (accept()) startSequence(WaitAnimNextLvl());
}

eng::Task Buttons::WaitAnimNextLvl() {
    panels::play(engine(), panels::kWinNext, kNextPress);
    co_await eng::Wait{0.5};
    shared::ColorSelected = 0;
    DontDestroy::ReturnWin = true;
    startSequence(WaitClick());
}

void Buttons::NextLvlDirect() {
    if (accept()) startSequence(Next_Level_Direct_Wait());
}

eng::Task Buttons::Next_Level_Direct_Wait() {
    panels::play(engine(), panels::kWinNext, kNextPress);
    co_await eng::Wait{0.5};
    shared::ColorSelected = 0;
    DontDestroy::Direct_Next_Level = true;
    startSequence(WaitClick());
}

void Buttons::callQuitEditor(const char* operation) {
    eng::GameObject* canvas = &gameObject();
    while (canvas->parent()) canvas = canvas->parent();
    if (canvas->name() != "CanvasQuit") canvas = engine().find("CanvasQuit");
    eng::Component* quit = canvas ? canvas->getByTypeName("QuitEditor") : nullptr;
    eng::Inspector in;
    if (quit) quit->inspect(in);
    if (const auto* op = quit ? in.findOp(operation) : nullptr) {
        (*op)(std::string());
        return;
    }
    engine().log().write(std::string("Buttons: no QuitEditor on \"CanvasQuit\" for ") + operation);
}

void Buttons::ValidQuitEditor() {
    if (!accept()) return;
    lockControls(engine().find(panels::kQuit));
    panels::play(engine(), panels::kQuitConfirm, kQuitPress);
    startSequence(WaitAnimYesQuitButton());
}

eng::Task Buttons::WaitAnimYesQuitButton() {
    co_await eng::Wait{0.5};
    shared::ColorSelected = 0;
    engine().services().plain->setString(keys::EditorScript, "");
    callQuitEditor("QuitEditorMenu");
    startSequence(WaitClick());
}

void Buttons::ValidQuitEditorGame() {
    if (!accept()) return;
    lockControls(engine().find("CanvasQuit/Succes"));
    panels::play(engine(), "CanvasQuit/Succes", "ReturnWinScreen");
    panels::play(engine(), panels::kQuitConfirm, kQuitPress);
    startSequence(WaitValidQuitEditorGame());
}

eng::Task Buttons::WaitValidQuitEditorGame() {
    co_await eng::Wait{0.5};
    shared::ColorSelected = 0;
    callQuitEditor("ReturnToEditor");
    startSequence(WaitClick());
}

void Buttons::inspect(eng::Inspector& in) {
    in.field("CanClick", CanClick);
    in.op("Return", [this] { Return(); });
    in.op("CancelQuit", [this] { CancelQuit(); });
    in.op("ValidQuit", [this] { ValidQuit(); });
    in.op("ValidQuitGO", [this] { ValidQuitGO(); });
    in.op("RetryLvl", [this] { RetryLvl(); });
    in.op("NextLvl", [this] { NextLvl(); });
    in.op("NextLvlDirect", [this] { NextLvlDirect(); });
    in.op("ValidQuitEditor", [this] { ValidQuitEditor(); });
    in.op("ValidQuitEditorGame", [this] { ValidQuitEditorGame(); });
}

}  // namespace game
