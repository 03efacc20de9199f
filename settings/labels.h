// Label components: each sets its texts from the translation table when its screen
// starts (the store and hint panels' own, and a label for any other key), and again at
// a change of language.
#pragma once

#include "engine/component.h"
#include "settings/lang.h"

#include <string>

namespace game {

// Any caption: the text of its key.
class KeyLabel : public eng::ComponentOf<KeyLabel>, public Translated {
public:
    static constexpr const char* kTypeName = "KeyLabel";
    explicit KeyLabel(std::string k = {}) : key(std::move(k)) {}
    std::string key;
    void start() override;
    void retranslate() override { start(); }
};

// The diamonds label: its own text.
class Dia : public eng::ComponentOf<Dia>, public Translated {
public:
    static constexpr const char* kTypeName = "Dia";
    void start() override;
    void retranslate() override { start(); }
};

// The hints label: its own text.
class Ind : public eng::ComponentOf<Ind>, public Translated {
public:
    static constexpr const char* kTypeName = "Ind";
    void start() override;
    void retranslate() override { start(); }
};

// The store's closing panels: their texts are set one second after the screen starts,
// once the panels they sit on have been laid out.
class End : public eng::ComponentOf<End>, public Translated {
public:
    static constexpr const char* kTypeName = "End";
    static constexpr double kDelay = 1.0;
    eng::GameObject *Yes = nullptr, *Facebook = nullptr, *UseIndice = nullptr, *Store = nullptr;
    void start() override;
    // Before the delay is over the texts are still to come, in the new language.
    void retranslate() override {
        if (set_) setTexts();
    }
    void inspect(eng::Inspector& in) override;

private:
    eng::Task SetTexts();
    void setTexts();
    bool set_ = false;
};

}  // namespace game
