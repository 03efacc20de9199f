// What every route of the server shares: the database, the settings, the log, the clock,
// and the helpers that read a signed request and answer a refusal.
#pragma once

#include "server/database.h"
#include "server/schema.h"
#include "server/server_log.h"
#include "server/settings.h"

#include "protocol/endpoints.h"
#include "protocol/request.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace srv {

class Routes;

// Outside text made safe for one log line: control characters become "?", and
// anything past `max` bytes is cut (marked "...").
[[nodiscard]] std::string printable(std::string_view text, std::size_t max = 200);

struct Context {
    Database& db;
    const ServerSettings& settings;
    ServerLog& log;
    std::function<long long()> now;  // seconds since the epoch
};

// Refusals: body "Error", no change. `status` is 200 for the scripts whose body the
// game reads, 403 for the others. The log names the path and the fault.
void refuse(Context& ctx, const httplib::Request& req, httplib::Response& res, int status, std::string_view fault);

// The raw query of a request (its target after "?").
[[nodiscard]] std::string_view rawQuery(const httplib::Request& req);

// Parses and checks the query against `script`, signed with its key setting. On a
// refusal answers as `refuse` does and returns nullopt.
[[nodiscard]] std::optional<proto::Values> accept(Context& ctx, const httplib::Request& req, httplib::Response& res,
                                                  proto::Script script, int refusalStatus);

// A server module: its schema migrations and the routes it adds to the server.
struct Module {
    std::string_view name;
    std::span<const Migration> (*migrations)();
    // Its tables, in an order that keeps references valid (for copying a database).
    std::span<const std::string_view> (*tables)();
    void (*addRoutes)(Routes& server, Context& ctx);
};

// Every module, in the order their schemas are made and their routes added.
[[nodiscard]] std::span<const Module> modules();

}  // namespace srv
