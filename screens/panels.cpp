// Animation states on the overlay panels.
#include "screens/panels.h"

#include "engine/engine.h"
#include "engine/primitives.h"

namespace game::panels {

void play(eng::Engine& engine, std::string_view path, const std::string& state) {
    if (auto* o = engine.find(path))
        if (auto* animator = o->get<eng::Animator>()) animator->play(state);
}

}  // namespace game::panels
