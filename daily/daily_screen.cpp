// The daily scene's history, panels, buttons and friends' results.
#include "daily/daily_screen.h"

#include "daily/daily_sync.h"
#include "engine/engine.h"
#include "engine/inspector.h"
#include "engine/primitives.h"
#include "engine/social.h"
#include "rules/calendar.h"
#include "rules/daily_level.h"
#include "save/keys.h"
#include "settings/lang.h"

namespace game {

namespace {

// Shows the stored daily history and turns the end of a level into stored results. On start the
// screen fixes today's day number, fills its labels through refresh and asks DailySync for the
// friends' results, which update shows once they have come or failed. The grid reports a level's
// begin and end; a first win is stored together with its queued post, and DailySync is then told
// to send it. The static Day outlives the scene, so changing day means setting it and loading
// "Daily" again.
std::string text(eng::Engine& e, const std::string& key) { return Lang::Get(e, key).value_or(key); }

// Fills each "%d" or "%s" of `format` in order with the next of `values`.
std::string fill(std::string format, std::initializer_list<std::string> values) {
    // With "%d/%d" and the values 3 and 5, the first pass gives "3/%d" and moves `at` to 1, the
    // second gives "3/5". Searching on from behind the inserted text keeps a "%d" inside a
    // friend's name from being filled.
    std::size_t at = 0;
    for (const std::string& v : values) {
        const std::size_t d = format.find("%d", at), s = format.find("%s", at);
        // npos is the largest value, so min takes the nearer placeholder and gives npos only when
        // neither is left; spare values are then dropped.
        at = std::min(d, s);
        if (at == std::string::npos) break;
        format.replace(at, 2, v);
        at += v.size();
    }
    return format;
}

void setText(eng::GameObject* o, const std::string& t) {
    if (auto* label = o ? o->get<eng::Text>() : nullptr) label->text = t;
}

}  // namespace

eng::SharedValue<int> DailyScreen::Day{"DailyScreen.Day", -1};

int DailyScreen::dayPlayed(eng::Engine& engine) {
    const int today = engine.services().platform->todayUtc();
    const int day = Day;
    // With today at 1000 the kept days are 601 to 1000, so a Day of 600, a negative one or one of
    // 1000 and later all play today.
    return day < 0 || day >= today || day <= today - KeptDays ? today : day;
}

void DailyScreen::start() {
    // Set once per scene load: recordPlay and recordWin compare the level's day with this value,
    // so passing midnight during a level does not make its win late.
    Today = engine().services().platform->todayUtc();
    refresh();
    if (auto* sync = gameObject().get<DailySync>()) sync->AskFriends(dayPlayed(engine()));
}

void DailyScreen::update() {
    auto* sync = gameObject().get<DailySync>();
    if (sync && (sync->FriendsReady || !sync->FriendsError.empty()) && !friendsShown_) showFriends();
}

History DailyScreen::history() {
    const std::string stored = engine().services().plain->getString(keys::DailyResults);
    std::string error;
    History h = History::read(stored, &error);
    if (!error.empty()) {
        engine().log().write(error);
        // The raw text waits here until the next store writes it under its own key, in the same
        // call that replaces the unreadable one.
        brokenHistory_ = stored;
    }
    return h;
}

bool DailyScreen::store(const History& h, const PostQueue* queue, const std::string* brokenPosts) {
    // History and queue go into one writeAll call because they belong together: a win recorded
    // without its post would not be queued later, as recordWin accepts a day's win only once.
    eng::StoredWrites writes;
    if (brokenPosts) writes.emplace_back(keys::DailyPostsBroken, *brokenPosts);
    // An unreadable history is kept aside, never written over.
    if (!brokenHistory_.empty()) writes.emplace_back(keys::DailyResultsBroken, brokenHistory_);
    writes.emplace_back(keys::DailyResults, h.write());
    if (queue) writes.emplace_back(keys::DailyPosts, queue->write());
    if (!engine().services().plain->writeAll(writes)) {
        engine().log().write("The daily result could not be stored");
        return false;
    }
    // Cleared only after a successful write, so that a failed one does not lose the text to be
    // kept aside.
    brokenHistory_.clear();
    return true;
}

void DailyScreen::refresh() {
    const History h = history();
    const int day = dayPlayed(engine());
    CurrentStreak = h.currentStreak(Today);
    BestStreak = h.bestStreak();
    setText(Title, fill(text(engine(), day == Today ? "game.daily.title" : "game.daily.title.replay"), {rules::dateText(day)}));
    // A null result means the day was not begun on its own date, since replays are not recorded:
    // "new" for today, "missed" for an earlier day.
    const DayResult* d = h.find(day);
    if (d && d->solved) setText(State, fill(text(engine(), "game.daily.state.solved"), {std::to_string(d->moves)}));
    else if (d) setText(State, text(engine(), "game.daily.state.played"));
    else setText(State, text(engine(), day == Today ? "game.daily.state.new" : "game.daily.state.missed"));
    setText(Streak, fill(text(engine(), "game.daily.streak"), {std::to_string(CurrentStreak), std::to_string(BestStreak)}));
    // The last seven days, oldest first: solved, played, or not played.
    std::string week;
    // The row ends at Today even while an earlier day is being replayed; with Today at 100 it
    // covers 94 to 100.
    for (int past = Today - 6; past <= Today; ++past) {
        const DayResult* r = h.find(past);
        week += std::string(week.empty() ? "" : " ") + (r && r->solved ? "\u25A0" : r ? "\u25A1" : "\u00B7");
    }
    setText(Week, text(engine(), "game.daily.week") + "\n" + week);
    // The panels hold what they would say now, until a level's end says it anew.
    if (const rules::Result<rules::DailyLevel, std::string> level = rules::dealDaily(day)) {
        const std::string optimum = std::to_string(level->level.budget);
        // No level has been lost yet, so the budget stands in both places, for the moves used and
        // for the optimum.
        setText(LoseMoves, fill(text(engine(), "game.daily.lost"), {optimum, optimum}));
        if (d && d->solved)
            setText(WinMoves, fill(text(engine(), "game.daily.moves"), {std::to_string(d->moves), optimum}) + "\n" +
                                  text(engine(), day == Today ? "game.daily.win.again" : "game.daily.win.late"));
    }
    eng::SocialNetwork* social = engine().services().social;
    if (!social || !social->loggedIn()) setText(Friends, text(engine(), "game.daily.friends.login"));
    else if (!friendsShown_) setText(Friends, text(engine(), "game.daily.friends.waiting"));
    // Same limit as in Previous: with Today at 1000, day 602 can still go back to 601, and 601
    // cannot go further.
    if (PreviousDay)
        if (auto* b = PreviousDay->get<eng::Button>()) b->interactable = day > Today - KeptDays + 1;
    if (NextDay)
        if (auto* b = NextDay->get<eng::Button>()) b->interactable = day < Today;
}

void DailyScreen::showFriends() {
    // Set before anything can return, so that update does not come back here each frame after a
    // failure.
    friendsShown_ = true;
    const auto* sync = gameObject().get<DailySync>();
    if (!sync) return;
    if (!sync->FriendsReady) {
        setText(Friends, text(engine(), "game.daily.friends.failed"));
        return;
    }
    std::string lines = text(engine(), "game.daily.friends");
    if (sync->Friends.empty()) lines += "\n" + text(engine(), "game.daily.friends.none");
    for (const FriendResult& f : sync->Friends)
        lines += "\n" + fill(text(engine(), "game.daily.friends.line"), {f.name, std::to_string(f.moves)});
    setText(Friends, lines);
}

void DailyScreen::retranslate() {
    // refresh must run first: it puts its own texts on the panels, and panelText_ then restores
    // what the level's end said, in the new language.
    refresh();
    if (friendsShown_) showFriends();
    if (panelText_) panelText_();
}

void DailyScreen::levelBegun(int day) {
    // Drops the text of the previous level's end, which a change of language would otherwise bring
    // back.
    panelText_ = nullptr;
    History h = history();
    // A replay or a second begin changes nothing and so writes nothing; the null queue leaves the
    // stored posts as they are.
    if (h.recordPlay(day, Today)) store(h, nullptr);
    refresh();
}

void DailyScreen::levelWon(int day, int moves, int optimum, const std::string& colours, long long seconds) {
    History h = history();
    const bool first = h.recordWin(day, Today, moves, colours);
    if (first) {
        eng::KeyValueStore& plain = *engine().services().plain;
        std::string error;
        const std::string stored = plain.getString(keys::DailyPosts);
        PostQueue queue = PostQueue::read(stored, &error);
        // A queue that cannot be read is kept aside, never written over; a fresh one begins.
        if (!error.empty()) engine().log().write(error + "; kept aside under " + keys::DailyPostsBroken);
        queue.add(Post{day, moves, seconds});
        queue.trim(Today);
        // DailySync reads the queue from the store, not from here, so it is called only once the
        // write has succeeded.
        if (store(h, &queue, error.empty() ? nullptr : &stored))
            if (auto* sync = gameObject().get<DailySync>()) sync->PostQueued();
    }
    refresh();
    // Captures by value, because retranslate may run this long after levelWon has returned.
    // `first` has to be remembered too: asking the history again would find the day already
    // solved.
    panelText_ = [this, day, moves, optimum, first] {
        std::string line = fill(text(engine(), "game.daily.moves"), {std::to_string(moves), std::to_string(optimum)});
        // Tested before `first`, because a win on an earlier day is not a first win either and
        // would read as "again".
        if (day != Today) line += "\n" + text(engine(), "game.daily.win.late");
        else if (!first) line += "\n" + text(engine(), "game.daily.win.again");
        setText(WinMoves, line);
    };
    panelText_();
    eng::playState(WinPanel, "NewWinAnim", true);
}

void DailyScreen::levelLost(int moves, int optimum) {
    panelText_ = [this, moves, optimum] {
        setText(LoseMoves, fill(text(engine(), "game.daily.lost"), {std::to_string(moves), std::to_string(optimum)}));
    };
    panelText_();
    eng::playState(LosePanel, "NewLooseAnim", true);
}

void DailyScreen::levelUnavailable() {
    panelText_ = [this] { setText(LoseMoves, text(engine(), "game.daily.unavailable")); };
    panelText_();
    eng::playState(LosePanel, "NewLooseAnim", true);
}

void DailyScreen::Retry() { engine().loadScene("Daily"); }

void DailyScreen::Back() {
    // Day survives the scene change; without this reset the next visit would open on the day last
    // replayed.
    Day = -1;
    engine().loadScene("quartiers");
}

void DailyScreen::CopyResult() {
    const int day = dayPlayed(engine());
    const History h = history();
    const DayResult* d = h.find(day);
    if (!d || !d->solved) {
        engine().services().platform->showNotice(text(engine(), "game.daily.copy.none"));
        return;
    }
    // The history keeps the moves but not the optimum, so the day's level is dealt again for its
    // budget.
    const rules::Result<rules::DailyLevel, std::string> level = rules::dealDaily(day);
    if (!level) return;
    LastResult = resultText(day, d->moves, level->level.budget, d->colours);
    eng::Platform& platform = *engine().services().platform;
    // The clipboard and its notice are used only when the platform did not share the text itself.
    if (platform.shareText(LastResult)) return;
    platform.setClipboard(LastResult);
    platform.showNotice(text(engine(), "game.daily.copied"));
}

void DailyScreen::changeDay(int day) {
    // Today is stored as -1, not as its number, so that a later load follows the date: with Today
    // at 1000, day 1000 gives -1 and 999 stays 999.
    Day = day >= Today ? -1 : day;
    engine().loadScene("Daily");
}

void DailyScreen::Previous() {
    const int day = dayPlayed(engine());
    if (day > Today - KeptDays + 1) changeDay(day - 1);
}

void DailyScreen::Next() {
    const int day = dayPlayed(engine());
    if (day < Today) changeDay(day + 1);
}

void DailyScreen::inspect(eng::Inspector& in) {
    in.field("Today", Today);
    in.field("CurrentStreak", CurrentStreak);
    in.field("BestStreak", BestStreak);
    in.field("LastResult", LastResult);
    in.field("Title", Title);
    in.field("State", State);
    in.field("Streak", Streak);
    in.field("Friends", Friends);
    in.field("Week", Week);
    in.op("Retry", [this] { Retry(); });
    in.op("Back", [this] { Back(); });
    in.op("CopyResult", [this] { CopyResult(); });
    in.op("Previous", [this] { Previous(); });
    in.op("Next", [this] { Next(); });
}

}  // namespace game
