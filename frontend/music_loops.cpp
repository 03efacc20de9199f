// The menu loop (a calm C major, I-vi-IV-V) and the level loop (a brighter A minor,
// i-VI-III-VII with an off-beat hat). Each bar is 16 sixteenth-note steps.
#include "frontend/music_loops.h"

#include <array>
#include <cmath>

namespace fe::music {

namespace {

// ---- "Menu": 92 beats a minute, C - Am - F - G ----
constexpr Note kMenuLead[] = {
    {76, 0, 4},  {79, 4, 4},  {76, 8, 2},  {74, 10, 2}, {72, 12, 4},  // C
    {72, 16, 4}, {76, 20, 4}, {81, 24, 6}, {79, 30, 2},               // Am
    {81, 32, 4}, {79, 36, 2}, {77, 38, 2}, {76, 40, 4}, {72, 44, 4},  // F
    {74, 48, 6}, {71, 54, 2}, {74, 56, 4}, {67, 60, 4},               // G, leading back to E
};
constexpr Note kMenuArpeggio[] = {
    {60, 0, 2},  {64, 2, 2},  {67, 4, 2},  {64, 6, 2},  {72, 8, 2},  {67, 10, 2}, {64, 12, 2}, {67, 14, 2},
    {57, 16, 2}, {60, 18, 2}, {64, 20, 2}, {60, 22, 2}, {69, 24, 2}, {64, 26, 2}, {60, 28, 2}, {64, 30, 2},
    {53, 32, 2}, {57, 34, 2}, {60, 36, 2}, {57, 38, 2}, {65, 40, 2}, {60, 42, 2}, {57, 44, 2}, {60, 46, 2},
    {55, 48, 2}, {59, 50, 2}, {62, 52, 2}, {59, 54, 2}, {67, 56, 2}, {62, 58, 2}, {59, 60, 2}, {62, 62, 2},
};
constexpr Note kMenuBass[] = {
    {36, 0, 6},  {43, 8, 6},   // C
    {33, 16, 6}, {40, 24, 6},  // Am
    {29, 32, 6}, {36, 40, 6},  // F
    {31, 48, 6}, {38, 56, 6},  // G
};
constexpr Voice kMenuVoices[] = {
    {"lead", Waveform::Triangle, 0.55f, kMenuLead},
    {"arpeggio", Waveform::Square, 0.12f, kMenuArpeggio},
    {"bass", Waveform::Sine, 0.6f, kMenuBass},
};

// ---- "Level": 126 beats a minute, Am - F - C - G ----
constexpr Note kLevelLead[] = {
    {69, 0, 2},  {72, 2, 2},  {76, 4, 4},  {74, 8, 2},  {72, 10, 2}, {71, 12, 2}, {72, 14, 2},  // Am
    {69, 16, 2}, {72, 18, 2}, {77, 20, 4}, {76, 24, 2}, {74, 26, 2}, {72, 28, 4},               // F
    {67, 32, 2}, {72, 34, 2}, {76, 36, 4}, {79, 40, 4}, {76, 44, 4},                            // C
    {74, 48, 4}, {71, 52, 2}, {67, 54, 2}, {71, 56, 2}, {74, 58, 2}, {76, 60, 4},               // G, up to E
};
constexpr std::array<Note, 32> bassPulse() {
    // Root on the beat, its octave on the off-beat, one chord a bar.
    constexpr int roots[] = {33, 29, 36, 31};
    std::array<Note, 32> notes{};
    for (int bar = 0; bar < 4; ++bar)
        for (int i = 0; i < 8; ++i)
            notes[static_cast<std::size_t>(bar * 8 + i)] = {roots[bar] + (i % 2) * 12, bar * 16 + i * 2, 2};
    return notes;
}
constexpr auto kLevelBass = bassPulse();
constexpr std::array<Note, 16> hatOffBeats() {
    std::array<Note, 16> notes{};
    for (int i = 0; i < 16; ++i) notes[static_cast<std::size_t>(i)] = {0, i * 4 + 2, 1};
    return notes;
}
constexpr auto kLevelHat = hatOffBeats();
constexpr Voice kLevelVoices[] = {
    {"lead", Waveform::Square, 0.22f, kLevelLead},
    {"bass", Waveform::Triangle, 0.6f, kLevelBass},
    {"hat", Waveform::Noise, 0.08f, kLevelHat},
};

constexpr Loop kLoops[] = {
    {"Menu", 92, 4, 4, 64, kMenuVoices},
    {"Level", 126, 4, 4, 64, kLevelVoices},
};

}  // namespace

std::span<const Loop> loops() { return kLoops; }

const Loop* findLoop(std::string_view clip) {
    for (const auto& l : kLoops)
        if (l.clip == clip) return &l;
    return nullptr;
}

double frequency(int pitch) { return 440.0 * std::pow(2.0, (pitch - 69) / 12.0); }

}  // namespace fe::music
