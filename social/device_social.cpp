// Device authorization, the stored login and graph requests with the bearer token.
#include "social/device_social.h"

#include "engine/engine.h"
#include "save/keys.h"
#include "settings/links.h"
#include "social/graph_json.h"

#include <algorithm>
#include <cmath>

namespace social {

namespace {

// Logs a player in through the browser and sends graph requests with the token that results. A
// login moves from asking for a code, to waiting, to asking for the token, and goes back to
// waiting while the player has not confirmed. Requests are only started by the public calls; poll
// reads their answers and fills the shared call objects that callers watch, so nothing finishes
// unless poll keeps running. The token is cached in memory and mirrored in the encrypted store,
// and a graph answer of 401 clears both.
constexpr char kGraphSetting[] = "social_graph";
constexpr char kClientSetting[] = "social_app_id";
constexpr char kDeviceGrant[] = "urn:ietf:params:oauth:grant-type:device_code";

// Gives callers a result that needs no request: the call is already done, so it must be checked
// before waiting on it. An error always wins over loggedIn.
std::shared_ptr<eng::SocialCall> finished(std::string error, bool loggedIn = false) {
    auto call = std::make_shared<eng::SocialCall>();
    call->done = true;
    call->error = std::move(error);
    call->loggedIn = call->error.empty() && loggedIn;
    return call;
}

// An address the browser may be sent to: http or https, nothing that could end it.
bool browsable(const std::string& url) {
    // The scheme must stand at the very start and in lower case. An address of 2048 bytes passes
    // and one of 2049 does not.
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return false;
    if (url.size() > 2048) return false;
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
}

std::string join(const std::vector<std::string>& words, const char* sep) {
    std::string out;
    for (const auto& w : words) out += (out.empty() ? "" : sep) + w;
    return out;
}

// A whole number of seconds from a code answer member, within sane bounds.
std::optional<double> seconds(const JsonObject& o, const std::string& name, double low, double high) {
    auto v = o.integer(name);
    // The bounds are inclusive: with 1 to 86400, a lifetime of 900 passes, while 0 or a missing
    // member gives nothing.
    if (!v || *v < low || *v > high) return std::nullopt;
    return static_cast<double>(*v);
}

}  // namespace

// The state of the one login in progress. http is set in the Code and Token phases, where poll
// uses it without a check, and is empty in Waiting; a new phase change must keep that pairing.
// nextAt and expiresAt are points on the clock passed to poll, not durations.
struct DeviceSocial::Login {
    std::shared_ptr<eng::SocialCall> call;
    std::string scope;  // the permissions asked, space-separated, in the asking order
    enum class Phase { Code, Waiting, Token } phase = Phase::Code;
    std::shared_ptr<eng::HttpRequest> http;
    std::string deviceCode;
    eng::LoginPrompt prompt;
    double interval = kDefaultInterval;
    double nextAt = 0;
    double expiresAt = 0;
};

struct DeviceSocial::GraphCall {
    std::shared_ptr<eng::SocialCall> call;
    std::shared_ptr<eng::HttpRequest> http;
};

DeviceSocial::DeviceSocial(eng::Engine& engine) : engine_(engine) {}

// Defined here because Login is only complete in this file, and the unique_ptr needs the complete
// type to delete it.
DeviceSocial::~DeviceSocial() = default;

// Dropping the cached login makes the next question about it read the encrypted store again.
eng::SocialCallPtr DeviceSocial::initialise(VisibilityListener) {
    // The game is never covered by the network's screens here: the login happens in the
    // browser beside it, so the listener is never told of a hidden game.
    stored_.reset();
    return finished({});
}

const DeviceSocial::Stored& DeviceSocial::stored() {
    if (stored_) return *stored_;
    auto* secure = engine_.services().secure;
    Stored s;
    if (!secure || !secure->initialised()) {
        // Not cached: the store opens with the first scene, and the login is read then.
        static const Stored none;
        return none;
    }
    std::string text = secure->getString(game::keys::FBToken);
    if (!text.empty()) {
        auto o = JsonObject::parse(text);
        auto token = o ? o->text("token") : std::nullopt;
        if (token && !token->empty()) {
            s.token = *token;
            s.scope = o->text("scope").value_or("");
        } else {
            engine_.log().write("Social login: the stored login is unreadable and is ignored");
        }
    }
    // An absent or unreadable login is cached as well, so the store is not parsed, nor the problem
    // logged, at each question.
    stored_ = s;
    return *stored_;
}

// Memory is set first, so the player counts as logged in for this run even when the encrypted
// store is closed. The JSON written here has the two members that stored() reads back.
void DeviceSocial::store(const Stored& s) {
    stored_ = s;
    auto* secure = engine_.services().secure;
    if (!secure || !secure->initialised()) {
        engine_.log().write("Social login: the encrypted store is not open; the login lasts this run only");
        return;
    }
    JsonWriter w;
    w.add("token", s.token);
    w.add("scope", s.scope);
    secure->setString(game::keys::FBToken, w.text());
}

void DeviceSocial::forget(const std::string& why) {
    // Must be read before the cache is replaced. It also keeps the log to one line when several
    // requests are refused in a row, since the second finds no token left.
    bool had = !stored().token.empty();
    stored_ = Stored{};
    if (auto* secure = engine_.services().secure; secure && secure->initialised())
        secure->setString(game::keys::FBToken, "");
    if (had && !why.empty()) engine_.log().write(why);
}

bool DeviceSocial::loggedIn() { return !stored().token.empty(); }

std::string DeviceSocial::accessToken() { return stored().token; }

std::vector<std::string> DeviceSocial::grantedPermissions() {
    std::vector<std::string> out;
    if (!loggedIn()) return out;
    std::string word;
    // The added space ends the last word, which would otherwise be lost. A scope of "a, b c" gives
    // a, b and c: the empty word between comma and space is skipped.
    for (char c : stored().scope + " ") {
        if (c == ' ' || c == ',') {
            if (!word.empty()) out.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return out;
}

std::optional<std::string> DeviceSocial::graphBase() const {
    auto* settings = engine_.services().settings;
    auto page = game::links::pageOn(settings ? settings->get(kGraphSetting) : std::string(), "");
    if (!page) return std::nullopt;
    // The callers append paths that begin with a slash, so one at the end here would be doubled.
    if (!page->empty() && page->back() == '/') page->pop_back();
    return page;
}

eng::SocialCallPtr DeviceSocial::logIn(const std::vector<std::string>& permissions) {
    // A second caller shares the running call and sees the same result; the permissions it passes
    // are not added to the request already sent.
    if (login_) return login_->call;
    if (loggedIn()) return finished({}, true);
    auto base = graphBase();
    std::string client = engine_.services().settings ? engine_.services().settings->get(kClientSetting) : "";
    if (!base || client.empty()) return finished("the social login is not set up (social_graph, social_app_id)");
    login_ = std::make_unique<Login>();
    login_->call = std::make_shared<eng::SocialCall>();
    login_->scope = join(permissions, " ");
    askCode(now_);
    return login_->call;
}

void DeviceSocial::askCode(double) {
    auto& http = *engine_.services().http;
    eng::HttpMessage m;
    m.method = eng::HttpMessage::Method::Post;
    // graphBase is used without a check because logIn, the caller, has just found it set.
    m.url = *graphBase() + "/device/code";
    m.form = "client_id=" + http.escape(engine_.services().settings->get(kClientSetting)) +
             "&scope=" + http.escape(login_->scope);
    login_->phase = Login::Phase::Code;
    login_->http = http.send(m);
}

void DeviceSocial::askToken() {
    // The setting is read again for each token request, so one that has gone missing during the
    // wait ends the login here.
    auto base = graphBase();
    if (!base) return finishLogin("the social login is not set up (social_graph)", false);
    auto& http = *engine_.services().http;
    eng::HttpMessage m;
    m.method = eng::HttpMessage::Method::Post;
    m.url = *base + "/device/token";
    m.form = std::string("grant_type=") + http.escape(kDeviceGrant) + "&device_code=" +
             http.escape(login_->deviceCode) + "&client_id=" +
             http.escape(engine_.services().settings->get(kClientSetting));
    login_->phase = Login::Phase::Token;
    login_->http = http.send(m);
}

void DeviceSocial::finishLogin(const std::string& error, bool loggedIn) {
    if (!login_) return;
    // The login is taken out of the member first, so it is no longer in progress once its call
    // reads as done. An empty error with loggedIn false means that the player cancelled or
    // refused, not that something failed. done comes last, after the result it announces.
    auto login = std::move(login_);
    if (login->http) login->http->cancel();
    login->call->error = error;
    login->call->loggedIn = error.empty() && loggedIn;
    login->call->done = true;
}

bool DeviceSocial::open(const std::string& url) {
    auto* platform = engine_.services().platform;
    return platform && browsable(url) && platform->openUrl(url);
}

void DeviceSocial::readCode(double now) {
    auto& http = *login_->http;
    if (!http.ok()) return finishLogin("the login could not start: " + http.error(), false);
    auto o = JsonObject::parse(http.body());
    if (!o) return finishLogin("the login could not start: the answer is not a JSON object", false);
    auto device = o->text("device_code");
    auto user = o->text("user_code");
    auto address = o->text("verification_uri");
    auto expires = seconds(*o, "expires_in", 1, 24 * 3600);
    if (!device || device->empty() || !user || user->empty() || !address || !browsable(*address) || !expires)
        return finishLogin("the login could not start: the answer lacks a code, an address or a lifetime", false);
    // The complete address is optional. When it is missing or cannot be opened in a browser, the
    // plain one is used and the player types the code there.
    std::string complete = o->text("verification_uri_complete").value_or(*address);
    if (!browsable(complete)) complete = *address;
    double interval = kDefaultInterval;
    if (o->has("interval")) {
        auto i = seconds(*o, "interval", 0, 3600);
        if (!i) return finishLogin("the login could not start: the polling interval is not a whole number", false);
        interval = *i;
    }
    login_->deviceCode = *device;
    login_->prompt = {*user, *address, complete, false};
    login_->interval = interval;
    // Both times count from the poll that read the answer. Read at 100 with a lifetime of 900 and
    // an interval of 5, the code expires at 1000 and the first token request goes out at 105.
    login_->expiresAt = now + *expires;
    login_->http.reset();
    login_->prompt.browserOpened = open(complete);
    engine_.log().write(login_->prompt.browserOpened ? "Social login: confirm the code in the browser"
                                                     : "Social login: the browser could not be opened");
    login_->phase = Login::Phase::Waiting;
    login_->nextAt = now + interval;
    // An interval of 0 asks at once instead of waiting for the next poll. This comes last because
    // askToken moves the phase on to Token.
    if (interval <= 0) askToken();
}

void DeviceSocial::readToken(double now) {
    auto& http = *login_->http;
    // The body is parsed before the status is looked at, because a code not yet confirmed arrives
    // as a failed request whose JSON names the reason.
    auto o = JsonObject::parse(http.body());
    if (http.ok()) {
        auto token = o ? o->text("access_token") : std::nullopt;
        auto type = o ? o->text("token_type").value_or("bearer") : std::string();
        std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
        // A missing type counts as bearer, and letter case is ignored. The token later goes into a
        // header line, so spaces, control characters and bytes outside ASCII are refused.
        if (!token || token->empty() || type != "bearer" ||
            std::any_of(token->begin(), token->end(), [](unsigned char c) { return c <= ' ' || c >= 0x7f; }))
            return finishLogin("the login failed: the answer holds no usable token", false);
        // Stored before the login is finished, so whoever sees the call done already finds
        // loggedIn() true. Without a scope in the answer, the one asked for is taken as granted.
        store({*token, o->text("scope").value_or(login_->scope)});
        return finishLogin({}, true);
    }
    auto error = o ? o->text("error") : std::nullopt;
    // Without an HTTP status or a named error there is nothing to tell that the login is still
    // pending, so it ends rather than polling on.
    if (http.status() == 0 || !error) return finishLogin("the login failed: " + http.error(), false);
    if (*error == "authorization_pending" || *error == "slow_down") {
        // The longer interval stays for the rest of this login: from 5, one slow_down gives 10 and
        // a second gives 15.
        if (*error == "slow_down") login_->interval += kSlowDownStep;
        login_->http.reset();
        login_->phase = Login::Phase::Waiting;
        login_->nextAt = now + login_->interval;
        if (login_->interval <= 0) askToken();
        return;
    }
    // A refusal by the player ends the login without an error, just as cancelling does.
    if (*error == "access_denied") return finishLogin({}, false);
    if (*error == "expired_token") return finishLogin("the login code expired before it was confirmed", false);
    finishLogin("the login failed: " + *error, false);
}

void DeviceSocial::poll(double unscaledNow) {
    now_ = unscaledNow;
    if (login_) {
        switch (login_->phase) {
        case Login::Phase::Code:
            if (login_->http->done()) readCode(unscaledNow);
            break;
        case Login::Phase::Waiting:
            // Expiry is tested first, so with both times passed no further request is sent. It is
            // tested only while waiting: a token request already under way is still read to its
            // end.
            if (unscaledNow >= login_->expiresAt) finishLogin("the login code expired before it was confirmed", false);
            else if (unscaledNow >= login_->nextAt) askToken();
            break;
        case Login::Phase::Token:
            if (login_->http->done()) readToken(unscaledNow);
            break;
        }
    }
    for (auto it = graph_.begin(); it != graph_.end();) {
        if (!it->http->done()) {
            ++it;
            continue;
        }
        // The answer is copied into the caller's call before the entry, and the request with it,
        // is erased below.
        auto& call = *it->call;
        call.status = it->http->status();
        call.body = it->http->body();
        call.error = it->http->error();
        call.done = true;
        if (call.status == 401) forget("Social login: the graph refused the stored login; logged out");
        it = graph_.erase(it);
    }
    for (auto it = logouts_.begin(); it != logouts_.end();) {
        if (!(*it)->done()) {
            ++it;
            continue;
        }
        // 401: the server had already ended it (expired, or revoked elsewhere).
        if (!(*it)->ok() && (*it)->status() != 401)
            engine_.log().write("Social login: the server could not end the login: " + (*it)->error());
        it = logouts_.erase(it);
    }
}

std::size_t DeviceSocial::pending() const { return graph_.size() + logouts_.size() + (login_ ? 1 : 0); }

std::optional<double> DeviceSocial::pollInterval() const {
    if (!login_ || login_->phase == Login::Phase::Code) return std::nullopt;
    return login_->interval;
}

std::optional<eng::LoginPrompt> DeviceSocial::loginPrompt() const {
    // Until the code answer has been read, the prompt is still blank and there is nothing to show.
    if (!login_ || login_->phase == Login::Phase::Code) return std::nullopt;
    return login_->prompt;
}

bool DeviceSocial::reopenLoginPage() {
    if (!login_ || login_->phase == Login::Phase::Code) return false;
    login_->prompt.browserOpened = open(login_->prompt.completeAddress);
    return login_->prompt.browserOpened;
}

void DeviceSocial::cancelLogin() { finishLogin({}, false); }

void DeviceSocial::logOut() {
    // A login still running could otherwise finish later and store a new token after the logout.
    cancelLogin();
    // The server ends the token too, so that a copy of it elsewhere stops working. The
    // game forgets its own copy at once, whatever that call answers.
    const std::string token = stored().token;
    auto base = graphBase();
    // The request needs the token, so it is sent before forget. It stays in logouts_ until poll
    // sees the answer, which can only add a line to the log.
    if (!token.empty() && base && engine_.services().http) {
        eng::HttpMessage m;
        m.method = eng::HttpMessage::Method::Post;
        m.url = *base + "/logout";
        m.headers = {{"Authorization", "Bearer " + token}};
        logouts_.push_back(engine_.services().http->send(m));
    }
    forget({});
}

eng::SocialCallPtr DeviceSocial::graphGet(const std::string& path) {
    if (!loggedIn()) return finished("not logged in");
    auto base = graphBase();
    if (!base) return finished("the social graph is not set up (social_graph)");
    // The path is joined to the base address as it stands, so it must start with a slash. A # is
    // refused because what follows it would not reach the server.
    if (path.empty() || path[0] != '/' || path.size() > 512 ||
        std::any_of(path.begin(), path.end(), [](unsigned char c) { return c <= ' ' || c >= 0x7f || c == '#'; }))
        return finished("not a graph path");
    eng::HttpMessage m;
    m.url = *base + path;
    m.headers = {{"Authorization", "Bearer " + stored().token}};
    // The entry and the caller share one call object; poll fills it in when the request is done.
    GraphCall g{std::make_shared<eng::SocialCall>(), engine_.services().http->send(m)};
    graph_.push_back(g);
    return g.call;
}

bool DeviceSocial::feedShare(const eng::FeedShare& s) {
    auto base = graphBase();
    if (!base) return false;
    const auto& http = *engine_.services().http;
    // Each text is escaped, so an & inside a name cannot start a new parameter. The whole address
    // still has to pass browsable, so very long texts make this return false.
    return open(*base + "/dialog/feed?link=" + http.escape(s.link) + "&name=" + http.escape(s.name) +
                "&caption=" + http.escape(s.caption) + "&description=" + http.escape(s.description) +
                "&picture=" + http.escape(s.picture));
}

bool DeviceSocial::invite(const std::string& appLink, const std::string& picture) {
    auto base = graphBase();
    if (!base) return false;
    const auto& http = *engine_.services().http;
    return open(*base + "/dialog/share?href=" + http.escape(appLink) + "&picture=" + http.escape(picture));
}

}  // namespace social
