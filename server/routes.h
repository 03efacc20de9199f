// The server's route table: each module adds its handlers by method and path pattern
// (a regular expression matched against the whole decoded path); the HTTP side finds
// the handler for a parsed request. Handlers read and fill cpp-httplib's Request and
// Response as plain data, whichever library carries the bytes.
#pragma once

#include <httplib.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace srv {

// Quick handlers run on their connection's event loop; a slow one (a password check
// takes a tenth of a second) runs on a few threads of its own, so that it holds up no
// other connection.
enum class Pace { Quick, Slow };

class Routes {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    // Named as cpp-httplib names them, so a module's route list reads the same.
    Routes& Get(const std::string& pattern, Handler handler, Pace pace = Pace::Quick);
    Routes& Post(const std::string& pattern, Handler handler, Pace pace = Pace::Quick);

    struct Route {
        std::string method;  // "GET" or "POST"
        std::string pattern;
        std::regex regex;
        Handler handler;
        Pace pace = Pace::Quick;
    };
    [[nodiscard]] const std::vector<Route>& all() const { return routes_; }

    // The first route of `method` whose pattern matches all of `path`, its groups left
    // in `matches`; nullptr when none does. A HEAD request takes the GET routes.
    [[nodiscard]] const Route* find(const std::string& method, const std::string& path,
                                    httplib::Match& matches) const;

private:
    std::vector<Route> routes_;
};

}  // namespace srv
