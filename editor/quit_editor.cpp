// The editor's result panels and scene changes.
#include "editor/quit_editor.h"

#include "engine/primitives.h"
#include "scene_base/values.h"

namespace game {

namespace {
// Plays the result panels of a try and runs the ways out of the editor. Each way out claims the
// one leaving_ flag, locks its panel and starts a background load, at once or after a short wait,
// keeping the handle in one of three fields. update() polls those handles, and a finished load
// starts Uncover, which plays a panel's closing animation over the new scene and then destroys
// this object. The object has to outlive the scene change, because the polling and the sequences
// run on it.
constexpr char kPress[] = "QuitButtons-1.2 scales";

// Goes down the whole subtree, so a control nested at any depth stops answering, not just the
// panel's direct children.
void lockControls(eng::GameObject& o) {
    if (auto* b = o.get<eng::Button>()) b->interactable = false;
    if (auto* t = o.get<eng::TextInput>()) t->interactable = false;
    for (auto* child : o.children()) lockControls(*child);
}
}  // namespace

// The code text is filled in before the animation starts, so the panel opens with the code of the
// record stored now.
void QuitEditor::LevelValidate() {
    ShowLevelCode();
    eng::playState(panel("Succes"), "NewWinAnim");
}

void QuitEditor::Fail() { eng::playState(panel("Fail"), "NewLooseAnim"); }

// Test and set in one step: the first caller gets true and later ones false, so a double press
// starts one load. Only a failed send or registration clears the flag again.
bool QuitEditor::beginLeaving() {
    if (leaving_) return false;
    leaving_ = true;
    return true;
}

void QuitEditor::lockPanel(const char* name) {
    if (eng::GameObject* p = panel(name)) lockControls(*p);
}

// The object is marked before the load is asked for, or the scene change would take it away along
// with the flow waiting on it. The handle may be null, so it is tested before isDone is read.
std::shared_ptr<eng::AsyncLoad> QuitEditor::carryAndLoad(const std::string& scene) {
    engine().dontDestroyOnLoad(gameObject());
    return engine().loadSceneAsync(scene);
}

void QuitEditor::ReloadLevel() {
    if (!beginLeaving()) return;
    lockPanel("Fail");
    startSequence(FailFlow("EditorGame"));
}

void QuitEditor::ReturnEditor() {
    if (!beginLeaving()) return;
    lockPanel("Fail");
    startSequence(FailFlow("LevelEditor"));
}

// The scene name is taken by value because the coroutine goes on after its caller has returned; a
// reference to the caller's temporary string would dangle after the wait.
eng::Task QuitEditor::FailFlow(std::string scene) {
    co_await eng::Wait{1.0};
    FailReturn = carryAndLoad(scene);
}

void QuitEditor::ModifyLevel() {
    if (!beginLeaving()) return;
    lockPanel("Succes");
    // Switched off through their own fields as well, so they stop even if they do not lie under
    // "Succes".
    if (SendButton)
        if (auto* b = SendButton->get<eng::Button>()) b->interactable = false;
    if (ModifyButton)
        if (auto* b = ModifyButton->get<eng::Button>()) b->interactable = false;
    eng::playState(ModifyButton, kPress);
    startSequence(ModifyFlow());
}

eng::Task QuitEditor::ModifyFlow() {
    co_await eng::Wait{0.5};
    RetryLevelWin = carryAndLoad("LevelEditor");
}

void QuitEditor::QuitEditorMenu() {
    if (!beginLeaving()) return;
    lockPanel("Image");
    // With no chapter recorded, the chapter map is the way back.
    const std::string chapter = shared::currentChapitre();
    // A recorded chapter is used only if the engine has a scene of that name. An empty name falls
    // back to "quartiers" silently, an unknown one with a log line.
    const std::string scene = !chapter.empty() && engine().hasScene(chapter) ? chapter : "quartiers";
    if (!chapter.empty() && scene != chapter)
        engine().log().write("QuitEditor: no scene \"" + chapter + "\" to go back to; going to the chapter map");
    LoadLevelSelection = carryAndLoad(scene);
}

void QuitEditor::ReturnToEditor() {
    if (!beginLeaving()) return;
    lockPanel("Succes");
    LoadLevelSelection = carryAndLoad("LevelEditor");
}

void QuitEditor::update() {
    // Each load's uncovering starts once, when it is done; a load never started is ignored.
    if (!watched_[0] && LoadLevelSelection && LoadLevelSelection->isDone) {
        // Set before the sequence starts: isDone stays true on the next frames, and each of them
        // would otherwise start another Uncover.
        watched_[0] = true;
        startSequence(Uncover("Image", "UnQuitScreen", 0.5, 1.0));
    }
    if (!watched_[1] && FailReturn && FailReturn->isDone) {
        watched_[1] = true;
        startSequence(Uncover("Fail", "ReturnGOscreen", 0.7, 0.7));
    }
    if (!watched_[2] && RetryLevelWin && RetryLevelWin->isDone) {
        watched_[2] = true;
        startSequence(Uncover("Succes", "ReturnWinScreen", 0.5, 1.0));
    }
}

// For "Image" this is 0.5 s, the animation, then 1.0 s more, so the overlay goes 1.5 s after its
// load was seen done; for "Fail" it is 0.7 + 0.7 = 1.4 s.
eng::Task QuitEditor::Uncover(std::string name, std::string state, double firstWait, double secondWait) {
    co_await eng::Wait{firstWait};
    eng::playState(panel(name), state);
    co_await eng::Wait{secondWait};
    engine().destroy(gameObject());
}

void QuitEditor::inspect(eng::Inspector& in) {
    in.field("SendButton", SendButton);
    in.field("ModifyButton", ModifyButton);
    in.field("NameObject", NameObject);
    in.field("LevelCode", LevelCode);
    in.field("NameTxtField", NameTxtField);
    in.field("CreatorName", CreatorName);
    in.field("WaitSend", WaitSend);
    in.field("Toast", Toast);
    in.readOnly("leaving", [this] { return eng::Value{leaving_}; });
    in.op("LevelValidate", [this] { LevelValidate(); });
    in.op("Fail", [this] { Fail(); });
    in.op("ReloadLevel", [this] { ReloadLevel(); });
    in.op("ReturnEditor", [this] { ReturnEditor(); });
    in.op("ModifyLevel", [this] { ModifyLevel(); });
    in.op("QuitEditorMenu", [this] { QuitEditorMenu(); });
    in.op("ReturnToEditor", [this] { ReturnToEditor(); });
    in.op("Envoyer", [this] { Envoyer(); });
    in.op("WaitAnimSendButton2", [this] { WaitAnimSendButton2(); });
    in.field("NumberOfLevels", NumberOfLevels);
    in.op("Envoyer2", [this] { Envoyer2(); });
    in.op("MailSend", [this] { MailSend(); });
    in.op("CopyLevelCode", [this] { CopyLevelCode(); });
}

}  // namespace game
