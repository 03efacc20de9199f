// The hint store's controller.
#include "store/store_controller.h"

#include "engine/engine.h"
#include "engine/primitives.h"
#include "protocol/endpoints.h"
#include "save/keys.h"
#include "save/save_bdd.h"
#include "save/server_requests.h"
#include "settings/lang.h"
#include "settings/links.h"
#include "settings/toast_show.h"
#include "scene_base/values.h"
#include "social/device_login.h"
#include "social/social_panels.h"
#include "store/bdd_persistant.h"
#include "store/store_pages.h"
#include "store/store_parts.h"

#include <algorithm>
#include <utility>

namespace game {

namespace {

// Runs the hint store as a set of panels switched on and off: the hint offer, the paged offers
// with their bar, the confirmation and the login. Two flags, Indice_Screen_Return and
// Store_Base_Screen_Return, record which screen lies behind the current one, and Quit() walks back
// through them. Spending a hint and exchanging diamonds need a login and are handed to the
// BDD_Persistant on the same object; the balances shown come from the shared values. Page changes
// go through one delayed sequence, so a newer request replaces the one still waiting.
void show(eng::GameObject* o, bool shown) {
    if (o) o->setActive(shown);
}

void setText(eng::GameObject* o, const std::string& text) {
    if (auto* t = o ? o->get<eng::Text>() : nullptr) t->text = text;
}

// Without a social service the player counts as not logged in, which leads to the login panel.
bool loggedIn(eng::Engine& e) { return e.services().social && e.services().social->loggedIn(); }

// Accepts 1 to 20 ASCII digits, so BuyDiamonds() can put the text into a page's query without
// escaping it.
bool decimal(const std::string& s) {
    return !s.empty() && s.size() <= 20 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// French takes the offer's own sentence; other languages fill their translated format with the
// hints first and the price second. A format that is missing or has no "%d" falls back to the
// offer's sentence, since the player would otherwise confirm without seeing the numbers.
std::string offerQuestion(eng::Engine& engine, const HintOffer& offer) {
    if (Lang::Get(engine, "game.language").value_or("") == "fr") return offer.confirmation;
    auto format = Lang::Get(engine, "game.store.offer.ask");
    if (!format || format->find("%d") == std::string::npos) return offer.confirmation;
    return withNumbers(*format, {offer.hints, offer.price});
}

// The pointer leads into the offers' table and is not the caller's to free; nullptr means that no
// offer has this count.
const HintOffer* hintOffer(int hints) {
    for (const auto& o : kHintOffers)
        if (o.hints == hints) return &o;
    return nullptr;
}

void Store::update() {
    setText(TextIndice, std::to_string(shared::IndiceStat()));
    setText(TextIndice2, std::to_string(shared::IndiceStat()));
    setText(TextMonnaie, std::to_string(shared::MonnaieStat()));
    if (Close && Shop) Close->setActive(!Shop->activeSelf());
    // The device's shop covers the store's other panels.
    if (Shop) pressableOutside(gameObject(), Shop, !Shop->activeSelf());
}

// The offers screen is the paged panel with its bottom bar: they come and go together,
// except while a confirmation is open, which hides the bar on its own.
void Store::showBase(bool shown) {
    show(Store_Base, shown);
    show(Bot, shown);
}

void Store::UseIndiceGame() {
    if (!loggedIn(engine())) return FBCO();
    // A press made while a spend is in flight is dropped, so a double press does not ask for two
    // hints.
    if (SpendInFlight) return;
    if (auto* bdd = gameObject().get<BDD_Persistant>()) bdd->Use_Indice();
}

void Store::FBCO() {
    // Makes Quit() lead from the login panel to the hint offer, even when the login was asked for
    // from the offers.
    Indice_Screen_Return = true;
    show(Use_Indice, false);
    show(Facebook, true);
    showBase(false);
}

void Store::Use_Indice_Store() {
    Indice_Screen_Return = true;
    show(Use_Indice, false);
    showBase(true);
    movePagerLater(kOffersPage);
}

void Store::Active_Base_Store() { showBase(true); }

void Store::Valid_Screen_To_Store() {
    show(Valid_Screen, false);
    showBase(true);
    movePagerLater(kOffersPage);
}

// Runs twice for one exchange: unconfirmed, it notes the count and opens the confirmation;
// confirmed, through ValidIndice(), it sends the request.
void Store::offer(int hints, bool confirmed) {
    const HintOffer* o = hintOffer(hints);
    if (!o) return;
    if (!loggedIn(engine())) return FBCO();
    show(Bot, false);
    if (confirmed) {
        // The balance the server last gave does not cover the price: sending the
        // exchange would only be refused, so the store goes where a refusal leads.
        if (static_cast<long long>(shared::MonnaieStat()) < o->price) {
            // No_Diamant() closes the confirmation, so the flag must go too, or the next Quit()
            // would be spent on leaving a screen already gone.
            Store_Base_Screen_Return = false;
            No_Diamant();
            return;
        }
        // Both screens are hidden before the request is made; Request_Failed() brings the offers
        // back if it fails.
        show(Valid_Screen, false);
        show(Store_Base, false);
        if (auto* bdd = gameObject().get<BDD_Persistant>())
            bdd->Convert_Monnaie_To_Indices(std::to_string(o->price), std::to_string(o->hints));
        return;
    }
    SelectIndice = hints;
    show(Valid_Screen, true);
    show(Store_Base, false);
    askOffer(*o);
    Store_Base_Screen_Return = true;
}

// With 3 hints and 50 diamonds, an offer of 5 hints for 20 shows 8 and 30. With 12 diamonds the
// difference is -8, and the other text shows the 8 that are missing. The sums are widened first so
// that large balances do not overflow.
void Store::askOffer(const HintOffer& o) {
    setText(Valid_Text, offerQuestion(engine(), o));
    // What the exchange would leave, from the balances the server last gave.
    long long hintsAfter = static_cast<long long>(shared::IndiceStat()) + o.hints;
    long long diamondsAfter = static_cast<long long>(shared::MonnaieStat()) - o.price;
    std::string after = diamondsAfter >= 0
                            ? withNumbers(Lang::Get(engine(), "game.store.after").value_or("→ %d, %d"), {hintsAfter, diamondsAfter})
                            : withNumbers(Lang::Get(engine(), "game.store.short").value_or("%d"), {-diamondsAfter});
    setText(Valid_After, after);
}

// Only the confirmation's texts are the store's own; its labels set theirs.
void Store::retranslate() {
    if (const HintOffer* o = SelectIndice ? hintOffer(SelectIndice) : nullptr) askOffer(*o);
}

void Store::ValidIndice() {
    // The note is cleared before the offer runs, so a second press finds 0 and sends nothing.
    int noted = std::exchange(SelectIndice, 0);
    if (noted) offer(noted, true);
}

// The confirmation is the deepest screen, so it is the first one walked back from.
void Store::Quit() {
    if (Store_Base_Screen_Return) {
        Store_Base_Screen_Return = false;
        show(Valid_Screen, false);
        showBase(true);
        show(Facebook, false);
        return;
    }
    if (Indice_Screen_Return) {
        Indice_Screen_Return = false;
        showBase(false);
        show(Facebook, false);
        show(Use_Indice, true);
        return;
    }
    showBase(false);
    show(Use_Indice, false);
    gameObject().setActive(false);
    show(Facebook, false);
    // Set only when the store really closes; the two returns above leave it alone because a panel
    // is still open.
    shared::CanPlay = true;
}

// Indice_Screen_Return is left as it was: if the hint offer was the first screen, the next Quit()
// closes the store.
void Store::No_Indice() {
    show(Use_Indice, false);
    showBase(true);
    movePagerLater(kOffersPage);
    flashWarning(WarningInd);
}

void Store::No_Diamant() {
    show(Valid_Screen, false);
    showBase(true);
    movePagerLater(kDiamondsPage);
    flashWarning(WarningDia);
}

void Store::GO_to_Indice_After_Buy_Diams() {
    show(Valid_Screen, false);
    showBase(false);
    showHintOffer();
}

// The hint-offer panel as the screen the player is on: nothing lies behind it to go
// back to but a closed store.
void Store::showHintOffer() {
    Indice_Screen_Return = Store_Base_Screen_Return = false;
    show(Use_Indice, true);
}

// A failed exchange goes back to the offers, any other failed request to the hint offer. Only
// being offline is told by a toast here.
void Store::Request_Failed(bool exchange, bool offline) {
    if (exchange) {
        Store_Base_Screen_Return = false;
        Valid_Screen_To_Store();
    } else {
        show(Use_Indice, true);
    }
    if (offline) ToastShow::MyShowToastMethod(engine(), kOffline);
}

// The error is looked at first, so a call that carries one is refused whatever its login state.
// Refusals are only logged; an accepted login also requests a sync.
bool acceptStoreLogin(eng::Engine& engine, const eng::SocialCall& login) {
    if (!login.error.empty()) {
        engine.log().write(login.error);
        return false;
    }
    if (!login.loggedIn) {
        engine.log().write("FB is not logged in");
        return false;
    }
    engine.log().write("FB is logged in");
    SaveBDD::RequestSync(engine);
    return true;
}

void Store::FacebookLogin() {
    startSequence(AwaitLogin(social::DeviceLogin::Begin(engine(), social::kPanelPermissions)));
}

eng::Task Store::AwaitLogin(eng::SocialCallPtr login) {
    // A call already done skips the wait. The condition holds a bare pointer, which stays valid
    // because the by-value parameter lives in the coroutine's frame until the end.
    if (!login->done) co_await eng::WaitUntil{[p = login.get()] { return p->done; }};
    if (!acceptStoreLogin(engine(), *login)) co_return;
    show(Facebook, false);
    if (engine().activeScene() == "quartiers") {
        showBase(true);
        movePagerLater(kOffersPage);
    } else {
        showHintOffer();
    }
}

void Store::BuyDiamonds() {
    auto& e = engine();
    if (!loggedIn(e)) return FBCO();
    std::string fbid = e.services().secure->getString(keys::FBID);
    const eng::Settings* settings = e.services().settings;
    // The account is the one the sync bound to this device; until then there is none.
    auto page = decimal(fbid) && settings
                    ? links::pageOn(serverBase(*settings, proto::Role::Progress),
                                    std::string(kPurchasePage) + "?fbid=" + fbid)
                    : std::nullopt;
    // Reached when the stored id is empty or not plain digits, when there are no settings, or when
    // no page could be made from them.
    if (!page) {
        e.log().write("BuyDiamonds: no purchase page for this device yet");
        ToastShow::MyShowToastMethod(e, links::unavailableText(e));
        return;
    }
    links::open(e, *page);
}

void Store::Reset() {
    // A page move still waiting would otherwise act on the store after it was reset.
    if (pager_) stopSequence(std::exchange(pager_, 0));
    Indice_Screen_Return = Store_Base_Screen_Return = false;
    SelectIndice = 0;
    for (auto* o : {Store_Base, Use_Indice, Valid_Screen, Facebook, Bot, WarningDia, WarningInd}) show(o, false);
}

void Store::movePagerLater(int page) {
    if (pager_) stopSequence(pager_);
    pager_ = startSequence(MovePager(page));
}

eng::Task Store::MovePager(int page) {
    co_await eng::Wait{kPagerDelay};
    // Zeroed once the wait is over, so that a later move or Reset() does not stop a finished
    // sequence.
    pager_ = 0;
    movePagerTo(ScrollView, page);
}

void Store::flashWarning(eng::GameObject* warning) {
    if (!warning) return;
    warning->setActive(true);
    // The id is passed instead of the pointer: if the warning is destroyed during the wait, the
    // lookup finds nothing and the hide is skipped.
    startSequence(Flash(warning->id()));
}

eng::Task Store::Flash(eng::GameObject::Id warning) {
    co_await eng::Wait{kWarningTime};
    if (auto* w = engine().findById(warning)) w->setActive(false);
}

void Store::inspect(eng::Inspector& in) {
    in.field("Store_Base", Store_Base);
    in.field("Use_Indice", Use_Indice);
    in.field("Valid_Screen", Valid_Screen);
    in.field("Valid_Text", Valid_Text);
    in.field("Facebook", Facebook);
    in.field("Bot", Bot);
    in.field("WarningDia", WarningDia);
    in.field("WarningInd", WarningInd);
    in.field("TextIndice", TextIndice);
    in.field("TextIndice2", TextIndice2);
    in.field("TextMonnaie", TextMonnaie);
    in.field("Indice_Screen_Return", Indice_Screen_Return);
    in.field("Store_Base_Screen_Return", Store_Base_Screen_Return);
    in.field("SelectIndice", SelectIndice);
    in.field("SpendInFlight", SpendInFlight);
    in.op("UseIndiceGame", [this] { UseIndiceGame(); });
    in.op("FBCO", [this] { FBCO(); });
    in.op("Use_Indice_Store", [this] { Use_Indice_Store(); });
    in.op("Active_Base_Store", [this] { Active_Base_Store(); });
    in.op("Valid_Screen_To_Store", [this] { Valid_Screen_To_Store(); });
    in.op("Indices5", [this] { Indices5(false); });
    in.op("Indices10", [this] { Indices10(false); });
    in.op("Indices20", [this] { Indices20(false); });
    in.op("ValidIndice", [this] { ValidIndice(); });
    in.op("Quit", [this] { Quit(); });
    in.op("No_Indice", [this] { No_Indice(); });
    in.op("No_Diamant", [this] { No_Diamant(); });
    in.op("GO_to_Indice_After_Buy_Diams", [this] { GO_to_Indice_After_Buy_Diams(); });
    in.op("FacebookLogin", [this] { FacebookLogin(); });
    in.op("BuyDiamonds", [this] { BuyDiamonds(); });
}

// Looks below each object with the tag and returns the first store found; the result is nullptr in
// a scene without one, so callers must check it.
Store* storeController(eng::Engine& engine) {
    for (auto* canvas : engine.findWithTag("CanvasQuitLevel"))
        if (auto* s = canvas->getInChildren<Store>()) return s;
    return nullptr;
}

}  // namespace game
