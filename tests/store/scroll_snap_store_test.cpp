// The store's pager: layout, clamping, the glide, drags and swipes, the arrows, and a
// pager with nothing to page.
#include "store/scroll_snap_store.h"

#include "engine/engine.h"
#include "engine/primitives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// One frame at 60 a second. The step counts given to drag are therefore times as well: 6 steps
// take about 0.1 s and 30 steps about 0.5 s, which decides what counts as a flick.
constexpr double kDt = 1.0 / 60.0;

// A canvas with "ScrollView" (the view, then the pager) whose "Content" holds `pages`
// children, and arrows "Prev" and "Next" beside it.
struct Pager {
    // The engine holds the objects, and the pointers below refer into it. content, prev and next
    // stay null when the options leave those objects out.
    eng::Engine e;
    eng::GameObject* view = nullptr;
    eng::GameObject* content = nullptr;
    eng::GameObject* prev = nullptr;
    eng::GameObject* next = nullptr;
    eng::ScrollView* scroll = nullptr;
    game::ScrollSnapStore* pager = nullptr;

    struct Options {
        int pages = 3;
        bool horizontal = true, vertical = false;
        float height = 600;
        int startingPage = 0;
        bool arrows = true;
        bool withContent = true;
    };

    explicit Pager(Options o) { build(o); }
    Pager() { build({}); }

    // Builds the scene in the order the pager relies on: the view, its content and the pages exist
    // before the pager is added, and the pager's fields are set before the first frame.
    void build(const Options& o) {
        auto& canvas = e.create("Canvas");
        canvas.add<eng::Canvas>();
        view = &e.create("ScrollView", &canvas);
        view->size = {960, o.height};
        scroll = &view->add<eng::ScrollView>();
        scroll->horizontal = o.horizontal;
        scroll->vertical = o.vertical;
        if (o.withContent) {
            content = &e.create("Content", view);
            scroll->content = content;
            for (int i = 0; i < o.pages; ++i) e.create(std::to_string(i), content);
        }
        if (o.arrows) {
            prev = &e.create("Prev", &canvas);
            next = &e.create("Next", &canvas);
        }
        pager = &view->add<game::ScrollSnapStore>();
        pager->startingPage = o.startingPage;
        pager->prevButton = prev;
        pager->nextButton = next;
        // The first frame runs the pager's start, so each test begins with the pages laid out, the
        // starting page in place and the arrows bound.
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) e.runFrame(kDt);
    }
    // Needs a content object, so a test built with withContent = false must not call it.
    [[nodiscard]] eng::Vec2 at() const { return {content->localPosition.x, content->localPosition.y}; }
    // A drag of (dx, dy) in `steps` even moves, one a frame, then the release.
    void drag(float dx, float dy, int steps) {
        eng::Vec2 p{0, 0};
        e.queueDrag(*view, eng::DragPhase::Begin, p);
        frames(1);
        // Positions are offsets from where the drag began, not steps from the last frame: -200 in
        // 4 moves is sent as -50, -100, -150, -200. One move a frame makes the drag last steps x
        // kDt.
        for (int i = 1; i <= steps; ++i) {
            e.queueDrag(*view, eng::DragPhase::Move, {dx * static_cast<float>(i) / static_cast<float>(steps),
                                                      dy * static_cast<float>(i) / static_cast<float>(steps)});
            frames(1);
        }
        // The release repeats the last move's position, so it adds no distance of its own.
        e.queueDrag(*view, eng::DragPhase::End, {dx, dy});
        frames(1);
    }
    // Runs frames until the glide ends, at most 600, which is ten seconds. The assertion returns
    // from this helper only; the calling test records the failure and goes on.
    void settle() {
        for (int i = 0; i < 600 && pager->moving(); ++i) frames(1);
        ASSERT_FALSE(pager->moving()) << "the glide never ended";
    }
    // Counts whole lines equal to the text, so a line that merely contains it is not counted.
    [[nodiscard]] int logged(const std::string& line) {
        const auto& all = e.log().all();
        return static_cast<int>(std::count(all.begin(), all.end(), line));
    }
};

}  // namespace

// The expected widths are 480 for each page plus 300, and the first page stands 300 in from the
// left edge of the centred content. For three pages: 3 x 480 + 300 = 1740, and -870 + 300 = -570,
// with each further page 480 to the right.
TEST(ScrollSnapStore, HorizontalPagesAreLaidOutFromThePageWidthAndOffset) {
    struct Case {
        int pages;
        float contentWidth;
        std::vector<float> pageX;
    } cases[] = {
        {3, 1740, {-570, -90, 390}},
        {1, 780, {-90}},
        {2, 1260, {-330, 150}},
        {4, 2220, {-810, -330, 150, 630}},
    };
    for (const auto& c : cases) {
        Pager p({.pages = c.pages});
        ASSERT_EQ(p.pager->pageCount(), c.pages);
        EXPECT_TRUE(p.pager->horizontal());
        EXPECT_EQ(p.content->size.x, c.contentWidth) << c.pages << " pages";
        EXPECT_EQ(p.content->size.y, 0) << c.pages << " pages";
        for (int i = 0; i < c.pages; ++i) {
            auto* page = p.content->children()[static_cast<std::size_t>(i)];
            EXPECT_EQ(page->localPosition.x, c.pageX[static_cast<std::size_t>(i)]) << c.pages << " pages, page " << i;
            EXPECT_EQ(page->localPosition.y, 0);
            // A snap position is the page's own position negated: moving the content to 570 brings
            // the page at -570 to the middle of the view.
            EXPECT_EQ(p.pager->pagePositions()[static_cast<std::size_t>(i)].x, -c.pageX[static_cast<std::size_t>(i)]);
        }
        // The first page shows: the content sits on its snap position, still.
        EXPECT_EQ(p.at().x, -c.pageX[0]);
        EXPECT_FALSE(p.pager->moving());
    }
}

// Here a page is as high as the view, with the fraction dropped, and the first page is on top. For
// three pages of 600 the content is 1800 high, so the first page is at 900 - 300 = 600 and its
// snap position is -600.
TEST(ScrollSnapStore, VerticalPagesAreStackedFromTheViewHeight) {
    struct Case {
        int pages;
        float height;
        float contentHeight;
        std::vector<float> pageY;
    } cases[] = {
        {3, 600, 1800, {600, 0, -600}},
        {2, 600, 1200, {300, -300}},
        // Halvings round toward zero: 3 x 301 = 903, 903 / 2 = 451, 301 / 2 = 150.
        {3, 301.7f, 903, {301, 0, -301}},
    };
    for (const auto& c : cases) {
        Pager p({.pages = c.pages, .horizontal = false, .vertical = true, .height = c.height});
        EXPECT_FALSE(p.pager->horizontal());
        EXPECT_EQ(p.content->size.x, 0);
        EXPECT_EQ(p.content->size.y, c.contentHeight);
        for (int i = 0; i < c.pages; ++i) {
            auto* page = p.content->children()[static_cast<std::size_t>(i)];
            EXPECT_EQ(page->localPosition.y, c.pageY[static_cast<std::size_t>(i)]) << c.height << ", page " << i;
            EXPECT_EQ(page->localPosition.x, 0);
            EXPECT_EQ(p.pager->pagePositions()[static_cast<std::size_t>(i)].y, -c.pageY[static_cast<std::size_t>(i)]);
        }
        EXPECT_EQ(p.at().y, -c.pageY[0]);
    }
}

// With both axes on or both off the view gives no answer, so the pager falls back to horizontal
// and logs the fact exactly once. A clear choice logs nothing.
TEST(ScrollSnapStore, TheOrientationComesFromTheViewAndAnAmbiguousOneIsHorizontalAndLogged) {
    struct Case {
        bool h, v;
        bool horizontal;
        bool logged;
    } cases[] = {
        {true, false, true, false},
        {false, true, false, false},
        {true, true, true, true},
        {false, false, true, true},
    };
    for (const auto& c : cases) {
        Pager p({.horizontal = c.h, .vertical = c.v});
        EXPECT_EQ(p.pager->horizontal(), c.horizontal) << c.h << c.v;
        EXPECT_EQ(p.logged(game::ScrollSnapStore::kConfusingDirection), c.logged ? 1 : 0) << c.h << c.v;
    }
}

TEST(ScrollSnapStore, TheStartingPageAndEveryMoveAreClampedToThePages) {
    struct Case {
        int startingPage;
        int moveTo;
        int startsOn, endsOn;
    } cases[] = {
        {0, 7, 0, 2},     // page 7 of three is the last
        {1, -1, 1, 0},
        {7, 1, 2, 1},     // a starting page beyond the last starts on the last
        {-3, 2, 0, 2},
        {2, 2, 2, 2},
    };
    for (const auto& c : cases) {
        Pager p({.startingPage = c.startingPage});
        EXPECT_EQ(p.pager->currentPage(), c.startsOn) << c.startingPage;
        // Only the starting page is reached without a glide, so the content must already be there
        // after the single frame that build runs.
        EXPECT_EQ(p.at().x, p.pager->pagePositions()[static_cast<std::size_t>(c.startsOn)].x) << "jumps, no glide";
        p.pager->SetExternalpage(c.moveTo);
        // The page number changes within the call, while the content follows over the next frames.
        // Code reading currentPage sees the destination, not what is in view.
        EXPECT_EQ(p.pager->currentPage(), c.endsOn) << c.moveTo;
        EXPECT_EQ(p.pager->target().x, p.pager->pagePositions()[static_cast<std::size_t>(c.endsOn)].x);
        p.settle();
        EXPECT_EQ(p.at().x, p.pager->pagePositions()[static_cast<std::size_t>(c.endsOn)].x) << c.moveTo;
    }
}

// Follows one glide frame by frame. The share covered each frame is the rate times the frame time,
// 10 / 60 = 1/6, so 5/6 of the distance remains after each.
TEST(ScrollSnapStore, TheGlideCoversAShareOfWhatIsLeftEachFrameThenSettlesExactly) {
    Pager p;
    // Starts the view with a velocity so that the zeros checked at the end prove the pager cleared
    // it.
    p.scroll->velocity = {0.4f, 0.2f};
    p.pager->SetExternalpage(1);  // from 570 to 90
    EXPECT_TRUE(p.pager->moving());
    EXPECT_EQ(p.at().x, 570) << "the move starts with the next frame";
    p.frames(1);
    // 10 x 1/60 of the 480 left.
    EXPECT_NEAR(p.at().x, 490, 1e-3);
    p.frames(1);
    // The second frame takes a sixth of the 400 still left, not another 80: the step shrinks as
    // the target gets near.
    EXPECT_NEAR(p.at().x, 490 - 400.0 / 6, 1e-3);
    // 480 x (5/6)^n drops under half a unit at n = 38.
    p.frames(35);
    // 37 frames have run by now, and 480 x (5/6)^37 is about 0.56, just over the half unit at
    // which the glide ends.
    EXPECT_TRUE(p.pager->moving());
    EXPECT_GT(p.at().x - 90, 0.5f);
    // Frame 38 brings the rest to about 0.47, so the content is put exactly on 90. Without that
    // last jump it would only creep closer and moving() would stay true.
    p.frames(1);
    EXPECT_FALSE(p.pager->moving());
    EXPECT_EQ(p.at().x, 90);
    EXPECT_EQ(p.scroll->velocity.x, 0);
    EXPECT_EQ(p.scroll->velocity.y, 0);
}

// 100 / 60 is about 1.67, more than the whole distance. The share has to be capped at 1, or the
// 960 units from 570 to -390 would be overshot by some 640.
TEST(ScrollSnapStore, ADecelerationRateOfAFrameOrMoreArrivesInOneFrame) {
    Pager p;
    p.pager->decelerationRate = 100;
    p.pager->SetExternalpage(2);
    p.frames(1);
    EXPECT_EQ(p.at().x, -390);
    EXPECT_FALSE(p.pager->moving());
}

TEST(ScrollSnapStore, TheViewLeavesTheContentToThePager) {
    Pager p;
    EXPECT_TRUE(p.scroll->contentDriven);
    // Both settings would normally scroll a view's content. Here they must have no effect, or view
    // and pager would fight over the same position.
    p.scroll->normalizedPosition = {0, 0};
    p.scroll->velocity = {0, 3};
    p.frames(5);
    EXPECT_EQ(p.at().x, 570);
    EXPECT_EQ(p.at().y, 0);
}

// On a horizontal pager speed plays no part: the release picks the snap position nearest to where
// the content was left. From page 1, 90 - 200 = -110 is 200 from its own position and 280 from
// page 2, so it goes back. A drag of -700 from page 0 ends at -130, nearer to 90 than to -390.
TEST(ScrollSnapStore, AHorizontalDragEndsOnTheNearestPageHoweverQuick) {
    struct Case {
        const char* what;
        int from;
        float dx;
        int steps;
        int endsOn;
    } cases[] = {
        {"a quick 200-unit flick from the middle page", 1, -200, 6, 1},
        {"a quick 200-unit flick from the first page", 0, -200, 6, 0},
        {"a quick 200-unit flick back from the last page", 2, 200, 6, 2},
        {"a slow drag of 300 units", 0, -300, 30, 1},
        {"a drag past the middle of the next page", 0, -700, 20, 1},
        {"a drag past the last page", 1, -900, 10, 2},
        {"a drag back beyond the first page", 1, 800, 10, 0},
        // 570 - 240 = 330 lies as far from page 0 (570) as from page 1 (90).
        {"halfway between two pages: the lower", 0, -240, 6, 0},
    };
    for (const auto& c : cases) {
        Pager p({.startingPage = c.from});
        p.drag(c.dx, 0, c.steps);
        EXPECT_FALSE(p.pager->dragging()) << c.what;
        // The page is chosen in the frame that handles the release, before any gliding, so it is
        // checked ahead of settle.
        EXPECT_EQ(p.pager->currentPage(), c.endsOn) << c.what;
        p.settle();
        EXPECT_EQ(p.at().x, p.pager->pagePositions()[static_cast<std::size_t>(c.endsOn)].x) << c.what;
    }
}

// From page 0 at -600, a drag of 200 leaves the content at -400, still nearest to page 0, so only
// the flick rule can turn the page. The same 200 over 30 steps takes half a second and returns. A
// drag of 1000 is too long for a flick and ends at 400, nearest to 600, so it skips to page 2.
TEST(ScrollSnapStore, AVerticalFlickTurnsOnePageAndASlowOrLongDragGoesToTheNearest) {
    // Pages of 600: snap positions -600, 0, 600; a flick is 50 < |d| < 600 within 0.3 s.
    struct Case {
        const char* what;
        int from;
        float dy;
        int steps;
        int endsOn;
    } cases[] = {
        {"a quick flick up of 200: the next page", 0, 200, 6, 1},
        {"a quick flick down of 200: the page before", 1, -200, 6, 0},
        {"a quick flick up from the last page stays there", 2, 200, 6, 2},
        {"a slow drag of 200: the nearest", 0, 200, 30, 0},
        {"a flick too short to count", 1, 45, 3, 1},
        {"a flick longer than a page: the nearest", 0, 1000, 6, 2},
    };
    for (const auto& c : cases) {
        Pager p({.horizontal = false, .vertical = true, .startingPage = c.from});
        p.drag(0, c.dy, c.steps);
        EXPECT_EQ(p.pager->currentPage(), c.endsOn) << c.what;
        p.settle();
        EXPECT_EQ(p.at().y, p.pager->pagePositions()[static_cast<std::size_t>(c.endsOn)].y) << c.what;
    }
}

TEST(ScrollSnapStore, ADragStopsTheGlideAndMovesTheContentAlongThePagerAxisOnly) {
    Pager p;
    p.pager->SetExternalpage(2);
    // Three frames leave the content between pages, with the glide still running for the drag to
    // interrupt.
    p.frames(3);
    ASSERT_TRUE(p.pager->moving());
    // Taken before the drag begins. The later check for exactly 30 units less also proves that the
    // frame handling the beginning did not glide any further.
    eng::Vec2 before = p.at();
    p.e.queueDrag(*p.content->children()[0], eng::DragPhase::Begin, {0, 0});  // on a page: the view takes it
    p.frames(1);
    EXPECT_FALSE(p.pager->moving());
    p.e.queueDrag(*p.view, eng::DragPhase::Move, {-30, 40});
    p.frames(1);
    EXPECT_TRUE(p.pager->dragging());
    EXPECT_EQ(p.at().x, before.x - 30);
    EXPECT_EQ(p.at().y, 0) << "a horizontal pager's content keeps its height";
    // Frames without a new move stand for a finger held still, and the content must wait there.
    p.frames(3);
    EXPECT_EQ(p.at().x, before.x - 30) << "no glide while held";
    p.e.queueDrag(*p.view, eng::DragPhase::End, {-30, 40});
    p.frames(1);
    EXPECT_FALSE(p.pager->dragging());
    // The release leaves the content off every snap position, so a new glide starts towards the
    // nearest page.
    EXPECT_TRUE(p.pager->moving());
}

TEST(ScrollSnapStore, TheArrowsTurnThePagesAndHideAtTheEnds) {
    Pager p;
    // Bound by the pager when the scene starts.
    ASSERT_NE(p.next->get<eng::Button>(), nullptr);
    ASSERT_NE(p.prev->get<eng::Button>(), nullptr);
    EXPECT_FALSE(p.prev->activeSelf()) << "nothing before the first page";
    EXPECT_TRUE(p.next->activeSelf());

    // A click is only queued here. The frame has to run before accepted is read, because the
    // result is filled in when the engine handles the click.
    auto click = [&](eng::GameObject* arrow) {
        auto r = p.e.queueClick(*arrow);
        p.frames(1);
        return r->accepted;
    };
    ASSERT_TRUE(click(p.next));
    EXPECT_EQ(p.pager->currentPage(), 1);
    // The page turns in the click's own frame. One more frame is run before the arrows are read,
    // so that they have caught up with the new page.
    p.frames(1);
    EXPECT_TRUE(p.prev->activeSelf()) << "both arrows between the ends";
    EXPECT_TRUE(p.next->activeSelf());
    ASSERT_TRUE(click(p.next));
    EXPECT_EQ(p.pager->currentPage(), 2);
    p.frames(1);
    EXPECT_FALSE(p.next->activeSelf()) << "nothing after the last page";
    EXPECT_TRUE(p.prev->activeSelf());
    ASSERT_TRUE(click(p.prev));
    p.frames(2);
    EXPECT_EQ(p.pager->currentPage(), 1);
    EXPECT_TRUE(p.next->activeSelf());
    p.settle();
    EXPECT_EQ(p.at().x, 90);
    // The second call counts from the page already chosen, not from the content's place, and is
    // clamped at 0.
    p.pager->PreviousScreen();
    p.pager->PreviousScreen();  // already on the way to the first: stays there
    EXPECT_EQ(p.pager->currentPage(), 0);
}

// Covers both ways of having no page. Moves, arrow calls and drags must leave the page at 0 and
// start no glide, since there is no snap position to look up.
TEST(ScrollSnapStore, APagerWithNoPageIgnoresMovesAndSnapsAndSaysSoOnce) {
    struct Case {
        const char* what;
        bool withContent;
        bool withView;
    } cases[] = {
        {"an empty content", true, true},
        {"a view without content", false, true},
    };
    for (const auto& c : cases) {
        Pager p({.pages = 0, .withContent = c.withContent});
        EXPECT_EQ(p.pager->pageCount(), 0) << c.what;
        // at() would dereference a null content in the second case, hence the check.
        const eng::Vec2 before = p.content ? p.at() : eng::Vec2{};
        p.pager->SetExternalpage(1);
        p.pager->NextScreen();
        p.pager->PreviousScreen();
        p.frames(3);
        if (c.withContent) p.drag(-200, 0, 6);
        else {
            p.e.queueDrag(*p.view, eng::DragPhase::Begin, {0, 0});
            // Beginning and release arrive in the same frame with no move between them, the
            // shortest drag there is.
            p.e.queueDrag(*p.view, eng::DragPhase::End, {-200, 0});
            p.frames(1);
        }
        p.frames(3);
        EXPECT_EQ(p.pager->currentPage(), 0) << c.what;
        EXPECT_FALSE(p.pager->moving()) << c.what;
        if (p.content) {
            EXPECT_EQ(p.at().y, before.y) << c.what;
        }
        // Nowhere to go either way: no arrow shows.
        EXPECT_FALSE(p.prev->activeSelf()) << c.what;
        EXPECT_FALSE(p.next->activeSelf()) << c.what;
        // Counts over the whole log, so the start, three refused moves and a drag together may add
        // only one such line.
        int lines = 0;
        for (const auto& l : p.e.log().all())
            if (l.find("no page") != std::string::npos) ++lines;
        EXPECT_EQ(lines, 1) << c.what;
    }
}

// Without a view there is neither content nor direction, so both the pager's start and a later
// move must cope with a missing component.
TEST(ScrollSnapStore, APagerWithoutAScrollViewHasNoPageAndDoesNotFail) {
    eng::Engine e;
    auto& obj = e.create("Pager");
    auto& pager = obj.add<game::ScrollSnapStore>();
    e.runFrame(kDt);
    pager.SetExternalpage(3);
    e.runFrame(kDt);
    EXPECT_EQ(pager.pageCount(), 0);
    EXPECT_FALSE(pager.moving());
}

TEST(ScrollSnapStore, SetExternalpageCalledBeforeTheSceneStartsLaysThePagesOutFirst) {
    eng::Engine e;
    auto& view = e.create("ScrollView");
    auto& scroll = view.add<eng::ScrollView>();
    scroll.horizontal = true, scroll.vertical = false;
    auto& content = e.create("Content", &view);
    scroll.content = &content;
    for (int i = 0; i < 3; ++i) e.create(std::to_string(i), &content);
    auto& pager = view.add<game::ScrollSnapStore>();
    // No frame has run yet, so the call has to lay the pages out itself before it can clamp and
    // aim at page 1.
    pager.SetExternalpage(1);
    EXPECT_EQ(pager.pageCount(), 3);
    EXPECT_EQ(pager.currentPage(), 1);
    // 60 frames are more than the 38 a 480-unit glide needs. Ending on 90 also shows that the
    // pager's later start kept page 1 and did not go back to starting page 0.
    for (int i = 0; i < 60; ++i) e.runFrame(kDt);
    EXPECT_EQ(content.localPosition.x, 90);
}

// The operation gets its argument as text. Empty text, a word, a fraction and a number too large
// for an int are all refused, and a refusal leaves the page as it was instead of falling back to
// 0.
TEST(ScrollSnapStore, TheOperationTakesAPageNumberAndRefusesAnythingElse) {
    Pager p;
    eng::Inspector in;
    p.pager->inspect(in);
    const auto* op = in.findOp("SetExternalpage");
    ASSERT_NE(op, nullptr);
    (*op)("2");
    EXPECT_EQ(p.pager->currentPage(), 2);
    for (const char* bad : {"", "one", "1.5", "99999999999999"}) {
        (*op)(bad);
        EXPECT_EQ(p.pager->currentPage(), 2) << bad;
    }
    // The log line quotes the refused text, so each bad value has a line of its own and this one
    // appears once.
    EXPECT_EQ(p.logged("ScrollSnapStore.SetExternalpage: not a page index: \"one\""), 1);
}

TEST(ScrollSnapStore, OnAHiddenPanelThePagesStandInPlaceBeforeThePanelFirstShows) {
    eng::Engine e;
    e.registerScene("Shop", [](eng::Engine& e) {
        auto& canvas = e.create("Canvas");
        canvas.add<eng::Canvas>();
        auto& panel = e.create("Store_Base", &canvas);
        // Hidden before the view and pager are added, so the pager sits under an inactive panel
        // from the beginning.
        panel.setActive(false);
        auto& view = e.create("ScrollView", &panel);
        auto& scroll = view.add<eng::ScrollView>();
        scroll.horizontal = true, scroll.vertical = false;
        auto& content = e.create("Content", &view);
        scroll.content = &content;
        for (int i = 0; i < 2; ++i) e.create(std::to_string(i), &content);
        view.add<game::ScrollSnapStore>().startingPage = 1;
    });
    ASSERT_TRUE(e.loadSceneNow("Shop"));
    // This frame runs with the panel still hidden, so it does not count as the pager's first
    // visible one.
    e.runFrame(kDt);
    auto* content = e.find("Canvas/Store_Base/ScrollView/Content");
    auto* pager = e.find("Canvas/Store_Base/ScrollView")->get<game::ScrollSnapStore>();
    // The panel shows during a frame, before the pager's start: the picture of that
    // frame already has the pages where they stay. Two pages: 1260 wide, pages at -330
    // and 150; page 1 in view.
    e.find("Canvas/Store_Base")->setActive(true);
    // No frame runs between showing the panel and these checks, so the layout cannot be left to
    // the pager's start in the next frame. The first page is at -1260 / 2 + 300 = -330.
    EXPECT_EQ(content->children()[0]->localPosition.x, -330);
    EXPECT_EQ(content->children()[1]->localPosition.x, 150);
    EXPECT_EQ(content->localPosition.x, -150);
    EXPECT_FALSE(pager->moving());
    // The start that follows must find the same result and not shift or glide the content again.
    e.runFrame(kDt);
    EXPECT_EQ(pager->currentPage(), 1);
    EXPECT_EQ(content->localPosition.x, -150);
}

// Both arrows have to be set anew for the current page after every move. Merely hiding one at an
// end and showing it on a middle page would fail with two pages, where there is no middle page.
TEST(ScrollSnapStore, EachArrowFollowsThePageWhateverWayThePageWasReached) {
    struct Case {
        int pages;
        // moves and arrows run in parallel, so they need the same length. A move to page 5 of one
        // page is clamped to 0, where both arrows stay hidden.
        std::vector<int> moves;  // pages moved to, one after another
        std::vector<std::pair<bool, bool>> arrows;  // prev, next shown after each
    } cases[] = {
        // Two pages have no page in between to bring back an arrow hidden at an end.
        {2, {1, 0, 1}, {{true, false}, {false, true}, {true, false}}},
        // Straight from the last page to the first and back.
        {3, {2, 0, 2, 1}, {{true, false}, {false, true}, {true, false}, {true, true}}},
        {1, {0, 5}, {{false, false}, {false, false}}},
    };
    for (const auto& c : cases) {
        Pager p({.pages = c.pages});
        for (std::size_t i = 0; i < c.moves.size(); ++i) {
            p.pager->SetExternalpage(c.moves[i]);
            // After one frame a glide between pages is still under way, so the arrows must follow
            // the chosen page and not the content's position.
            p.frames(1);
            EXPECT_EQ(p.prev->activeSelf(), c.arrows[i].first) << c.pages << " pages, move " << i;
            EXPECT_EQ(p.next->activeSelf(), c.arrows[i].second) << c.pages << " pages, move " << i;
        }
    }
}
