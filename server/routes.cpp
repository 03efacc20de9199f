// The route table.
#include "server/routes.h"

namespace srv {

Routes& Routes::Get(const std::string& pattern, Handler handler, Pace pace) {
    // The expression is compiled once, here, so a malformed pattern throws std::regex_error while
    // routes are being added, not during a request.
    routes_.push_back({"GET", pattern, std::regex(pattern), std::move(handler), pace});
    return *this;
}

Routes& Routes::Post(const std::string& pattern, Handler handler, Pace pace) {
    routes_.push_back({"POST", pattern, std::regex(pattern), std::move(handler), pace});
    return *this;
}

const Routes::Route* Routes::find(const std::string& method, const std::string& path, httplib::Match& matches) const {
    const std::string& wanted = method == "HEAD" ? std::string("GET") : method;
    for (const auto& r : routes_)
        if (r.method == wanted && std::regex_match(path, matches, r.regex)) return &r;
    // A found route is a pointer into routes_: adding another route may move the vector's elements
    // and leave it dangling.
    return nullptr;
}

}  // namespace srv
