// What the player did with the daily levels, as kept in the plain store: per day whether
// it was played and solved, in how many moves and with which colours, the best streak,
// and the wins still to post to the server. Values only; the scene reads and writes them.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// Days kept: the last 400, today included.
inline constexpr int KeptDays = 400;

struct DayResult {
    bool solved = false;
    int moves = 0;        // of the first win; 0 while unsolved
    std::string colours;  // the colour picked at each move of that win, as palette numbers "1".."5"

    friend bool operator==(const DayResult&, const DayResult&) = default;
};

class History {
public:
    // The stored text: {"best":N,"run":{"end":"YYYY-MM-DD","length":N},
    // "days":{"YYYY-MM-DD":{"solved":true,"moves":N,"colours":"..."}}}.
    // An empty text is an empty history; a text that cannot be read is one too, with
    // `error` set (the caller keeps the text aside rather than write over it).
    [[nodiscard]] static History read(std::string_view text, std::string* error = nullptr);
    [[nodiscard]] std::string write() const;

    [[nodiscard]] const DayResult* find(int day) const;
    // A level of `day` was begun on `today`: it shows as played. False (nothing changed)
    // when it was already recorded or is not today's.
    bool recordPlay(int day, int today);
    // A win of `day` on `today`: only the first win of today's level counts, a replay or
    // a late win changes nothing. True when it was recorded.
    bool recordWin(int day, int today, int moves, std::string_view colours);

    // Solved days in a row ending today, or yesterday while today is not solved yet;
    // counted as wins come (a win only ever lands on its own day), so a run may be
    // longer than the days kept.
    [[nodiscard]] int currentStreak(int today) const;
    // The longest run ever seen, even of days no longer kept.
    [[nodiscard]] int bestStreak() const { return best_; }
    [[nodiscard]] std::size_t size() const { return days_.size(); }

private:
    void trim(int today);

    std::map<int, DayResult> days_;
    int best_ = 0;
    int runEnd_ = -1;    // the last solved day of the latest run
    int runLength_ = 0;
};

// A win waiting to be posted to the server.
struct Post {
    int day = 0;
    int moves = 0;
    long long seconds = 0;  // from the level's start to the win

    friend bool operator==(const Post&, const Post&) = default;
};

class PostQueue {
public:
    // {"posts":[{"day":"YYYY-MM-DD","moves":N,"seconds":S},...]}; unreadable: empty, `error` set.
    [[nodiscard]] static PostQueue read(std::string_view text, std::string* error = nullptr);
    [[nodiscard]] std::string write() const;

    // One post per day: a second for the same day is not added. True when added.
    bool add(const Post& post);
    // Forgets the posts of days the server no longer takes (older than the days kept).
    void trim(int today);
    // True when the day's post was there.
    bool remove(int day);
    [[nodiscard]] const std::vector<Post>& posts() const { return posts_; }

private:
    std::vector<Post> posts_;
};

// The text "Copy result" puts on the clipboard: the game's name, the date, moves/optimum,
// then one row per move of squares in the colour picked. Nothing of the board.
[[nodiscard]] std::string resultText(int day, int moves, int optimum, std::string_view colours);

}  // namespace game
