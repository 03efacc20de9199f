// The success panel's copy, mail and level-code controls.
#include "editor/level_sharing.h"
#include "editor/quit_editor.h"

#include "engine/primitives.h"
#include "settings/lang.h"
#include "settings/toast_show.h"
#include "protocol/answers.h"
#include "save/keys.h"
#include "save/server_requests.h"

namespace game {

namespace {
// A notice by its key, in the player's language; the key itself when the table lacks it.
void notice(eng::Engine& engine, const std::string& key) {
    ToastShow::MyShowToastMethod(engine, Lang::Get(engine, key).value_or(key));
}

// Read afresh at each call, so the copy, the mail and the code all work on what is stored at that
// moment. Without a plain store the record is an empty string.
std::string storedRecord(eng::Engine& engine) {
    eng::KeyValueStore* plain = engine.services().plain;
    return plain ? plain->getString(keys::EditorScript) : std::string{};
}
}  // namespace

void QuitEditor::Envoyer2() {
    eng::Platform* platform = engine().services().platform;
    if (!platform) {
        engine().log().write("QuitEditor: no platform; the level cannot be copied");
        return;
    }
    platform->setClipboard(sharing::exportedForm(storedRecord(engine())));
    notice(engine(), "game.editor.copied");
}

// Has two separate failures with a notice each: no link could be built, or the platform did not
// open it. Missing settings give an empty mailbox, which has no "@" and so ends in the first.
void QuitEditor::MailSend() {
    eng::Platform* platform = engine().services().platform;
    eng::Settings* settings = engine().services().settings;
    const std::string mailbox = settings ? settings->get("level_mailbox") : std::string{};
    const sharing::Escape escape = [this](const std::string& text) {
        if (eng::HttpClient* http = engine().services().http) return http->escape(text);
        // The encoder is the base class's; a run without HTTP still builds the same link.
        struct Plain : eng::HttpClient {
            // These overrides only let Plain be created; nothing here sends a request through it.
            std::shared_ptr<eng::HttpRequest> get(const std::string&) override { return nullptr; }
            std::shared_ptr<eng::HttpRequest> send(const eng::HttpMessage&) override { return nullptr; }
            void poll() override {}
            std::size_t inFlight() const override { return 0; }
        };
        return Plain{}.escape(text);
    };
    rules::Result<std::string, std::string> link = sharing::mailLink(mailbox, storedRecord(engine()), escape);
    if (!link) {
        engine().log().write("QuitEditor: no mail link: " + link.error());
        notice(engine(), "game.editor.mail.unset");
        return;
    }
    // The null test comes first, so a run without a platform takes the same path as a refused
    // link.
    if (!platform || !platform->openUrl(link.value())) {
        engine().log().write("QuitEditor: the mail link was refused by the platform");
        notice(engine(), "game.editor.mail.refused");
    }
}

void QuitEditor::ShowLevelCode() {
    if (!LevelCode) return;
    const std::optional<std::string> code = sharing::codeOfRecord(storedRecord(engine()));
    // Shown in two halves, one above the other; the copy control copies it whole.
    std::string shown = code.value_or("");
    // A code of 46 characters becomes 22, a line feed and 24. The size test also guards insert(),
    // which throws when the position lies past the end of a shorter or empty string.
    if (shown.size() > kCodeLineBreak) shown.insert(kCodeLineBreak, "\n");
    if (auto* text = LevelCode->get<eng::Text>()) text->text = shown;
    // Without a code the whole object is hidden, rather than left on the panel as an empty line.
    LevelCode->setActive(code.has_value());
}

// Works the code out again from the stored record instead of reading the Text, which holds the
// added line feed.
void QuitEditor::CopyLevelCode() {
    eng::Platform* platform = engine().services().platform;
    const std::optional<std::string> code = sharing::codeOfRecord(storedRecord(engine()));
    if (!code || !platform) {
        engine().log().write("QuitEditor: the stored level has no code to copy");
        notice(engine(), "game.editor.code.none");
        return;
    }
    platform->setClipboard(*code);
    notice(engine(), "game.editor.code.copied");
}

}  // namespace game

namespace game {

namespace {
constexpr char kPressState[] = "QuitButtons-1.2 scales";
constexpr char kShortName[] = "5 caractères minimum !";
constexpr char kOffline[] = "Vérifiez votre connection";

// Works in both directions over the whole subtree. Switching on is wholesale: a control that was
// off before the wait comes back on too.
void setUsable(eng::GameObject& o, bool usable) {
    if (auto* b = o.get<eng::Button>()) b->interactable = usable;
    if (auto* t = o.get<eng::TextInput>()) t->interactable = usable;
    for (auto* child : o.children()) setUsable(*child, usable);
}
}  // namespace

// Passing false undoes all three changes made by true, so a flow that fails after showing the wait
// must call it with false.
void QuitEditor::waitOnPanel(bool waiting) {
    // Every control of the panel: two flows at once would race two loads.
    if (eng::GameObject* succes = panel("Succes")) setUsable(*succes, !waiting);
    if (NameTxtField) NameTxtField->setActive(!waiting);
    if (CreatorName) CreatorName->setActive(!waiting);
    if (WaitSend) WaitSend->setActive(waiting);
}

void QuitEditor::Envoyer() {
    Toast = engine().find("Toast");
    if (leaving()) return;
    const eng::TextInput* input = NameObject ? NameObject->get<eng::TextInput>() : nullptr;
    // A missing input object or component counts as an empty name of length 0, and so ends in the
    // short-name toast.
    const std::size_t length = sharing::nameLength(input ? input->text : std::string{});
    eng::playState(SendButton, kPressState);
    // Tested before beginLeaving(), so a refused name leaves the flag clear and the panel usable
    // for another press. " Élan " counts 4 and is refused, "Élans" counts 5 and passes.
    if (length < 5) {
        ToastShow::MyShowToastMethod(engine(), kShortName);
        return;
    }
    if (!beginLeaving()) return;
    if (eng::GameObject* succes = panel("Succes")) setUsable(*succes, false);
    startSequence(SendFlow());
}

// Probes the connection, then loads "Bibliotheque" and closes the panel itself. The load handle
// stays local instead of going into a field that update() polls, so no Uncover runs beside this
// flow.
eng::Task QuitEditor::SendFlow() {
    co_await eng::Wait{0.5};
    waitOnPanel(true);
    // Lives in the coroutine's frame, so the pointer handed to awaitReply stays valid while the
    // flow is suspended.
    ServerReply probe;
    co_await awaitReply(sendProbe(engine()), &probe);
    if (!probe.ok) {
        engine().log().write("QuitEditor: the connectivity probe failed: " + probe.error);
        // The panel and the flag go back together: with only the panel restored, its buttons would
        // look live but beginLeaving() would refuse each press.
        waitOnPanel(false);
        leaving_ = false;
        ToastShow::MyShowToastMethod(engine(), kOffline);
        co_return;
    }
    co_await eng::Wait{0.1};
    std::shared_ptr<eng::AsyncLoad> load = carryAndLoad("Bibliotheque");
    eng::AsyncLoad* pending = load.get();
    if (!pending) {
        engine().log().write("QuitEditor: the scene \"Bibliotheque\" cannot be loaded");
        waitOnPanel(false);
        leaving_ = false;
        co_return;
    }
    // The lambda holds a bare pointer; the shared pointer in this frame keeps the load alive until
    // the wait ends.
    if (!pending->isDone) co_await eng::WaitUntil{[pending] { return pending->isDone; }};
    // The carried panel would cover the library and every later screen: it leaves as
    // after a modify.
    co_await eng::Wait{0.5};
    eng::playState(panel("Succes"), "ReturnWinScreen");
    co_await eng::Wait{1.0};
    engine().destroy(gameObject());
}

}  // namespace game

namespace game {

namespace {
// The player's level document stored when none exists: nine empty slots and the name
// of the first.
std::string defaultLevelDocument() {
    std::string out = "{\"Levels\":{";
    // Slots after the first lead with a comma, so the text runs {"Levels":{"1":[null],"2":[null]
    // and so on up to "9", with no comma left over before the closing brace.
    for (int slot = 1; slot <= 9; ++slot) out += (slot > 1 ? ",\"" : "\"") + std::to_string(slot) + "\":[null]";
    return out + "},\"Name\":{\"1\":[\"Level 1 name !!!\"]}}";
}

// rfind with position 0 can match only at the start, which makes this a prefix test. It is
// case-sensitive, and an empty address fails it.
bool httpAddress(const std::string& base) {
    return base.rfind("http://", 0) == 0 || base.rfind("https://", 0) == 0;
}
}  // namespace

// Asks for no level name, unlike Envoyer(), but claims the same flag, so a send and a registration
// cannot run at once.
void QuitEditor::WaitAnimSendButton2() {
    Toast = engine().find("Toast");
    if (!beginLeaving()) return;
    if (eng::GameObject* succes = panel("Succes")) setUsable(*succes, false);
    startSequence(RegisterFlow());
}

// Runs strictly in order: address, probe, first key, default document, second key, level count,
// new scene. A failed step ends the flow with the panel restored, and the next press starts again
// from the first step.
eng::Task QuitEditor::RegisterFlow() {
    // Calling this does not end the coroutine, so each call needs its own co_return after it.
    auto failed = [this](const std::string& step, const std::string& why) {
        // The script and the fault only: never a key or a signed address.
        engine().log().write("QuitEditor: registration stopped at " + step + ": " + why);
        waitOnPanel(false);
        leaving_ = false;
        ToastShow::MyShowToastMethod(engine(), kOffline);
    };
    co_await eng::Wait{0.5};
    waitOnPanel(true);
    const eng::Services& services = engine().services();
    const std::string base = services.settings ? serverBase(*services.settings, proto::Role::Level) : std::string{};
    // Checked before anything is sent, so a missing or mistyped address is logged as such and not
    // as a network fault.
    if (!httpAddress(base)) {
        failed("the level server", "level_server is not an http(s) address");
        co_return;
    }
    ServerReply reply;
    co_await awaitReply(sendProbe(engine()), &reply);
    if (!reply.ok) {
        failed("the connectivity probe", reply.error);
        co_return;
    }
    co_await eng::Wait{0.1};
    const std::string device = services.platform ? services.platform->deviceId() : std::string{};
    proto::Values values{{"deviceid", device}};
    ServerReply first;
    co_await awaitReply(sendRequest(engine(), proto::Script::RegisterFirst, values), &first);
    // The request must get through, answer 200 and carry an accepting body; a 200 alone does not
    // prove that the server took the key.
    if (!first.ok || first.status != 200 || !proto::uploadAccepted(first.body)) {
        // At most 40 characters of the body are logged, which keeps a long error page out; substr
        // from 0 is also valid on an empty body.
        failed("Set_Get_DeviceId.php (first key)", first.ok ? "answered " + std::to_string(first.status) + " " + first.body.substr(0, 40) : first.error);
        co_return;
    }
    // Written only when nothing is stored, so registering again keeps the player's existing
    // levels. The document stays if a later step fails, and the next attempt then leaves it alone.
    if (services.secure && services.secure->getString(keys::PlayerLevels).empty())
        services.secure->setString(keys::PlayerLevels, defaultLevelDocument());
    ServerReply second;
    co_await awaitReply(sendRequest(engine(), proto::Script::RegisterSecond, values), &second);
    if (!second.ok || second.status != 200 || !proto::uploadAccepted(second.body)) {
        failed("Set_Get_DeviceId.php (second key)", second.ok ? "answered " + std::to_string(second.status) + " " + second.body.substr(0, 40) : second.error);
        co_return;
    }
    ServerReply count;
    co_await awaitReply(sendRequest(engine(), proto::Script::Levelsnbredeviceid, values), &count);
    const proto::LevelCountAnswer answer = proto::readLevelCountAnswer(count.body);
    // The answer was parsed above so that its fault is at hand for the log; its count is used only
    // after all three tests pass.
    if (!count.ok || count.status != 200 || !answer.count) {
        failed("Levelsnbredeviceid.php", count.ok ? answer.fault : count.error);
        co_return;
    }
    NumberOfLevels = *answer.count;
    // Stored before the scene is asked for, because SharingScreen::start() reads this key to fill
    // its count line.
    if (services.secure) services.secure->setInt(keys::NbrLvlPlayer, NumberOfLevels);
    (void)engine().loadSceneAsync("SaveLevel");
    // The overlay was not carried over, so no closing animation follows here as it does after a
    // send.
    engine().destroy(gameObject());
}

}  // namespace game
