// The window's screen from frame to frame: the layout that presses meet, and whether the
// picture must be painted again.
#pragma once

#include "scene_layout.h"

namespace fe {

// An unchanged picture is not painted again, but what takes a press can change while the
// picture stays the same: a screen cover put away after it had faded out, a button made
// usable or unusable without a new look. Presses therefore always meet the layout of the
// frame just run, painted or not, never the layout of the last painted frame.
class FrameView {
public:
    // Takes this frame's layout. True when the picture must be painted: it is the first,
    // `repaint` asks for it (the window was exposed, notices show), or it looks different
    // from the one painted last. Never for a scene that has not run its first frame
    // (DrawList::settled): the last picture stays a frame longer rather than show a screen
    // without its texts and settings; the next settled frame is painted.
    bool take(DrawList layout, bool repaint);
    // This frame's layout: what the player sees and where presses go.
    [[nodiscard]] const DrawList& current() const { return current_; }

private:
    DrawList current_;
    bool painted_ = false;
    bool skipped_ = false;  // a layout was taken and not painted: the screen shows an older one
};

}  // namespace fe
