// The hint store's controller (`Store`), on the store panel: the paged offers of hints
// for diamonds, their confirmation, the hint-offer and login panels it walks between,
// the warnings, and the balances the server last gave. Every exchange and spend is
// decided by the progress server through the panel's `BDD_Persistant`.
#pragma once

#include "engine/object.h"
#include "engine/social.h"
#include "engine/task.h"
#include "settings/lang.h"

#include <string>

namespace game {

// One of the three fixed offers: hints for a price in diamonds.
struct HintOffer {
    int hints;
    int price;
    const char* confirmation;  // the confirmation text, French as the offers are
};
inline constexpr HintOffer kHintOffers[] = {
    {5, 75, "5 indices contre 75 diamants?"},
    {10, 130, "10 indices contre 130 diamants?"},
    {20, 240, "20 indices contre 240 diamants?"},
};
// The offer of `hints`, or nullptr.
[[nodiscard]] const HintOffer* hintOffer(int hints);
// The question that confirms an offer: its fixed French text for a French player, the
// table's "game.store.offer.ask" (hints, then price) for any other.
[[nodiscard]] std::string offerQuestion(eng::Engine& engine, const HintOffer& offer);

class Store : public eng::ComponentOf<Store>, public Translated {
public:
    static constexpr const char* kTypeName = "Store";
    static constexpr double kPagerDelay = 0.1;   // s of game time before the pager moves
    static constexpr double kWarningTime = 1.0;  // s a warning picture stays
    static constexpr char kOffline[] = "Vérifiez votre connection";
    // The pager's pages: the offers, and the page shown when the diamonds fall short.
    static constexpr int kOffersPage = 0, kDiamondsPage = 1;

    // Set in the scene.
    eng::GameObject *Store_Base = nullptr, *Use_Indice = nullptr, *Valid_Screen = nullptr, *Valid_Text = nullptr,
                    *Facebook = nullptr, *Bot = nullptr, *WarningDia = nullptr, *WarningInd = nullptr,
                    *TextIndice = nullptr, *TextIndice2 = nullptr, *TextMonnaie = nullptr;
    // Under the confirmation text: the balances the exchange would leave.
    eng::GameObject* Valid_After = nullptr;
    // The pager's scroll view ("Store_Base/ScrollView").
    eng::GameObject* ScrollView = nullptr;
    // The store's own close, and the device's shop, which has a close of its own: the
    // store's is hidden while the shop is open, so the shop shows one way out.
    eng::GameObject *Close = nullptr, *Shop = nullptr;

    bool Indice_Screen_Return = false;
    bool Store_Base_Screen_Return = false;
    int SelectIndice = 0;

    void update() override;
    void retranslate() override;

    void UseIndiceGame();
    void FBCO();
    void Use_Indice_Store();
    void Active_Base_Store();
    void Valid_Screen_To_Store();
    void Indices5(bool confirmed) { offer(5, confirmed); }
    void Indices10(bool confirmed) { offer(10, confirmed); }
    void Indices20(bool confirmed) { offer(20, confirmed); }
    void ValidIndice();
    void Quit();
    void No_Indice();
    void No_Diamant();
    void GO_to_Indice_After_Buy_Diams();
    void FacebookLogin();
    // Logged in: opens the server's purchase page for the account bound to this device.
    void BuyDiamonds();

    // A request that did not come back (`offline`: the transfer failed, the player is
    // told; otherwise the server refused it or answered nonsense, which is logged):
    // the store goes back to the screen the request left from.
    void Request_Failed(bool exchange, bool offline);
    // A spend in flight: the use control waits for its answer.
    bool SpendInFlight = false;

    // Back to a closed store's first state: every screen hidden, nothing noted.
    void Reset();

    void inspect(eng::Inspector& in) override;

private:
    void offer(int hints, bool confirmed);
    // The confirmation's question and what the exchange would leave.
    void askOffer(const HintOffer& offer);
    void showBase(bool shown);
    void showHintOffer();
    void movePagerLater(int page);
    void flashWarning(eng::GameObject* warning);
    eng::Task MovePager(int page);
    eng::Task Flash(eng::GameObject::Id warning);
    eng::Task AwaitLogin(eng::SocialCallPtr login);
    eng::SequenceId pager_ = 0;
};

// The store panels' reading of a finished login: an error, or an answer without a login,
// is logged and changes nothing (false); a login is logged and starts the progress sync
// (true), and the panel then shows what follows it.
bool acceptStoreLogin(eng::Engine& engine, const eng::SocialCall& login);

// The store controller of the scene's store canvas (the object tagged
// "CanvasQuitLevel" that holds a store), or nullptr.
Store* storeController(eng::Engine& engine);

}  // namespace game
