// The store's pager.
#include "store/scroll_snap_store.h"

#include "engine/engine.h"
#include "engine/primitives.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace game {

namespace {

// Lays out the pages of a scroll view's content and moves that content so that one page at a time
// is brought into view. Layout fills pagePositions_, and the moves work from that list. A page
// request sets currentPage_ and target_ at once and raises moving_; update then carries the
// content to the target over the following frames. A drag stops the glide, and its end picks the
// page to glide to. Page requests run the set-up themselves, so one may come before start.
float squaredDistance(eng::Vec2 a, eng::Vec2 b) {
    float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

}  // namespace

eng::GameObject* ScrollSnapStore::content() const {
    auto* view = gameObject().get<eng::ScrollView>();
    return view ? view->content : nullptr;
}

eng::Vec2 ScrollSnapStore::contentPosition() const {
    auto* c = content();
    return c ? eng::Vec2{c->localPosition.x, c->localPosition.y} : eng::Vec2{};
}

void ScrollSnapStore::placeContent(eng::Vec2 p) {
    if (auto* c = content()) c->localPosition.x = p.x, c->localPosition.y = p.y;
}

void ScrollSnapStore::awake() {
    // The pages stand in place from the first picture, although the set-up proper waits
    // for the scene to start (or the view to show): a start comes a frame later, and a
    // frame would show the pages where the scene left them.
    layOut();
    if (pagePositions_.empty()) return;
    const int first = std::clamp(startingPage, 0, pageCount() - 1);
    placeContent(pagePositions_[static_cast<std::size_t>(first)]);
}

void ScrollSnapStore::start() { setUp(); }

void ScrollSnapStore::setUp() {
    if (setUp_) return;
    // Raised first and never lowered, so the starting page is applied once. layOut runs again here
    // because the content may have changed since awake.
    setUp_ = true;
    layOut();
    auto* view = gameObject().get<eng::ScrollView>();
    if (view && view->horizontal == view->vertical) engine().log().write(kConfusingDirection);

    jumpToPage(startingPage);

    // The arrows turn the pages; one the scene left without a button gets one.
    auto bindArrow = [this](eng::GameObject* arrow, const char* operation) {
        if (!arrow) return;
        auto* button = arrow->get<eng::Button>();
        if (!button) button = &arrow->add<eng::Button>();
        // The button is bound by name, so these strings have to match the operation names in
        // inspect.
        button->bind(gameObject(), kTypeName, operation);
    };
    bindArrow(nextButton, "NextScreen");
    bindArrow(prevButton, "PreviousScreen");
}

void ScrollSnapStore::layOut() {
    auto* view = gameObject().get<eng::ScrollView>();
    // From now on the view leaves the content where the pager puts it.
    if (view) view->contentDriven = true;
    eng::GameObject* pages = content();

    // A view that scrolls both ways or neither is read as horizontal.
    const bool h = view && view->horizontal, v = view && view->vertical;
    horizontal_ = !(v && !h);

    const int count = pages ? static_cast<int>(pages->children().size()) : 0;
    pagePositions_.clear();
    if (pages) {
        if (horizontal_) {
            const int width = kPageWidth * count + kPageOffset;
            pages->size = {static_cast<float>(width), 0};
            pages->localPosition.x = static_cast<float>(width / 2);
            pages->localPosition.y = 0;
            for (int i = 0; i < count; ++i) {
                auto* page = pages->children()[static_cast<std::size_t>(i)];
                // Three pages give a width of 1740, so the pages stand at -570, -90 and 390, and
                // the content positions that show them are 570, 90 and -390.
                const float x = static_cast<float>(kPageWidth * i - width / 2 + kPageOffset);
                page->localPosition.x = x, page->localPosition.y = 0;
                pagePositions_.push_back({-x, 0});
            }
            fastSwipeUpperLimit_ = 0;
        } else {
            const int pageHeight = static_cast<int>(gameObject().size.y);
            const int height = pageHeight * count;
            pages->size = {0, static_cast<float>(height)};
            pages->localPosition.x = 0;
            pages->localPosition.y = static_cast<float>(height / 2);
            for (int i = 0; i < count; ++i) {
                auto* page = pages->children()[static_cast<std::size_t>(i)];
                // Three pages 800 high stand at 800, 0 and -800, with content positions -800, 0
                // and 800. A later page means a larger y here, but a smaller x in a horizontal
                // pager.
                const float y = static_cast<float>(height / 2 - pageHeight / 2 - pageHeight * i);
                page->localPosition.x = 0, page->localPosition.y = y;
                pagePositions_.push_back({0, -y});
            }
            fastSwipeUpperLimit_ = pageHeight;
        }
    }
}

// The moves ask this before they clamp an index: with no page the upper bound would be -1, below
// the lower bound 0, which std::clamp does not allow.
bool ScrollSnapStore::noPage() {
    if (!pagePositions_.empty()) return false;
    if (!noPageLogged_) {
        noPageLogged_ = true;
        engine().log().write("ScrollSnapStore on \"" + gameObject().path() + "\": no page in the scroll content; nothing to move to");
    }
    return true;
}

void ScrollSnapStore::jumpToPage(int index) {
    if (noPage()) return;
    currentPage_ = std::clamp(index, 0, pageCount() - 1);
    placeContent(pagePositions_[static_cast<std::size_t>(currentPage_)]);
    // The target follows the content and the glide is stopped, so the next update does not pull it
    // back to an older page.
    target_ = pagePositions_[static_cast<std::size_t>(currentPage_)];
    moving_ = false;
}

void ScrollSnapStore::lerpToPage(int index) {
    setUp();
    if (noPage()) return;
    // The page number changes before the content arrives, so two quick requests for the next page
    // from page 0 lead to page 2.
    currentPage_ = std::clamp(index, 0, pageCount() - 1);
    target_ = pagePositions_[static_cast<std::size_t>(currentPage_)];
    moving_ = true;
}

void ScrollSnapStore::SetExternalpage(int index) { lerpToPage(index); }
void ScrollSnapStore::NextScreen() {
    // The set-up has to run before currentPage_ is read for the argument: with startingPage 2, an
    // early call would otherwise ask for page 1 and not page 3.
    setUp();
    lerpToPage(currentPage_ + 1);
}
void ScrollSnapStore::PreviousScreen() {
    setUp();
    lerpToPage(currentPage_ - 1);
}

// Needs at least one page. The strict comparison gives a tie to the lower index: with positions
// 570 and 90, content at 330 is 240 from both and page 0 wins.
int ScrollSnapStore::nearestPage() const {
    const eng::Vec2 at = contentPosition();
    int best = 0;
    float bestDistance = squaredDistance(at, pagePositions_.front());
    for (int i = 1; i < pageCount(); ++i) {
        float d = squaredDistance(at, pagePositions_[static_cast<std::size_t>(i)]);
        if (d < bestDistance) best = i, bestDistance = d;
    }
    return best;
}

void ScrollSnapStore::update() {
    setUp();
    // The arrows: back on every page but the first, on on every page but the last. (Each
    // is set from the page alone: with two pages there is no page in between to bring
    // back an arrow hidden at an end.)
    auto showOnly = [](eng::GameObject* arrow, bool shown) {
        if (arrow && arrow->activeSelf() != shown) arrow->setActive(shown);
    };
    showOnly(prevButton, currentPage_ > 0 && !pagePositions_.empty());
    showOnly(nextButton, currentPage_ < pageCount() - 1);

    if (!moving_) return;
    // Each frame covers the same share of what is left, so the glide slows as it nears.
    const float share = std::min(decelerationRate * static_cast<float>(engine().time().deltaTime), 1.f);
    const eng::Vec2 at = contentPosition();
    // With a rate of 10 and a frame of 0.02 s the share is 0.2, so 480 left becomes 384. The cap
    // of 1 keeps a long frame from overshooting: 0.15 s would give 1.5.
    const eng::Vec2 next{at.x + (target_.x - at.x) * share, at.y + (target_.y - at.y) * share};
    if (squaredDistance(next, target_) < kSettleDistanceSquared) {
        placeContent(target_);
        moving_ = false;
        if (auto* view = gameObject().get<eng::ScrollView>()) view->velocity = {};
    } else {
        placeContent(next);
    }
}

void ScrollSnapStore::onBeginDrag(const eng::DragEvent&) {
    setUp();
    moving_ = false;
    dragging_ = false;
}

void ScrollSnapStore::onDrag(const eng::DragEvent& ev) {
    // Only the first move of a drag sets the starting time and position; onBeginDrag lowers the
    // flag so that the next drag measures afresh.
    if (dragging_) return;
    dragging_ = true;
    dragStartTime_ = ev.unscaledTime;
    dragStartPosition_ = contentPosition();
}

void ScrollSnapStore::onEndDrag(const eng::DragEvent& ev) {
    // Without a move since the drag began, the start values are not from this drag; moved keeps
    // them out of the choice below, and the nearest page is taken.
    const bool moved = dragging_;
    dragging_ = false;
    if (noPage()) return;
    const eng::Vec2 end = contentPosition();
    // Positive: the content went the way that brings the next page in.
    const float d = horizontal_ ? dragStartPosition_.x - end.x : end.y - dragStartPosition_.y;
    const float size = std::abs(d);
    // In a vertical pager with pages 800 high and the default thresholds, 100 units in 0.2 s turn
    // one page from currentPage_, although the old page is still the nearest. The same distance in
    // 0.4 s goes to the nearest page.
    if (moved && ev.unscaledTime - dragStartTime_ < fastSwipeThresholdTime &&
        size > static_cast<float>(fastSwipeThresholdDistance) && size < static_cast<float>(fastSwipeUpperLimit_)) {
        lerpToPage(d > 0 ? currentPage_ + 1 : currentPage_ - 1);
    } else {
        lerpToPage(nearestPage());
    }
}

void ScrollSnapStore::inspect(eng::Inspector& in) {
    in.field("startingPage", startingPage);
    in.field("fastSwipeThresholdTime", fastSwipeThresholdTime);
    in.field("fastSwipeThresholdDistance", fastSwipeThresholdDistance);
    in.field("decelerationRate", decelerationRate);
    in.field("prevButton", prevButton);
    in.field("nextButton", nextButton);
    in.readOnly("pageCount", [this] { return eng::Value(static_cast<long long>(pageCount())); });
    in.readOnly("currentPage", [this] { return eng::Value(static_cast<long long>(currentPage_)); });
    in.readOnly("moving", [this] { return eng::Value(moving_); });
    in.readOnly("dragging", [this] { return eng::Value(dragging_); });
    in.readOnly("horizontal", [this] { return eng::Value(horizontal_); });
    in.readOnly("targetX", [this] { return eng::Value(static_cast<double>(target_.x)); });
    in.readOnly("targetY", [this] { return eng::Value(static_cast<double>(target_.y)); });
    in.op("SetExternalpage", eng::Inspector::Operation([this](const std::string& arg) {
              int index = 0;
              auto [p, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), index);
              // The whole text has to be a number: an empty one, 2x or one too large for an int is
              // refused, while -1 is read and later clamped to page 0.
              if (ec != std::errc() || p != arg.data() + arg.size()) {
                  engine().log().write("ScrollSnapStore.SetExternalpage: not a page index: \"" + arg + "\"");
                  return;
              }
              SetExternalpage(index);
          }));
    in.op("NextScreen", [this] { NextScreen(); });
    in.op("PreviousScreen", [this] { PreviousScreen(); });
}

}  // namespace game
