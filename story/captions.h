// The launch sign's captions: "Level" over the level's number and the loading line.
#pragma once

#include "engine/component.h"

namespace game {

class Level : public eng::ComponentOf<Level> {
public:
    static constexpr const char* kTypeName = "Level";
    void start() override;
};

class Load : public eng::ComponentOf<Load> {
public:
    static constexpr const char* kTypeName = "Load";
    void start() override;
};

}  // namespace game
