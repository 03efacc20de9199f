// The scenes of the two-player mode: the two-player menu "MultiMain", the names screen
// "MultiLocalMenu" and the game "Local_Game".
#pragma once

namespace eng {
class Engine;
}

namespace game {

void buildMultiMain(eng::Engine& e);
void buildMultiLocalMenu(eng::Engine& e);
void buildLocalGame(eng::Engine& e);

}  // namespace game
