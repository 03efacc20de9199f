// The content of the start-up screen ("Load_Main_Menu", first of the build) and the main
// menu ("MainMenu").
#pragma once

namespace eng {
class Engine;
}

namespace game {

void buildStartUp(eng::Engine& engine);
void buildMainMenu(eng::Engine& engine);

}  // namespace game
