// The layout each frame's presses meet, and when the window paints.
#include "frame_view.h"

namespace fe {

bool FrameView::take(DrawList layout, bool repaint) {
    // Presses meet this frame's layout even when it is not painted.
    if (!layout.settled) {
        current_ = std::move(layout);
        skipped_ = true;
        return false;
    }
    // Otherwise the layout kept from the last frame has the painted picture's look (it was
    // either painted or looked the same as what was), so it stands for the picture on screen.
    const bool paint = repaint || !painted_ || skipped_ || !sameLook(layout, current_);
    current_ = std::move(layout);
    painted_ = true;
    skipped_ = false;
    return paint;
}

}  // namespace fe
