// The server-side balances and the carrier of their requests.
#include "store/bdd_persistant.h"

#include "core/game_grid.h"
#include "core/solution_steps.h"
#include "engine/engine.h"
#include "engine/social.h"
#include "protocol/answers.h"
#include "save/keys.h"
#include "save/server_requests.h"
#include "scene_base/values.h"
#include "social/graph_json.h"
#include "store/show_store.h"
#include "store/store_controller.h"

#include <algorithm>
#include <utility>

namespace game {

namespace {

// Carries hint spends and diamond exchanges to the progress server and applies its answers. The
// store panel's component starts a request on StoreRequests, an object kept over scene loads,
// whose coroutines first ask the social service for the player's id, then send the server script
// and wait for the reply. The panel is held only as an ObjectRef and looked up again through
// liveStore after the waits, because the player may have left meanwhile. Balances go to the shared
// values, and a paid solution step to the secure store, whether or not the panel still stands.
bool decimal(const std::string& s) {
    return !s.empty() && s.size() <= 20 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The player's social id from the "/me" answer.
struct SocialId {
    std::string id;
    std::string error;  // non-empty: no id
    bool offline = false;  // the profile request itself failed
};

// The id may come as a text or as a number: both "123" and 123 give "123". A negative number
// leaves the id empty, which the decimal check then refuses. Only a failed profile request is
// marked offline; an unusable answer is not.
SocialId readSocialId(const eng::SocialCall& call) {
    if (!call.error.empty()) return {{}, call.error, true};
    auto profile = social::JsonObject::parse(call.body);
    if (!profile) return {{}, "the profile answer is not a JSON object", false};
    std::string id = profile->text("id").value_or("");
    if (id.empty())
        if (auto n = profile->integer("id"); n && *n >= 0) id = std::to_string(*n);
    if (!decimal(id)) return {{}, "the profile's id is not decimal", false};
    return {id, {}, false};
}

// The store panel behind `ref` while it still stands, or nullptr.
Store* liveStore(const eng::ObjectRef& ref) {
    // An object already waiting to be destroyed counts as gone, so a late answer does not drive a
    // closing panel.
    eng::GameObject* o = ref.get();
    return o && !o->pendingDestroy() ? o->get<Store>() : nullptr;
}

GameGrid* sceneGrid(eng::Engine& e) {
    auto* o = e.find("Grid");
    return o ? o->get<GameGrid>() : nullptr;
}

}  // namespace

// ---- on the store panel ----

void BDD_Persistant::Use_Indice() {
    auto& e = engine();
    GameGrid* grid = sceneGrid(e);
    // A hint is spent only on a step the grid can show now: the server is asked for
    // nothing it could take without a step to give.
    if (!grid || !grid->StepShowable()) {
        e.log().write("Use_Indice: no solution step to show here; nothing was asked");
        if (auto* opener = storeOpener(e)) opener->DesactiveAll();
        shared::CanPlay = true;
        return;
    }
    // Raised before the request starts, because Spend lowers it at its end; in the other order, a
    // request that ended at once would leave it raised.
    if (auto* store = gameObject().get<Store>()) store->SpendInFlight = true;
    StoreRequests::Carrier(e).spend(gameObject(), stepKey(grid->JSONToLoad, grid->Current_Level, grid->Solution_En_Cours));
}

void BDD_Persistant::Convert_Monnaie_To_Indices(const std::string& price, const std::string& count) {
    Pending_Price = price;
    Pending_Count = count;
    StoreRequests::Carrier(engine()).exchange(gameObject(), price, count);
}

void BDD_Persistant::inspect(eng::Inspector& in) {
    in.field("Pending_Price", Pending_Price);
    in.field("Pending_Count", Pending_Count);
    in.op("Use_Indice", [this] { Use_Indice(); });
}

// ---- the carrier ----

StoreRequests& StoreRequests::Carrier(eng::Engine& engine) {
    // A carrier about to be destroyed is passed over and a new one made, since a request started
    // on it could be lost with it.
    for (auto* root : engine.persistentRoots())
        if (auto* c = root->pendingDestroy() ? nullptr : root->get<StoreRequests>()) return *c;
    auto& o = engine.create(kObjectName);
    engine.dontDestroyOnLoad(o);
    return o.add<StoreRequests>();
}

void StoreRequests::spend(eng::GameObject& store, std::string key) {
    ++InFlight;
    startSequence(Spend(eng::ObjectRef(store), std::move(key)));
}

void StoreRequests::exchange(eng::GameObject& store, std::string price, std::string count) {
    ++InFlight;
    startSequence(Exchange(eng::ObjectRef(store), std::move(price), std::move(count)));
}

// SpendSteps leaves at many points; the clean-up stands here so that each of those exits lowers
// InFlight and releases the panel's flag.
eng::Task StoreRequests::Spend(eng::ObjectRef storeRef, std::string key) {
    co_await SpendSteps(storeRef, std::move(key));
    --InFlight;
    if (Store* s = liveStore(storeRef)) s->SpendInFlight = false;
}

eng::Task StoreRequests::SpendSteps(eng::ObjectRef storeRef, std::string key) {
    auto& e = engine();
    auto me = e.services().social->graphGet("/me");
    // The condition holds a bare pointer; the local `me` lives in the coroutine's frame and keeps
    // the call alive through the wait.
    if (!me->done) co_await eng::WaitUntil{[p = me.get()] { return p->done; }};
    SocialId who = readSocialId(*me);
    if (!who.error.empty()) {
        e.log().write("Use_Indice: " + who.error);
        if (Store* s = liveStore(storeRef)) s->Request_Failed(false, who.offline);
        co_return;
    }
    ServerReply reply;
    {
        proto::Values values{{"fbid", who.id}, {"indices", "1"}};
        auto request = sendRequest(e, proto::Script::SetGetIndicesBDD, values);
        co_await awaitReply(request, &reply);
    }
    if (!reply.ok) {
        e.log().write("Use_Indice: " + reply.error);
        // The first argument tells the panel which request failed, false for a spend and true for
        // an exchange. The second is true when no usable reply came from the network, false when
        // an answer came and was refused.
        if (Store* s = liveStore(storeRef)) s->Request_Failed(false, true);
        co_return;
    }
    auto answer = proto::readSpendAnswer(reply.body);
    switch (answer.kind) {
        case proto::SpendAnswer::Kind::Refused:
            e.log().write("Use_Indice: the server refused the spend");
            if (Store* s = liveStore(storeRef)) s->Request_Failed(false, false);
            co_return;
        case proto::SpendAnswer::Kind::Malformed:
            e.log().write("Use_Indice: " + answer.fault);
            co_return;
        case proto::SpendAnswer::Kind::NoneLeft:
            if (Store* s = liveStore(storeRef)) s->No_Indice();
            co_return;
        case proto::SpendAnswer::Kind::Balance:
            break;
    }
    if (answer.hints < 0) co_return;
    // The server took the hint: the step it paid for is kept first, wherever the player is.
    auto& secure = *e.services().secure;
    std::string stored = secure.getString(keys::SolPlayer);
    // A step already in the list is not added twice. A failed write is only logged and the hint is
    // still shown below, as the server has already counted it.
    if (!stepBought(stored, key) && !secure.setString(keys::SolPlayer, withStep(stored, key)))
        e.log().write("Use_Indice: the hint step " + key + " could not be stored");
    // Set before the panel is checked, so the balance is right on the next screen too.
    shared::IndiceStat = answer.hints;
    if (!liveStore(storeRef)) co_return;
    if (auto* opener = storeOpener(e)) opener->DesactiveAll();
    GameGrid* grid = sceneGrid(e);
    // The grid may by now show another level or wait at another step. The hint is displayed only
    // if the key still matches; otherwise the paid step stays stored and play is just handed back.
    if (grid && stepKey(grid->JSONToLoad, grid->Current_Level, grid->Solution_En_Cours) == key) grid->AddIndice();
    else shared::CanPlay = true;
}

// Same pattern as Spend, but there is no flag on the panel to lower.
eng::Task StoreRequests::Exchange(eng::ObjectRef storeRef, std::string price, std::string count) {
    co_await ExchangeSteps(storeRef, std::move(price), std::move(count));
    --InFlight;
}

eng::Task StoreRequests::ExchangeSteps(eng::ObjectRef storeRef, std::string price, std::string count) {
    auto& e = engine();
    auto me = e.services().social->graphGet("/me");
    if (!me->done) co_await eng::WaitUntil{[p = me.get()] { return p->done; }};
    SocialId who = readSocialId(*me);
    if (!who.error.empty()) {
        e.log().write("Convert_Monnaie_To_Indices: " + who.error);
        if (Store* s = liveStore(storeRef)) s->Request_Failed(true, who.offline);
        co_return;
    }
    ServerReply reply;
    {
        // Price and count travel as the texts the panel gave; they are not parsed or checked here,
        // and the new balances are read from the answer instead of being worked out from them.
        proto::Values values{{"fbid", who.id}, {"monnaie", price}, {"indices", count}};
        auto request = sendRequest(e, proto::Script::UseMonnaieToIndices, values);
        co_await awaitReply(request, &reply);
    }
    if (!reply.ok) {
        e.log().write("Convert_Monnaie_To_Indices: " + reply.error);
        if (Store* s = liveStore(storeRef)) s->Request_Failed(true, true);
        co_return;
    }
    auto answer = proto::readExchangeAnswer(reply.body);
    switch (answer.kind) {
        case proto::ExchangeAnswer::Kind::Refused:
            e.log().write("Convert_Monnaie_To_Indices: the server refused the exchange");
            if (Store* s = liveStore(storeRef)) s->Request_Failed(true, false);
            co_return;
        case proto::ExchangeAnswer::Kind::Malformed:
            e.log().write("Convert_Monnaie_To_Indices: " + answer.fault);
            if (Store* s = liveStore(storeRef)) s->Request_Failed(true, false);
            co_return;
        case proto::ExchangeAnswer::Kind::NotEnough:
            if (Store* s = liveStore(storeRef)) s->No_Diamant();
            co_return;
        case proto::ExchangeAnswer::Kind::Balances:
            break;
    }
    if (Store* s = liveStore(storeRef)) s->GO_to_Indice_After_Buy_Diams();
    // Both balances are taken over even when the panel is gone; only the change of screen needs
    // it.
    shared::IndiceStat = answer.hints;
    shared::MonnaieStat = answer.diamonds;
}

void StoreRequests::inspect(eng::Inspector& in) { in.field("InFlight", InFlight); }

}  // namespace game
