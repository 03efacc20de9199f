// The store's content: the store opener's canvas with the hint store's panels, the
// hint-offer and login panels and the local shop, on the "Game" scene and the map.
#pragma once

namespace eng {
class Engine;
}

namespace game {

enum class StoreScreen { Game, Map };

// The canvas "CanvasStore" of `where`. On the map the login panel offers the local
// shop (there is no step to spend a hint on), and the shop leaves a row free under its
// offers.
void buildStoreCanvas(eng::Engine& e, StoreScreen where);
void buildGameStore(eng::Engine& e);
void buildMapStore(eng::Engine& e);
// The map's store on the level library screen, its button bound through `Library`.
void buildLibraryStore(eng::Engine& e);

}  // namespace game
