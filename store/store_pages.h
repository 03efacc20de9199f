// The store's pages: where the offers panel's pages stand in its scroll content, and the
// one way the store moves its pager to a page.
#pragma once

namespace eng {
class GameObject;
}

namespace game {

// Pages are laid side by side, a fixed width apart, the content shifted by a fixed offset.
inline constexpr float kStorePageWidth = 480;
inline constexpr float kStorePageOffset = 300;

// The purchase page of the progress server, under its scripts' folder.
inline constexpr char kPurchasePage[] = "/Prisma_Loop/purchase.html";

// Where page `index` of `pages` stands in the content, and where the content stands
// when that page is in view (the negative of the former).
[[nodiscard]] float storePageX(int index, int pages);
[[nodiscard]] float storeSnapX(int index, int pages);

// Moves the pager of `scrollView` to page `index` (clamped to the pages there are); a
// view without pages stays as it is.
void movePagerTo(eng::GameObject* scrollView, int index);

}  // namespace game
