// When the page's frame loop may stop asking for display frames. A screen where nothing
// moves costs nothing: after a few passes in a row that painted nothing new, took no
// input and had nothing in flight, the loop sleeps until input arrives or until the
// engine's next timed wake, and wakes at least every kHeartbeat seconds so that what
// counts time by itself (a component's own timer) is late by no more than that.
#pragma once

#include <optional>

namespace fe {

class Pacing {
public:
    // Passes in a row that must change nothing before the loop sleeps: a change that
    // takes a frame or two to show (a job finished, a scene's first frames) shows first.
    static constexpr int kSettlePasses = 10;
    // Longest sleep, in seconds.
    static constexpr double kHeartbeat = 0.5;

    struct Pass {
        bool painted = false;  // the picture changed and was drawn
        bool input = false;    // an event arrived, or a press is held
        bool busy = false;     // something runs that the picture may not show: a transfer, typing, a notice
        bool catchUp = false;  // the pass after a sleep, which takes no events: the next one does
        std::optional<double> nextWake;  // the engine's next timed wake, in seconds (Engine::nextTimedWake)
    };

    // Takes the pass just run; the seconds the loop may sleep before the next pass, or
    // 0 for the next display frame.
    double after(const Pass& pass);

private:
    int still_ = 0;  // passes in a row that changed nothing
};

}  // namespace fe
