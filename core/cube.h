// The record that holds one cell's scene object. Records are compared by identity: the
// grid keeps two per cell (one in CubeArray, one in Fondu) and the lists hold the first.
#pragma once

namespace eng {
class GameObject;
}

namespace game {

struct Cube {
    explicit Cube(eng::GameObject* GO1) : GO(GO1) {}
    eng::GameObject* GO;
};

}  // namespace game
