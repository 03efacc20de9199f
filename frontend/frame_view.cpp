// The layout each frame's presses meet, and when the window paints.
#include "frame_view.h"

namespace fe {

bool FrameView::take(DrawList layout, bool repaint) {
    // The layout kept from the last frame has the painted picture's look (it was either
    // painted or looked the same as what was), so it stands for the picture on screen.
    const bool paint = repaint || !painted_ || !sameLook(layout, current_);
    current_ = std::move(layout);
    painted_ = true;
    return paint;
}

}  // namespace fe
