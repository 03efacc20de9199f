// Social controls placed on the screens of other subsystems.
#include "social/social_scenes.h"

#include "engine/engine.h"
#include "save/save_bdd.h"
#include "settings/labels.h"
#include "settings/lang.h"
#include "settings/toast_show.h"
#include "scene_base/ui.h"
#include "social/friends_list.h"
#include "social/share_fb.h"
#include "social/social_panels.h"

namespace social {

namespace {

// Adds the social controls to screens that are already built, and connects the progress sync's
// notices to toasts. Each panel or button function first looks up its anchor object by path and
// adds no control when it is absent, so it must run after that screen exists. Buttons are bound by
// object, component type name and operation name, and the panels' captions come from language keys
// through KeyLabel. The two login panels build a logged-out and a logged-in part and give both to
// their component, which switches between them.
void captioned(eng::Engine& e, eng::GameObject& button, const char* key, float w, float h, int fontSize) {
    shared::label(e, "Text", button, 0, 0, w, h, "", fontSize).add<game::KeyLabel>(key);
}

}  // namespace

void friendsReturnTo(const char* scene) { ReturnScene = scene; }

void addSyncObject(eng::Engine& e) { e.create("SaveBDD").add<game::SaveBDD>(); }

void addSocialPanel(eng::Engine& e) {
    // Set before the canvas is looked up, so the return scene changes even when no panel can be
    // added.
    friendsReturnTo("MainMenu");
    auto* canvas = e.find("Canvas");
    if (!canvas) return;
    auto& panel = shared::uiObject(e, "SocialPanel", *canvas, 0, -800, 1000, 200);
    auto& script = panel.add<FBScript>();
    auto& off = shared::uiObject(e, "IsNotConnected", panel, 0, 0, 1000, 200);
    auto& login = shared::button(e, "Login", off, 0, 0, 620, 150, "Button");
    // The operation name is a plain string: renaming the method without changing it here still
    // compiles.
    login.get<eng::Button>()->bind(panel, FBScript::kTypeName, "FBLogin");
    captioned(e, login, "game.social.login", 600, 130, 50);
    auto& on = shared::uiObject(e, "IsConnected", panel, 0, 0, 1000, 200);
    auto& friends = shared::button(e, "Friends", on, -340, 0, 320, 150, "Button");
    friends.get<eng::Button>()->bind(panel, FBScript::kTypeName, "Friends");
    captioned(e, friends, "game.social.friends", 300, 130, 50);
    auto& invite = shared::button(e, "Invite", on, 0, 0, 320, 150, "Button");
    invite.get<eng::Button>()->bind(panel, FBScript::kTypeName, "Invite");
    captioned(e, invite, "game.social.invite", 300, 130, 50);
    auto& logout = shared::button(e, "Logout", on, 340, 0, 320, 150, "Button");
    logout.get<eng::Button>()->bind(panel, FBScript::kTypeName, "LoggedOut");
    captioned(e, logout, "game.social.logout", 300, 130, 44);
    script.IsConnected = &on;
    script.IsNotConnected = &off;
    // The panel starts in its logged-out form, so both parts are not active together before the
    // script's first update.
    on.setActive(false);
}

void addConnectionPanel(eng::Engine& e) {
    auto* menu = e.find("CanvasQuitLevel/SettingMenu");
    if (!menu) return;
    auto& panel = shared::uiObject(e, "FBConnexion", *menu, 0, -445, 640, 140);
    auto& connexion = panel.add<FBConnexion>();
    auto& off = shared::button(e, "NotConnected", panel, 0, 0, 640, 140, "Button");
    off.get<eng::Button>()->bind(panel, FBConnexion::kTypeName, "Loggin");
    captioned(e, off, "game.social.login", 600, 110, 46);
    auto& on = shared::button(e, "IsConnected", panel, 0, 0, 640, 140, "Button");
    on.get<eng::Button>()->bind(panel, FBConnexion::kTypeName, "LoggedOut");
    captioned(e, on, "game.social.logout", 600, 110, 46);
    connexion.IsConnected = &on;
    connexion.NotConnected = &off;
    on.setActive(false);
}

void addShareButton(eng::Engine& e) {
    auto* share = e.find("CanvasQuit/GameWin/Bot/ButtonShare");
    if (!share) return;
    share->add<ShareFB>();
    if (auto* b = share->get<eng::Button>()) b->bind(*share, ShareFB::kTypeName, "ShareWithFriends");
}

void connectSyncNotices() {
    // The lambda captures nothing and gets the engine with each notice, so it holds no scene
    // object. A key without a translation is shown as it is.
    game::SaveBDD::setNotice([](eng::Engine& e, const char* key) {
        game::ToastShow::MyShowToastMethod(e, game::Lang::Get(e, key).value_or(key));
    });
}

}  // namespace social
