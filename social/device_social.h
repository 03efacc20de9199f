// The social network on a desktop, without a phone SDK: a device authorization shaped
// like RFC 8628 against the graph at the setting "social_graph" (client id
// "social_app_id"). The player confirms a short code in the browser while the game
// polls the token endpoint; the token lives in the encrypted store under "FBToken" and
// travels only as "Authorization: Bearer" to the graph. A logout ends it on the server
// too (POST /logout). Dialogs (feed share,
// invitation) open in the browser.
#pragma once

#include "engine/services.h"
#include "engine/social.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class Engine;
}

namespace social {

// Every delay of the device login, in unscaled seconds.
inline constexpr double kDefaultInterval = 5;  // when the code answer gives none
inline constexpr double kSlowDownStep = 5;     // added by each "slow_down"

class DeviceSocial : public eng::SocialNetwork {
public:
    // Reads the engine's services (stores, HTTP, platform, settings, log) at each use.
    explicit DeviceSocial(eng::Engine& engine);
    ~DeviceSocial() override;
    DeviceSocial(const DeviceSocial&) = delete;
    DeviceSocial& operator=(const DeviceSocial&) = delete;

    eng::SocialCallPtr initialise(VisibilityListener listener) override;
    bool loggedIn() override;
    eng::SocialCallPtr logIn(const std::vector<std::string>& permissions) override;
    void logOut() override;
    eng::SocialCallPtr graphGet(const std::string& path) override;
    bool invite(const std::string& appLink, const std::string& picture) override;
    bool feedShare(const eng::FeedShare& share) override;
    std::vector<std::string> grantedPermissions() override;
    std::string accessToken() override;
    std::optional<eng::LoginPrompt> loginPrompt() const override;
    bool reopenLoginPage() override;
    void cancelLogin() override;
    void poll(double unscaledNow) override;
    std::size_t pending() const override;

    // The delay before the next token request of the login in progress (tests).
    [[nodiscard]] std::optional<double> pollInterval() const;

private:
    struct Login;
    struct GraphCall;
    struct Stored {
        std::string token, scope;
    };

    const Stored& stored();
    void store(const Stored& s);
    void forget(const std::string& why);
    [[nodiscard]] std::optional<std::string> graphBase() const;
    void finishLogin(const std::string& error, bool loggedIn);
    void askCode(double now);
    void readCode(double now);
    void askToken();
    void readToken(double now);
    bool open(const std::string& url);

    eng::Engine& engine_;
    std::optional<Stored> stored_;  // read from the store when first asked
    std::unique_ptr<Login> login_;
    std::vector<GraphCall> graph_;
    std::vector<std::shared_ptr<eng::HttpRequest>> logouts_;  // POST /logout calls in flight
    double now_ = 0;
};

}  // namespace social
