// The game's two music loops as note data, rendered by the synthesizer under the clip
// names the music players use ("Menu", "Level"). A loop is a whole number of bars;
// every note ends by the loop's end, so the rendered buffer repeats without a seam.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace fe::music {

enum class Waveform { Sine, Triangle, Square, Noise };

// One note: MIDI pitch (69 is A4 at 440 Hz; ignored by a Noise voice), and its start
// and length in steps.
struct Note {
    int pitch;
    int step;
    int length;
};

// A monophonic line: its notes never overlap, in order of their start.
struct Voice {
    std::string_view name;
    Waveform wave;
    float gain;  // 0..1, before the loop's mix
    std::span<const Note> notes;
};

struct Loop {
    std::string_view clip;
    double beatsPerMinute;
    int stepsPerBeat;
    int beatsPerBar;
    int steps;  // the loop's length
    std::span<const Voice> voices;

    [[nodiscard]] double secondsPerStep() const { return 60.0 / beatsPerMinute / stepsPerBeat; }
    [[nodiscard]] double seconds() const { return steps * secondsPerStep(); }
};

// Attack and release of every note, in seconds, inside the note's length.
inline constexpr double kAttackSeconds = 0.005;
inline constexpr double kReleaseSeconds = 0.04;

[[nodiscard]] std::span<const Loop> loops();
[[nodiscard]] const Loop* findLoop(std::string_view clip);
// Frequency in hertz of a MIDI pitch, in equal temperament.
[[nodiscard]] double frequency(int pitch);

}  // namespace fe::music
