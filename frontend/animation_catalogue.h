// The one catalogue that turns animation state names into motion. A state changes
// only how its object is drawn, as a function of the time since the animator started
// it; past its duration a state rests at its end pose.
#pragma once

#include "engine/math.h"

#include <optional>
#include <string_view>
#include <vector>

namespace eng {
class Animator;
class Feedback;
}

namespace fe {

// How a state moves its object at one moment. Offsets are in the units of the object's
// parent (world units in the world, canvas units under a canvas) and carry the
// object's children along, as do scale and alpha.
struct Pose {
    eng::Vec2 offset;
    eng::Vec2 scale{1, 1};
    float rotation = 0;  // degrees, counter-clockwise
    float alpha = 1;
    eng::Color tint{1, 1, 1, 1};  // multiplies the object's colour
};

struct Tween {
    std::string_view state;
    double duration;          // seconds of scaled time at speed 1
    Pose (*at)(double t);     // t from 0 (start) to 1 (end pose)
};

// Lasting looks that a pair of states switches on and off, kept apart from the motion
// so that a cell that moves at night stays dark.
enum class Channel { Night, Dim };
struct ChannelPair {
    std::string_view on, off;
    Channel channel;
    double duration;
};

[[nodiscard]] const std::vector<Tween>& tweens();
[[nodiscard]] const std::vector<ChannelPair>& channelPairs();
// The tween of a motion state, or nullptr (channel states and unknown names).
[[nodiscard]] const Tween* findTween(std::string_view state);
[[nodiscard]] const ChannelPair* findChannel(std::string_view state);
// A state's duration in seconds, 0 for an unknown name.
[[nodiscard]] double durationOf(std::string_view state);

struct Look {
    Pose pose;
    float night = 0;  // 0 day, 1 the cube is hidden under the night
    float dim = 0;    // 0 normal, 1 the backdrop fully darkened
    bool playing = false;   // the last state has not reached its end yet
    bool unknown = false;   // the last state is in no catalogue
};

// How an object with an animator that has played nothing yet rests, by its sprite: a
// "Panel" waits below the screen, hidden, for the state that brings it in; the story's
// signs and frames above it, its characters beside it.
[[nodiscard]] std::optional<Pose> poseBeforeFirstState(std::string_view sprite);

// The look of an animator's object at scaled time `now`. A channel is on when its
// state is the last one played, or, while other states play over it, when its "on"
// state has played more often than its "off" state: the game alternates them.
[[nodiscard]] Look lookOf(const eng::Animator& animator, double now);

// The feedback an object carries (eng::Feedback) at scaled time `now`: the lift of a
// raised choice and the palette's refusal shake, as an offset in its parent's units.
// It adds to the animation's pose and rests exactly when nothing moves any more.
struct FeedbackLook {
    eng::Vec2 offset;
    float ring = 0;  // how far the ring of a raised choice shows, 0..1
};
[[nodiscard]] FeedbackLook feedbackOf(const eng::Feedback& feedback, double now);
inline constexpr double kRaiseSeconds = 0.3;   // the lift's rise (the fall takes half)
inline constexpr float kRaiseLift = 26;        // canvas units
inline constexpr double kShakeSeconds = 0.4;
inline constexpr float kShakeAmplitude = 22;   // canvas units

}  // namespace fe
