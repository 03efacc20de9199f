// The server-side balances (`BDD_Persistant`), on the store panel: spending one hint
// and exchanging diamonds for hints are asked of the progress server, which alone
// decides; its answers drive the store's screens, the grid's solution display and the
// balances shown. The requests ride on a surviving carrier (`StoreRequests`), so an
// answer that arrives after the player left the level still keeps what the server took.
#pragma once

#include "engine/object.h"
#include "engine/task.h"

#include <string>

namespace game {

class BDD_Persistant : public eng::ComponentOf<BDD_Persistant> {
public:
    static constexpr const char* kTypeName = "BDD_Persistant";

    // The exchange in progress: price in diamonds and hint count, decimal texts.
    std::string Pending_Price, Pending_Count;

    // Spends one hint on the step the grid is asking for; needs a logged-in player.
    void Use_Indice();
    void Convert_Monnaie_To_Indices(const std::string& price, const std::string& count);
    void inspect(eng::Inspector& in) override;
};

// The surviving object that carries the store's requests to their answers.
class StoreRequests : public eng::ComponentOf<StoreRequests> {
public:
    static constexpr const char* kTypeName = "StoreRequests";
    static constexpr char kObjectName[] = "StoreRequests";

    // The carrier of this run, made (and kept over loads) on first use.
    static StoreRequests& Carrier(eng::Engine& engine);

    // `store` is the store panel the request leaves from; `stepKey` the solution step
    // the hint pays for, fixed now whatever the player does meanwhile.
    void spend(eng::GameObject& store, std::string stepKey);
    void exchange(eng::GameObject& store, std::string price, std::string count);

    int InFlight = 0;  // requests not yet answered
    void inspect(eng::Inspector& in) override;

private:
    eng::Task Spend(eng::ObjectRef store, std::string stepKey);
    eng::Task Exchange(eng::ObjectRef store, std::string price, std::string count);
    eng::Task SpendSteps(eng::ObjectRef store, std::string stepKey);
    eng::Task ExchangeSteps(eng::ObjectRef store, std::string price, std::string count);
};

}  // namespace game
