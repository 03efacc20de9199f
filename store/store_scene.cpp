// Builds the store canvas of the "Game" scene, in canvas units (a 1080 x 1920 frame,
// origin at the centre). It sits over the game's canvases and under the end-of-level
// panels, and is tagged as the level screen's canvas, which the grid opens the store on.
#include "store/store_scene.h"

#include "engine/engine.h"
#include "engine/panel_blocker.h"
#include "settings/labels.h"
#include "shared/ui.h"
#include "store/button_indice.h"
#include "store/piece_indices.h"
#include "store/show_store.h"

namespace game {

using shared::button;
using shared::image;
using shared::label;

namespace {

constexpr int kStoreOrder = 8;

eng::GameObject& boundButton(eng::Engine& e, const std::string& name, eng::GameObject& parent, float x, float y,
                             float w, float h, const std::string& sprite, eng::GameObject& target,
                             const char* component, const char* operation) {
    auto& b = button(e, name, parent, x, y, w, h, sprite);
    b.get<eng::Button>()->bind(target, component, operation);
    return b;
}

}  // namespace

void buildGameStore(eng::Engine& e) {
    auto& canvasObject = e.create("CanvasStore");
    canvasObject.setTag("CanvasQuitLevel");
    canvasObject.add<eng::Canvas>().sortingOrder = kStoreOrder;
    auto& opener = canvasObject.add<ShowStore>();
    auto& texts = canvasObject.add<End>();

    // One panel at a time: while the store is open the screen under it dims and takes
    // no press.
    auto& blocker = eng::PanelBlocker::build(e, canvasObject);
    auto& store = shared::uiObject(e, "Store", canvasObject, 0, 0, 1080, 1920);
    store.setActive(false);
    opener.Store = &store;

    // The hint confirmation panel.
    auto& useIndice = image(e, "UseIndice", store, 0, 40, 920, 820, "StorePanel");
    useIndice.setActive(false);
    opener.UseIndice = &useIndice;
    auto& confirm = useIndice.add<Button_Indice>();
    texts.UseIndice = &label(e, "Text", useIndice, 0, 210, 800, 260, "", 60);
    label(e, "Ind", useIndice, -90, -20, 300, 110, "", 60).add<Ind>();
    confirm.Count = &label(e, "Count", useIndice, 130, -20, 160, 110, "0", 80);
    auto& yes = boundButton(e, "OUI", useIndice, -200, -250, 320, 150, "Button#bare", useIndice, "Button_Indice", "OUI");
    texts.Yes = &label(e, "Text", yes, 0, 0, 300, 130, "", 70);
    auto& no = boundButton(e, "NON", useIndice, 200, -250, 320, 150, "Button#bare", useIndice, "Button_Indice", "NON");
    label(e, "Text", no, 0, 0, 300, 130, "", 70).add<KeyLabel>("game.qui.no");
    blocker.watch(store, {}, &no);

    // The local shop, over the confirmation panel when no hint is left.
    auto& useMonnaie = image(e, "UseMonnaie", store, 0, 0, 960, 1100, "StorePanel");
    useMonnaie.setActive(false);
    confirm.UseMonnaie = &useMonnaie;
    auto& shop = useMonnaie.add<Piece_Indices>();
    texts.Store = &label(e, "Title", useMonnaie, 0, 450, 800, 120, "", 80);
    label(e, "Dia", useMonnaie, -90, 340, 360, 100, "", 56).add<Dia>();
    shop.Diamonds = &label(e, "Diamonds", useMonnaie, 170, 340, 200, 100, "0", 72);
    struct Offer {
        const char* name;
        const char* operation;
        const char* count;
        int Piece_Indices::*price;
        eng::GameObject* Piece_Indices::*slot;
        float y;
    } offers[] = {
        {"Indice1", "Indice1", "+1", &Piece_Indices::Prix_Indice1, &Piece_Indices::Offer1, 170},
        {"Indice5", "Indice5", "+5", &Piece_Indices::Prix_Indice5, &Piece_Indices::Offer5, 0},
        {"Indice10", "Indice10", "+10", &Piece_Indices::Prix_Indice10, &Piece_Indices::Offer10, -170},
    };
    for (const auto& o : offers) {
        auto& b = boundButton(e, o.name, useMonnaie, 0, o.y, 640, 150, "Button#bare", useMonnaie, "Piece_Indices",
                              o.operation);
        label(e, "Text", b, -140, 0, 240, 130, o.count, 70);
        label(e, "Price", b, 150, 0, 280, 130, std::to_string(shop.*o.price), 60);
        shop.*o.slot = &b;
    }
    auto& quitShop = boundButton(e, "QuitBoutique", useMonnaie, 0, -380, 320, 150, "Button#bare", useMonnaie,
                                 "Piece_Indices", "QuitBoutique");
    label(e, "Text", quitShop, 0, 0, 300, 130, "", 70).add<KeyLabel>("game.qui.no");
    blocker.watch(useMonnaie, {}, &quitShop);

    // The confirmation covers the whole shop.
    auto& valid = image(e, "ValidScreen", useMonnaie, 0, 0, 960, 1100, "StorePanel");
    valid.setActive(false);
    shop.ValidScreen = &valid;
    shop.ValidText = &label(e, "Text", valid, 0, 150, 800, 300, "", 80);
    auto& ok = boundButton(e, "Valid", valid, -190, -200, 320, 150, "Button#bare", useMonnaie, "Piece_Indices", "Valid");
    label(e, "Text", ok, 0, 0, 300, 130, "", 70).add<KeyLabel>("game.qui.yes");
    auto& cancel =
        boundButton(e, "Cancel", valid, 190, -200, 320, 150, "Button#bare", useMonnaie, "Piece_Indices", "Cancel");
    label(e, "Text", cancel, 0, 0, 300, 130, "", 70).add<KeyLabel>("game.qui.no");
    blocker.watch(valid, {}, &cancel);
}

}  // namespace game
