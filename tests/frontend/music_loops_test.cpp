// The music loops' data: named as the players name their clips, whole bars, every line
// monophonic and inside the loop, so a rendered loop repeats without a seam.
#include "music/music_dont_destroy.h"
#include "music/music_level.h"
#include "frontend/music_loops.h"
#include "frontend/synth.h"

#include <gtest/gtest.h>

namespace music = fe::music;

TEST(MusicLoops, ThePlayersClipsExistAndEachLoopClosesOnItself) {
    for (const char* clip : {game::Music_Dont_Destroy::kMenuClip, game::Music_Level::kLevelClip}) {
        SCOPED_TRACE(clip);
        const music::Loop* loop = music::findLoop(clip);
        ASSERT_NE(loop, nullptr);
        EXPECT_EQ(loop->steps % (loop->stepsPerBeat * loop->beatsPerBar), 0) << "whole bars";
        EXPECT_GT(loop->seconds(), 4);
        EXPECT_LT(loop->seconds(), 20);
        float mix = 0;
        for (const auto& voice : loop->voices) {
            SCOPED_TRACE(voice.name);
            ASSERT_FALSE(voice.notes.empty());
            EXPECT_GT(voice.gain, 0);
            mix += voice.gain;
            int free = 0;  // first step not yet sounding
            for (const auto& n : voice.notes) {
                EXPECT_GE(n.step, free) << "notes of a line never overlap";
                EXPECT_GT(n.length, 0);
                EXPECT_LE(n.step + n.length, loop->steps) << "ends by the loop's end";
                if (voice.wave != music::Waveform::Noise) {
                    EXPECT_GE(n.pitch, 24);
                    EXPECT_LE(n.pitch, 96);
                }
                free = n.step + n.length;
            }
            EXPECT_GT(loop->secondsPerStep(), music::kAttackSeconds + music::kReleaseSeconds);
        }
        EXPECT_LE(mix, 1.5f) << "the voices together stay clear of clipping";
    }
    EXPECT_EQ(music::findLoop("Silence"), nullptr);
    EXPECT_DOUBLE_EQ(music::frequency(69), 440);
    EXPECT_NEAR(music::frequency(60), 261.6256, 1e-3);
}

TEST(MusicLoops, EachLoopRendersToExactlyItsLengthAndItsSeamIsQuiet) {
    const int rate = 22050;
    for (const auto& loop : music::loops()) {
        SCOPED_TRACE(loop.clip);
        auto pcm = fe::synthesize(loop.clip, rate);
        ASSERT_TRUE(pcm);
        EXPECT_EQ(pcm->size(), static_cast<std::size_t>(loop.seconds() * rate));
        float peak = 0;
        for (float v : *pcm) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.1f);
        EXPECT_LE(peak, 1.0f);
        // Every note has released by the loop's end, so the jump back to the start is
        // from near silence.
        EXPECT_LT(std::abs(pcm->back()), 0.02f);
    }
}
