// The "Daily" scene on in-memory services: the day's level played through the grid, the
// history and post queue it stores, a second win, a lost level, a replayed day, the posts
// offline then online, and the friends' results.
#include <gtest/gtest.h>

#include "app/scenes.h"
#include "core/palette_buttons.h"
#include "daily/daily_grid.h"
#include "daily/daily_history.h"
#include "daily/daily_screen.h"
#include "daily/daily_sync.h"
#include "engine/engine.h"
#include "engine/memory_services.h"
#include "engine/primitives.h"
#include "engine/shared_value.h"
#include "engine/social.h"
#include "platform/file_resources.h"
#include "rules/calendar.h"
#include "rules/daily_level.h"
#include "rules/solver.h"
#include "scene_base/values.h"

#include <memory>

namespace game {
namespace {

// Runs the daily scene frame by frame on in-memory services, with no real time or network
// involved. Each test sets up stores, login or canned replies, enters the scene, plays moves
// through the palette and the grid, and then checks three places: the stored texts, the messages
// sent and the texts and panels on screen. The day is fixed by the fixture, and the level expected
// is dealt again from the rules for comparison. Services must be filled in before the frames that
// use them are run.
constexpr double kDt = 1.0 / 60;
constexpr char kGraph[] = "http://graph.test";
const std::string kPostUrl = std::string(kGraph) + "/me/daily";

struct DailyScene : ::testing::Test, eng::MemoryServiceSet {
    plat::FileResources shipped;
    eng::MemoryHttp http;
    eng::MemorySocial social;
    eng::MemorySettings settings;
    // Declared after the services it is given pointers to, so it is destroyed before them.
    std::unique_ptr<eng::Engine> engine;
    int today = rules::parseDate("2027-01-03").value();

    void SetUp() override {
        platform.language = "English";
        platform.today = today;
        // The same base address as in kPostUrl; if the two differed, posts() would count nothing.
        settings.values["social_graph"] = kGraph;
        eng::Services s = newRun(&shipped);
        s.http = &http;
        s.social = &social;
        s.settings = &settings;
        engine = std::make_unique<eng::Engine>(s);
        app::registerGameScenes(*engine);
    }

    // Sixty frames make one simulated second, so frames(30) is half a second and frames(150) two
    // and a half.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->runFrame(kDt);
    }
    void enter() {
        ASSERT_TRUE(engine->loadSceneNow("Daily"));
        // 80 frames are about 1.33 s, just past the 1.1 s at which play begins.
        frames(80);  // the cells are built at 0.6 s, play begins 0.5 s later
        ASSERT_TRUE(grid() && grid()->GameBegin);
    }
    // Looked up at every call and never stored, because loading the scene again replaces the
    // objects. Gives null when the object or its component is absent.
    DailyGrid* grid() {
        eng::GameObject* o = engine->find("Grid");
        return o ? o->get<DailyGrid>() : nullptr;
    }
    DailyScreen* screen() {
        eng::GameObject* o = engine->find("DailyScreen");
        return o ? o->get<DailyScreen>() : nullptr;
    }
    // A missing object or component reads as "(none)", so a wrong path shows up as a failed
    // comparison instead of a crash.
    std::string text(const char* path) {
        eng::GameObject* o = engine->find(path);
        auto* t = o ? o->get<eng::Text>() : nullptr;
        return t ? t->text : "(none)";
    }
    std::string panelState(const char* path) {
        eng::GameObject* o = engine->find(path);
        auto* a = o ? o->get<eng::Animator>() : nullptr;
        return a ? a->lastState() : "(none)";
    }
    void move(rules::Move m) {
        // As a press on the palette's button makes it.
        PaletteButtons& palette = *engine->find("Canvas/Palette")->get<PaletteButtons>();
        switch (m.colour) {
            case rules::Colour::Blue: palette.Bleu(); break;
            case rules::Colour::Red: palette.Rouge(); break;
            case rules::Colour::Yellow: palette.jaune(); break;
            case rules::Colour::Green: palette.Vert(); break;
            default: palette.Blanc(); break;
        }
        // Half a second between choosing the colour and tapping the cell, then 2.5 s after the tap
        // for the move to play out before the next one.
        frames(30);
        grid()->tapCell(m.cell.column, m.cell.row);
        frames(150);
    }
    // The day's optimal line, played to the end of the level.
    void win(int day) {
        const rules::DailyLevel level = rules::dealDaily(day).value();
        rules::Solver solver;
        const std::optional<std::vector<rules::Move>> line = solver.solve(level.level.board, level.level.budget);
        ASSERT_TRUE(line.has_value());
        for (rules::Move m : *line) move(m);
        frames(120);

    }
    // Counts only messages to the posting address; other requests in the same list are ignored.
    int posts() const {
        int n = 0;
        for (const eng::HttpMessage& m : http.sent) n += m.url == kPostUrl ? 1 : 0;
        return n;
    }
};

TEST_F(DailyScene, AWinIsKeptOnceAndAnotherWinTheSameDayChangesNothing) {
    enter();
    // Entering the scene is enough to record the day as played, before any move is made.
    EXPECT_EQ(text("Canvas/DailyState"), "Played, not solved yet");
    win(today);
    EXPECT_EQ(panelState("CanvasQuit/DailyWin"), "NewWinAnim");
    // The level's budget equals the fewest moves that win it, so it serves as the optimum here.
    const int optimum = rules::dealDaily(today).value().level.budget;
    EXPECT_EQ(text("CanvasQuit/DailyWin/Moves"), std::to_string(optimum) + " moves, the optimum is " + std::to_string(optimum));
    const History h = History::read(plain.getString("DailyResults"));
    ASSERT_NE(h.find(today), nullptr);
    EXPECT_TRUE(h.find(today)->solved);
    // One colour digit is stored per move, so the length of the text is the number of moves.
    EXPECT_EQ(h.find(today)->colours.size(), static_cast<std::size_t>(optimum));
    EXPECT_EQ(PostQueue::read(plain.getString("DailyPosts")).posts().size(), 1u);
    EXPECT_EQ(screen()->CurrentStreak, 1);
    // Seven marks with today last: a dot for a day without a record, a filled square for a solved
    // one. The lost level below shows an empty square instead.
    EXPECT_EQ(text("Canvas/DailyWeek"), "Last 7 days:\n\u00B7 \u00B7 \u00B7 \u00B7 \u00B7 \u00B7 \u25A0");
    EXPECT_EQ(posts(), 0);  // not logged in: nothing leaves

    // The raw stored texts are kept for comparison, so that a change to any part of them by the
    // second win would be noticed, not just a change in the counts.
    const std::string results = plain.getString("DailyResults"), queued = plain.getString("DailyPosts");
    screen()->Retry();
    frames(2);
    enter();
    win(today);
    EXPECT_EQ(panelState("CanvasQuit/DailyWin"), "NewWinAnim");
    EXPECT_NE(text("CanvasQuit/DailyWin/Moves").find("first win is kept"), std::string::npos);
    EXPECT_EQ(plain.getString("DailyResults"), results);
    EXPECT_EQ(plain.getString("DailyPosts"), queued);

    screen()->CopyResult();
    // rfind from position 0 that returns 0 means the text starts with this prefix; what follows
    // the slash is left open.
    EXPECT_EQ(platform.clip.rfind("Prisma Loop 2027-01-03 " + std::to_string(optimum) + "/", 0), 0u) << platform.clip;
    platform.canShare = true;
    screen()->CopyResult();
    // Exactly one shared text after two calls: the first call, made while sharing was not
    // possible, only filled the clipboard.
    ASSERT_EQ(platform.sharedTexts.size(), 1u);
    EXPECT_EQ(platform.sharedTexts[0], platform.clip);
}

TEST_F(DailyScene, ALostLevelShowsTheMovesAgainstTheOptimumAndIsNotSolved) {
    enter();
    const rules::DailyLevel level = rules::dealDaily(today).value();
    // Tapping the first cell over and over in two colours spends the budget without a win.
    for (int i = 0; i < level.level.budget && panelState("CanvasQuit/DailyLose") != "NewLooseAnim"; ++i)
        move({rules::Cell{0, 0}, i % 2 ? rules::Colour::Blue : rules::Colour::Red});
    frames(120);
    ASSERT_EQ(panelState("CanvasQuit/DailyLose"), "NewLooseAnim");
    const std::string n = std::to_string(level.level.budget);
    // Both numbers are the budget: all moves were spent, and the budget is itself the optimum.
    EXPECT_EQ(text("CanvasQuit/DailyLose/Text"), "Out of moves: " + n + " used, the optimum is " + n);
    const History h = History::read(plain.getString("DailyResults"));
    ASSERT_NE(h.find(today), nullptr);
    EXPECT_FALSE(h.find(today)->solved);
    EXPECT_EQ(text("Canvas/DailyWeek"), "Last 7 days:\n\u00B7 \u00B7 \u00B7 \u00B7 \u00B7 \u00B7 \u25A1");
    // Empty, not an empty list of posts: a lost level never writes the queue.
    EXPECT_EQ(plain.getString("DailyPosts"), "");
}

TEST_F(DailyScene, AnEarlierDayCanBeReplayedButNotSolvedLate) {
    // The static Day chooses the level before the scene loads, so it has to be set ahead of
    // enter().
    DailyScreen::Day = today - 2;
    enter();
    EXPECT_EQ(grid()->Day, today - 2);
    EXPECT_EQ(text("Canvas/DailyTitle"), "Replay of 2027-01-01");
    win(today - 2);
    EXPECT_EQ(panelState("CanvasQuit/DailyWin"), "NewWinAnim");
    EXPECT_NE(text("CanvasQuit/DailyWin/Moves").find("only the day itself counts"), std::string::npos);
    EXPECT_EQ(History::read(plain.getString("DailyResults")).find(today - 2), nullptr);
    EXPECT_EQ(plain.getString("DailyPosts"), "");
    // A day beyond what is kept, or to come, plays today's level.
    DailyScreen::Day = today - KeptDays;
    // The days kept include today, so with 400 kept the oldest is today - 399, and today -
    // KeptDays is the first one out of range.
    EXPECT_EQ(DailyScreen::dayPlayed(*engine), today);
    DailyScreen::Day = today + 1;
    EXPECT_EQ(DailyScreen::dayPlayed(*engine), today);
}

TEST_F(DailyScene, AWinPostedOfflineIsSentOnceOnceOnline) {
    social.logged = true;
    enter();
    win(today);
    // No reply is registered for the posting address yet, which stands for a graph out of reach.
    frames(5);
    // The graph cannot be reached: one attempt, and the post stays queued.
    EXPECT_EQ(posts(), 1);
    EXPECT_EQ(PostQueue::read(plain.getString("DailyPosts")).posts().size(), 1u);
    const eng::HttpMessage& sent = http.sent.back();
    EXPECT_EQ(sent.method, eng::HttpMessage::Method::Post);
    EXPECT_NE(sent.form.find("day=2027-01-03&moves="), std::string::npos) << sent.form;
    ASSERT_EQ(sent.headers.size(), 1u);
    EXPECT_EQ(sent.headers[0].second, "Bearer memory-token");

    // Online at the next start: posted, and the queue empties.
    http.replies[kPostUrl] = {200, R"({"kept":true})", ""};
    addDailySync(*engine);
    frames(5);
    // Two in total: the failed attempt at the win and the one made by this sync.
    EXPECT_EQ(posts(), 2);
    EXPECT_EQ(plain.getString("DailyPosts"), R"({"posts":[]})");
    // Nothing more to send at the next start, nor on entering the scene again.
    addDailySync(*engine);
    ASSERT_TRUE(engine->loadSceneNow("Daily"));
    frames(10);
    EXPECT_EQ(posts(), 2);
    EXPECT_EQ(engine->find("DailySync"), nullptr) << "the start's sync removes itself once done";
}

TEST_F(DailyScene, TheFriendsResultsShowAndAWrongShapedAnswerIsOnlyLogged) {
    // The comma enters the scene first and reads the text afterwards, within one expectation.
    EXPECT_EQ((enter(), text("Canvas/DailyFriends")), "Log in to compare with your friends.");
    social.logged = true;
    // The in-memory graph is keyed by path and query without the base address, so the day must
    // match the fixture's.
    social.graph["/me/daily?day=2027-01-03"] = {
        200, R"({"data":[{"id":"7","name":"Ann","moves":5,"seconds":40},{"id":"9","name":"Bob","moves":5,"seconds":61}]})", ""};
    enter();
    frames(3);
    EXPECT_EQ(text("Canvas/DailyFriends"), "Friends today:\nAnn: 5 moves\nBob: 5 moves");

    // The id is a number instead of a string and the moves and seconds are absent, though the
    // status is 200 and the JSON parses.
    social.graph["/me/daily?day=2027-01-03"] = {200, R"({"data":[{"id":7,"name":"Ann"}]})", ""};
    (void)engine->log().take();
    enter();
    frames(3);
    // The message replaces the list, so names from the earlier good answer do not linger.
    EXPECT_EQ(text("Canvas/DailyFriends"), "Your friends' results could not be fetched.");
    bool logged = false;
    // The log was drained before the scene was entered again, so a matching line must come from
    // this visit.
    for (const std::string& line : engine->log().take()) logged = logged || line.find("wrong shape") != std::string::npos;
    EXPECT_TRUE(logged);
}

// What the graph answers to a queued win decides whether it leaves the queue: only a
// refusal of the result itself does; a lost network, a full server or an ended login keep
// it for a later try (an ended login is also forgotten).
TEST_F(DailyScene, AQueuedWinLeavesTheQueueOnlyWhenPostedOrRefusedForWhatItIs) {
    // Status alone does not decide: the two 400 replies with a named error leave the queue, while
    // the 400 with an HTML body stays. Only the 401 changes the login.
    const struct {
        const char* what;
        eng::MemoryHttp::Reply reply;
        bool leaves;
        bool stillLoggedIn;
    } cases[] = {
        {"kept by the server", {200, R"({"kept":true})", ""}, true, true},
        {"a day the server will never take", {400, R"({"error":"invalid_day"})", ""}, true, true},
        {"a count below the optimum", {400, R"({"error":"invalid_moves"})", ""}, true, true},
        {"an ended login", {401, R"({"error":"invalid_token"})", ""}, false, false},
        {"a body the transport refused", {413, "", ""}, false, true},
        {"too many requests", {429, R"({"error":"too_many_requests"})", ""}, false, true},
        {"a 400 that does not say why", {400, "<html>bad request</html>", ""}, false, true},
        {"a server error", {500, "", ""}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Queue, login and reply are set afresh for every case, since an earlier one may have
        // emptied the queue or ended the login.
        plain.setString("DailyPosts", R"({"posts":[{"day":"2027-01-02","moves":4,"seconds":30}]})");
        social.logged = true;
        http.replies[kPostUrl] = c.reply;
        const std::size_t before = PostQueue::read(plain.getString("DailyPosts")).posts().size();
        // Proves that the seeded text is readable; an unreadable one would also give an empty
        // queue and make the check below meaningless.
        ASSERT_EQ(before, 1u);
        addDailySync(*engine);
        frames(5);
        EXPECT_EQ(PostQueue::read(plain.getString("DailyPosts")).posts().empty(), c.leaves);
        EXPECT_EQ(social.logged, c.stillLoggedIn);
        // Without these frames the next case would add its sync while the old one might still be
        // there.
        frames(5);  // the start's sync removes itself
    }
}

TEST_F(DailyScene, AnUnreadableQueueOfPostsIsKeptAsideNotWrittenOver) {
    plain.setString("DailyPosts", "[1,2");
    enter();
    win(today);
    // The text is cut off and cannot be parsed; its exact characters must survive under the second
    // key while the first gets a fresh queue.
    EXPECT_EQ(plain.getString("DailyPostsBroken"), "[1,2");
    EXPECT_EQ(PostQueue::read(plain.getString("DailyPosts")).posts().size(), 1u) << "a fresh queue holds the win";
}

TEST_F(DailyScene, ABrokenStoredHistoryIsKeptAsideNotWrittenOver) {
    plain.setString("DailyResults", "{broken");
    enter();
    // Set aside on entering, before any win, because entering already records a play and so writes
    // the history.
    EXPECT_EQ(plain.getString("DailyResultsBroken"), "{broken");
    win(today);
    // Checked again after the win: the later write must not replace the text set aside with the
    // new history.
    EXPECT_EQ(plain.getString("DailyResultsBroken"), "{broken");
    EXPECT_TRUE(History::read(plain.getString("DailyResults")).find(today)->solved);
}

}  // namespace
}  // namespace game
