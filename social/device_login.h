// The overlay "DeviceLogin" of a login in progress: the code to confirm, the address
// where to confirm it, a button that opens the page again and one that cancels. It
// survives scene changes above every canvas and removes itself when the login ends.
#pragma once

#include "engine/component.h"
#include "engine/social.h"
#include "settings/lang.h"

#include <string>
#include <vector>

namespace eng {
class Engine;
}

namespace social {

class DeviceLogin : public eng::ComponentOf<DeviceLogin>, public game::Translated {
public:
    static constexpr const char* kTypeName = "DeviceLogin";
    static constexpr int kSortingOrder = 100;

    // Starts a login (or joins the one running) and makes sure the overlay shows it.
    static eng::SocialCallPtr Begin(eng::Engine& engine, const std::vector<std::string>& permissions);

    void update() override;
    void retranslate() override;
    void Open();
    void Cancel();
    void inspect(eng::Inspector& in) override;

    eng::SocialCallPtr login;

private:
    void show();
};

// The social network's name for the login texts: the setting "social_name".
[[nodiscard]] std::string providerName(eng::Engine& engine);

}  // namespace social
