// The local hint shop.
#include "store/piece_indices.h"

#include "engine/engine.h"
#include "engine/primitives.h"
#include "save/data_get_set.h"
#include "save/keys.h"
#include "settings/lang.h"
#include "store/store_parts.h"

#include <cstdint>

namespace game {

namespace {

// Sells hints for diamonds held in the device's own storage, in two steps. offer() compares the
// stored diamonds with the price and either notes the count in Indice_To_Buy and opens the
// confirmation, or shows the warning; Valid() then reads the balances again and writes both new
// ones, while Cancel() drops the note. An Indice_To_Buy of 0 means no offer is open, and makes
// Valid() and showOffer() do nothing. update() reads the balance anew, so the number shown and the
// dimming follow changes made elsewhere.
Data_Get_Set balances(eng::Engine& e) { return Data_Get_Set(*e.services().plain, *e.services().secure, &e.log()); }

// Balances are 32-bit and wrap as the accessor's writes do.
int plus(int a, int b) { return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b)); }
// The difference is taken unsigned because overflow of a signed int is undefined in C++.
int minus(int a, int b) { return static_cast<int>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b)); }

constexpr float kDimmed = 0.4f;

}  // namespace

std::optional<int> Piece_Indices::priceOf(int count) const {
    switch (count) {
        case 1: return Prix_Indice1;
        case 5: return Prix_Indice5;
        case 10: return Prix_Indice10;
        default: return std::nullopt;
    }
}

// The count must be one that priceOf() knows, as its result is dereferenced unchecked.
void Piece_Indices::offer(int count) {
    // Short of diamonds: nothing is noted, and the player is told why.
    if (balances(engine()).Received_Monnaie() < *priceOf(count)) {
        if (!Warning) return;
        Warning->setActive(true);
        // A second press restarts the time; the hide still pending from the first would cut the
        // new warning short.
        if (warning_) stopSequence(warning_);
        warning_ = startSequence(HideWarning());
        return;
    }
    Indice_To_Buy = count;
    if (ValidScreen) ValidScreen->setActive(true);
    showOffer();
}

void Piece_Indices::showOffer() {
    const std::optional<int> price = priceOf(Indice_To_Buy);
    auto* t = ValidText ? ValidText->get<eng::Text>() : nullptr;
    if (!t || !price) return;
    auto word = [this](const char* key) { return Lang::Get(engine(), key).value_or(""); };
    t->text = "+" + std::to_string(Indice_To_Buy) + " " + word("game.store.indice") + "\n" + std::to_string(*price) + " " +
              word("game.store.diamant");
}

eng::Task Piece_Indices::HideWarning() {
    co_await eng::Wait{kWarningTime};
    // Zeroed as the sequence ends, so that offer() does not try to stop one that is over.
    warning_ = 0;
    if (Warning) Warning->setActive(false);
}

// With 2 hints and 40 diamonds, the offer of 10 at 35 stores 12 hints and 5 diamonds in one
// writeAll(). If that write fails, the offer stays noted and the screen open; if the diamonds no
// longer cover the price, nothing is written and the screen closes.
void Piece_Indices::Valid() {
    auto price = priceOf(Indice_To_Buy);
    if (!price) return;
    Data_Get_Set stored = balances(engine());
    int hints = stored.Received_Indice(), diamonds = stored.Received_Monnaie();
    // The diamonds may have changed since the offer was noted.
    if (diamonds >= *price &&
        !engine().services().secure->writeAll(
            {{keys::indices, plus(hints, Indice_To_Buy)}, {keys::monnaie, minus(diamonds, *price)}}))
        return;
    Indice_To_Buy = 0;
    if (ValidScreen) ValidScreen->setActive(false);
}

void Piece_Indices::Cancel() {
    Indice_To_Buy = 0;
    if (ValidScreen) ValidScreen->setActive(false);
}

void Piece_Indices::OpenBoutique() { gameObject().setActive(true); }

void Piece_Indices::QuitBoutique() {
    if (Warning) Warning->setActive(false);
    gameObject().setActive(false);
}

void Piece_Indices::update() {
    // The confirmation covers the whole shop.
    pressableOutside(gameObject(), ValidScreen, !(ValidScreen && ValidScreen->activeSelf()));
    int diamonds = balances(engine()).Received_Monnaie();
    if (Diamonds)
        if (auto* t = Diamonds->get<eng::Text>()) t->text = std::to_string(diamonds);
    const std::pair<eng::GameObject*, int> offers[] = {{Offer1, 1}, {Offer5, 5}, {Offer10, 10}};
    // Dimming only changes the picture's opacity: a press still reaches offer(), which shows the
    // warning.
    for (auto [button, count] : offers)
        if (button)
            if (auto* img = button->get<eng::Image>()) img->color.a = diamonds >= *priceOf(count) ? 1.f : kDimmed;
}

void Piece_Indices::inspect(eng::Inspector& in) {
    in.field("Prix_Indice1", Prix_Indice1);
    in.field("Prix_Indice5", Prix_Indice5);
    in.field("Prix_Indice10", Prix_Indice10);
    in.field("Indice_To_Buy", Indice_To_Buy);
    in.field("ValidScreen", ValidScreen);
    in.field("Diamonds", Diamonds);
    in.field("ValidText", ValidText);
    in.op("Indice1", [this] { Indice1(); });
    in.op("Indice5", [this] { Indice5(); });
    in.op("Indice10", [this] { Indice10(); });
    in.op("Valid", [this] { Valid(); });
    in.op("Cancel", [this] { Cancel(); });
    in.op("OpenBoutique", [this] { OpenBoutique(); });
    in.op("QuitBoutique", [this] { QuitBoutique(); });
}

}  // namespace game
