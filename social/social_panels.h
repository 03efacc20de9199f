// The login controls: the main menu's social panel (`FBScript`: login, logout,
// invitation, friends) and the settings menu's connection panel (`FBConnexion`).
// Both show one indicator or the other every frame, as the login state says.
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/social.h"
#include "engine/task.h"

#include <string>
#include <vector>

namespace eng {
class Engine;
}

namespace social {

// The read permissions every login asks, in the social panel's order.
inline const std::vector<std::string> kPanelPermissions = {"public_profile", "user_friends", "email"};
// The connection panel asks the same ones in its own order.
inline const std::vector<std::string> kConnexionPermissions = {"public_profile", "email", "user_friends"};

// The game's page on the app store: the setting "app_store_site" with the fixed page.
[[nodiscard]] std::string storeLink(eng::Engine& engine);

class FBScript : public eng::ComponentOf<FBScript> {
public:
    static constexpr const char* kTypeName = "FBScript";
    eng::GameObject* IsConnected = nullptr;
    eng::GameObject* IsNotConnected = nullptr;

    void start() override;
    void update() override;
    void FBLogin();
    void LoggedOut();
    void Invite();
    void Friends();
    void inspect(eng::Inspector& in) override;

private:
    eng::Task AwaitLogin(eng::SocialCallPtr login);
};

class FBConnexion : public eng::ComponentOf<FBConnexion> {
public:
    static constexpr const char* kTypeName = "FBConnexion";
    eng::GameObject* IsConnected = nullptr;
    eng::GameObject* NotConnected = nullptr;

    void update() override;
    void Loggin();
    void LoggedOut();
    void inspect(eng::Inspector& in) override;

private:
    eng::Task AwaitLogin(eng::SocialCallPtr login);
};

}  // namespace social
