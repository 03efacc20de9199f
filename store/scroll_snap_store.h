// The store's pager: lays the pages of its scroll view's content side by side (or one
// under the other), snaps the content to a page with a decelerating glide, and turns a
// drag or a quick swipe into a page change.
#pragma once

#include "engine/object.h"

#include <vector>

namespace game {

// On the object carrying the eng::ScrollView whose content's children are the pages; it
// drives that content (the view leaves it alone). Positions are the content's local
// position, in its parent's units (canvas units).
class ScrollSnapStore : public eng::ComponentOf<ScrollSnapStore> {
public:
    static constexpr const char* kTypeName = "ScrollSnapStore";
    // Horizontal pages are laid out this wide, the content this much wider.
    static constexpr int kPageWidth = 480;
    static constexpr int kPageOffset = 300;
    // Below this squared distance to its target the content is put on it exactly.
    static constexpr float kSettleDistanceSquared = 0.25f;
    static constexpr const char* kConfusingDirection =
        "Confusing setting of horizontal/vertical direction. Default set to horizontal.";

    // Settings (scene values).
    int startingPage = 0;
    float fastSwipeThresholdTime = 0.3f;  // unscaled seconds
    int fastSwipeThresholdDistance = 50;
    float decelerationRate = 10;
    eng::GameObject* prevButton = nullptr;  // optional
    eng::GameObject* nextButton = nullptr;  // optional

    // Moves to a page, the index clamped to the pages there are.
    void SetExternalpage(int index);
    void NextScreen();
    void PreviousScreen();

    [[nodiscard]] int pageCount() const { return static_cast<int>(pagePositions_.size()); }
    [[nodiscard]] int currentPage() const { return currentPage_; }
    [[nodiscard]] bool moving() const { return moving_; }
    [[nodiscard]] bool dragging() const { return dragging_; }
    [[nodiscard]] bool horizontal() const { return horizontal_; }
    // The content position that shows each page.
    [[nodiscard]] const std::vector<eng::Vec2>& pagePositions() const { return pagePositions_; }
    [[nodiscard]] eng::Vec2 target() const { return target_; }

    void awake() override;
    void start() override;
    void update() override;
    void onBeginDrag(const eng::DragEvent& ev) override;
    void onDrag(const eng::DragEvent& ev) override;
    void onEndDrag(const eng::DragEvent& ev) override;
    void inspect(eng::Inspector& in) override;

private:
    // Counts and places the pages once, before anything moves them.
    void setUp();
    // Counts and places the pages, and reads the orientation; nothing else.
    void layOut();
    [[nodiscard]] eng::GameObject* content() const;
    [[nodiscard]] eng::Vec2 contentPosition() const;
    void placeContent(eng::Vec2 p);
    void lerpToPage(int index);
    void jumpToPage(int index);
    [[nodiscard]] int nearestPage() const;
    // With no page there is nowhere to go: the request is dropped, and said once.
    [[nodiscard]] bool noPage();

    bool setUp_ = false;
    bool horizontal_ = true;
    std::vector<eng::Vec2> pagePositions_;
    int currentPage_ = 0;
    eng::Vec2 target_;
    bool moving_ = false;
    bool dragging_ = false;
    double dragStartTime_ = 0;
    eng::Vec2 dragStartPosition_;
    int fastSwipeUpperLimit_ = 0;
    bool noPageLogged_ = false;
};

}  // namespace game
