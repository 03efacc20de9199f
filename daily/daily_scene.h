// The content of the scene "Daily": the day's level on the puzzle grid, its palette and
// counter, the day's state and streaks, the friends' results, and the result panels.
#pragma once

namespace eng {
class Engine;
}

namespace game {

void buildDailyScene(eng::Engine& engine);

}  // namespace game
