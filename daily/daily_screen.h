// The "Daily" scene's own logic: which day is played (today, or an earlier day replayed),
// the history kept in the plain store (today's state, the current and best streaks), the
// result panels with the moves used against the optimum, "Copy result", the day buttons
// and the friends' results.
#pragma once

#include "daily/daily_history.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/shared_value.h"
#include "settings/lang.h"

#include <functional>
#include <string>

namespace eng {
class Engine;
}

namespace game {

class DailyScreen : public eng::ComponentOf<DailyScreen>, public Translated {
public:
    static constexpr const char* kTypeName = "DailyScreen";

    // "DailyScreen.Day": the day the scene plays; -1 for today.
    static eng::SharedValue<int> Day;
    // The day played: `Day` when it is a kept day before today, else today.
    [[nodiscard]] static int dayPlayed(eng::Engine& engine);

    // Set in the scene.
    eng::GameObject *Title = nullptr, *State = nullptr, *Streak = nullptr, *Friends = nullptr, *Week = nullptr;
    eng::GameObject *WinPanel = nullptr, *WinMoves = nullptr, *LosePanel = nullptr, *LoseMoves = nullptr;
    eng::GameObject *PreviousDay = nullptr, *NextDay = nullptr;

    // Set by code.
    int Today = 0;
    int CurrentStreak = 0, BestStreak = 0;
    std::string LastResult;  // the last text "Copy result" gave

    void start() override;
    void update() override;
    void retranslate() override;
    void inspect(eng::Inspector& in) override;

    // From the grid.
    void levelBegun(int day);
    void levelWon(int day, int moves, int optimum, const std::string& colours, long long seconds);
    void levelLost(int moves, int optimum);
    void levelUnavailable();

    // Bound to the scene's buttons.
    void Retry();
    void Back();
    void CopyResult();
    void Previous();
    void Next();

private:
    History history();
    // Stores the history (and the queue), keeping an unreadable stored history aside.
    // `brokenPosts`: a stored queue that could not be read, kept aside with the write.
    bool store(const History& h, const PostQueue* queue, const std::string* brokenPosts = nullptr);
    void refresh();
    void showFriends();
    void changeDay(int day);

    std::string brokenHistory_;  // the stored text, when it could not be read
    bool friendsShown_ = false;
    // Sets the text a level's end gave its panel (over what `refresh` puts there); empty
    // until a level ends.
    std::function<void()> panelText_;
};

}  // namespace game
