// The store's small parts.
#include "store/store_parts.h"

#include "engine/engine.h"
#include "engine/primitives.h"
#include "settings/lang.h"
#include "save/data_get_set.h"
#include "store/show_store.h"

namespace game {

// The search resumes after the digits just written: "%d for %d" with 5 and 75 becomes "5 for %d",
// then "5 for 75". Numbers left over are dropped, and a "%d" left over stays in the text.
std::string withNumbers(std::string format, std::initializer_list<long long> numbers) {
    std::size_t at = 0;
    for (long long n : numbers) {
        at = format.find("%d", at);
        if (at == std::string::npos) break;
        std::string digits = std::to_string(n);
        format.replace(at, 2, digits);
        at += digits.size();
    }
    return format;
}

void pressableOutside(eng::GameObject& root, const eng::GameObject* over, bool pressable) {
    // The walk stops here, so everything below `over` keeps the state it had. A null `over`
    // matches no object, and the whole tree is set.
    if (&root == over) return;
    if (auto* b = root.get<eng::Button>()) b->enabled = pressable;
    for (eng::GameObject* child : root.children()) pressableOutside(*child, over, pressable);
}

void CountLabel::start() {
    // A key without a text falls back to the bare number, which holds no "%d" and so passes
    // through withNumbers unchanged.
    if (auto* t = gameObject().get<eng::Text>())
        t->text = withNumbers(Lang::Get(engine(), key).value_or(std::to_string(number)), {number});
}

void Objects_In::inspect(eng::Inspector& in) {
    in.field("Use_Indices", Use_Indices);
    in.op("Active_Use_Indice", [this] { Active_Use_Indice(); });
}

void Library::Store() {
    if (auto* opener = storeOpener(engine())) opener->ShowStoreIndiceLibrary();
    else engine().log().write("No store to open on this screen");
}

void Library::inspect(eng::Inspector& in) { in.op("Store", [this] { Store(); }); }

void SET_BDD::Clic_BDD() {
    Data_Get_Set(*engine().services().plain, *engine().services().secure, &engine().log()).use_indice(1);
}

void SET_BDD::inspect(eng::Inspector& in) { in.op("Clic_BDD", [this] { Clic_BDD(); }); }

}  // namespace game
