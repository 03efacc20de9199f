// The store's pages.
#include "store/store_pages.h"

#include "engine/object.h"
#include "engine/primitives.h"

#include <algorithm>

namespace game {

namespace {
float contentWidth(int pages) { return kStorePageWidth * static_cast<float>(pages) + kStorePageOffset; }
}  // namespace

float storePageX(int index, int pages) {
    // The content's half width is taken in whole units, as the layout does.
    float half = static_cast<float>(static_cast<int>(contentWidth(pages)) / 2);
    return kStorePageWidth * static_cast<float>(index) - half + kStorePageOffset;
}

float storeSnapX(int index, int pages) { return -storePageX(index, pages); }

void movePagerTo(eng::GameObject* scrollView, int index) {
    auto* view = scrollView ? scrollView->get<eng::ScrollView>() : nullptr;
    if (!view || !view->content) return;
    int pages = static_cast<int>(view->content->children().size());
    if (pages == 0) return;
    index = std::clamp(index, 0, pages - 1);
    view->content->localPosition.x = storeSnapX(index, pages);
    view->velocity = {0, 0};
}

}  // namespace game
