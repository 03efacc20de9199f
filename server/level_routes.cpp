// The level server's scripts: the two device registration steps and the level count.
#include "server/level_routes.h"

#include "server/accounts.h"
#include "server/routes.h"

#include "protocol/answers.h"

#include <httplib.h>

namespace srv {
namespace {

// Answers the level server's two scripts. Device registration checks the query against the key of
// each registration step in turn, and the key that fits decides which step is recorded for the
// device; the level count goes through accept and is answered as JSON. Refusals are given
// kForbidden. Both handlers keep a pointer to the Context passed to addLevelRoutes, so it must
// outlive the routes.
constexpr int kForbidden = 403;

// Step 1 or 2, told apart by the key that signed the request.
void registration(Context& ctx, const httplib::Request& req, httplib::Response& res) {
    std::string error;
    auto query = proto::parseQuery(rawQuery(req), &error);
    if (!query) return refuse(ctx, req, res, kForbidden, error);
    int step = 0;
    std::string fault;
    proto::Values values;
    // Only a bad digest lets the loop go on to the second key: a request signed for step 2 fails
    // the first check, passes the second and leaves step at 2.
    for (auto [script, number] : {std::pair{proto::Script::RegisterFirst, 1}, {proto::Script::RegisterSecond, 2}}) {
        const auto& e = proto::endpoint(script);
        auto checked = proto::checkRequest(e, *query, ctx.settings.get(e.keySetting));
        if (checked.ok()) {
            step = number;
            values = std::move(checked.values);
            break;
        }
        fault = checked.fault;
        if (!checked.badDigest) break;  // the same fault under either key
    }
    if (!step) return refuse(ctx, req, res, kForbidden, fault);
    registerDevice(ctx.db, values["deviceid"], step, ctx.now());
    res.set_content("OK", "text/plain");
}

void levelCountRoute(Context& ctx, const httplib::Request& req, httplib::Response& res) {
    auto v = accept(ctx, req, res, proto::Script::Levelsnbredeviceid, kForbidden);
    if (!v) return;
    res.set_content(proto::writeLevelCountAnswer(levelCount(ctx.db, (*v)["deviceid"])), "application/json");
}

}  // namespace

void addLevelRoutes(Routes& server, Context& ctx) {
    Context* c = &ctx;
    server.Get("/Set_Get_DeviceId\\.php",
               [c](const httplib::Request& req, httplib::Response& res) { registration(*c, req, res); });
    server.Get("/Levelsnbredeviceid\\.php",
               [c](const httplib::Request& req, httplib::Response& res) { levelCountRoute(*c, req, res); });
}

}  // namespace srv
