// The screens the sharing flows open: "Bibliotheque" after a send and "SaveLevel" after
// a registration with the level server. Each says what happened and leads back to the
// editor, where the working level is kept.
#pragma once

#include "engine/component.h"
#include "settings/lang.h"

namespace eng {
class Engine;
}

namespace game {

void buildBibliotheque(eng::Engine& engine);
void buildSaveLevel(eng::Engine& engine);

class SharingScreen : public eng::ComponentOf<SharingScreen>, public Translated {
public:
    static constexpr const char* kTypeName = "SharingScreen";
    // The Text that says how many levels the makers hold from this device, or null.
    eng::GameObject* CountLine = nullptr;
    void start() override;
    void retranslate() override { start(); }
    void BackToEditor();
    void inspect(eng::Inspector& in) override;
};

}  // namespace game
