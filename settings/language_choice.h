// The settings menu's language switch: French, English, or the device's language. The
// choice is kept in the plain store and applies at once to the open screen.
#pragma once

#include "engine/object.h"

#include <string>

namespace game {

class LanguageChoice : public eng::ComponentOf<LanguageChoice> {
public:
    static constexpr const char* kTypeName = "LanguageChoice";
    // The alpha of a choice that is not the one in use: it stays pressable.
    static constexpr float kOtherChoice = 0.55f;

    // Set in the scene: the three choices' buttons.
    eng::GameObject *FrenchButton = nullptr, *EnglishButton = nullptr, *SystemButton = nullptr;

    void start() override;
    void French();
    void English();
    void System();
    void inspect(eng::Inspector& in) override;

private:
    void choose(const char* choice);
    // Draws the stored choice at full strength and the others lighter.
    void mark();
    std::string chosen_;  // the stored choice, as last read or written
};

}  // namespace game
