// The success panel's copy, mail and level-code controls.
#include "editor/level_sharing.h"
#include "editor/quit_editor.h"

#include "engine/primitives.h"
#include "settings/lang.h"
#include "settings/toast_show.h"
#include "save/keys.h"

namespace game {

namespace {
// A notice by its key, in the player's language; the key itself when the table lacks it.
void notice(eng::Engine& engine, const std::string& key) {
    ToastShow::MyShowToastMethod(engine, Lang::Get(engine, key).value_or(key));
}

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

void QuitEditor::MailSend() {
    eng::Platform* platform = engine().services().platform;
    eng::Settings* settings = engine().services().settings;
    const std::string mailbox = settings ? settings->get("level_mailbox") : std::string{};
    const sharing::Escape escape = [this](const std::string& text) {
        if (eng::HttpClient* http = engine().services().http) return http->escape(text);
        // The encoder is the base class's; a run without HTTP still builds the same link.
        struct Plain : eng::HttpClient {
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
    if (!platform || !platform->openUrl(link.value())) {
        engine().log().write("QuitEditor: the mail link was refused by the platform");
        notice(engine(), "game.editor.mail.refused");
    }
}

void QuitEditor::ShowLevelCode() {
    if (!LevelCode) return;
    const std::optional<std::string> code = sharing::codeOfRecord(storedRecord(engine()));
    if (auto* text = LevelCode->get<eng::Text>()) text->text = code.value_or("");
    LevelCode->setActive(code.has_value());
}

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
