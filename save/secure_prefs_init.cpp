// Opening the encrypted store.
#include "secure_prefs_init.h"

#include "engine/engine.h"

namespace game {

// Initialises the secure store once per run: a later copy of the component finds it initialised
// and returns.
void SecurePrefsInit::awake() {
    const eng::Services& s = engine().services();
    if (s.secure->initialised()) return;
    s.secure->initialise(s.settings->get("store_password"), s.settings->get("store_salt"));
    engine().log().write("initialized");
}

}  // namespace game
