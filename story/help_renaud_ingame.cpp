// The in-game tutor.
#include "story/help_renaud_ingame.h"

#include "engine/engine.h"
#include "engine/primitives.h"
#include "settings/lang.h"
#include "scene_base/values.h"

#include <utility>

namespace game {

namespace {

// Runs a scripted talk over the puzzle, one text line at a time, with the shared HelpDialogue as
// its cursor. start() blocks play and Base_Function brings in the veil, speaker and banner, then
// moves the cursor on so that the next tap reads the following line. Taps go through update() to
// act(), which shows a line or obeys a marker. A pause clears the screen and gives play back until
// Continue_Tuto steps past the marker; an end marker or a missing line destroys the object.
void show(eng::GameObject* o, const char* state) {
    if (!o) return;
    o->setActive(true);
    eng::playState(o, state);
}

}  // namespace

std::string Help_Renaud_InGame::line(int n) {
    std::string key = "game.dialogue.helpig." + std::to_string(chapitre) + "." + std::to_string(n);
    auto text = Lang::Get(engine(), key);
    // A lookup that hands back the key itself counts as missing, just like one with no result;
    // callers test for the empty string.
    return text && *text != key ? *text : std::string();
}

void Help_Renaud_InGame::leave() {
    engine().log().write("The tutor's line " + std::to_string(shared::HelpDialogue) +
                         " is missing from the texts; he leaves and play goes on");
    shared::CanPlay = true;
    engine().destroy(gameObject());
}

void Help_Renaud_InGame::start() {
    chapitre = 1;
    shared::HelpDialogue = 1;
    shared::CanPlay = false;
    startSequence(Base_Function());
}

void Help_Renaud_InGame::Continue_Tuto() {
    shared::HelpDialogue = shared::HelpDialogue + 1;
    startSequence(Base_Function());
}

eng::Task Help_Renaud_InGame::Base_Function() {
    const std::string text = line(shared::HelpDialogue);
    if (text.empty()) {
        leave();
        co_return;
    }
    // A resume that lands on a marker acts as a tap on it would, showing nothing.
    if (text == kPause || text == kEnd) {
        act(text);
        co_return;
    }
    showText(shared::HelpDialogue, text);
    show(Voile_Bleu, "Voile_Bleu");
    show(Personnage, "Personnage1_Translate");
    co_await eng::Wait{kAppearance};
    show(Bandeau, "Panneau");
    startTapDelay(kFirstTapDelay);
    // Taps are still refused at this point, so none can read the line on show a second time.
    shared::HelpDialogue = shared::HelpDialogue + 1;
}

void Help_Renaud_InGame::startTapDelay(double seconds) {
    // Only one delay may run: an older one would reopen taps before the new line's time is up.
    if (delay_) stopSequence(delay_);
    delay_ = startSequence(TapDelay(seconds));
}

eng::Task Help_Renaud_InGame::TapDelay(double seconds) {
    CanClick = false;
    co_await eng::Wait{seconds};
    CanClick = true;
    // After an accepted tap, taps reopen at 1 s and the hand appears at 2 s; after an appearance,
    // at 2 s and 3 s.
    co_await eng::Wait{kHandDelay};
    if (CanClick && Main) Main->setActive(true);
}

void Help_Renaud_InGame::update() {
    if (!CanClick || !engine().pointer().pressBegan) return;
    const std::string text = line(shared::HelpDialogue);
    if (text.empty()) return leave();
    act(text);
}

void Help_Renaud_InGame::act(const std::string& text) {
    if (text == kEnd) {
        engine().destroy(gameObject());
        return;
    }
    // Closed before the branches, so a pause also refuses taps until a later appearance reopens
    // them.
    CanClick = false;
    if (text == kPause) {
        startSequence(Pause_Dialogue());
        return;
    }
    startTapDelay(kTapDelay);
    if (Main) Main->setActive(false);
    showText(shared::HelpDialogue, text);
    shared::HelpDialogue = shared::HelpDialogue + 1;
}

void Help_Renaud_InGame::showText(int n, const std::string& text) {
    if (auto* t = Text_Bandeau ? Text_Bandeau->get<eng::Text>() : nullptr) {
        t->text = text;
        // The cursor already points past the line on show, so retranslate() needs this separate
        // record.
        shownLine_ = n;
    }
}

void Help_Renaud_InGame::retranslate() {
    if (shownLine_ == 0) return;
    const std::string text = line(shownLine_);
    if (!text.empty() && text != kPause && text != kEnd) showText(shownLine_, text);
}

eng::Task Help_Renaud_InGame::Pause_Dialogue() {
    // Drops the last line's pending delay and zeroes its id, so that the next startTapDelay has
    // nothing old to stop.
    if (delay_) stopSequence(std::exchange(delay_, 0));
    if (Main) Main->setActive(false);
    co_await eng::NextFrame{};
    eng::playState(Bandeau, "Retour_Panneau");
    eng::playState(Personnage, "Personnage1_retour");
    if (Personnage) Personnage->setActive(false);
    co_await eng::Wait{0.5};
    eng::playState(Voile_Bleu, "Voile_Bleu_Retour");
    co_await eng::Wait{0.3};
    if (Voile_Bleu) Voile_Bleu->setActive(false);
    // Play returns last, about 0.8 s after the tap, once the banner and the veil have gone.
    shared::CanPlay = true;
}

void Help_Renaud_InGame::inspect(eng::Inspector& in) {
    in.field("Voile_Bleu", Voile_Bleu);
    in.field("Bandeau", Bandeau);
    in.field("Text_Bandeau", Text_Bandeau);
    in.field("Personnage", Personnage);
    in.field("Main", Main);
    in.field("chapitre", chapitre);
    in.field("CanClick", CanClick);
    in.op("Continue_Tuto", [this] { Continue_Tuto(); });
}

}  // namespace game
