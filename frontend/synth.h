// The game's sounds, synthesized at start-up: short one-shot clips for the puzzle and
// two gentle music loops. Pure computation, mono float samples in -1..1.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace fe {

inline constexpr int kSampleRate = 44100;

// Every clip name the scenes play, in no particular order.
[[nodiscard]] const std::vector<std::string_view>& clipNames();
// The looping music ("Menu", "Level"): longer to make, so made in the background.
[[nodiscard]] bool isMusic(std::string_view name);
// The clip of that name, or nullopt for a name the game does not have.
[[nodiscard]] std::optional<std::vector<float>> synthesize(std::string_view name, int sampleRate = kSampleRate);
// A game volume (the engine's, 1 is the plain level, the puzzle uses up to 10) as an
// SDL_mixer volume 0..128, on a logarithmic curve that keeps quiet sounds audible.
[[nodiscard]] int mixerVolume(float gameVolume);
// A 16-bit mono PCM WAV file holding the samples, as SDL_mixer loads from memory.
[[nodiscard]] std::vector<std::uint8_t> wavFile(const std::vector<float>& samples, int sampleRate);

}  // namespace fe
