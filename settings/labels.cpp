// The store and hint panels' labels.
#include "settings/labels.h"

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/primitives.h"
#include "settings/lang.h"

namespace game {

// An empty key is looked up like any other, and a key the table lacks puts the key itself on the
// label.
void KeyLabel::start() { setTextFromKey(&gameObject(), key); }

void Dia::start() { setTextFromKey(&gameObject(), "game.store.diamant"); }

void Ind::start() { setTextFromKey(&gameObject(), "game.store.indice"); }

void End::start() { startSequence(SetTexts()); }

eng::Task End::SetTexts() {
    co_await eng::Wait{kDelay};
    setTexts();
}

void End::setTexts() {
    // Raised before the look-ups: from here a change of language sets these texts again, while
    // earlier ones only alter the language the delayed call will read.
    set_ = true;
    setTextFromKey(Yes, "game.qui.yes");
    // This text goes through withSocialName before it is shown, which setTextFromKey cannot do.
    // With no language component left, the label keeps its text.
    if (auto* t = Facebook ? Facebook->get<eng::Text>() : nullptr)
        if (auto text = Lang::Get(engine(), "game.store.facebook")) t->text = withSocialName(engine(), *text);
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
