// The Linux desktop around the game: device id, language, clipboard, links, quitting, notices.
#pragma once

#include "engine/log.h"
#include "engine/services.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace plat {

class DesktopPlatform : public eng::Platform {
public:
    // How a frontend with a real clipboard plugs it in.
    struct SystemClipboard {
        std::function<std::string()> read;
        std::function<void(const std::string&)> write;
    };

    DesktopPlatform(std::filesystem::path dataDir, eng::Log* log,
                    std::filesystem::path machineIdFile = "/etc/machine-id");

    // Computed at the first call, then the same for the whole run (and across runs).
    std::string deviceId() override;
    std::string platformName() const override { return "Linux"; }
    std::string systemLanguage() const override;

    // Until a system clipboard is connected, the text is kept in memory.
    std::string clipboard() const override;
    void setClipboard(const std::string& text) override;
    void connectClipboard(SystemClipboard clipboard) { system_ = std::move(clipboard); }
    // A system share sheet, where the frontend has one (the browser's); none by default.
    void connectShare(std::function<bool(const std::string&)> share) { share_ = std::move(share); }
    bool shareText(const std::string& text) override { return share_ && share_(text); }

    bool openUrl(const std::string& url) override;
    void quit() override { quitAsked_ = true; }
    bool quitRequested() const override { return quitAsked_; }
    // The quit was handled without ending the game (the page was left).
    void cancelQuit() { quitAsked_ = false; }

    void showNotice(const std::string& text) override { notices_.push_back(text); }
    // PRISMALOOP_TODAY when set, else the system clock; asked at each call, so a day
    // that ends during play is seen. An unreadable variable is logged once.
    int todayUtc() const override;
    // The notices shown since the last call, oldest first; the frontend draws them once
    // a frame. Links handed to xdg-open that found no handler add the notice of
    // setOpenFailedNotice here.
    [[nodiscard]] std::vector<std::string> takeNotices();
    // The text told when a link's opener ends in failure (the game's own wording).
    void setOpenFailedNotice(std::function<std::string()> text) { openFailedNotice_ = std::move(text); }

private:
    std::filesystem::path dataDir_;
    eng::Log* log_;
    std::filesystem::path machineIdFile_;
    std::optional<std::string> deviceId_;
    std::string clip_;
    SystemClipboard system_;
    std::function<bool(const std::string&)> share_;
    bool quitAsked_ = false;
    mutable bool todayErrorLogged_ = false;
    std::vector<std::string> notices_;
    struct Opening {
        int pid;
        std::string url;
    };
    std::vector<Opening> openings_;  // openers still running
    std::function<std::string()> openFailedNotice_;
    void pollOpenings();
};

}  // namespace plat
