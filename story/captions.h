// The launch sign's captions: "Level" over the level's number and the loading line.
#pragma once

#include "engine/component.h"
#include "settings/lang.h"

namespace game {

class Level : public eng::ComponentOf<Level>, public Translated {
public:
    static constexpr const char* kTypeName = "Level";
    void retranslate() override { start(); }
    void start() override;
};

class Load : public eng::ComponentOf<Load>, public Translated {
public:
    static constexpr const char* kTypeName = "Load";
    void retranslate() override { start(); }
    void start() override;
};

}  // namespace game
