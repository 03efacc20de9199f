// The store's small parts: the hint-offer panel's current instance (`Objects_In`), a
// screen's store button (`Library`), and `SET_BDD`, which takes a stored hint for
// nothing and is bound to no control.
#pragma once

#include "engine/object.h"
#include "settings/lang.h"

#include <initializer_list>
#include <string>

namespace game {

// `format` with each "%d" replaced by the next of `numbers`, in order.
[[nodiscard]] std::string withNumbers(std::string format, std::initializer_list<long long> numbers);

// A panel open over others leaves only its own controls to take presses: sets whether
// each button under `root`, leaving out those under `over` (when set), takes them. A
// button that takes none is not a control at all: a press there reaches what lies under
// it (the overlay's blocker), as it would on any other part of the panel's face.
void pressableOutside(eng::GameObject& root, const eng::GameObject* over, bool pressable);

// A label showing a number in the text of a key ("%d indices").
class CountLabel : public eng::ComponentOf<CountLabel>, public Translated {
public:
    static constexpr const char* kTypeName = "CountLabel";
    CountLabel(std::string k = {}, long long n = 0) : key(std::move(k)), number(n) {}
    std::string key;
    long long number;
    void start() override;
    void retranslate() override { start(); }
};

class Objects_In : public eng::ComponentOf<Objects_In> {
public:
    static constexpr const char* kTypeName = "Objects_In";
    eng::GameObject* Use_Indices = nullptr;  // its hint-offer panel

    void Active_Use_Indice() {
        if (Use_Indices) Use_Indices->setActive(true);
    }
    void inspect(eng::Inspector& in) override;
};

class Library : public eng::ComponentOf<Library> {
public:
    static constexpr const char* kTypeName = "Library";
    // Opens the store of the screen's canvas from its store button.
    void Store();
    void inspect(eng::Inspector& in) override;
};

class SET_BDD : public eng::ComponentOf<SET_BDD> {
public:
    static constexpr const char* kTypeName = "SET_BDD";
    void Clic_BDD();
    void inspect(eng::Inspector& in) override;
};

}  // namespace game
