// Short notices through the platform.
#include "settings/toast_show.h"

#include "engine/engine.h"

namespace game {

// Passes short notices to the platform's notice service. The static MyShowToastMethod does the
// showing, and the member overload records the text before calling it. A_Venir_Toast uses the
// ToastShow on its Toast object when there is one, else the static form.
void ToastShow::MyShowToastMethod(eng::Engine& engine, const std::string& text) {
    engine.services().platform->showNotice(text);
}

void ToastShow::MyShowToastMethod(const std::string& text) {
    // Recorded only on this path: the static overload leaves toastString unchanged.
    toastString = text;
    MyShowToastMethod(engine(), text);
}

void ToastShow::inspect(eng::Inspector& in) {
    in.field("toastString", toastString);
    in.op("MyShowToastMethod", [this](const std::string& text) { MyShowToastMethod(text); });
}

void A_Venir_Toast::Clic_Button_A_Venir() {
    if (auto* toast = Toast ? Toast->get<ToastShow>() : nullptr) {
        toast->MyShowToastMethod(kNotice);
        return;
    }
    // No notice component where the scene says: the notice still reaches the player.
    engine().log().write("A_Venir_Toast: its Toast object has no ToastShow; the notice is shown directly");
    ToastShow::MyShowToastMethod(engine(), kNotice);
}

void A_Venir_Toast::inspect(eng::Inspector& in) {
    in.field("Toast", Toast);
    in.op("Clic_Button_A_Venir", [this] { Clic_Button_A_Venir(); });
}

}  // namespace game
