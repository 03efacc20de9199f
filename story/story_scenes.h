// The content of the scenes "quartiers" (the chapter map), "LevelSelection" and
// "Interstitielle" (the intro and the ending).
#pragma once

namespace eng {
class Engine;
}

namespace game {

void buildChapterMap(eng::Engine& engine);
void buildLevelSelection(eng::Engine& engine);
void buildInterstitielle(eng::Engine& engine);

}  // namespace game
