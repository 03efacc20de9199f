// The settings menu's language switch.
#include "settings/language_choice.h"

#include "engine/engine.h"
#include "engine/primitives.h"
#include "settings/lang.h"

namespace game {

void LanguageChoice::start() {
    // Read from the store and not from the table in use, so "system" stays distinct from the
    // language it leads to.
    chosen_ = Lang::Choice(engine());
    mark();
}

void LanguageChoice::French() { choose(Lang::kFrench); }
void LanguageChoice::English() { choose(Lang::kEnglish); }
void LanguageChoice::System() { choose(Lang::kSystem); }

void LanguageChoice::choose(const char* choice) {
    // On a refusal chosen_ and the buttons stay as they were. A choice that merely failed to reach
    // durable storage is not refused: SetLanguage returns true for it and the mark moves.
    if (!Lang::SetLanguage(engine(), choice)) {
        engine().log().write(std::string("LanguageChoice: the choice \"") + choice + "\" could not be kept");
        return;
    }
    chosen_ = choice;
    mark();
}

void LanguageChoice::mark() {
    const std::pair<eng::GameObject*, const char*> buttons[] = {
        {FrenchButton, Lang::kFrench}, {EnglishButton, Lang::kEnglish}, {SystemButton, Lang::kSystem}};
    // With "en" chosen, the English button gets alpha 1 and the other two 0.55. Only alpha is
    // written, so each image keeps its own colour, and an unset button is skipped.
    for (auto [button, choice] : buttons)
        if (auto* img = button ? button->get<eng::Image>() : nullptr) img->color.a = chosen_ == choice ? 1.f : kOtherChoice;
}

void LanguageChoice::inspect(eng::Inspector& in) {
    in.field("FrenchButton", FrenchButton);
    in.field("EnglishButton", EnglishButton);
    in.field("SystemButton", SystemButton);
    in.readOnly("chosen", [this] { return eng::Value{chosen_}; });
    in.op("French", [this] { French(); });
    in.op("English", [this] { English(); });
    in.op("System", [this] { System(); });
}

}  // namespace game
