// The store's pages and its way out to the server's purchase page.
#pragma once

namespace eng {
class GameObject;
}

namespace game {

// The purchase page of the progress server, under its scripts' folder.
inline constexpr char kPurchasePage[] = "/Prisma_Loop/purchase.html";

// Moves the pager (`ScrollSnapStore`) of `scrollView` to page `index`, clamped to the
// pages there are.
void movePagerTo(eng::GameObject* scrollView, int index);

}  // namespace game
