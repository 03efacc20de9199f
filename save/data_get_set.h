// Data_Get_Set: the accessor for the progress record and the two balances.
#pragma once

#include "engine/log.h"
#include "engine/services.h"

#include <string>

namespace game {

// Holds nothing of its own: every read goes to the stores, every write reads the
// current value, computes and stores. Balances have no bounds (they may go
// negative) and wrap as 32-bit integers do.
class Data_Get_Set {
public:
    Data_Get_Set(eng::KeyValueStore& plain, eng::KeyValueStore& secure, eng::Log* log = nullptr)
        : plain_(plain), secure_(secure), log_(log) {}

    // The progress record text under "AvancementTest".
    [[nodiscard]] std::string sauvegarde() const;
    void sauvegarde(const std::string& record);

    // The diamond balance under "monnaie"; writing adds.
    [[nodiscard]] int Received_Monnaie() const;
    void Received_Monnaie(int amount);
    void use_monnaie(int amount);

    // The hint balance under "indices"; writing adds.
    [[nodiscard]] int Received_Indice() const;
    void Received_Indice(int amount);
    void use_indice(int amount);

    [[nodiscard]] eng::Log* log() const { return log_; }

private:
    // A balance stored as a text is read as a decimal integer; any other text reads 0.
    [[nodiscard]] int balance(const char* key) const;
    void addToBalance(const char* key, int amount, bool subtract);

    eng::KeyValueStore& plain_;
    eng::KeyValueStore& secure_;
    eng::Log* log_;
};

}  // namespace game
