// The launch sign "CanvasQuitLevel": it survives the scene change it covers, then goes.
#pragma once

#include "engine/engine.h"
#include "engine/primitives.h"

#include <memory>

namespace game {

class LvlPresentation : public eng::ComponentOf<LvlPresentation> {
public:
    static constexpr const char* kTypeName = "LvlPresentation";
    // The sign's panel whose animator plays the transitions. It is held by a safe
    // reference: the sign survives the load it covers, the panel may not.
    eng::ObjectRef LevelToCharge;
    std::shared_ptr<eng::AsyncLoad> LoadDone, LoadEditorDone;
    bool LoadDone_On = false, LoadEditorDone_On = false;

    void awake() override;
    void update() override;
    void inspect(eng::Inspector& in) override;
    void Launch();
    void LevelEditorLaunch();
    void Destroy();
    // Whether this sign has carried a launch: it is then lifting off the page the launch
    // led to (or back to), and goes by itself.
    [[nodiscard]] bool launched() const { return launched_; }

private:
    eng::Task leave(const char* sign, const char* state, const char* scene);
    eng::Task arrive(const char* state, double firstWait);
    void playOnSign(const char* state);

    bool editorLaunching_ = false;
    bool launched_ = false;
};

// The launch sign of the page on screen: the "CanvasQuitLevel" sign that has carried no
// launch yet, or nullptr. Another one may still be lifting off the page it brought the
// player to; a launch given to that one would go with it.
[[nodiscard]] LvlPresentation* pageSign(eng::Engine& engine);

// The level number on the sign, kept equal to LevelPresentation.Current.
class LevelPresentation : public eng::ComponentOf<LevelPresentation> {
public:
    static constexpr const char* kTypeName = "LevelPresentation";
    void start() override { update(); }
    void update() override;
};

}  // namespace game
