// Links in the browser: a new tab (or the mail handler), never in place of the game.
// The browser answers at once, so the "opener" is done as soon as it starts.
#include "platform/url_opener.h"

#include <emscripten/emscripten.h>

namespace plat {

namespace {

constexpr int kOpened = 1, kRefused = 2;  // what openerSucceeded reads back

}  // namespace

// The page's own popup rule applies: a link opened long after the player's press may
// be refused, and the caller then tells the player.
std::optional<int> startOpener(const std::string& url) {
    if (!isOpenableUrl(url)) return std::nullopt;
    int opened = EM_ASM_INT(
        {
            var url = UTF8ToString($0);
            if (/^mailto:/i.test(url)) {
                window.location.href = url;
                return 1;
            }
            // Without "noopener" the browser tells whether it opened the tab; the new
            // page is then cut off from this one by hand.
            var w = window.open(url, '_blank');
            if (!w) return 0;
            try {
                w.opener = null;
            } catch (e) {
            }
            return 1;
        },
        url.c_str());
    return opened ? kOpened : kRefused;
}

std::optional<bool> openerSucceeded(int pid) { return pid == kOpened; }

}  // namespace plat
