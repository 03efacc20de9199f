// The synthesized clips and the volume curve.
#include "frontend/audio.h"
#include "frontend/synth.h"

#include "engine/engine.h"
#include "engine/primitives.h"

#include <gtest/gtest.h>

#include "tests/support/ci.h"

#include <cmath>
#include <cstdlib>

// Checks the sound path in stages, from float samples synthesized by clip name, through the volume
// curve and the WAV bytes, to a mixer that follows an engine's audio sources. The synthesis,
// volume and WAV tests call plain functions and need no audio device. The last test opens a real
// mixer, and there each change to a source reaches the sound only through a call to update.
TEST(Synth, EveryClipThePuzzlePlaysIsShortCleanAndAudible) {
    const char* oneShots[] = {"Blob_Sound", "Interdit", "Explode_Sound", "Twister_Sound", "Crunch_Sound",
                              "Ice_Sound", "Citrouille_Sound", "Blob1", "Blob2"};
    for (const char* name : oneShots) {
        auto clip = fe::synthesize(name, fe::kSampleRate);
        ASSERT_TRUE(clip) << name;
        double seconds = static_cast<double>(clip->size()) / fe::kSampleRate;
        EXPECT_GT(seconds, 0.1) << name;
        EXPECT_LT(seconds, 1.0) << name << " outlasts the moves it belongs to";
        float peak = 0;
        double energy = 0;
        for (float s : *clip) {
            // Stops at the first bad sample, because std::max keeps the old peak when compared
            // with a NaN and the peak checks below would miss it.
            ASSERT_TRUE(std::isfinite(s)) << name;
            peak = std::max(peak, std::abs(s));
            energy += static_cast<double>(s) * s;
        }
        EXPECT_LE(peak, 0.9f) << name << " would clip";
        EXPECT_GT(peak, 0.5f) << name;
        // The root mean square catches what the peak can't: one sample at 0.6 among 1000 silent
        // ones passes the peak check but gives only about 0.019.
        EXPECT_GT(std::sqrt(energy / static_cast<double>(clip->size())), 0.05) << name << " is nearly silent";
        EXPECT_LT(std::abs(clip->back()), 0.01f) << name << " ends on a click";
    }
}

TEST(Synth, MusicLoopsWithoutASeam) {
    for (const char* name : {"Menu", "Level"}) {
        auto clip = fe::synthesize(name, fe::kSampleRate);
        ASSERT_TRUE(clip) << name;
        EXPECT_GT(clip->size(), static_cast<std::size_t>(4 * fe::kSampleRate)) << name;
        // The jump from the last sample back to the first is no bigger than a step
        // inside the music.
        float maxStep = 0;
        // The yardstick comes from the clip itself, so a loop with steep waveforms may have a
        // larger jump at its seam than a smooth one.
        for (std::size_t i = 1; i < clip->size(); ++i) maxStep = std::max(maxStep, std::abs((*clip)[i] - (*clip)[i - 1]));
        EXPECT_LE(std::abs(clip->front() - clip->back()), maxStep) << name;
    }
}

TEST(Synth, ClipsAreTheSameOnEveryRunAndUnknownNamesHaveNone) {
    // Compares the samples exactly, so any unseeded randomness in the synthesis fails here. Two
    // missing clips would also be equal; the one-shot test above shows that this one exists.
    EXPECT_EQ(fe::synthesize("Crunch_Sound"), fe::synthesize("Crunch_Sound"));
    EXPECT_FALSE(fe::synthesize("NoSuchClip"));
    EXPECT_FALSE(fe::synthesize("Blob1", 0)) << "a sample rate of 0 is refused";
    // The nine one-shots and the two music loops tested above; a new clip has to raise this count.
    EXPECT_EQ(fe::clipNames().size(), 11u);
}

TEST(Volume, GameVolumesMapToTheMixerOnARisingCurve) {
    struct Case {
        float game;
        int low, high;
    } cases[] = {
        {0, 0, 0}, {-3, 0, 0}, {NAN, 0, 0}, {1, 70, 85}, {3, 95, 110}, {8, 118, 126}, {10, 128, 128}, {50, 128, 128},
    };
    // A range per volume leaves the curve room to be tuned, but the ends are exact: zero, negative
    // and NaN give 0, and 10 or more gives 128, SDL's full volume. Volume 1 must already land
    // above half of that.
    for (const auto& c : cases) {
        int v = fe::mixerVolume(c.game);
        EXPECT_GE(v, c.low) << c.game;
        EXPECT_LE(v, c.high) << c.game;
    }
    int last = 0;
    for (float g = 0.1f; g <= 10; g += 0.1f) {
        int v = fe::mixerVolume(g);
        // Equal neighbours pass, since steps of 0.1 can round to the same whole mixer volume.
        EXPECT_GE(v, last) << g;
        last = v;
    }
}

TEST(Volume, ClipsBecomeWavFilesTheMixerReads) {
    std::vector<float> samples{0, 0.5f, -0.5f, 1.5f};
    auto wav = fe::wavFile(samples, 22050);
    // A 44-byte header, then two bytes for each of the four samples.
    ASSERT_EQ(wav.size(), 44u + 8);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 12), "WAVE");
    // The sample rate is a little-endian field at byte 24; 22050 fits in its lower two bytes.
    EXPECT_EQ(wav[24] | (wav[25] << 8), 22050);
    // Samples beyond full scale are clamped.
    EXPECT_EQ(static_cast<std::int16_t>(wav[50] | (wav[51] << 8)), 32767);
}

TEST(Music, ALoopStartedOrSilencedWhileTheSoundWasOffSoundsTheMomentItIsOn) {
    // SDL's file output, into nothing: a real mixer with no sound card.
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    eng::Log log;
    fe::Audio audio(log);
    PRISMA_REQUIRE(audio.available(), "no audio device, not even SDL's file output");
    eng::Engine e;
    auto& music = e.create("Music");
    auto& src = music.add<eng::AudioSource>();
    src.clip = "Menu";
    src.loop = true;
    src.mute = true;
    src.play();  // while the sound is off: nothing is recorded
    e.runFrame(1.0 / 60);
    audio.update(e);
    // Loops are looked up by the object's name, "Music", not by the clip, "Menu".
    EXPECT_FALSE(audio.looping("Music"));
    src.mute = false;
    e.runFrame(1.0 / 60);
    audio.update(e);
    EXPECT_TRUE(audio.looping("Music")) << "on again: the music resumes at once";
    src.mute = true;
    // No engine frame runs from here on: update alone must notice the mute switch, and the loop
    // must come back without a second play().
    audio.update(e);
    EXPECT_FALSE(audio.looping("Music"));
    src.mute = false;
    audio.update(e);
    EXPECT_TRUE(audio.looping("Music")) << "and again after a second switch";
}
