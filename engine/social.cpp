// The in-memory social network.
#include "social.h"

#include <algorithm>
#include <utility>

namespace eng {

// Plays a social network from hand-set fields. Logins and graph requests hand out shared records
// that stay open until poll() completes them, or until finishLogin() or release() does when they
// are held. Login state lives in `logged`, which is read when a graph answer is delivered, not
// when it is requested.
SocialCallPtr MemorySocial::initialise(VisibilityListener listener) {
    ++initialisations;
    listener_ = std::move(listener);
    auto call = std::make_shared<SocialCall>();
    call->done = true;
    return call;
}

SocialCallPtr MemorySocial::logIn(const std::vector<std::string>& permissions) {
    if (login_) return login_;
    ++logins;
    loginPermissions.push_back(permissions);
    login_ = std::make_shared<SocialCall>();
    auto call = login_;
    if (!holdLogin) ready_.push_back(call);
    return call;
}

void MemorySocial::finishLogin() {
    if (!login_) return;
    // Emptying login_ lets the next logIn() open a new record; the local reference keeps this one
    // alive while it is filled. An error leaves `logged` as it was.
    auto call = std::exchange(login_, {});
    if (!loginError.empty()) {
        call->error = loginError;
    } else {
        call->loggedIn = loginSucceeds;
        logged = loginSucceeds;
    }
    call->done = true;
}

void MemorySocial::cancelLogin() {
    if (!login_) return;
    auto call = std::exchange(login_, {});
    // Done with no error and loggedIn still false reads as "not logged in".
    call->done = true;
}

void MemorySocial::logOut() {
    ++logouts;
    logged = false;
}

SocialCallPtr MemorySocial::graphGet(const std::string& path) {
    asked.push_back(path);
    auto call = std::make_shared<SocialCall>();
    waiting_.push_back({path, call});
    return call;
}

void MemorySocial::answer(Waiting& w) {
    auto it = graph.find(w.path);
    if (!logged) {
        w.call->error = "not logged in";
    } else if (it == graph.end()) {
        w.call->error = "no answer for " + w.path;
    } else {
        w.call->status = it->second.status;
        w.call->body = it->second.body;
        w.call->error = it->second.error;
        // Integer division groups statuses: 204 / 100 is 2 and passes, 404 / 100 is 4 and fails,
        // with the body kept. An error set by hand takes precedence.
        if (w.call->error.empty() && it->second.status / 100 != 2)
            w.call->error = "HTTP status " + std::to_string(it->second.status);
    }
    w.call->done = true;
}

bool MemorySocial::release(const std::string& path) {
    auto it = std::find_if(waiting_.begin(), waiting_.end(), [&](const Waiting& w) { return w.path == path; });
    if (it == waiting_.end()) return false;
    answer(*it);
    waiting_.erase(it);
    return true;
}

bool MemorySocial::invite(const std::string& appLink, const std::string& picture) {
    if (!canInvite) return false;
    invitations.emplace_back(appLink, picture);
    return true;
}

bool MemorySocial::feedShare(const FeedShare& share) {
    if (!canShare) return false;
    shares.push_back(share);
    return true;
}

void MemorySocial::setShown(bool shown) {
    if (listener_) listener_(shown);
}

void MemorySocial::poll(double) {
    // A record cancelled or finished since it was queued no longer matches login_ and is skipped.
    // Logins end before graph answers, so a request waiting in the same poll sees the new state.
    for (auto& call : std::exchange(ready_, {}))
        if (call == login_) finishLogin();
    if (holdGraph) return;
    auto waiting = std::exchange(waiting_, {});
    for (auto& w : waiting) answer(w);
}

// ready_ is left out because its open login is already counted through login_.
std::size_t MemorySocial::pending() const { return waiting_.size() + (login_ ? 1 : 0); }

}  // namespace eng
