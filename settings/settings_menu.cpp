// The settings menu and its pages.
#include "settings/settings_menu.h"

#include "engine/engine.h"
#include "settings/links.h"

namespace game {

// Shows and hides the settings panel and opens the makers' pages. Setting_Button works from a
// separate object: its start remembers the tagged canvas by id. A press looks that canvas up again
// and calls Set_Setting_Menu on its Confidentiality.
void Confidentiality::Set_Setting_Menu() {
    if (Setting_Menu) Setting_Menu->setActive(true);
}

void Confidentiality::UnSet_Setting_Menu() {
    if (Setting_Menu) Setting_Menu->setActive(false);
}

void Confidentiality::OpenUrl_Conf() { links::openMakersPage(engine(), links::kPrivacyPolicyPath); }

void Confidentiality::OpenURL_TC() { links::openMakersPage(engine(), links::kTermsPath); }

void Confidentiality::inspect(eng::Inspector& in) {
    in.field("Setting_Menu", Setting_Menu);
    in.op("Set_Setting_Menu", [this] { Set_Setting_Menu(); });
    in.op("UnSet_Setting_Menu", [this] { UnSet_Setting_Menu(); });
    in.op("OpenUrl_Conf", [this] { OpenUrl_Conf(); });
    in.op("OpenURL_TC", [this] { OpenURL_TC(); });
}

void Setting_Button::start() {
    // The id stays 0 when no tagged object is found or it has no Confidentiality; a press then
    // only logs.
    if (auto* canvas = engine().findWithTagFirst(kCanvasTag); canvas && canvas->get<Confidentiality>())
        canvas_ = canvas->id();
}

void Setting_Button::Open_Settinggs_Conf() {
    auto* canvas = canvas_ ? engine().findById(canvas_) : nullptr;
    // A canvas already marked for destruction counts as gone, even if its id still finds it.
    auto* menu = canvas && !canvas->pendingDestroy() ? canvas->get<Confidentiality>() : nullptr;
    if (!menu) {
        engine().log().write("Setting_Button: no settings menu on the \"CanvasQuitLevel\" object of this screen");
        return;
    }
    menu->Set_Setting_Menu();
}

void Setting_Button::inspect(eng::Inspector& in) { in.op("Open_Settinggs_Conf", [this] { Open_Settinggs_Conf(); }); }

}  // namespace game
