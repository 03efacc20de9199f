// Posting the queued daily wins and reading the friends' results.
#include "daily/daily_sync.h"

#include "engine/engine.h"
#include "engine/inspector.h"
#include "json/safe_json.h"
#include "rules/calendar.h"
#include "save/keys.h"
#include "settings/links.h"

namespace game {

namespace {

// Sends the queued daily wins one at a time and fetches the friends' results for a day. The queue
// lives in the store: PostQueued reads it and sends the first post, update notices the answer, and
// finishPost removes that post and calls PostQueued for the next. A failed post ends this chain
// until PostQueued is called again, by a new start or a new win. The friends' request runs apart
// from it, through AskFriends and finishFriends, so both can be under way together.
constexpr std::size_t kMaxFriends = 200;

// Removes itself once its sync has nothing more to do.
class DailyStartSync : public eng::ComponentOf<DailyStartSync> {
public:
    static constexpr const char* kTypeName = "DailyStartSync";
    void update() override {
        auto* sync = gameObject().get<DailySync>();
        // The first update only sets started_, since a sync that has not yet sent anything would
        // look idle. Destroying the object takes its DailySync along, hence the wait for busy() to
        // end.
        if (!sync || (started_ && !sync->busy())) engine().destroy(gameObject());
        started_ = true;
    }

private:
    bool started_ = false;
};

}  // namespace

bool refusesResult(int status, const std::string& body) {
    if (status != 400) return false;
    const safejson::Read r = safejson::read(body);
    // The order matters: each test makes the next access valid, as get<std::string>() throws on a
    // value of another type. An answer of any other shape is no refusal, and the post stays
    // queued.
    if (!r || !r.value.is_object() || !r.value.contains("error") || !r.value["error"].is_string()) return false;
    const std::string error = r.value["error"].get<std::string>();
    return error == "invalid_day" || error == "invalid_moves" || error == "invalid_request";
}

std::optional<std::vector<FriendResult>> readFriendResults(const std::string& body, std::string* error) {
    const auto fail = [&](const char* why) -> std::optional<std::vector<FriendResult>> {
        if (error) *error = why;
        return std::nullopt;
    };
    const safejson::Read r = safejson::read(body);
    if (!r) return fail("the friends' results are not JSON");
    if (!r.value.is_object() || !r.value.contains("data") || !r.value["data"].is_array())
        return fail("the friends' results have no data list");
    std::vector<FriendResult> out;
    for (const nlohmann::json& f : r.value["data"]) {
        // Tested before the entry is looked at, so a malformed entry past the limit does not spoil
        // the list, while one before it rejects the whole answer.
        if (out.size() == kMaxFriends) break;
        if (!f.is_object() || !f.contains("id") || !f["id"].is_string() || !f.contains("name") || !f["name"].is_string() ||
            !f.contains("moves") || !f["moves"].is_number_integer() || !f.contains("seconds") ||
            !f["seconds"].is_number_integer())
            return fail("a friend's result has the wrong shape");
        const long long moves = f["moves"].get<long long>(), seconds = f["seconds"].get<long long>();
        // Checked as long long before the cast to int; narrowed first, a count such as 4294967297
        // could pass as 1.
        if (moves < 1 || moves > 6 || seconds < 0) return fail("a friend's result is out of range");
        out.push_back({f["id"].get<std::string>(), f["name"].get<std::string>().substr(0, 64), static_cast<int>(moves),
                       seconds});
    }
    return out;
}

void DailySync::start() { PostQueued(); }

std::optional<std::string> DailySync::graphBase() {
    auto* settings = engine().services().settings;
    auto page = links::pageOn(settings ? settings->get("social_graph") : std::string(), "");
    if (!page) return std::nullopt;
    if (!page->empty() && page->back() == '/') page->pop_back();
    return page;
}

void DailySync::PostQueued() {
    // posting_ describes the post under way and must not be replaced before its answer; finishPost
    // takes up the rest of the queue.
    if (post_) return;
    eng::SocialNetwork* social = engine().services().social;
    if (!social || !social->loggedIn()) return;
    const std::string token = social->accessToken();
    const std::optional<std::string> base = graphBase();
    if (token.empty() || !base) return;
    std::string error;
    const PostQueue queue = PostQueue::read(engine().services().plain->getString(keys::DailyPosts), &error);
    if (!error.empty()) {
        // The unreadable text is left in the store; DailyScreen::levelWon keeps it aside when it
        // next stores a win.
        engine().log().write(error);
        return;
    }
    if (queue.posts().empty()) return;
    posting_ = queue.posts().front();
    eng::HttpMessage m;
    m.method = eng::HttpMessage::Method::Post;
    m.url = *base + "/me/daily";
    m.form = "day=" + rules::dateText(posting_.day) + "&moves=" + std::to_string(posting_.moves) +
             "&seconds=" + std::to_string(posting_.seconds);
    m.headers = {{"Authorization", "Bearer " + token}};
    post_ = engine().services().http->send(m);
}

void DailySync::AskFriends(int day) {
    eng::SocialNetwork* social = engine().services().social;
    // While one request is under way a second is dropped, even for another day.
    if (friends_ || !social || !social->loggedIn()) return;
    FriendsAsked = true;
    friends_ = social->graphGet("/me/daily?day=" + rules::dateText(day));
}

void DailySync::update() {
    if (post_ && post_->done()) finishPost();
    if (friends_ && friends_->done) finishFriends();
}

void DailySync::finishPost() {
    // post_ has to be empty before PostQueued is called below, which returns at once while a post
    // is held.
    const std::shared_ptr<eng::HttpRequest> answer = std::move(post_);
    post_ = nullptr;
    // Only the server's refusal of the result itself (a day or a count it will never take)
    // lets the post leave the queue unsent; anything else (no network, a full server, a
    // login that has ended) leaves it for a later try, so no win is lost.
    const bool refused = !answer->ok() && refusesResult(answer->status(), answer->body());
    if (!answer->ok() && !refused) {
        ++PostsFailed;
        engine().log().write("The daily result could not be posted: " +
                             (answer->error().empty() ? "status " + std::to_string(answer->status()) : answer->error()) +
                             "; it stays queued");
        // The token is no longer taken: the login has ended, as the graph's 401 ends it.
        if (answer->status() == 401)
            if (eng::SocialNetwork* social = engine().services().social; social && social->loggedIn()) social->logOut();
        // Leaves without calling PostQueued, which would send the same post again at once and
        // repeat that for as long as the server cannot be reached.
        return;
    }
    if (refused)
        engine().log().write("The server refused the daily result of " + rules::dateText(posting_.day) + " (status " +
                             std::to_string(answer->status()) + ")");
    eng::KeyValueStore& store = *engine().services().plain;
    // Read again because a win may have been queued while the request was under way; writing back
    // an older copy would lose it.
    PostQueue queue = PostQueue::read(store.getString(keys::DailyPosts));
    // If the removal cannot be stored, the chain stops here, as the next read would find the same
    // post and send it again. A post that is already gone needs no write.
    if (queue.remove(posting_.day) && !store.setString(keys::DailyPosts, queue.write())) return;
    // Counts a refused result as well, since the server has answered for it.
    ++Posted;
    PostQueued();
}

void DailySync::finishFriends() {
    const eng::SocialCallPtr answer = std::move(friends_);
    friends_ = nullptr;
    // Cleared first, so that an error from an earlier request does not remain beside a good
    // answer; readFriendResults sets it again on failure.
    FriendsError.clear();
    if (!answer->error.empty()) {
        FriendsError = answer->error;
    } else if (std::optional<std::vector<FriendResult>> list = readFriendResults(answer->body, &FriendsError)) {
        Friends = std::move(*list);
        FriendsReady = true;
        return;
    }
    engine().log().write("The friends' daily results cannot be shown: " + FriendsError);
}

void DailySync::inspect(eng::Inspector& in) {
    in.field("Posted", Posted);
    in.field("PostsFailed", PostsFailed);
    in.field("FriendsAsked", FriendsAsked);
    in.field("FriendsReady", FriendsReady);
    in.field("FriendsError", FriendsError);
    in.op("PostQueued", [this] { PostQueued(); });
}

void addDailySync(eng::Engine& engine) {
    auto& o = engine.create("DailySync");
    engine.dontDestroyOnLoad(o);
    o.add<DailySync>();
    o.add<DailyStartSync>();
}

}  // namespace game
