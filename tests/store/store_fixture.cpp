// The store fixture.
#include "store_fixture.h"

#include "platform/file_resources.h"
#include "save/server_requests.h"
#include "engine/primitives.h"
#include "store/scroll_snap_store.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace test {

// Puts in-memory HTTP, social network and settings behind the engine, so a store test decides what
// each request gets back. Tests act through text commands given to run() and read the outcome from
// the engine's objects, the log and the list of requested addresses. The address helpers build
// what the game should have asked for from the same settings, so a test can both script a reply
// and check the request by exact match.
void StoreTest::SetUp() {
    GridFixture::SetUp();
    plat::FileResources shipped;
    resources.texts["lang.en"] = *shipped.load("lang.en");
    platform.language = "English";
    settings.values = {{"progress_server", "http://prog.test"},
                       {"progress_key", "clé-progrès"},
                       {"currency_key", "clé-monnaie"},
                       {"social_graph", "http://graph.test"}};
    social.graph["/me"] = {200, R"({"id":"4242","name":"Ana Lima"})", ""};
    eng::Services s;
    s.http = &http;
    s.social = &social;
    s.settings = &settings;
    engine->setServices(s);
}

void StoreTest::TearDown() {
    // Both go here because the engine holds pointers to http, social and settings, which are
    // members of this struct and are destroyed before the base fixture's own members.
    simulator.reset();
    engine.reset();
}

void StoreTest::twoStepLevel() {
    levels({{"RRRRRR\nRRRRRR\nRRRRRR\nRRRRRR\nRRRRRR\nBGRRRR\n", 2}});
    resources.texts["SolT"] = R"({"solutions":[[["0.0",2],["1.0",2]]]})";
}

std::string StoreTest::url(proto::Script script, const proto::Values& values) {
    // A request that can't be built gives a placeholder text, so the comparison in sent() fails
    // instead of an empty optional being read.
    return game::requestUrl(settings, script, values, nullptr).value_or("(unbuilt)");
}

std::string StoreTest::spendUrl() { return url(proto::Script::SetGetIndicesBDD, {{"fbid", kFbid}, {"indices", "1"}}); }

std::string StoreTest::exchangeUrl(const std::string& price, const std::string& count) {
    return url(proto::Script::UseMonnaieToIndices, {{"fbid", kFbid}, {"monnaie", price}, {"indices", count}});
}

bool StoreTest::sent(const std::string& address) const {
    return std::find(http.requested.begin(), http.requested.end(), address) != http.requested.end();
}

int StoreTest::storeRequests() const {
    return static_cast<int>(std::count_if(http.requested.begin(), http.requested.end(), [](const std::string& u) {
        // Matches on the script name alone, so a request with an unexpected price or count is
        // counted too.
        return u.find("SetGetIndicesBDD.php") != std::string::npos || u.find("UseMonnaieToIndices.php") != std::string::npos;
    }));
}

bool StoreTest::active(const std::string& path) {
    auto* o = engine->find(path);
    EXPECT_NE(o, nullptr) << path;
    // A panel switched on under a closed store counts as inactive, since its parents are looked at
    // as well.
    return o && o->activeInHierarchy();
}

std::string StoreTest::text(const std::string& path) {
    return nlohmann::json::parse(run("object " + path)).value("text", std::string("(none)"));
}

std::string StoreTest::notices() {
    auto n = nlohmann::json::parse(run("notices"))["notices"];
    std::string all;
    for (const auto& line : n) all += line.get<std::string>() + "\n";
    return all;
}

bool StoreTest::answersAccepted(const std::string& command) {
    return run(command).find(R"("accepted":true)") != std::string::npos;
}

int StoreTest::logCount(const std::string& part) const {
    const auto& all = engine->log().all();
    // The mark is capped at the log's size: if the log is now shorter than when it was marked, the
    // range is empty and not out of bounds.
    return static_cast<int>(std::count_if(all.begin() + static_cast<std::ptrdiff_t>(std::min(logMark, all.size())),
                                          all.end(),
                                          [&](const std::string& l) { return l.find(part) != std::string::npos; }));
}

void StoreTest::markLog() { logMark = engine->log().all().size(); }

int StoreTest::page() {
    auto* view = engine->find("CanvasStore/Store/Store_Base/ScrollView");
    auto* pager = view ? view->get<game::ScrollSnapStore>() : nullptr;
    if (!pager || pager->moving()) return -1;
    auto* content = view->get<eng::ScrollView>()->content;
    eng::Vec2 at{content->localPosition.x, content->localPosition.y};
    eng::Vec2 want = pager->pagePositions()[static_cast<std::size_t>(pager->currentPage())];
    // The comparison is exact, so a content resting even slightly off its page gives -1.
    return at.x == want.x && at.y == want.y ? pager->currentPage() : -1;
}

void StoreTest::openStore() {
    run("press ButtonHint");
    run("wait 0.1");
}

}  // namespace test
