// The store opener.
#include "store/show_store.h"

#include "engine/engine.h"

#include <utility>

namespace game {

void ShowStore::ShowStoreIndice() {
    if (Store) Store->setActive(true);
    // The player has no account on this device: the device's own hint panel comes up
    // where an account's store would offer its login first.
    if (UseIndice) pending_ = startSequence(ShowAfterDelay(UseIndice->id()));
}

eng::Task ShowStore::ShowAfterDelay(eng::GameObject::Id panel) {
    co_await eng::Wait{kPanelDelay};
    if (auto* p = engine().findById(panel)) p->setActive(true);
}

void ShowStore::DesactiveAll() {
    if (pending_) stopSequence(std::exchange(pending_, 0));
    if (UseIndice) UseIndice->setActive(false);
    if (Store) Store->setActive(false);
}

void ShowStore::inspect(eng::Inspector& in) {
    in.field("Store", Store);
    in.field("UseIndice", UseIndice);
    in.op("ShowStoreIndice", [this] { ShowStoreIndice(); });
    in.op("DesactiveAll", [this] { DesactiveAll(); });
}

ShowStore* storeOpener(eng::Engine& engine) {
    for (auto* o : engine.findWithTag("CanvasQuitLevel"))
        if (auto* s = o->get<ShowStore>()) return s;
    return nullptr;
}

}  // namespace game
