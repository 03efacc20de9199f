// The login overlay and its controls.
#include "social/device_login.h"

#include "engine/engine.h"
#include "engine/panel_blocker.h"
#include "settings/lang.h"
#include "scene_base/ui.h"

namespace social {

namespace {

// When the language component is gone the key itself is shown, unlike setTextFromKey, which leaves
// the label alone.
std::string text(eng::Engine& e, const std::string& key) { return game::Lang::Get(e, key).value_or(key); }

void setText(eng::GameObject* o, const std::string& t) {
    if (auto* label = o ? o->get<eng::Text>() : nullptr) label->text = t;
}

// Builds the objects only; Begin adds the DeviceLogin component to the returned root. The child
// names are a contract: show() and retranslate() find the labels by them, so a renamed child would
// no longer be filled.
eng::GameObject& buildOverlay(eng::Engine& e) {
    using shared::button;
    using shared::image;
    using shared::label;
    auto& root = e.create("DeviceLogin");
    root.add<eng::Canvas>().sortingOrder = DeviceLogin::kSortingOrder;
    e.dontDestroyOnLoad(root);
    // While the player logs in elsewhere the game behind the code is dimmed and takes no
    // press; Escape cancels the login.
    auto& blocker = eng::PanelBlocker::build(e, root);
    auto& panel = image(e, "Panel", root, 0, -40, 960, 1240, "Panel");
    // The labels start empty because their texts depend on the language or on the login's prompt.
    label(e, "Title", root, 0, 450, 860, 120, "", 56);
    label(e, "Code", root, 0, 270, 860, 200, "", 130);
    label(e, "Address", root, 0, 110, 860, 90, "", 40);
    label(e, "Status", root, 0, -60, 820, 220, "", 44);
    auto& open = button(e, "Open", root, 0, -330, 620, 150, "Button");
    open.get<eng::Button>()->bind(root, DeviceLogin::kTypeName, "Open");
    label(e, "Text", open, 0, 0, 600, 130, "", 54);
    auto& cancel = button(e, "Cancel", root, 0, -500, 620, 150, "ButtonNo");
    cancel.get<eng::Button>()->bind(root, DeviceLogin::kTypeName, "Cancel");
    label(e, "Text", cancel, 0, 0, 600, 130, "", 54);
    blocker.watch(panel, {}, &cancel);
    return root;
}

}  // namespace

std::string providerName(eng::Engine& engine) { return game::socialName(engine); }

eng::SocialCallPtr DeviceLogin::Begin(eng::Engine& engine, const std::vector<std::string>& permissions) {
    auto call = engine.services().social->logIn(permissions);
    // A login that is finished on return needs no overlay, so none is built.
    if (call->done) return call;
    DeviceLogin* overlay = nullptr;
    // An overlay already marked for destruction is not taken up again, since it would vanish under
    // the new login; a fresh one is built instead.
    if (auto* o = engine.find("DeviceLogin"); o && !o->pendingDestroy()) overlay = o->get<DeviceLogin>();
    if (!overlay) {
        overlay = &buildOverlay(engine).add<DeviceLogin>();
        // Fills the title, the buttons and the first status line, which show() alone would leave
        // empty until a prompt arrives.
        overlay->retranslate();
    }
    // Must be set before the overlay's next update(), which destroys an overlay that has no login.
    // An overlay that was reused follows the new call from here on.
    overlay->login = call;
    overlay->show();
    return call;
}

void DeviceLogin::show() {
    auto prompt = engine().services().social->loginPrompt();
    auto& root = gameObject();
    // The code, the address and the button to open the page mean nothing without a prompt, so they
    // stay hidden until there is one. Cancel remains available throughout.
    for (const char* part : {"Code", "Address", "Open"})
        if (auto* o = root.find(part)) o->setActive(prompt.has_value());
    // Leaves the status line as it stands, which is the starting text that retranslate() wrote.
    if (!prompt) return;
    setText(root.find("Code"), prompt->userCode);
    setText(root.find("Address"), prompt->address);
    setText(root.find("Status"),
            text(engine(), prompt->browserOpened ? "game.login.waiting" : "game.login.nobrowser"));
}

// The overlay's fixed texts, and the status line until the login's prompt is known.
void DeviceLogin::retranslate() {
    auto& root = gameObject();
    std::string title = text(engine(), "game.login.title");
    if (auto at = title.find("%s"); at != std::string::npos) title.replace(at, 2, providerName(engine()));
    setText(root.find("Title"), title);
    setText(root.find("Status"), text(engine(), "game.login.starting"));
    setText(root.find("Open/Text"), text(engine(), "game.login.open"));
    setText(root.find("Cancel/Text"), text(engine(), "game.login.cancel"));
    // Comes last because the status was just set back to the starting text: if the prompt is
    // known, show() replaces it with the waiting or no-browser wording in the new language.
    show();
}

void DeviceLogin::update() {
    // The overlay closes itself here however the login ended, since only done is looked at.
    if (!login || login->done) {
        engine().destroy(gameObject());
        return;
    }
    // The prompt may arrive some time after the login began, so it is asked for again at each
    // update.
    show();
}

void DeviceLogin::Open() { engine().services().social->reopenLoginPage(); }

// Does not close the overlay itself; update() does that once the call is marked done.
void DeviceLogin::Cancel() { engine().services().social->cancelLogin(); }

void DeviceLogin::inspect(eng::Inspector& in) {
    in.op("Open", [this] { Open(); });
    in.op("Cancel", [this] { Cancel(); });
    in.readOnly("pending", [this] { return eng::Value{login && !login->done}; });
}

}  // namespace social
