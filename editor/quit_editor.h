// The editor's result panels and the ways between its scenes: the success and failure
// panels of a try, retry, back to the editor, modify, and leaving for the chapter. Each
// way covers, loads the next scene in the background, carries the overlay "CanvasQuit"
// over it and uncovers; the carried overlay then goes, leaving the new scene's own.
#pragma once

#include "engine/component.h"
#include "engine/engine.h"

#include <memory>
#include <string>

namespace game {

class QuitEditor : public eng::ComponentOf<QuitEditor> {
public:
    static constexpr const char* kTypeName = "QuitEditor";
    // The shown code breaks after its prefix and first 18 cells: two halves of 22 and 24.
    static constexpr std::size_t kCodeLineBreak = 22;

    std::shared_ptr<eng::AsyncLoad> LoadLevelSelection, FailReturn, RetryLevelWin;
    eng::GameObject *SendButton = nullptr, *ModifyButton = nullptr;
    eng::GameObject* NameObject = nullptr;  // the level-name text input of the success panel
    // The success panel's level code, shown on its Text when the panel opens.
    eng::GameObject* LevelCode = nullptr;
    // Shown with the name entry, hidden while a send waits; the waiting indicator.
    eng::GameObject *NameTxtField = nullptr, *CreatorName = nullptr, *WaitSend = nullptr;
    eng::GameObject* Toast = nullptr;

    void update() override;
    void inspect(eng::Inspector& in) override;

    void LevelValidate();
    void Fail();
    void ReloadLevel();
    void ReturnEditor();
    void ModifyLevel();
    void QuitEditorMenu();
    void ReturnToEditor();
    // Passing the proved level on (level_sharing.h has the texts).
    void Envoyer();
    // The registration with the level server, started by "SaveButton".
    void WaitAnimSendButton2();
    int NumberOfLevels = 0;
    void Envoyer2();
    void MailSend();
    void CopyLevelCode();
    void ShowLevelCode();

    // A way out has started: the scene is being left.
    [[nodiscard]] bool leaving() const { return leaving_; }

private:
    eng::Task FailFlow(std::string scene);
    eng::Task ModifyFlow();
    eng::Task SendFlow();
    eng::Task RegisterFlow();
    // The success panel while a send waits, and back again after a failure.
    void waitOnPanel(bool waiting);
    eng::Task Uncover(std::string panel, std::string state, double firstWait, double secondWait);
    // Starts the one way out this overlay serves; false when one has started already.
    bool beginLeaving();
    std::shared_ptr<eng::AsyncLoad> carryAndLoad(const std::string& scene);
    // The panel's buttons and fields stop answering.
    void lockPanel(const char* panel);
    [[nodiscard]] eng::GameObject* panel(const std::string& name) const { return gameObject().find(name); }

    bool leaving_ = false;
    bool watched_[3] = {false, false, false};  // an uncovering has started for that load
};

}  // namespace game
