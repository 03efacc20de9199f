// The store opener.
#include "store/show_store.h"

#include "engine/engine.h"
#include "engine/social.h"
#include "save/save_bdd.h"
#include "store/store_controller.h"

#include <utility>

namespace game {

namespace {
// Opens the store reset to its first state, then shows one panel of it after a short wait. The
// three ways in share openStore and differ in the panel they choose, which depends on the login
// and, for the library, on the active scene. pending_ holds the waiting sequence, so a new opening
// or a close can stop it.
bool loggedIn(eng::Engine& e) { return e.services().social && e.services().social->loggedIn(); }
}  // namespace

void ShowStore::openStore() {
    if (pending_) stopSequence(std::exchange(pending_, 0));
    if (Store)
        if (auto* controller = Store->get<game::Store>()) controller->Reset();
    if (UseIndice) UseIndice->setActive(false);
    if (FbConnexion) FbConnexion->setActive(false);
    if (Store) {
        if (auto* shop = Store->find("UseMonnaie")) shop->setActive(false);
        Store->setActive(true);
    }
    if (loggedIn(engine())) SaveBDD::RequestSync(engine());
}

void ShowStore::ShowStoreIndice() {
    if (!loggedIn(engine())) return ActiveFb();
    openStore();
    // The panel goes in as an id and is looked up after the wait, so an object gone by then is
    // skipped.
    if (UseIndice) pending_ = startSequence(ShowAfterDelay(UseIndice->id()));
}

void ShowStore::ActiveFb() {
    openStore();
    if (FbConnexion) pending_ = startSequence(ShowAfterDelay(FbConnexion->id()));
}

void ShowStore::ShowStoreIndiceLibrary() {
    if (!loggedIn(engine())) return ActiveFb();
    // Noted only past the login check: a visit that ends on the login panel keeps the earlier
    // value.
    OpenedIn = engine().activeScene();
    openStore();
    if (OpenedIn == "quartiers") pending_ = startSequence(BaseAfterDelay());
    else if (UseIndice) pending_ = startSequence(ShowAfterDelay(UseIndice->id()));
}

eng::Task ShowStore::ShowAfterDelay(eng::GameObject::Id panel) {
    co_await eng::Wait{kPanelDelay};
    // The wait is over, so a later opening or close has nothing left to stop.
    pending_ = 0;
    if (auto* p = engine().findById(panel)) p->setActive(true);
}

eng::Task ShowStore::BaseAfterDelay() {
    co_await eng::Wait{kPanelDelay};
    pending_ = 0;
    if (auto* controller = storeController(engine())) controller->Active_Base_Store();
}

void ShowStore::DesactiveAll() {
    // Stopped first, or the waiting panel would be switched on again after the close.
    if (pending_) stopSequence(std::exchange(pending_, 0));
    if (UseIndice) UseIndice->setActive(false);
    if (FbConnexion) FbConnexion->setActive(false);
    if (Store) Store->setActive(false);
}

void ShowStore::inspect(eng::Inspector& in) {
    in.field("Store", Store);
    in.field("UseIndice", UseIndice);
    in.field("FbConnexion", FbConnexion);
    in.field("OpenedIn", OpenedIn);
    in.op("ShowStoreIndice", [this] { ShowStoreIndice(); });
    in.op("ActiveFb", [this] { ActiveFb(); });
    in.op("ShowStoreIndiceLibrary", [this] { ShowStoreIndiceLibrary(); });
    in.op("DesactiveAll", [this] { DesactiveAll(); });
}

ShowStore* storeOpener(eng::Engine& engine) {
    for (auto* o : engine.findWithTag("CanvasQuitLevel"))
        if (auto* s = o->get<ShowStore>()) return s;
    return nullptr;
}

}  // namespace game
