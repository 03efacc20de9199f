// Reading and writing the daily history and the post queue, the streaks, the result text.
#include "daily/daily_history.h"

#include "json/safe_json.h"
#include "rules/calendar.h"

#include <algorithm>

namespace game {
namespace {

// Squares in the palette's colour numbers: blue, red, yellow, green, white.
constexpr const char* kSquares[] = {"\xF0\x9F\x9F\xA6", "\xF0\x9F\x9F\xA5", "\xF0\x9F\x9F\xA8", "\xF0\x9F\x9F\xA9",
                                    "\xE2\xAC\x9C"};
// One move becomes one row of this many equal squares.
constexpr int kSquaresPerRow = 6;

// Empty text passes, which a day opened but not solved needs. The range also keeps `c - '1'`
// within the five squares.
bool validColours(std::string_view colours) {
    return colours.size() <= 6 && std::all_of(colours.begin(), colours.end(), [](char c) { return c >= '1' && c <= '5'; });
}

// Anything but a text that parses as a date gives nothing, including the null that stands in for
// an absent field.
std::optional<int> dayOf(const nlohmann::json& v) {
    if (!v.is_string()) return std::nullopt;
    const rules::Result<int, std::string> day = rules::parseDate(v.get<std::string>());
    if (!day) return std::nullopt;
    return day.value();
}

// Both bounds are inclusive. A number written with a fraction, such as 3.0, is refused, as is a
// number given as text.
std::optional<long long> whole(const nlohmann::json& v, long long least, long long most) {
    if (!v.is_number_integer()) return std::nullopt;
    const long long n = v.get<long long>();
    if (n < least || n > most) return std::nullopt;
    return n;
}

}  // namespace

// Empty text is a new player's history and no error. Otherwise reading is all or nothing: one bad
// field gives an empty history and a reason, never a partly filled one.
History History::read(std::string_view text, std::string* error) {
    History h;
    if (text.empty()) return h;
    const auto fail = [&](const std::string& why) {
        if (error) *error = "the daily history cannot be read: " + why;
        return History{};
    };
    const safejson::Read r = safejson::read(text);
    if (!r) return fail(r.error);
    const nlohmann::json& v = r.value;
    if (!v.is_object() || !v.contains("days") || !v["days"].is_object()) return fail("no days");
    if (v.contains("best")) {
        const std::optional<long long> best = whole(v["best"], 0, rules::LastDay);
        if (!best) return fail("a bad best streak");
        h.best_ = static_cast<int>(*best);
    }
    // A missing run is allowed and leaves the run at its defaults, but one that is present needs
    // both a valid end and a length of at least 1.
    if (v.contains("run")) {
        const nlohmann::json& run = v["run"];
        const std::optional<int> end = run.is_object() ? dayOf(run.value("end", nlohmann::json())) : std::nullopt;
        const std::optional<long long> length =
            run.is_object() ? whole(run.value("length", nlohmann::json()), 1, rules::LastDay) : std::nullopt;
        if (!end || !length) return fail("a bad run");
        h.runEnd_ = *end;
        h.runLength_ = static_cast<int>(*length);
    }
    for (const auto& [date, entry] : v["days"].items()) {
        const std::optional<int> day = dayOf(date);
        if (!day || !entry.is_object()) return fail("a bad day " + date.substr(0, 20));
        DayResult d;
        d.solved = entry.value("solved", false) == true;
        // Absent moves count as 0 and absent colours as empty text, so an entry for a day merely
        // opened still reads. A wrong type or a value above 6 rejects the whole history.
        const std::optional<long long> moves = whole(entry.value("moves", nlohmann::json(0)), 0, 6);
        const nlohmann::json colours = entry.value("colours", nlohmann::json(""));
        if (!moves || !colours.is_string() || !validColours(colours.get<std::string>()))
            return fail("a bad entry for " + date);
        d.moves = static_cast<int>(*moves);
        d.colours = colours.get<std::string>();
        h.days_[*day] = d;
    }
    return h;
}

std::string History::write() const {
    nlohmann::json days = nlohmann::json::object();
    for (const auto& [day, d] : days_)
        days[rules::dateText(day)] = {{"solved", d.solved}, {"moves", d.moves}, {"colours", d.colours}};
    nlohmann::json out{{"best", best_}, {"days", days}};
    // A run of length 0 has to be left out, because read() refuses a length below 1 and would then
    // drop the whole history.
    if (runLength_ > 0) out["run"] = {{"end", rules::dateText(runEnd_)}, {"length", runLength_}};
    return out.dump();
}

// The pointer leads into the stored days, so it must not be kept across a call that may trim them.
const DayResult* History::find(int day) const {
    const auto it = days_.find(day);
    return it == days_.end() ? nullptr : &it->second;
}

// Notes that today's level was opened. A day already present is left alone, so reopening a solved
// level cannot wipe its result. Returns true only when the history changed.
bool History::recordPlay(int day, int today) {
    if (day != today || days_.count(day)) return false;
    days_[day] = DayResult{};
    trim(today);
    return true;
}

// Only the first win of today counts; a later one returns false and changes neither the result nor
// the streak. The day need not have been opened through recordPlay, since the lookup creates its
// entry.
bool History::recordWin(int day, int today, int moves, std::string_view colours) {
    if (day != today || moves < 1 || moves > 6 || !validColours(colours)) return false;
    DayResult& d = days_[day];
    if (d.solved) return false;
    d = DayResult{true, moves, std::string(colours)};
    // With a run of 3 ending on day 99, a win on day 100 makes it 4, while a win on day 102 starts
    // again at 1. This must be worked out before runEnd_ is moved to the new day.
    runLength_ = runEnd_ == day - 1 ? runLength_ + 1 : 1;
    runEnd_ = day;
    best_ = std::max(best_, runLength_);
    trim(today);
    return true;
}

// A run that ended yesterday still counts, because today's level can still extend it; after a
// whole missed day the streak is 0.
int History::currentStreak(int today) const {
    return runEnd_ == today || runEnd_ == today - 1 ? runLength_ : 0;
}

// Keeps KeptDays days with today included: if that were 10, day 100 would keep 91 to 100. The run
// and the best streak are stored apart from the days, so trimming does not shorten them.
void History::trim(int today) { days_.erase(days_.begin(), days_.lower_bound(today - KeptDays + 1)); }

// All or nothing, like the history, but stricter on fields: a post lacking its day, moves or
// seconds fails the read, and moves start at 1 because a post stands for a solved level.
PostQueue PostQueue::read(std::string_view text, std::string* error) {
    PostQueue q;
    if (text.empty()) return q;
    const auto fail = [&](const std::string& why) {
        if (error) *error = "the daily posts cannot be read: " + why;
        return PostQueue{};
    };
    const safejson::Read r = safejson::read(text);
    if (!r) return fail(r.error);
    if (!r.value.is_object() || !r.value.contains("posts") || !r.value["posts"].is_array()) return fail("no posts");
    for (const nlohmann::json& p : r.value["posts"]) {
        if (!p.is_object()) return fail("a post that is not an object");
        const std::optional<int> day = dayOf(p.value("day", nlohmann::json()));
        const std::optional<long long> moves = whole(p.value("moves", nlohmann::json()), 1, 6);
        const std::optional<long long> seconds = whole(p.value("seconds", nlohmann::json()), 0, 1LL << 40);
        if (!day || !moves || !seconds) return fail("a bad post");
        // Going through add() keeps one post per day even when the text repeats a day; the first
        // one stays.
        q.add(Post{*day, static_cast<int>(*moves), *seconds});
    }
    return q;
}

std::string PostQueue::write() const {
    nlohmann::json posts = nlohmann::json::array();
    for (const Post& p : posts_) posts.push_back({{"day", rules::dateText(p.day)}, {"moves", p.moves}, {"seconds", p.seconds}});
    return nlohmann::json{{"posts", posts}}.dump();
}

// A day already queued is refused rather than replaced, so the earlier result stands.
bool PostQueue::add(const Post& post) {
    if (std::any_of(posts_.begin(), posts_.end(), [&](const Post& p) { return p.day == post.day; })) return false;
    posts_.push_back(post);
    return true;
}

// Uses the same window as History::trim, but tests each post because the queue is in order of
// arrival, not of day.
void PostQueue::trim(int today) {
    std::erase_if(posts_, [&](const Post& p) { return p.day <= today - KeptDays; });
}

bool PostQueue::remove(int day) {
    const auto it = std::find_if(posts_.begin(), posts_.end(), [&](const Post& p) { return p.day == day; });
    if (it == posts_.end()) return false;
    posts_.erase(it);
    return true;
}

// The first line holds the date and the score, then comes one row per move. Two moves with colours
// "25" against an optimum of 2 give "2/2", a red row and a white row.
std::string resultText(int day, int moves, int optimum, std::string_view colours) {
    std::string text = "Prisma Loop " + rules::dateText(day) + " " + std::to_string(moves) + "/" + std::to_string(optimum);
    for (char c : colours) {
        // Other characters are skipped without leaving an empty row, and the table below is not
        // indexed out of range.
        if (c < '1' || c > '5') continue;
        text += "\n";
        for (int i = 0; i < kSquaresPerRow; ++i) text += kSquares[c - '1'];
    }
    return text;
}

}  // namespace game
