// Animation states on the overlay panels.
#include "screens/panels.h"

#include "engine/engine.h"
#include "engine/primitives.h"

namespace game::panels {

void play(eng::Engine& engine, std::string_view path, const std::string& state) {
    eng::playState(engine.find(path), state);
}

}  // namespace game::panels
