// The shared route helpers.
#include "server/context.h"

#include <httplib.h>

namespace srv {

// Checks a request's query against a script and answers the refusals. accept parses the raw query,
// then checks it with the key its endpoint's setting names. Either failure goes through refuse,
// which logs the fault and sets status and body, so a route that gets nullopt has only to return.
// printable keeps request text from breaking the log line.
std::string printable(std::string_view text, std::size_t max) {
    std::string out;
    for (char c : text.substr(0, max)) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test below
        // 0x20, turning UTF-8 letters into "?".
        auto u = static_cast<unsigned char>(c);
        out += (u < 0x20 || u == 0x7f) ? '?' : c;
    }
    if (text.size() > max) out += "...";
    return out;
}

void refuse(Context& ctx, const httplib::Request& req, httplib::Response& res, int status, std::string_view fault) {
    // The fault may name a parameter the request made up: it is outside text too.
    ctx.log.write("refused " + printable(req.path) + ": " + printable(fault));
    res.status = status;
    res.set_content("Error", "text/plain");
}

// The result is a view into req.target, so it must not outlive the request.
std::string_view rawQuery(const httplib::Request& req) {
    std::string_view target = req.target;
    auto q = target.find('?');
    return q == std::string_view::npos ? std::string_view() : target.substr(q + 1);
}

std::optional<proto::Values> accept(Context& ctx, const httplib::Request& req, httplib::Response& res,
                                    proto::Script script, int refusalStatus) {
    std::string error;
    auto query = proto::parseQuery(rawQuery(req), &error);
    if (!query) {
        refuse(ctx, req, res, refusalStatus, error);
        return std::nullopt;
    }
    const auto& e = proto::endpoint(script);
    std::string key = e.keySetting.empty() ? std::string() : ctx.settings.get(e.keySetting);
    auto checked = proto::checkRequest(e, *query, key);
    if (!checked.ok()) {
        refuse(ctx, req, res, refusalStatus, checked.fault);
        return std::nullopt;
    }
    return std::move(checked.values);
}

}  // namespace srv
