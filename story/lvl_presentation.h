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

private:
    eng::Task leave(const char* sign, const char* state, const char* scene);
    eng::Task arrive(const char* state, double firstWait);
    void playOnSign(const char* state);

    bool editorLaunching_ = false;
};

// The level number on the sign, kept equal to LevelPresentation.Current.
class LevelPresentation : public eng::ComponentOf<LevelPresentation> {
public:
    static constexpr const char* kTypeName = "LevelPresentation";
    void start() override { update(); }
    void update() override;
};

}  // namespace game
