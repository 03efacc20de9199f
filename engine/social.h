// The social network the game logs in to: login state, the player's graph (profile,
// friends, pictures), the feed share and the invitation. Calls that take time answer
// through a shared call record that the service fills in from its poll, which the
// engine runs once per frame right after HTTP transfers advance; a caller keeps the
// record while it waits and simply drops it when it no longer cares.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct SocialCall {
    bool done = false;
    std::string error;      // non-empty: the call failed (done is then true)
    bool loggedIn = false;  // a login: the player is logged in (done without error)
    long status = 0;        // a graph request: the HTTP status when one came
    std::string body;       // a graph request: the raw JSON answer
};
using SocialCallPtr = std::shared_ptr<const SocialCall>;

// What a feed share posts; every text is plain (the service encodes it).
struct FeedShare {
    std::string link, name, caption, description, picture;
};

// A login waiting for the player to confirm a code elsewhere (in a browser).
struct LoginPrompt {
    std::string userCode;
    std::string address;          // where the code is entered
    std::string completeAddress;  // the same page with the code filled in
    bool browserOpened = false;   // the platform took the complete address
};

class SocialNetwork {
public:
    // Told when the network covers the game with its own screens (false) and when the
    // game shows again (true).
    using VisibilityListener = std::function<void(bool shown)>;

    virtual ~SocialNetwork() = default;

    // Starts the service; the call is done once it is ready. The listener stays until
    // replaced (an empty listener removes it).
    virtual SocialCallPtr initialise(VisibilityListener listener) = 0;
    [[nodiscard]] virtual bool loggedIn() = 0;
    // One login at a time: a call while one runs gets that same login's record.
    virtual SocialCallPtr logIn(const std::vector<std::string>& permissions) = 0;
    virtual void logOut() = 0;
    // GET on the graph: `path` starts with "/" ("/me", "/me/friends").
    virtual SocialCallPtr graphGet(const std::string& path) = 0;
    // True when the invitation or the share could be handed to the player.
    virtual bool invite(const std::string& appLink, const std::string& picture) = 0;
    virtual bool feedShare(const FeedShare& share) = 0;
    [[nodiscard]] virtual std::vector<std::string> grantedPermissions() = 0;
    // The login credential, for the makers' own servers that check it; empty when
    // logged out. Never logged or shown.
    [[nodiscard]] virtual std::string accessToken() = 0;

    // The login waiting for a confirmation, if any, and what the player can do about it.
    [[nodiscard]] virtual std::optional<LoginPrompt> loginPrompt() const = 0;
    virtual bool reopenLoginPage() = 0;
    // Ends the login in progress as "not logged in".
    virtual void cancelLogin() = 0;

    // Advances calls; `unscaledNow` is the engine's unscaled time in seconds.
    virtual void poll(double unscaledNow) = 0;
    // Calls not yet done.
    [[nodiscard]] virtual std::size_t pending() const = 0;
};

// A social network for tests and the simulator's in-process runs: the login state and
// every answer are set by hand; answers are delivered at the next poll unless held.
class MemorySocial : public SocialNetwork {
public:
    struct Answer {
        long status = 200;
        std::string body;
        std::string error;  // non-empty: a failure
    };

    bool logged = false;
    std::vector<std::string> granted = {"public_profile", "user_friends", "email"};
    std::string token = "memory-token";
    // How the next login ends: an error text, or logged in or not.
    std::string loginError;
    bool loginSucceeds = true;
    bool holdLogin = false;   // the login stays open until finishLogin()
    bool holdGraph = false;   // graph answers wait for release()
    bool canInvite = true;
    bool canShare = true;
    std::map<std::string, Answer> graph;  // path -> answer; a path without one fails

    // Records.
    int initialisations = 0;
    int logins = 0;
    int logouts = 0;
    std::vector<std::vector<std::string>> loginPermissions;
    std::vector<std::string> asked;  // graph paths, in order
    std::vector<FeedShare> shares;
    std::vector<std::pair<std::string, std::string>> invitations;

    SocialCallPtr initialise(VisibilityListener listener) override;
    bool loggedIn() override { return logged; }
    SocialCallPtr logIn(const std::vector<std::string>& permissions) override;
    void logOut() override;
    SocialCallPtr graphGet(const std::string& path) override;
    bool invite(const std::string& appLink, const std::string& picture) override;
    bool feedShare(const FeedShare& share) override;
    std::vector<std::string> grantedPermissions() override { return logged ? granted : std::vector<std::string>{}; }
    std::string accessToken() override { return logged ? token : std::string(); }
    std::optional<LoginPrompt> loginPrompt() const override { return std::nullopt; }
    bool reopenLoginPage() override { return false; }
    void cancelLogin() override;
    void poll(double unscaledNow) override;
    std::size_t pending() const override;

    // Ends a held login as configured.
    void finishLogin();
    // Delivers the held answer to the first waiting request for `path`.
    bool release(const std::string& path);
    // The network covers (false) or uncovers (true) the game.
    void setShown(bool shown);

private:
    struct Waiting {
        std::string path;
        std::shared_ptr<SocialCall> call;
    };
    void answer(Waiting& w);
    VisibilityListener listener_;
    std::shared_ptr<SocialCall> login_;
    std::vector<std::shared_ptr<SocialCall>> ready_;  // done at the next poll
    std::vector<Waiting> waiting_;
};

}  // namespace eng
