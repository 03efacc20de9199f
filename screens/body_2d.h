// A 2D physics body as scene content declares it (the win screen's ropes). The engine
// simulates no physics: the frontend sways dynamic bodies and holds kinematic ones
// still, and the level-flow controller switches bodies to kinematic to freeze them.
#pragma once

#include "engine/component.h"

namespace game {

class Body2D : public eng::ComponentOf<Body2D> {
public:
    static constexpr const char* kTypeName = "Body2D";
    bool isKinematic = false;
    void inspect(eng::Inspector& in) override { in.field("isKinematic", isKinematic); }
};

}  // namespace game
