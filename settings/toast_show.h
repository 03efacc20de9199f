// Short notices: one line shown over the game for a moment by the platform's notice
// service ("Vérifiez votre connection", "Fonctionnalité à venir"...).
#pragma once

#include "engine/component.h"

#include <string>

namespace eng {
class Engine;
}

namespace game {

class ToastShow : public eng::ComponentOf<ToastShow> {
public:
    static constexpr const char* kTypeName = "ToastShow";
    // The notice last shown through this component.
    std::string toastString;

    void MyShowToastMethod(const std::string& text);
    // The same notice for code that holds no ToastShow.
    static void MyShowToastMethod(eng::Engine& engine, const std::string& text);
    void inspect(eng::Inspector& in) override;
};

// A control for a feature that is not there yet: says so in a notice, through the
// ToastShow of its Toast object.
class A_Venir_Toast : public eng::ComponentOf<A_Venir_Toast> {
public:
    static constexpr const char* kTypeName = "A_Venir_Toast";
    static constexpr const char* kNotice = "Fonctionnalité à venir";
    eng::GameObject* Toast = nullptr;

    void Clic_Button_A_Venir();
    void inspect(eng::Inspector& in) override;
};

}  // namespace game
