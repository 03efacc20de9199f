// The editor's import control: reads a level from the clipboard (a level code, the
// copied "{record}" or a pasted mail body), paints it on the grid and types its count,
// for the player to prove by a try. Replacing painted cells asks first: the first press
// over a painted grid only says so, a second press replaces them.
#pragma once

#include "engine/component.h"

#include <string>

namespace game {

class LevelEditor;

class LevelImport : public eng::ComponentOf<LevelImport> {
public:
    static constexpr const char* kTypeName = "LevelImport";
    eng::GameObject* Editor = nullptr;  // the object with the LevelEditor

    void Import();
    void inspect(eng::Inspector& in) override;

private:
    // The clipboard text a press over a painted grid asked about; a second press with
    // the same text replaces the cells.
    std::string pending_;
};

}  // namespace game
