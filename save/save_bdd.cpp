// The progress sync.
#include "save/save_bdd.h"

#include "engine/engine.h"
#include "engine/social.h"
#include "protocol/answers.h"
#include "save/data_get_set.h"
#include "save/keys.h"
#include "save/progress_record.h"
#include "save/server_requests.h"
#include "scene_base/values.h"

#include "json/safe_json.h"

#include <algorithm>
#include <sstream>

namespace game {

namespace {

// Drives a sync from launch to self-removal. A scene's object goes through start() and
// Initialise(), a requested one straight to LaunchAll(), and both then run Sync() as a sequence
// that waits on the profile, the fetch and the upload in turn. The merge sits between fetch and
// upload, so local progress and balances change before the merged line is sent. The flags
// duplicate_ and removing_ hide an object from liveSync(), through which Current() and start()
// find the one in charge. The notice pointer is shared by all sync objects.
SaveBDD::KeyNotice notice_ = nullptr;

constexpr safejson::Limits kProfileLimits{8, 64 * 1024};

struct Profile {
    std::string id, first, last;
    std::string fault;  // non-empty: unusable
};

// Twenty digits are enough for the largest unsigned 64-bit number, 18446744073709551615. The
// length is checked but not the value, since the id is only kept and compared as text.
bool decimal(const std::string& s) {
    return !s.empty() && s.size() <= 20 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The "/me" answer: a decimal "id" (text or whole number) and a "name" whose first word
// is the first name and second word the last name; further words are dropped.
Profile readProfile(const std::string& body) {
    Profile p;
    auto read = safejson::read(body, kProfileLimits);
    // The comma operator sets the fault and then returns p, so each failed check leaves in one
    // statement.
    if (!read) return p.fault = "the profile answer is unreadable: " + read.error, p;
    const nlohmann::json& j = read.value;
    if (!j.is_object()) return p.fault = "the profile answer is not a JSON object", p;
    auto id = j.find("id");
    if (id != j.end() && id->is_string()) p.id = id->get<std::string>();
    else if (id != j.end() && id->is_number_unsigned()) p.id = std::to_string(id->get<unsigned long long>());
    if (!decimal(p.id)) return p.fault = "the profile's id is not decimal", p;
    auto name = j.find("name");
    if (name == j.end() || !name->is_string()) return p.fault = "the profile has no name", p;
    std::istringstream words(name->get<std::string>());
    // A one-word name leaves the last name empty, which is not a fault.
    words >> p.first >> p.last;
    return p;
}

// Builds a fresh record holding only "Data", with the slots as numbers where applyLevelWin writes
// texts; readProgress accepts both.
std::string recordText(const Progress& progress) {
    nlohmann::json data = nlohmann::json::array();
    for (int v : progress) data.push_back(v);
    return nlohmann::json{{"Data", data}}.dump();
}

}  // namespace

void SaveBDD::setNotice(KeyNotice notice) { notice_ = notice; }

namespace {

// The live sync object other than `except`, the surviving one first.
SaveBDD* liveSync(eng::Engine& engine, const SaveBDD* except) {
    SaveBDD* found = nullptr;
    for (auto* root : engine.persistentRoots())
        if (auto* s = root->pendingDestroy() ? nullptr : root->get<SaveBDD>(); !found && s && s != except && s->live())
            found = s;
    if (found) return found;
    engine.forEachObject([&](eng::GameObject& o) {
        if (found || o.pendingDestroy()) return;
        if (auto* s = o.get<SaveBDD>(); s && s != except && s->live()) found = s;
    });
    return found;
}

}  // namespace

SaveBDD* SaveBDD::Current(eng::Engine& engine) { return liveSync(engine, nullptr); }

void SaveBDD::RequestSync(eng::Engine& engine) {
    if (auto* current = Current(engine)) {
        current->LaunchAll();
        return;
    }
    auto& o = engine.create("SaveBDD");
    engine.dontDestroyOnLoad(o);
    auto& sync = o.add<SaveBDD>();
    // Cleared before start() runs, so that start() skips the platform and, finding sync_ already
    // set, does not launch a second sync.
    sync.initialisePlatform = false;
    // At once, in the frame of the request: its profile request is on its way before
    // the frame ends.
    sync.LaunchAll();
}

void SaveBDD::start() {
    if (liveSync(engine(), this)) {
        // One sync object per run: a later copy of the start-up scene drops its own.
        duplicate_ = true;
        // Until the object is gone, duplicate_ keeps it out of liveSync() and makes LaunchAll()
        // return at once.
        engine().destroy(gameObject());
        return;
    }
    engine().dontDestroyOnLoad(gameObject());
    if (initialisePlatform) startSequence(Initialise());
    else if (!sync_) LaunchAll();
}

eng::Task SaveBDD::Initialise() {
    eng::Engine* e = &engine();
    // The callback holds the engine and not this object, so it does not depend on how long the
    // sync object lives.
    auto ready = engine().services().social->initialise([e](bool shown) { e->setTimeScale(shown ? 1 : 0); });
    if (!ready->done) co_await eng::WaitUntil{[p = ready.get()] { return p->done; }};
    if (engine().services().social->loggedIn()) {
        engine().log().write("FB is logged in");
        LaunchAll();
    } else {
        engine().log().write("FB is not logged in");
    }
}

void SaveBDD::LaunchAll() {
    if (removing_ || duplicate_) return;
    // A new login's sync replaces one still running (never the caller's own sequence).
    if (sync_) stopSequence(sync_);
    sync_ = startSequence(Sync());
}

eng::Task SaveBDD::Sync() {
    auto& e = engine();
    auto& social = *e.services().social;
    auto& secure = *e.services().secure;
    Data_Get_Set store(*e.services().plain, secure, &e.log());

    phase = "profile";
    auto me = social.graphGet("/me");
    if (!me->done) co_await eng::WaitUntil{[p = me.get()] { return p->done; }};
    if (!me->error.empty()) {
        phase = "idle";
        e.log().write("erreur : " + me->error);
        co_return;
    }
    Profile profile = readProfile(me->body);
    if (!profile.fault.empty()) {
        phase = "idle";
        e.log().write("erreur : " + profile.fault);
        co_return;
    }
    std::string bound = secure.getString(keys::FBID);
    if (!bound.empty() && bound != profile.id) {
        phase = "idle";
        e.log().write("Profil deja lié a une sauvegarde");
        social.logOut();
        co_return;
    }
    secure.setString(keys::FBID, profile.id);
    std::string line = progressLine(readProgress(store.sauvegarde(), &e.log()));

    phase = "fetch";
    // "Add" says the fetch has just made the account, which the server may have given
    // balances of its own: one more fetch reads its record, so the store shows them
    // now rather than at the next sync. A second "Add" ends the sync.
    proto::FetchAnswer answer;
    for (int attempt = 0; attempt < 2; ++attempt) {
        ServerReply fetched;
        {
            proto::Values values{{"data", line}, {"nom", profile.last}, {"prenom", profile.first}, {"fbid", profile.id}};
            auto request = sendRequest(e, proto::Script::Test01, values);
            co_await awaitReply(request, &fetched);
        }
        if (!fetched.ok) {
            phase = "idle";
            e.log().write("erreur : " + fetched.error);
            co_return;
        }
        answer = proto::readFetchAnswer(fetched.body);
        if (answer.kind != proto::FetchAnswer::Kind::Add) break;
    }
    if (answer.kind == proto::FetchAnswer::Kind::Add) {
        phase = "idle";
        co_return;
    }
    if (answer.kind != proto::FetchAnswer::Kind::Record) {
        phase = "idle";
        e.log().write("erreur : " + answer.fault);
        co_return;
    }

    // The merge reads the local record now, so a level won since the sync began counts.
    phase = "merge";
    const proto::PlayerRecord& server = answer.record;
    Progress local = readProgress(store.sauvegarde(), &e.log());
    bool differs = false, raised = false;
    for (int i = 0; i < kChapters; ++i) {
        int s = server.data[static_cast<std::size_t>(i)];
        int& l = local[static_cast<std::size_t>(i)];
        if (server.forcebdd == "0") {
            if (s == l) continue;
            differs = true;
            if (s > l) {
                l = s;
                raised = true;
            }
        } else if (server.forcebdd == "1") {
            differs = true;
            if (s > l) raised = true;
            l = s;
        }
    }
    secure.setInt(keys::monnaie, server.monnaie);
    secure.setInt(keys::indices, server.indices);
    shared::MonnaieStat = server.monnaie;
    shared::IndiceStat = server.indices;
    shared::SwipeMonnaieStat = server.monnaie;
    shared::SwipeIndiceStat = server.indices;
    if (differs) line = progressLine(local);
    else startSequence(RemoveSelf());
    store.sauvegarde(recordText(local));
    if (raised) {
        ++restored;
        if (notice_) notice_(e, kRestoredKey);
    }

    phase = "upload";
    ServerReply uploaded;
    {
        proto::Values values{{"data", line},
                             {"monnaie", std::to_string(server.monnaie)},
                             {"indices", std::to_string(server.indices)},
                             {"id", server.id}};
        auto request = sendRequest(e, proto::Script::SetAvancementFBBDD, values);
        co_await awaitReply(request, &uploaded);
    }
    if (!uploaded.ok || !proto::uploadAccepted(uploaded.body)) {
        phase = "idle";
        e.log().write("erreur : " + (uploaded.ok ? std::string("the server refused the upload") : uploaded.error));
        co_return;
    }
    secure.setString(keys::FBID, profile.id);
    phase = "done";
    startSequence(RemoveSelf());
}

eng::Task SaveBDD::RemoveSelf() {
    // Sync() can start this twice, after a merge without differences and again when done; the
    // second run leaves the first countdown alone.
    if (removing_) co_return;
    // Set before the wait, so during the countdown LaunchAll() does nothing and RequestSync()
    // makes a new object instead of using this one.
    removing_ = true;
    co_await eng::Wait{kSelfRemoval};
    engine().destroy(gameObject());
}

void SaveBDD::inspect(eng::Inspector& in) {
    in.field("phase", phase);
    in.field("restored", restored);
    in.op("LaunchAll", [this] { LaunchAll(); });
}

}  // namespace game
