// Builds the store canvas of the "Game" scene and of the chapter map, in canvas units (a
// 1080 x 1920 frame, origin at the centre). It sits over the screen's canvases and
// under the end-of-level panels, and is tagged as the level screen's canvas, which the
// grid and the store buttons open the store on; it is named otherwise, so that the
// screens that remove the launch sign by name leave it alone.
#include "store/store_scene.h"

#include "engine/engine.h"
#include "engine/panel_blocker.h"
#include "settings/labels.h"
#include "scene_base/ui.h"
#include "store/ads_scene.h"
#include "store/bdd_persistant.h"
#include "store/button_indice.h"
#include "store/piece_indices.h"
#include "store/scroll_snap_store.h"
#include "store/show_store.h"
#include "store/store_controller.h"
#include "store/store_parts.h"
#include "store/swipe_touch.h"

namespace game {

using shared::button;
using shared::image;
using shared::label;

namespace {

constexpr int kStoreOrder = 8;
constexpr eng::Color kLight{1, 1, 1, 1};

eng::GameObject& boundButton(eng::Engine& e, const std::string& name, eng::GameObject& parent, float x, float y,
                             float w, float h, const std::string& sprite, eng::GameObject& target,
                             const char* component, const char* operation) {
    auto& b = button(e, name, parent, x, y, w, h, sprite);
    b.get<eng::Button>()->bind(target, component, operation);
    return b;
}

eng::GameObject& keyLabel(eng::Engine& e, const std::string& name, eng::GameObject& parent, float x, float y, float w,
                          float h, const char* key, int fontSize) {
    auto& l = label(e, name, parent, x, y, w, h, "", fontSize);
    l.add<KeyLabel>(key);
    return l;
}

// The paged offers: page 0 the three exchanges, page 1 the way to more diamonds.
void buildOffers(eng::Engine& e, eng::GameObject& storeObject, Store& store, End& texts) {
    auto& base = image(e, "Store_Base", storeObject, 0, 80, 960, 1240, "StorePanel");
    base.setActive(false);
    store.Store_Base = &base;
    texts.Store = &label(e, "Title", base, 0, 530, 800, 120, "", 80);

    // One page in view at a time: the view is a page wide, and the pager lays the
    // pages side by side when it starts.
    auto& scroll = shared::uiObject(e, "ScrollView", base, 0, 20, ScrollSnapStore::kPageWidth, 820);
    auto& view = scroll.add<eng::ScrollView>();
    view.horizontal = true;
    view.vertical = false;
    store.ScrollView = &scroll;
    auto& content = shared::uiObject(e, "Content", scroll, 0, 0, 0, 0);
    view.content = &content;
    auto page = [&](int i) -> eng::GameObject& {
        return shared::uiObject(e, std::to_string(i), content, 0, 0, ScrollSnapStore::kPageWidth, 820);
    };

    auto& offers = page(0);
    const char* operations[] = {"Indices5", "Indices10", "Indices20"};
    float y = 260;
    for (std::size_t i = 0; i < std::size(kHintOffers); ++i, y -= 260) {
        const HintOffer& o = kHintOffers[i];
        auto& b = boundButton(e, operations[i], offers, 0, y, 440, 220, "Button#bare", storeObject, "Store", operations[i]);
        label(e, "Text", b, 0, 42, 400, 100, "", 66).add<CountLabel>("game.store.offer.hints", o.hints);
        label(e, "Price", b, 0, -52, 400, 80, "", 50).add<CountLabel>("game.store.offer.price", o.price);
    }

    auto& more = page(1);
    keyLabel(e, "Text", more, 0, 180, 440, 300, "game.store.more", 54);
    auto& buy = boundButton(e, "BuyDiamonds", more, 0, -150, 440, 200, "Button#bare", storeObject, "Store", "BuyDiamonds");
    // Small enough to take two lines where the words need them.
    keyLabel(e, "Text", buy, 0, 0, 400, 170, "game.store.buydiamonds", 54);

    // The pager turns the pages with these and hides each at its end.
    auto& pager = scroll.add<ScrollSnapStore>();
    pager.prevButton = &button(e, "Prev", base, -380, 20, 140, 180, "ButtonBack");
    pager.nextButton = &button(e, "Next", base, 380, 20, 140, 180, "ButtonNext");
}

void buildBalancesBar(eng::Engine& e, eng::GameObject& storeObject, Store& store) {
    auto& bot = image(e, "Bot", storeObject, 0, -650, 960, 170, "StorePanel");
    bot.setActive(false);
    store.Bot = &bot;
    label(e, "Ind", bot, -320, 0, 240, 100, "", 52).add<Ind>();
    store.TextIndice = &label(e, "TextIndice", bot, -120, 0, 150, 120, "0", 70);
    label(e, "Dia", bot, 130, 0, 260, 100, "", 52).add<Dia>();
    store.TextMonnaie = &label(e, "TextMonnaie", bot, 340, 0, 160, 120, "0", 70);
}

void buildConfirmation(eng::Engine& e, eng::GameObject& storeObject, Store& store, eng::PanelBlocker& blocker) {
    auto& valid = image(e, "Valid_Screen", storeObject, 0, 80, 900, 760, "StorePanel");
    valid.setActive(false);
    store.Valid_Screen = &valid;
    store.Valid_Text = &label(e, "Valid_Text", valid, 0, 200, 800, 200, "", 68);
    store.Valid_After = &label(e, "After", valid, 0, 40, 800, 100, "", 50);
    auto& yes = boundButton(e, "ValidIndice", valid, -200, -220, 320, 150, "ButtonYes", storeObject, "Store",
                            "ValidIndice");
    keyLabel(e, "Text", yes, 0, 0, 300, 130, "game.qui.yes", 70);
    auto& no = boundButton(e, "Cancel", valid, 200, -220, 320, 150, "ButtonNo", storeObject, "Store", "Quit");
    keyLabel(e, "Text", no, 0, 0, 300, 130, "game.qui.no", 70);
    blocker.watch(valid, {}, &no);
}

eng::GameObject& warning(eng::Engine& e, const char* name, eng::GameObject& storeObject, const char* key) {
    auto& w = image(e, name, storeObject, 0, 610, 780, 130, "#notice");
    w.setActive(false);
    keyLabel(e, "Text", w, 0, 0, 720, 110, key, 56).get<eng::Text>()->color = kLight;
    return w;
}

}  // namespace

void buildStoreCanvas(eng::Engine& e, StoreScreen where) {
    const bool inGame = where == StoreScreen::Game;
    auto& canvasObject = e.create("CanvasStore");
    canvasObject.setTag("CanvasQuitLevel");
    canvasObject.add<eng::Canvas>().sortingOrder = kStoreOrder;
    auto& opener = canvasObject.add<ShowStore>();
    auto& texts = canvasObject.add<End>();

    // The map's store button, under the blocker: an open store covers it.
    if (!inGame) {
        auto& open = boundButton(e, "StoreButton", canvasObject, 140, 850, 260, 150, "Button#bare", canvasObject,
                                 "ShowStore", "ShowStoreIndiceLibrary");
        keyLabel(e, "Text", open, 0, 0, 230, 120, "game.store.store", 56);
    }

    // One panel at a time: while the store is open the screen under it dims and takes
    // no press.
    auto& blocker = eng::PanelBlocker::build(e, canvasObject);
    auto& storeObject = shared::uiObject(e, "Store", canvasObject, 0, 0, 1080, 1920);
    storeObject.setActive(false);
    opener.Store = &storeObject;
    auto& store = storeObject.add<Store>();
    storeObject.add<BDD_Persistant>();
    storeObject.add<SET_BDD>();

    // The store's own way out, one screen back at a time, below its panels, clear of
    // the screen's own buttons along the top. Watched first: a panel of the store that
    // is open over it (the shop, a confirmation) is the one Escape closes.
    auto& quit = boundButton(e, "Quit", storeObject, 0, -830, 340, 130, "ButtonQuit#bare", storeObject, "Store", "Quit");
    keyLabel(e, "Text", quit, 0, 0, 320, 110, "game.store.close", 60);
    blocker.watch(storeObject, {}, &quit);
    store.Close = &quit;

    buildOffers(e, storeObject, store, texts);
    buildBalancesBar(e, storeObject, store);
    buildConfirmation(e, storeObject, store, blocker);
    store.WarningInd = &warning(e, "WarningInd", storeObject, "game.store.noindices");
    store.WarningDia = &warning(e, "WarningDia", storeObject, "game.store.nodiamonds");

    // The hint-offer panel: the account's hints, spent on the server.
    auto& useIndice = image(e, "UseIndice", storeObject, 0, 40, 920, 820, "StorePanel");
    useIndice.setActive(false);
    opener.UseIndice = &useIndice;
    store.Use_Indice = &useIndice;
    useIndice.add<Objects_In>().Use_Indices = &useIndice;
    // On the map there is no step to spend a hint on: the panel shows the hints the
    // player holds and sends them to a level.
    if (inGame) texts.UseIndice = &label(e, "Text", useIndice, 0, 250, 800, 220, "", 60);
    else keyLabel(e, "Text", useIndice, 0, 250, 800, 220, "game.store.hintsready", 54);
    label(e, "Ind", useIndice, -90, 80, 300, 110, "", 60).add<Ind>();
    store.TextIndice2 = &label(e, "TextIndice2", useIndice, 130, 80, 160, 110, "0", 80);
    auto& more = boundButton(e, "Use_Indice_Store", useIndice, 0, -90, 640, 140, "Button#bare", storeObject, "Store",
                             "Use_Indice_Store");
    keyLabel(e, "Text", more, 0, 0, 600, 120, "game.store.buy", 60);
    if (inGame) {
        auto& yes = boundButton(e, "OUI", useIndice, -200, -270, 320, 150, "ButtonYes", storeObject, "Store",
                                "UseIndiceGame");
        texts.Yes = &label(e, "Text", yes, 0, 0, 300, 130, "", 70);
        auto& no = boundButton(e, "NON", useIndice, 200, -270, 320, 150, "ButtonNo", storeObject, "Store", "Quit");
        keyLabel(e, "Text", no, 0, 0, 300, 130, "game.qui.no", 70);
    }

    // The login panel, which also serves a player without an account from the device's
    // own balances.
    auto& facebook = image(e, "FbConnexion", storeObject, 0, 40, 920, 1000, "StorePanel");
    facebook.setActive(false);
    opener.FbConnexion = &facebook;
    store.Facebook = &facebook;
    texts.Facebook = &label(e, "Text", facebook, 0, 290, 800, 330, "", 50);
    auto& login = boundButton(e, "FacebookLogin", facebook, 0, 30, 600, 150, "Button#bare", storeObject, "Store",
                              "FacebookLogin");
    keyLabel(e, "Text", login, 0, 0, 560, 130, "game.store.login", 66);
    keyLabel(e, "Device", facebook, 0, -150, 800, 100, "game.store.device", 48);

    // The local shop, over every other panel of the store.
    const float shopHeight = inGame ? 1100 : 1400;
    auto& useMonnaie = image(e, "UseMonnaie", storeObject, 0, 0, 960, shopHeight, "StorePanel");
    useMonnaie.setActive(false);
    auto& shop = useMonnaie.add<Piece_Indices>();

    if (inGame) {
        // The device's hints pay for the step; without any, the local shop opens.
        auto& confirm = facebook.add<Button_Indice>();
        confirm.UseMonnaie = &useMonnaie;
        auto& stored = boundButton(e, "UseStoredHint", facebook, 0, -300, 700, 150, "Button#bare", facebook,
                                   "Button_Indice", "OUI");
        keyLabel(e, "Text", stored, -60, 0, 520, 130, "game.store.usestored", 58);
        confirm.Count = &label(e, "Count", stored, 270, 0, 110, 120, "0", 70);
    } else {
        auto& open = boundButton(e, "LocalShop", facebook, 0, -300, 700, 150, "Button#bare", useMonnaie,
                                 "Piece_Indices", "OpenBoutique");
        keyLabel(e, "Text", open, 0, 0, 660, 130, "game.store.localshop", 58);
    }

    const float top = shopHeight / 2;
    label(e, "Title", useMonnaie, 0, top - 100, 800, 120, "", 80).add<KeyLabel>("game.store.store");
    label(e, "Dia", useMonnaie, -90, top - 210, 360, 100, "", 56).add<Dia>();
    shop.Diamonds = &label(e, "Diamonds", useMonnaie, 170, top - 210, 200, 100, "0", 72);
    image(e, "DiamondIcon", useMonnaie, 300, top - 210, 90, 90, "Piece");
    // Each offer says what it gives and what it costs, in words.
    struct Offer {
        const char* name;
        int count;
        int Piece_Indices::*price;
        eng::GameObject* Piece_Indices::*slot;
    } offers[] = {
        {"Indice1", 1, &Piece_Indices::Prix_Indice1, &Piece_Indices::Offer1},
        {"Indice5", 5, &Piece_Indices::Prix_Indice5, &Piece_Indices::Offer5},
        {"Indice10", 10, &Piece_Indices::Prix_Indice10, &Piece_Indices::Offer10},
    };
    float y = top - 380;
    for (const auto& o : offers) {
        auto& b = boundButton(e, o.name, useMonnaie, 0, y, 760, 150, "Button#bare", useMonnaie, "Piece_Indices", o.name);
        label(e, "Text", b, -180, 0, 330, 130, "", 56)
            .add<CountLabel>(o.count == 1 ? "game.store.shop.one" : "game.store.shop.many", o.count);
        // A number and its unit are joined by a no-break space: a label shrinks to fit
        // rather than wrap them apart.
        label(e, "Price", b, 185, 0, 350, 130, "", 48).add<CountLabel>("game.store.shop.price", shop.*o.price);
        shop.*o.slot = &b;
        y -= 170;
    }
    // On the map the shop keeps a row free under its offers for the adverts' buttons.
    // Its one way out, inside it: the store's own close waits under it (Store::update).
    auto& quitShop = boundButton(e, "QuitBoutique", useMonnaie, 0, -top + 170, 320, 150, "ButtonQuit#bare", useMonnaie,
                                 "Piece_Indices", "QuitBoutique");
    keyLabel(e, "Text", quitShop, 0, 0, 300, 130, "game.store.close", 64);
    blocker.watch(useMonnaie, {}, &quitShop);
    store.Shop = &useMonnaie;
    shop.Warning = &warning(e, "Warning", useMonnaie, "game.store.nodiamonds");
    shop.Warning->localPosition.y = top - 290;
    if (!inGame) buildShopAdverts(e, canvasObject, useMonnaie);

    // The shop's confirmation covers the whole shop.
    auto& valid = image(e, "ValidScreen", useMonnaie, 0, 0, 960, shopHeight, "StorePanel");
    valid.setActive(false);
    shop.ValidScreen = &valid;
    shop.ValidText = &label(e, "Text", valid, 0, 150, 800, 300, "", 80);
    auto& ok = boundButton(e, "Valid", valid, -190, -200, 320, 150, "ButtonYes", useMonnaie, "Piece_Indices", "Valid");
    keyLabel(e, "Text", ok, 0, 0, 300, 130, "game.qui.yes", 70);
    auto& cancel =
        boundButton(e, "Cancel", valid, 190, -200, 320, 150, "ButtonNo", useMonnaie, "Piece_Indices", "Cancel");
    keyLabel(e, "Text", cancel, 0, 0, 300, 130, "game.qui.no", 70);
    blocker.watch(valid, {}, &cancel);

    // On the level screen the in-game panel walks the same screens.
    if (inGame) {
        auto& swipe = storeObject.add<SwipeTouch>();
        swipe.Precendent = store.ScrollView->find("Content/0");
        swipe.Next = store.ScrollView->find("Content/1");
        swipe.UseIndice = &useIndice;
        swipe.ValidScreen = store.Valid_Screen;
        swipe.ValidText = store.Valid_Text;
        swipe.FacebookConnexion = &facebook;
        swipe.Scroll = store.ScrollView;
    }

}

void buildGameStore(eng::Engine& e) { buildStoreCanvas(e, StoreScreen::Game); }

void buildMapStore(eng::Engine& e) { buildStoreCanvas(e, StoreScreen::Map); }

void buildLibraryStore(eng::Engine& e) {
    buildStoreCanvas(e, StoreScreen::Map);
    // The library's store button goes through its own screen's component.
    eng::GameObject* open = e.find("CanvasStore/StoreButton");
    if (!open) return;
    open->add<Library>();
    if (auto* b = open->get<eng::Button>()) b->bind(*open, Library::kTypeName, "Store");
}

}  // namespace game
