// Building and opening the game's outside links.
#include "settings/links.h"

#include "engine/engine.h"
#include "settings/lang.h"
#include "settings/toast_show.h"

namespace game::links {

namespace {

// Turns a site setting and a path into an address and hands it to the platform. openMakersPage
// reads the setting, pageOn accepts or refuses it, and open passes an accepted address on. A
// refusal by either pageOn or the platform is logged, shown as a translated notice and returned as
// false.
bool hostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == ':' || c == '[' || c == ']';
}

void tellUnavailable(eng::Engine& engine) { ToastShow::MyShowToastMethod(engine, unavailableText(engine)); }

}  // namespace

// Falls back to the key once the language component is gone, so the notice still has a text.
std::string unavailableText(eng::Engine& engine) { return Lang::Get(engine, kUnavailableKey).value_or(kUnavailableKey); }

std::optional<std::string> pageOn(std::string_view site, std::string_view path) {
    std::string_view scheme;
    if (site.starts_with("https://")) scheme = "https://";
    else if (site.starts_with("http://")) scheme = "http://";
    else return std::nullopt;
    std::string_view host = site.substr(scheme.size());
    if (host.ends_with('/')) host.remove_suffix(1);
    // A host (and port) only: no user part, path, query or fragment of its own.
    if (host.empty() || host.front() == '.' || host.front() == '-' || host.front() == ':') return std::nullopt;
    for (char c : host)
        if (!hostCharacter(c)) return std::nullopt;
    return std::string(scheme) + std::string(host) + std::string(path);
}

bool open(eng::Engine& engine, const std::string& url) {
    if (engine.services().platform->openUrl(url)) return true;
    engine.log().write("The link " + url + " could not be opened on this device");
    tellUnavailable(engine);
    return false;
}

bool openMakersPage(eng::Engine& engine, std::string_view path) {
    std::string site = engine.services().settings->get(kMakersSiteSetting);
    auto url = pageOn(site, path);
    if (!url) {
        engine.log().write(std::string("The setting ") + kMakersSiteSetting +
                           " is not an http or https address with a host only; the page " + std::string(path) +
                           " is not opened");
        tellUnavailable(engine);
        return false;
    }
    return open(engine, *url);
}

}  // namespace game::links
