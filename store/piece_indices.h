// The local hint shop: exchanges the device's stored diamonds for hints, each offer
// confirmed on a second screen.
#pragma once

#include "engine/object.h"
#include "engine/task.h"
#include "settings/lang.h"

#include <optional>

namespace game {

class Piece_Indices : public eng::ComponentOf<Piece_Indices>, public Translated {
public:
    static constexpr const char* kTypeName = "Piece_Indices";

    // Prices in diamonds, set in the scene.
    int Prix_Indice1 = 5, Prix_Indice5 = 20, Prix_Indice10 = 35;
    // The hint count awaiting confirmation: 0 (none), 1, 5 or 10.
    int Indice_To_Buy = 0;
    // Set in the scene: the confirmation screen, the text of the stored diamonds, and the
    // three offers' buttons (dimmed while the diamonds do not cover them).
    eng::GameObject *ValidScreen = nullptr, *Diamonds = nullptr;
    // The confirmation screen's text: what the noted offer gives and costs.
    eng::GameObject* ValidText = nullptr;
    eng::GameObject *Offer1 = nullptr, *Offer5 = nullptr, *Offer10 = nullptr;
    // Shown for `kWarningTime` when an offer is pressed that the diamonds do not cover.
    eng::GameObject* Warning = nullptr;
    static constexpr double kWarningTime = 1.0;  // s of game time

    void Indice1() { offer(1); }
    void Indice5() { offer(5); }
    void Indice10() { offer(10); }
    void Valid();
    void Cancel();
    // Opens the shop from a store panel's button, and closes it.
    void OpenBoutique();
    void QuitBoutique();
    void update() override;
    void retranslate() override { showOffer(); }
    void inspect(eng::Inspector& in) override;

    // The price of a count of hints, or nullopt for a count the shop does not sell.
    [[nodiscard]] std::optional<int> priceOf(int count) const;

private:
    void offer(int count);
    // The confirmation's text for the noted offer.
    void showOffer();
    eng::Task HideWarning();
    eng::SequenceId warning_ = 0;
};

}  // namespace game
