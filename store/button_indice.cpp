// The hint confirmation panel.
#include "store/button_indice.h"

#include "core/game_grid.h"
#include "engine/engine.h"
#include "engine/primitives.h"
#include "save/data_get_set.h"
#include "save/keys.h"
#include "scene_base/values.h"
#include "store/show_store.h"

#include <cstdint>

namespace game {

namespace {
Data_Get_Set balances(eng::Engine& e) { return Data_Get_Set(*e.services().plain, *e.services().secure, &e.log()); }
}  // namespace

void Button_Indice::OUI() {
    int hints = balances(engine()).Received_Indice();
    if (hints <= 0) {
        if (UseMonnaie) UseMonnaie->setActive(true);
        return;
    }
    // A hint is spent only on a step the grid can show now (none after an own move).
    auto* gridObject = engine().find("Grid");
    auto* grid = gridObject ? gridObject->get<GameGrid>() : nullptr;
    if (!grid || !grid->StepShowable()) return closeStore();
    int left = static_cast<int>(static_cast<std::uint32_t>(hints) - 1u);
    // The spent hint and the step it pays for are stored as one write, so neither can
    // be kept without the other.
    if (!grid->AddIndice({{keys::indices, left}})) return closeStore();
    if (auto* opener = storeOpener(engine())) opener->DesactiveAll();
}

void Button_Indice::NON() { closeStore(); }

void Button_Indice::closeStore() {
    gameObject().setActive(false);
    if (auto* opener = storeOpener(engine())) opener->DesactiveAll();
    shared::CanPlay = true;
}

void Button_Indice::update() {
    if (Count)
        if (auto* t = Count->get<eng::Text>()) t->text = std::to_string(balances(engine()).Received_Indice());
}

void Button_Indice::inspect(eng::Inspector& in) {
    in.field("UseMonnaie", UseMonnaie);
    in.field("Count", Count);
    in.op("OUI", [this] { OUI(); });
    in.op("NON", [this] { NON(); });
}

}  // namespace game
