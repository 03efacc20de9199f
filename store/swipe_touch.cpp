// The in-game store panel.
#include "store/swipe_touch.h"

#include "engine/engine.h"
#include "engine/primitives.h"
#include "scene_base/values.h"
#include "social/device_login.h"
#include "social/social_panels.h"
#include "store/bdd_persistant.h"
#include "store/store_controller.h"

#include <string>
#include <utility>

namespace game {

namespace {

void show(eng::GameObject* o, bool shown) {
    if (o) o->setActive(shown);
}

// Asks about the hierarchy, so a page that is active itself but sits under a hidden parent counts
// as not visible.
bool visible(const eng::GameObject* o) { return o && o->activeInHierarchy(); }

void setText(eng::GameObject* o, const std::string& text) {
    // A null object and an object without a Text are both passed over, so callers may hand in
    // labels that were never set.
    if (auto* t = o ? o->get<eng::Text>() : nullptr) t->text = text;
}

// Without a social service the player counts as logged out.
bool loggedIn(eng::Engine& e) { return e.services().social && e.services().social->loggedIn(); }

}  // namespace

void SwipeTouch::update() {
    // The labels are rewritten from the shared values at every update, so a new balance shows
    // without anyone announcing it.
    setText(TextIndice, std::to_string(shared::SwipeIndiceStat()));
    setText(TextIndice2, std::to_string(shared::SwipeIndiceStat()));
    setText(TextMonnaie, std::to_string(shared::SwipeMonnaieStat()));
}

void SwipeTouch::Magasin() {
    show(Scroll, true);
    show(ValidScreen, false);
}

void SwipeTouch::Magasin2() {
    // The panel's own object has to be active too, or the page shown below would stay invisible
    // under it.
    gameObject().setActive(true);
    show(UseIndice, false);
    show(Next, false);
    show(FacebookConnexion, false);
    show(Precendent, true);
}

void SwipeTouch::Magasin3() {
    gameObject().setActive(true);
    show(UseIndice, false);
    show(Precendent, false);
    show(FacebookConnexion, false);
    show(Next, true);
}

void SwipeTouch::Magasin4() {
    gameObject().setActive(true);
    show(UseIndice, true);
    show(Precendent, false);
    show(Next, false);
    show(FacebookConnexion, false);
}

void SwipeTouch::UseIndiceGame() {
    if (!loggedIn(engine())) return FBCO();
    // While the store on the same object still waits for the answer to a spend, another press must
    // not send a second one.
    if (auto* store = gameObject().get<Store>(); store && store->SpendInFlight) return;
    if (auto* bdd = gameObject().get<BDD_Persistant>()) bdd->Use_Indice();
}

void SwipeTouch::FBCO() {
    show(FacebookConnexion, true);
    show(Precendent, false);
    show(Next, false);
    show(UseIndice, false);
    show(ValidScreen, false);
}

// Runs twice for one exchange: offer(5, false) notes 5 and puts the question, then ValidIndice
// calls offer(5, true), which sends "75" and "5". A count that matches no offer changes nothing.
void SwipeTouch::offer(int hints, bool confirmed) {
    const HintOffer* o = hintOffer(hints);
    if (!o) return;
    if (!loggedIn(engine())) return FBCO();
    if (confirmed) {
        show(ValidScreen, false);
        show(Precendent, true);
        // The exchange goes out only if the component is on this same object; price comes first,
        // then hints, both as decimal text.
        if (auto* bdd = gameObject().get<BDD_Persistant>())
            bdd->Convert_Monnaie_To_Indices(std::to_string(o->price), std::to_string(o->hints));
        return;
    }
    SelectIndice = hints;
    show(ValidScreen, true);
    setText(ValidText, offerQuestion(engine(), *o));
    if (hints == 5) show(Scroll, false);
}

void SwipeTouch::ValidIndice() {
    // The note is cleared as it is read, so a repeated yes finds 0 and sends no second exchange.
    int noted = std::exchange(SelectIndice, 0);
    if (noted) offer(noted, true);
    DesactiveAllNotPlay();
}

void SwipeTouch::NON() {
    show(ValidScreen, false);
    show(Precendent, true);
    // The question may have been asked with either page up; a refusal lands on `Precendent` in
    // both cases.
    show(Next, false);
}

// Hides the panels but leaves the object active and `CanPlay` as it was; DesactiveAll adds those
// two steps.
void SwipeTouch::DesactiveAllNotPlay() {
    show(UseIndice, false);
    show(Precendent, false);
    show(Next, false);
    show(FacebookConnexion, false);
}

void SwipeTouch::DesactiveAll() {
    DesactiveAllNotPlay();
    gameObject().setActive(false);
    shared::CanPlay = true;
}

void SwipeTouch::Quit() {
    // Must be read before the pages are hidden below, since afterwards neither would count as
    // visible.
    const bool onAPage = visible(Precendent) || visible(Next);
    show(Precendent, false);
    show(Next, false);
    show(ValidScreen, false);
    show(FacebookConnexion, false);
    // On the "Game" scene, leaving a page steps back to the hint panel, and a second Quit, with no
    // page visible, closes the object. On other scenes the first Quit closes it.
    if (engine().activeScene() == "Game" && onAPage) {
        show(UseIndice, true);
    } else {
        show(UseIndice, false);
        gameObject().setActive(false);
    }
    shared::CanPlay = true;
}

void SwipeTouch::FacebookLogin() {
    startSequence(AwaitLogin(social::DeviceLogin::Begin(engine(), social::kPanelPermissions)));
}

eng::Task SwipeTouch::AwaitLogin(eng::SocialCallPtr login) {
    // A login already finished skips the wait. The condition holds a bare pointer, which stays
    // valid because `login` is a parameter kept by the suspended coroutine.
    if (!login->done) co_await eng::WaitUntil{[p = login.get()] { return p->done; }};
    // A login that is not accepted leaves the panels as they are, so the player can try again from
    // the same place.
    if (!acceptStoreLogin(engine(), *login)) co_return;
    show(FacebookConnexion, false);
    show(Precendent, false);
    show(Next, false);
    show(UseIndice, true);
}

void SwipeTouch::inspect(eng::Inspector& in) {
    in.field("Precendent", Precendent);
    in.field("Next", Next);
    in.field("UseIndice", UseIndice);
    in.field("ValidScreen", ValidScreen);
    in.field("ValidText", ValidText);
    in.field("FacebookConnexion", FacebookConnexion);
    in.field("Scroll", Scroll);
    in.field("TextIndice", TextIndice);
    in.field("TextIndice2", TextIndice2);
    in.field("TextMonnaie", TextMonnaie);
    in.field("SelectIndice", SelectIndice);
    in.op("Magasin", [this] { Magasin(); });
    in.op("Magasin2", [this] { Magasin2(); });
    in.op("Magasin3", [this] { Magasin3(); });
    in.op("Magasin4", [this] { Magasin4(); });
    in.op("UseIndiceGame", [this] { UseIndiceGame(); });
    in.op("FBCO", [this] { FBCO(); });
    // These three operations only put the question; the exchange itself is reached through
    // "ValidIndice".
    in.op("Indices5", [this] { offer(5, false); });
    in.op("Indices10", [this] { offer(10, false); });
    in.op("Indices20", [this] { offer(20, false); });
    in.op("ValidIndice", [this] { ValidIndice(); });
    in.op("NON", [this] { NON(); });
    in.op("DesactiveAllNotPlay", [this] { DesactiveAllNotPlay(); });
    in.op("DesactiveAll", [this] { DesactiveAll(); });
    in.op("Quit", [this] { Quit(); });
    in.op("FacebookLogin", [this] { FacebookLogin(); });
}

}  // namespace game
