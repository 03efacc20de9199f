// Captions set once from the language table when their screen starts.
#include "captions.h"

#include "settings/lang.h"

namespace game {

void Level::start() { setTextFromKey(&gameObject(), "game.game.level"); }

void Load::start() { setTextFromKey(&gameObject(), "game.dialogue.loading"); }

}  // namespace game
