// Sound synthesis: pitch-swept sines for the paint blobs, filtered noise for blasts and
// crunches, bell partials for ice, and plucked notes over a pad for the music.
#include "synth.h"

#include "frontend/music_loops.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <string>

namespace fe {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// A small deterministic noise source, so that every run sounds the same.
class Noise {
public:
    // The seed fixes the whole sequence, so a clip built from the same seed gets the same noise on
    // each render.
    explicit Noise(std::uint32_t seed) : s_(seed) {}
    double next() {
        // The step relies on unsigned arithmetic wrapping at 32 bits.
        s_ = s_ * 1664525u + 1013904223u;
        // Dropping the low 8 bits, the least random ones in a generator of this kind, leaves 24.
        // Dividing by 2^23 gives 0 up to just under 2, so the result lies in [-1, 1).
        return static_cast<double>(s_ >> 8) / static_cast<double>(1u << 23) - 1;
    }

private:
    std::uint32_t s_;
};

// A state-variable filter; `band` is the band-pass output, `low` the low-pass one.
struct Svf {
    double low = 0, band = 0;
    // Call once per sample, in order, because low and band carry over between calls. q is the
    // damping: a smaller value rings more sharply around the cutoff.
    void step(double in, double cutoff, double rate, double q) {
        // The cap at rate / 6 keeps f at or below 2 * sin(pi / 6) = 1, since larger steps could
        // make the feedback blow up. At 8000 Hz, cutoffs above about 1333 Hz are held there.
        double f = 2 * std::sin(std::numbers::pi * std::min(cutoff, rate / 6) / rate);
        low += f * band;
        double high = in - low - q * band;
        band += f * high;
    }
};

struct Buffer {
    int rate;
    std::vector<double> s;
    Buffer(int r, double seconds) : rate(r), s(static_cast<std::size_t>(seconds * r), 0.0) {}
    [[nodiscard]] double t(std::size_t i) const { return static_cast<double>(i) / rate; }
};

// Attack then exponential decay, times in seconds.
double envelope(double t, double attack, double decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// A sine whose frequency glides exponentially from f0 to f1 over `glide` seconds.
void addSweep(Buffer& b, double start, double f0, double f1, double glide, double attack, double decay, double gain,
              double harmonic = 0) {
    double phase = 0;
    for (std::size_t i = 0; i < b.s.size(); ++i) {
        double t = b.t(i) - start;
        if (t < 0) continue;
        // Once the glide is over, k stays at 1 and the tone holds f1 while it decays.
        double k = std::min(1.0, t / glide);
        double f = f0 * std::pow(f1 / f0, k);
        // Phase is summed sample by sample; computing sin(2 * pi * f * t) with a moving f would
        // bend the pitch away from the intended glide.
        phase += kTwoPi * f / b.rate;
        b.s[i] += gain * envelope(t, attack, decay) * (std::sin(phase) + harmonic * std::sin(2 * phase));
    }
}

// Scales the loudest sample to `peak`, so the gains used by the clip builders matter only relative
// to each other. Changes the buffer in place when it fades.
std::vector<float> finish(Buffer& b, double peak, bool loops = false) {
    // Fade the last milliseconds so that a one-shot never ends on a click.
    std::size_t fade = loops ? 0 : std::min<std::size_t>(b.s.size(), static_cast<std::size_t>(0.004 * b.rate));
    // Walks back from the end: the last sample is multiplied by 0, the one before by 1 / fade, and
    // so on up to nearly 1.
    for (std::size_t i = 0; i < fade; ++i) b.s[b.s.size() - 1 - i] *= static_cast<double>(i) / fade;
    double m = 0;
    for (double v : b.s) m = std::max(m, std::abs(v));
    // A silent buffer would divide by zero here, so it is scaled by 0 instead.
    double k = m > 0 ? peak / m : 0;
    std::vector<float> out(b.s.size());
    for (std::size_t i = 0; i < b.s.size(); ++i) out[i] = static_cast<float>(b.s[i] * k);
    return out;
}

std::vector<float> blob(int rate, double f0, double f1, double length, double harmonic) {
    Buffer b(rate, length);
    // Glide and decay follow the clip's length: at 0.22 s the pitch moves for 0.132 s and the
    // decay constant is 0.066 s.
    addSweep(b, 0, f0, f1, length * 0.6, 0.004, length * 0.3, 1, harmonic);
    return finish(b, 0.8);
}

std::vector<float> refusal(int rate) {
    Buffer b(rate, 0.3);
    for (int n = 0; n < 2; ++n) {
        // Two 0.12 s tones, 220 Hz then the lower 165 Hz, with 10 ms of silence between them.
        double start = n * 0.13, f = n ? 165 : 220;
        for (std::size_t i = 0; i < b.s.size(); ++i) {
            double t = b.t(i) - start;
            if (t < 0 || t > 0.12) continue;
            // Ramps of 5 ms up and 30 ms down bring each tone to zero at its edges, so cutting it
            // at 0.12 s makes no click.
            double e = std::min(1.0, t / 0.005) * std::min(1.0, (0.12 - t) / 0.03);
            double v = std::sin(kTwoPi * f * t) + std::sin(kTwoPi * 3 * f * t) / 3 + std::sin(kTwoPi * 5 * f * t) / 6;
            b.s[i] += e * v;
        }
    }
    return finish(b, 0.7);
}

std::vector<float> explosion(int rate) {
    Buffer b(rate, 0.65);
    addSweep(b, 0, 110, 38, 0.25, 0.003, 0.16, 1.2);
    Noise noise(7);
    double lp = 0;
    for (std::size_t i = 0; i < b.s.size(); ++i) {
        double t = b.t(i);
        double cutoff = 200 + 5000 * std::exp(-t / 0.08);
        // A one-pole low-pass whose cutoff falls from 5200 Hz towards 200 Hz, so the blast starts
        // bright and turns to rumble. The exponential keeps the coefficient between 0 and 1 at any
        // cutoff.
        lp += (1 - std::exp(-kTwoPi * cutoff / rate)) * (noise.next() - lp);
        b.s[i] += 0.9 * envelope(t, 0.002, 0.18) * lp;
    }
    return finish(b, 0.85);
}

std::vector<float> whirl(int rate) {
    Buffer b(rate, 0.55);
    Noise noise(11);
    Svf svf;
    double phase = 0;
    for (std::size_t i = 0; i < b.s.size(); ++i) {
        double t = b.t(i), k = t / 0.55;
        // Half a sine arch: silent at both ends and loudest in the middle.
        double shape = std::sin(std::numbers::pi * k);
        // The filter's centre climbs from 400 to 2400 Hz over the clip, while the tone below rises
        // from 300 to 900 Hz with a 9 Hz wobble.
        svf.step(noise.next(), 400 * std::pow(6.0, k), rate, 0.35);
        phase += kTwoPi * (300 * std::pow(3.0, k) + 20 * std::sin(kTwoPi * 9 * t)) / rate;
        b.s[i] = shape * (0.8 * svf.band + 0.25 * std::sin(phase));
    }
    return finish(b, 0.75);
}

std::vector<float> crunch(int rate) {
    Buffer b(rate, 0.35);
    Noise noise(23);
    // Start time and decay constant of each grain, in seconds. Neighbours may overlap, so they are
    // added together.
    const double grains[][2] = {{0.0, 0.014}, {0.035, 0.01}, {0.07, 0.016}, {0.12, 0.009}, {0.16, 0.012}, {0.22, 0.008}};
    double prev = 0;
    for (const auto& g : grains) {
        for (std::size_t i = 0; i < b.s.size(); ++i) {
            double t = b.t(i) - g[0];
            // After four decay constants a grain is down to about 2%, so it can be cut there.
            if (t < 0 || t > g[1] * 4) continue;
            double n = noise.next();
            double high = n - prev;  // a first difference: the crackle's bright edge
            prev = n;
            b.s[i] += envelope(t, 0.0008, g[1]) * (0.7 * high + 0.3 * n);
        }
    }
    addSweep(b, 0, 180, 90, 0.05, 0.001, 0.03, 0.5);
    return finish(b, 0.75);
}

std::vector<float> ice(int rate) {
    Buffer b(rate, 0.7);
    // Frequency, decay and gain of each partial; the higher ones are quieter and die sooner, as in
    // a struck bell.
    const double partials[][3] = {{1568, 0.25, 1}, {2093, 0.2, 0.7}, {2637, 0.16, 0.55}, {3520, 0.1, 0.4}, {4186, 0.07, 0.3}};
    for (const auto& p : partials)
        for (std::size_t i = 0; i < b.s.size(); ++i) {
            double t = b.t(i);
            // The wobble scales f * t rather than the frequency alone, so its depth in pitch grows
            // as the note rings.
            b.s[i] += p[2] * envelope(t, 0.002, p[1]) * std::sin(kTwoPi * p[0] * t * (1 + 0.002 * std::sin(kTwoPi * 7 * t)));
        }
    addSweep(b, 0.06, 2637, 3136, 0.05, 0.002, 0.12, 0.4);
    return finish(b, 0.7);
}

std::vector<float> boo(int rate) {
    Buffer b(rate, 0.75);
    double phase = 0;
    for (std::size_t i = 0; i < b.s.size(); ++i) {
        double t = b.t(i), k = t / 0.75;
        double f = 340 * std::pow(180.0 / 340, k) * (1 + 0.03 * std::sin(kTwoPi * 6 * t));
        phase += kTwoPi * f / rate;
        // The factor 1.05 brings the envelope to zero at about 0.71 s, leaving a short silence at
        // the end. Squaring it below softens both ends.
        double e = std::sin(std::numbers::pi * std::min(1.0, k * 1.05));
        b.s[i] = e * e * (std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.1 * std::sin(3 * phase));
    }
    return finish(b, 0.7);
}

// A loop from its note data: each voice's notes with a short attack and release inside
// the note, so the buffer ends silent and repeats without a seam.
std::vector<float> renderLoop(int rate, const music::Loop& loop) {
    Buffer b(rate, loop.seconds());
    // One noise state runs through all voices and notes, so reordering them changes the noise they
    // get.
    std::uint32_t noise = 0x9E3779B9u;
    for (const auto& voice : loop.voices)
        for (const auto& n : voice.notes) {
            double start = n.step * loop.secondsPerStep(), length = n.length * loop.secondsPerStep();
            double f = music::frequency(n.pitch);
            auto from = static_cast<std::size_t>(start * rate);
            // A note running past the end of the loop is cut at the buffer's end, not wrapped to
            // its start.
            auto to = std::min(b.s.size(), static_cast<std::size_t>((start + length) * rate));
            for (std::size_t i = from; i < to; ++i) {
                double t = b.t(i) - start;
                // The smallest of full level, attack ramp and release ramp wins, so a note shorter
                // than both ramps together never reaches full level.
                double e = std::min({1.0, t / music::kAttackSeconds, (length - t) / music::kReleaseSeconds});
                // `from` is rounded down, so the first sample can fall just before the note starts
                // and give a negative level.
                if (e <= 0) continue;
                // The pitch is constant within a note, so phase comes straight from time, as a
                // fraction of a cycle from 0 to 1.
                double phase = std::fmod(f * t, 1.0), v = 0;
                switch (voice.wave) {
                case music::Waveform::Sine: v = std::sin(kTwoPi * phase); break;
                case music::Waveform::Triangle: v = 1 - 4 * std::abs(phase - 0.5); break;
                case music::Waveform::Square: v = phase < 0.5 ? 1 : -1; break;
                case music::Waveform::Noise:
                    noise = noise * 1664525u + 1013904223u;
                    v = static_cast<double>(noise >> 8) / (1u << 23) - 1;
                    break;
                }
                b.s[i] += voice.gain * e * v;
            }
        }
    // No end fade here: it would be heard as a dip at each repeat.
    return finish(b, 0.5, true);
}

using Maker = std::function<std::vector<float>(int)>;

// The one table behind clipNames() and synthesize(), built on first use. A new clip needs an entry
// here, and a new music loop must also be added to isMusic().
const std::vector<std::pair<std::string_view, Maker>>& makers() {
    static const std::vector<std::pair<std::string_view, Maker>> all{
        {"Blob_Sound", [](int r) { return blob(r, 260, 640, 0.22, 0.15); }},
        {"Blob1", [](int r) { return blob(r, 420, 920, 0.16, 0.25); }},
        {"Blob2", [](int r) { return blob(r, 520, 1150, 0.15, 0.1); }},
        {"Interdit", refusal},
        {"Explode_Sound", explosion},
        {"Twister_Sound", whirl},
        {"Crunch_Sound", crunch},
        {"Ice_Sound", ice},
        {"Citrouille_Sound", boo},
        {"Menu", [](int r) { return renderLoop(r, *music::findLoop("Menu")); }},
        {"Level", [](int r) { return renderLoop(r, *music::findLoop("Level")); }},
    };
    return all;
}

}  // namespace

// Names come in table order. The views point at string literals, so they stay valid for the whole
// run.
const std::vector<std::string_view>& clipNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> n;
        for (const auto& [name, make] : makers()) n.push_back(name);
        return n;
    }();
    return names;
}

bool isMusic(std::string_view name) { return name == "Menu" || name == "Level"; }

// Renders the clip anew on each call and keeps no copy. An unknown name or a rate below 8000 Hz
// gives nullopt.
std::optional<std::vector<float>> synthesize(std::string_view name, int sampleRate) {
    if (sampleRate < 8000) return std::nullopt;
    for (const auto& [n, make] : makers())
        if (n == name) return make(sampleRate);
    return std::nullopt;
}

// Maps a volume of 0 to 10 onto 0 to 128 along a logarithmic curve: 0.1 gives 31, 1 gives 77, and
// 10 or more gives 128.
int mixerVolume(float v) {
    if (!(v > 0)) return 0;  // also NaN
    constexpr double k = 30;  // how much the curve lifts quiet volumes
    double g = std::log1p(k * v) / std::log1p(k * 10);
    return static_cast<int>(std::lround(std::clamp(g, 0.0, 1.0) * 128));
}

// Builds a complete 16-bit mono WAV in memory. Fields are appended in file order, low byte first
// whatever the machine's own byte order.
std::vector<std::uint8_t> wavFile(const std::vector<float>& samples, int rate) {
    std::vector<std::uint8_t> out;
    auto u32 = [&out](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&out](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto tag = [&out](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(t[i]));
    };
    std::uint32_t data = static_cast<std::uint32_t>(samples.size() * 2);
    out.reserve(44 + data);
    tag("RIFF");
    // The size that follows RIFF leaves out the first 8 of the 44 header bytes: 100 samples give
    // 200 data bytes and 236 here.
    u32(36 + data);
    tag("WAVE");
    tag("fmt ");
    // Length of the format fields that follow, up to the data tag.
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<std::uint32_t>(rate));
    // Bytes per second, then bytes per sample frame, then bits per sample; these must agree with
    // the 16-bit mono data.
    u32(static_cast<std::uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(data);
    // Clamping first keeps an overshoot from wrapping round to the opposite sign. -1 becomes
    // -32767, stored as the bytes 01 80.
    for (float s : samples) u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(std::clamp(s, -1.f, 1.f) * 32767))));
    return out;
}

}  // namespace fe
