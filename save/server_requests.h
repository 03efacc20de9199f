// Requests to the progress and level servers: built and signed from the build settings,
// sent through the engine's HTTP, awaited inside the caller's timed sequence.
#pragma once

#include "protocol/endpoints.h"
#include "protocol/request.h"

#include "engine/log.h"
#include "engine/services.h"
#include "engine/task.h"

#include <memory>
#include <optional>
#include <string>

namespace eng {
class Engine;
}

namespace game {

// How a request ended. A request that was never sent (a value of the wrong form, an
// unset address or key) is a failure whose error says why.
struct ServerReply {
    bool ok = false;
    long status = 0;
    std::string body;
    std::string error;
};

// The base address of a role: "progress_server" or "level_server".
[[nodiscard]] std::string serverBase(const eng::Settings& settings, proto::Role role);

// The signed URL of `script` with `values` (every parameter but the fixed ones and the
// digest), or nullopt when a value has the wrong form or an address or key is unset;
// the log then names the script and the parameter (never a value or a key).
[[nodiscard]] std::optional<std::string> requestUrl(const eng::Settings& settings, proto::Script script,
                                                    const proto::Values& values, eng::Log* log);

// Builds and starts the request; nullptr when nothing was sent (logged as above).
[[nodiscard]] std::shared_ptr<eng::HttpRequest> sendRequest(eng::Engine& engine, proto::Script script,
                                                            const proto::Values& values);

// Starts a GET of the connectivity probe page; nullptr when the setting is unset.
[[nodiscard]] std::shared_ptr<eng::HttpRequest> sendProbe(eng::Engine& engine);

// Awaited with `co_await awaitReply(request, &reply)` inside a timed sequence: waits
// for the transfer without blocking the frame and fills `reply`. `reply` must live in
// the caller's sequence. A null request completes at once as a failure. Fill a
// proto::Values local first: g++ 12 rejects a braced list inside a co_await expression.
eng::Task awaitReply(std::shared_ptr<eng::HttpRequest> request, ServerReply* reply);

}  // namespace game
