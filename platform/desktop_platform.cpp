// Desktop platform services.
#include "platform/desktop_platform.h"

#include "platform/device_id.h"
#include "platform/system_language.h"
#include "platform/today.h"
#include "platform/url_opener.h"

#include <utility>

namespace plat {

// Serves the game's desktop requests and holds the link openings and notices still pending.
// openUrl() only starts an opener; pollOpenings() collects the outcome later, and it runs inside
// takeNotices(), so that call must keep coming.
DesktopPlatform::DesktopPlatform(std::filesystem::path dataDir, eng::Log* log, std::filesystem::path machineIdFile)
    : dataDir_(std::move(dataDir)), log_(log), machineIdFile_(std::move(machineIdFile)) {}

std::string DesktopPlatform::deviceId() {
    if (!deviceId_) deviceId_ = loadDeviceId(machineIdFile_, dataDir_, log_);
    return *deviceId_;
}

std::string DesktopPlatform::systemLanguage() const { return languageName(messagesLocale()); }

std::string DesktopPlatform::clipboard() const { return system_.read ? system_.read() : clip_; }

void DesktopPlatform::setClipboard(const std::string& text) {
    if (system_.write)
        system_.write(text);
    else
        clip_ = text;
}

bool DesktopPlatform::openUrl(const std::string& url) {
    if (auto pid = startOpener(url)) {
        // True means only that the opener started; the pid is kept to learn how it ended.
        openings_.push_back({*pid, url});
        return true;
    }
    if (log_) log_->write("could not open the link \"" + url + "\"");
    return false;
}

void DesktopPlatform::pollOpenings() {
    std::erase_if(openings_, [this](const Opening& o) {
        std::optional<bool> done = openerSucceeded(o.pid);
        // No result yet: the entry stays for the next poll.
        if (!done) return false;
        if (!*done) {
            if (log_) log_->write("no program could open the link \"" + o.url + "\"");
            if (openFailedNotice_) showNotice(openFailedNotice_());
        }
        return true;
    });
}

std::vector<std::string> DesktopPlatform::takeNotices() {
    // Polling comes before the exchange, so a failure found now is returned by this same call.
    pollOpenings();
    return std::exchange(notices_, {});
}

int DesktopPlatform::todayUtc() const {
    const Today today = plat::todayUtc();
    // An error doesn't end the call: the day that came with it is still returned.
    if (!today.error.empty() && !todayErrorLogged_ && log_) {
        todayErrorLogged_ = true;
        log_->write(today.error);
    }
    return today.day;
}

}  // namespace plat
