// The content of the scenes "quartiers" (the chapter map) and "LevelSelection".
#pragma once

namespace eng {
class Engine;
}

namespace game {

void buildChapterMap(eng::Engine& engine);
void buildLevelSelection(eng::Engine& engine);

}  // namespace game
