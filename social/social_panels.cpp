// The social panel and the connection panel.
#include "social/social_panels.h"

#include "engine/engine.h"
#include "save/save_bdd.h"
#include "settings/lang.h"
#include "settings/links.h"
#include "settings/toast_show.h"
#include "social/friends_list.h"
#include "social/device_login.h"

namespace social {

namespace {

// Keeps the login panels in step with the social service and carries out their buttons. A login
// begins through `DeviceLogin`; a sequence then waits for the call to finish and sorts its end
// into an error, no login or a login. After a login the main panel requests a progress sync, while
// the connection panel writes the granted permissions to the log.
constexpr char kStorePage[] = "/store/apps/details?id=fr.MoriboGames.PrismaLoop&hl=fr";

// Calls `setActive` only when an object's state differs from the wanted one, so running this each
// frame repeats no work. Either pointer may be null, as both are until the scene builder sets
// them.
void showState(eng::GameObject* on, eng::GameObject* off, bool loggedIn) {
    if (on && on->activeSelf() != loggedIn) on->setActive(loggedIn);
    if (off && off->activeSelf() == loggedIn) off->setActive(!loggedIn);
}

}  // namespace

std::string storeLink(eng::Engine& engine) {
    auto* settings = engine.services().settings;
    // Without settings the site is passed as an empty string, and the link comes back empty when
    // `pageOn` gives no page.
    return game::links::pageOn(settings ? settings->get("app_store_site") : std::string(), kStorePage).value_or("");
}

void FBScript::start() { engine().log().write(engine().services().social->loggedIn() ? "is logged" : "not login"); }

void FBScript::update() { showState(IsConnected, IsNotConnected, engine().services().social->loggedIn()); }

namespace {
// A login that could not be made (no answer from the network, no set-up) is told in a
// notice: the player pressed a button and the login's page never opened.
void tellLoginFailed(eng::Engine& e) {
    game::ToastShow::MyShowToastMethod(e, game::Lang::Get(e, "game.login.failed").value_or("game.login.failed"));
}
}  // namespace

void FBScript::FBLogin() { startSequence(AwaitLogin(DeviceLogin::Begin(engine(), kPanelPermissions))); }

eng::Task FBScript::AwaitLogin(eng::SocialCallPtr login) {
    // A call that is already done skips the wait. The lambda borrows a raw pointer, which `login`
    // backs: as a parameter it lives in the coroutine's frame while the sequence is suspended.
    if (!login->done) co_await eng::WaitUntil{[p = login.get()] { return p->done; }};
    // The error is tested before the login state because only an error shows the player a notice;
    // a login that ended without one is just logged.
    if (!login->error.empty()) {
        engine().log().write(login->error);
        tellLoginFailed(engine());
        co_return;
    }
    if (!login->loggedIn) {
        engine().log().write("FB is not logged in");
        co_return;
    }
    engine().log().write("FB is logged in");
    game::SaveBDD::RequestSync(engine());
}

void FBScript::LoggedOut() { engine().services().social->logOut(); }

void FBScript::Invite() {
    auto* settings = engine().services().settings;
    std::string link = storeLink(engine());
    // An empty link stops the test before `invite` is called, so no invitation opens and the error
    // line is logged.
    bool opened = !link.empty() &&
                  engine().services().social->invite(link, settings ? settings->get("social_invite_picture") : "");
    engine().log().write(opened ? "invite succes" : "Invite error");
}

void FBScript::Friends() { FBPlayerRecup::Open(engine()); }

void FBScript::inspect(eng::Inspector& in) {
    in.field("IsConnected", IsConnected);
    in.field("IsNotConnected", IsNotConnected);
    in.op("FBLogin", [this] { FBLogin(); });
    in.op("LoggedOut", [this] { LoggedOut(); });
    in.op("Invite", [this] { Invite(); });
    in.op("Friends", [this] { Friends(); });
}

void FBConnexion::update() { showState(IsConnected, NotConnected, engine().services().social->loggedIn()); }

void FBConnexion::Loggin() { startSequence(AwaitLogin(DeviceLogin::Begin(engine(), kConnexionPermissions))); }

// No sync starts from this panel: it only reports what the login granted.
eng::Task FBConnexion::AwaitLogin(eng::SocialCallPtr login) {
    if (!login->done) co_await eng::WaitUntil{[p = login.get()] { return p->done; }};
    if (!login->error.empty()) {
        engine().log().write(login->error);
        tellLoginFailed(engine());
        co_return;
    }
    if (!login->loggedIn) {
        engine().log().write("user canceled login");
        co_return;
    }
    for (const auto& permission : engine().services().social->grantedPermissions()) engine().log().write(permission);
}

void FBConnexion::LoggedOut() { engine().services().social->logOut(); }

void FBConnexion::inspect(eng::Inspector& in) {
    in.field("IsConnected", IsConnected);
    in.field("NotConnected", NotConnected);
    in.op("Loggin", [this] { Loggin(); });
    in.op("LoggedOut", [this] { LoggedOut(); });
}

}  // namespace social
