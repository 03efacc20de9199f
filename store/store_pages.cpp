// The store's pages.
#include "store/store_pages.h"

#include "engine/object.h"
#include "store/scroll_snap_store.h"

namespace game {

// Passes a page request on to the scroll view's pager; without either, nothing happens.
void movePagerTo(eng::GameObject* scrollView, int index) {
    if (auto* pager = scrollView ? scrollView->get<ScrollSnapStore>() : nullptr) pager->SetExternalpage(index);
}

}  // namespace game
