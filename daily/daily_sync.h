// The daily results and the server: the wins queued in the store are posted to the
// graph's "/me/daily" with the login's bearer token, one at a time, each removed from
// the queue once the server has answered for it (kept or already there), kept when the
// server cannot be reached; and the friends' results for a day are read from it.
#pragma once

#include "daily/daily_history.h"
#include "engine/component.h"
#include "engine/services.h"
#include "engine/social.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class Engine;
}

namespace game {

// One line of the friends' results: self or a friend who plays.
struct FriendResult {
    std::string id, name;
    int moves = 0;
    long long seconds = 0;
};

// Reads {"data":[{"id":"1","name":"Ann","moves":5,"seconds":40},...]}; nullopt, with
// `error` set, for any other shape. Entries past the 200th are dropped.
[[nodiscard]] // Whether the graph's answer to a daily post refuses the result itself (400 with
// "invalid_day", "invalid_moves" or "invalid_request"), so that posting it again would
// be refused again.
[[nodiscard]] bool refusesResult(int status, const std::string& body);

std::optional<std::vector<FriendResult>> readFriendResults(const std::string& body, std::string* error);

class DailySync : public eng::ComponentOf<DailySync> {
public:
    static constexpr const char* kTypeName = "DailySync";

    // Set by code.
    int Posted = 0;        // posts the server answered for since this component started
    int PostsFailed = 0;   // posts that could not reach the server
    bool FriendsAsked = false;
    std::string FriendsError;  // why the last friends' answer could not be used
    std::vector<FriendResult> Friends;
    bool FriendsReady = false;

    void start() override;
    void update() override;
    void inspect(eng::Inspector& in) override;

    // Posts what the queue holds, when logged in and no post is under way.
    void PostQueued();
    // Asks the friends' results of `day`, when logged in.
    void AskFriends(int day);
    [[nodiscard]] bool busy() const { return post_ != nullptr || friends_ != nullptr; }

private:
    void finishPost();
    void finishFriends();
    // The graph's address without its final "/", or nullopt when it is not set.
    [[nodiscard]] std::optional<std::string> graphBase();

    std::shared_ptr<eng::HttpRequest> post_;
    Post posting_;
    eng::SocialCallPtr friends_;
};

// A sync object for the start of the game: it survives the start-up's scene change,
// posts the queued wins and removes itself once done.
void addDailySync(eng::Engine& engine);

}  // namespace game
