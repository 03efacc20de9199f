// The settings menu: its panel on the level screen's persistent canvas (tagged
// "CanvasQuitLevel"), with the makers' privacy policy and terms pages, and the button
// that opens it from another screen.
#pragma once

#include "engine/component.h"
#include "engine/object.h"

namespace game {

class Confidentiality : public eng::ComponentOf<Confidentiality> {
public:
    static constexpr const char* kTypeName = "Confidentiality";
    eng::GameObject* Setting_Menu = nullptr;

    void Set_Setting_Menu();
    void UnSet_Setting_Menu();
    void OpenUrl_Conf();
    void OpenURL_TC();
    void inspect(eng::Inspector& in) override;
};

class Setting_Button : public eng::ComponentOf<Setting_Button> {
public:
    static constexpr const char* kTypeName = "Setting_Button";
    static constexpr const char* kCanvasTag = "CanvasQuitLevel";

    void start() override;
    void Open_Settinggs_Conf();
    void inspect(eng::Inspector& in) override;

private:
    // The canvas found when the screen started, by id: it may have gone since.
    eng::GameObject::Id canvas_ = 0;
};

}  // namespace game
