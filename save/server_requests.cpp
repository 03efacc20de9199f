// Building, signing and awaiting server requests.
#include "save/server_requests.h"

#include "engine/engine.h"
#include "engine/social.h"

namespace game {

// Turns a script and its values into a signed URL, starts the transfer and collects its result.
// sendRequest checks the services, has requestUrl build the URL on the base address from
// serverBase, and returns a handle that the caller passes to awaitReply. A null handle stands for
// a request that was not sent, and awaitReply turns it into a failed reply, so callers need no
// check between the two steps. sendProbe skips the building and reads its whole URL from one
// setting.
std::string serverBase(const eng::Settings& settings, proto::Role role) {
    return settings.get(role == proto::Role::Progress ? proto::setting::progressServer : proto::setting::levelServer);
}

std::optional<std::string> requestUrl(const eng::Settings& settings, proto::Script script,
                                      const proto::Values& values, eng::Log* log) {
    const auto& e = proto::endpoint(script);
    // The log is optional: without one the reason is dropped, and the caller gets nullopt either
    // way.
    auto fail = [&](const std::string& why) -> std::optional<std::string> {
        if (log) log->write("request not sent: " + why);
        return std::nullopt;
    };
    std::string base = serverBase(settings, e.role);
    // Tested before the build so that the log names the setting to fill in.
    if (base.empty())
        return fail(std::string(e.script) + ": " +
                    (e.role == proto::Role::Progress ? proto::setting::progressServer : proto::setting::levelServer) +
                    " is not set");
    // An endpoint that names no key setting goes on with an empty key; buildRequest judges what it
    // is given.
    std::string key = e.keySetting.empty() ? std::string() : settings.get(std::string(e.keySetting));
    auto built = proto::buildRequest(e, base, values, key);
    if (!built.ok()) return fail(built.error);
    return built.url;
}

std::shared_ptr<eng::HttpRequest> sendRequest(eng::Engine& engine, proto::Script script,
                                              const proto::Values& values) {
    const auto& services = engine.services();
    if (!services.settings || !services.http) {
        engine.log().write("request not sent: " + std::string(proto::endpoint(script).script) +
                           ": no settings or HTTP service");
        return nullptr;
    }
    auto url = requestUrl(*services.settings, script, values, &engine.log());
    if (!url) return nullptr;
    // The progress server may bind a social id to its account: the login's token goes
    // with every progress request, in a header only (URL and digest stay the same).
    std::string token = services.social && proto::endpoint(script).role == proto::Role::Progress
                            ? services.social->accessToken()
                            : std::string();
    // With no token the request goes out as a plain GET, without an empty Authorization header.
    if (token.empty()) return services.http->get(*url);
    eng::HttpMessage message;
    message.url = *url;
    message.headers = {{"Authorization", "Bearer " + token}};
    return services.http->send(message);
}

std::shared_ptr<eng::HttpRequest> sendProbe(eng::Engine& engine) {
    const auto& services = engine.services();
    std::string url = services.settings ? services.settings->get(proto::setting::connectivityProbe) : std::string();
    if (url.empty() || !services.http) {
        engine.log().write("request not sent: connectivity_probe is not set");
        return nullptr;
    }
    return services.http->get(url);
}

eng::Task awaitReply(std::shared_ptr<eng::HttpRequest> request, ServerReply* reply) {
    if (!request) {
        *reply = ServerReply{false, 0, {}, "request not sent"};
        co_return;
    }
    // The shared_ptr parameter lives in the coroutine's frame and keeps the transfer alive across
    // the wait, so the lambda can hold a plain pointer.
    eng::HttpRequest* transfer = request.get();
    if (!transfer->done()) co_await eng::WaitUntil{[transfer] { return transfer->done(); }};
    reply->ok = transfer->ok();
    reply->status = transfer->status();
    reply->body = transfer->body();
    // Cleared on success, so a reply used twice keeps no old message.
    reply->error = transfer->ok() ? std::string() : transfer->error();
}

}  // namespace game
