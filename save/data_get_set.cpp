// The progress record and balance accessor.
#include "save/data_get_set.h"

#include "save/decimal.h"
#include "save/keys.h"

#include <cstdint>

namespace game {

// Passes the progress text straight through to the plain store and does the balance arithmetic on
// the secure one. Both currencies share balance() for reading and addToBalance() for writing, so
// they differ only in the key they pass.
std::string Data_Get_Set::sauvegarde() const { return plain_.getString(keys::AvancementTest); }

void Data_Get_Set::sauvegarde(const std::string& record) { plain_.setString(keys::AvancementTest, record); }

int Data_Get_Set::Received_Monnaie() const { return balance(keys::monnaie); }
void Data_Get_Set::Received_Monnaie(int amount) { addToBalance(keys::monnaie, amount, false); }
void Data_Get_Set::use_monnaie(int amount) { addToBalance(keys::monnaie, amount, true); }

int Data_Get_Set::Received_Indice() const { return balance(keys::indices); }
void Data_Get_Set::Received_Indice(int amount) { addToBalance(keys::indices, amount, false); }
void Data_Get_Set::use_indice(int amount) { addToBalance(keys::indices, amount, true); }

int Data_Get_Set::balance(const char* key) const {
    auto stored = secure_.read(key);
    // A key never written is a normal zero balance, so nothing is logged.
    if (!stored) return 0;
    if (const int* i = std::get_if<int>(&*stored)) return *i;
    if (auto parsed = parseDecimal(std::get<std::string>(*stored))) return *parsed;
    if (log_)
        log_->write(std::string("balance \"") + key + "\" holds a text that is not a decimal integer; it reads as 0");
    return 0;
}

void Data_Get_Set::addToBalance(const char* key, int amount, bool subtract) {
    // Unsigned arithmetic wraps where signed overflow would be undefined.
    auto current = static_cast<std::uint32_t>(balance(key));
    auto change = static_cast<std::uint32_t>(amount);
    // Spending 8 from 5 stores -3. The result goes back as an integer, so a balance held as the
    // text "12" becomes the integer 15 after adding 3.
    secure_.setInt(key, static_cast<int>(subtract ? current - change : current + change));
}

}  // namespace game
