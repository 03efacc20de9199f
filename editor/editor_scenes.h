// The content of the editor's two scenes: "LevelEditor", where a level is painted, and
// "EditorGame", where it is tried.
#pragma once

namespace eng {
class Engine;
}

namespace game {

void buildLevelEditor(eng::Engine& engine);
void buildEditorGame(eng::Engine& engine);

}  // namespace game
