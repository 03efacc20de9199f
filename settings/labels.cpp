// The store and hint panels' labels.
#include "settings/labels.h"

#include "engine/object.h"
#include "settings/lang.h"

namespace game {

// Fills captions from the translation table through setTextFromKey. KeyLabel, Dia and Ind do so at
// once in start, while End starts a coroutine that waits kDelay first.
void KeyLabel::start() { setTextFromKey(&gameObject(), key); }

void Dia::start() { setTextFromKey(&gameObject(), "game.store.diamant"); }

void Ind::start() { setTextFromKey(&gameObject(), "game.store.indice"); }

void End::start() { startSequence(SetTexts()); }

eng::Task End::SetTexts() {
    co_await eng::Wait{kDelay};
    // Each target may be null: setTextFromKey then returns false and the labels after it are still
    // set.
    setTextFromKey(Yes, "game.qui.yes");
    setTextFromKey(Facebook, "game.store.facebook");
    setTextFromKey(UseIndice, "game.store.useindice");
    setTextFromKey(Store, "game.store.store");
}

void End::inspect(eng::Inspector& in) {
    in.field("Yes", Yes);
    in.field("Facebook", Facebook);
    in.field("UseIndice", UseIndice);
    in.field("Store", Store);
}

}  // namespace game
