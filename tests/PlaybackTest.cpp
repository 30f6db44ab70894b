// Sample playback through processBlock: pitch, bend, looping, levels, channel order, sample ends.
#include "EngineTestAccess.h"
#include "TestSampleBanks.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using velmarin::test::EngineTestAccess;
using velmarin::test::makeProcessor;
using velmarin::test::runBlock;
using velmarin::test::setParameter;
using velmarin::test::TestSampleBanks;

namespace
{
constexpr float mixScale = 1.5130093e-05f;

/** A prepared processor playing the stand-in banks at unity volume. */
std::unique_ptr<OstrelAudioProcessor> makePlayingProcessor (double rate = 48000.0)
{
    auto processor = makeProcessor (rate);
    TestSampleBanks::fill (*processor);
    setParameter (*processor, "MAIN_mainout", 0.75f);
    return processor;
}

/** numSamples of output in blocks of blockSize, both channels back to back. */
std::array<std::vector<float>, 2> render (OstrelAudioProcessor& processor, int numSamples, int blockSize = 512)
{
    std::array<std::vector<float>, 2> out;
    for (int start = 0; start < numSamples; start += blockSize)
    {
        const auto block = runBlock (processor, std::min (blockSize, numSamples - start));
        for (int c = 0; c < 2; ++c)
            out[c].insert (out[c].end(), block.getReadPointer (c), block.getReadPointer (c) + block.getNumSamples());
    }
    return out;
}

/** Frequency from the first and last rising zero crossings, each placed between its two samples
    by linear interpolation. */
double measureFrequency (const std::vector<float>& signal, double rate)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (std::size_t i = 1; i < signal.size(); ++i)
        if (signal[i - 1] < 0.0f && signal[i] >= 0.0f)
        {
            const double at = (i - 1) + signal[i - 1] / (signal[i - 1] - signal[i]);
            if (first < 0.0)
                first = at;
            last = at;
            ++crossings;
        }
    return crossings > 1 ? (crossings - 1) * rate / (last - first) : 0.0;
}

double centsBetween (double frequency, double reference)
{
    return 1200.0 * std::log2 (frequency / reference);
}

int countSounding (const OstrelAudioProcessor& processor)
{
    int count = 0;
    for (int k = 0; k < velmarin::limits::voicesPerPool; ++k)
        count += int (velmarin::test::melodyVoice (processor, k).active) +
                 int (velmarin::test::chordVoice (processor, k).active);
    return count;
}

struct PitchCase
{
    const char* name;
    double rate;
    int note;
    int pitchWheel; ///< the 14-bit pitch-wheel value sent (8192: centre)
    double expectedHz;
};

void PrintTo (const PitchCase& pitch, std::ostream* out)
{
    *out << pitch.name;
}

class PlaybackPitch : public ::testing::TestWithParam<PitchCase>
{
};

double equalTempered (int note)
{
    return 440.0 * std::pow (2.0, (note - 69) / 12.0);
}
} // namespace

TEST_P (PlaybackPitch, SoundsAtItsPitchWithinATenthOfACent)
{
    const auto& pitch = GetParam();
    auto processor = makePlayingProcessor (pitch.rate);
    velmarin::test::sendMidi (*processor, { juce::MidiMessage::pitchWheel (1, pitch.pitchWheel) });
    EngineTestAccess::playInPool (*processor, VoicePool::melody, pitch.note, 100);

    const auto out = render (*processor, static_cast<int> (pitch.rate / 2));

    for (int c = 0; c < 2; ++c)
        EXPECT_NEAR (centsBetween (measureFrequency (out[c], pitch.rate), pitch.expectedHz), 0.0, 0.1)
            << "channel " << c;
}

INSTANTIATE_TEST_SUITE_P (Table, PlaybackPitch,
                          ::testing::Values (PitchCase{ "A440", 48000.0, 69, 8192, 440.0 },
                                             PitchCase{ "A440At44100", 44100.0, 69, 8192, 440.0 },
                                             PitchCase{ "BetweenRoots", 48000.0, 61, 8192, equalTempered (61) },
                                             PitchCase{ "BetweenRootsAt44100", 44100.0, 61, 8192, equalTempered (61) },
                                             PitchCase{ "BendDownAnOctave", 48000.0, 69, 0, 220.0 },
                                             PitchCase{ "BendQuarterDown", 48000.0, 69, 4096, 330.0 },
                                             PitchCase{ "BendThreeQuartersUp", 48000.0, 69, 12288, 660.0 },
                                             // The top of the wheel, 16383 / 16384: 1 + 2 x (b - 0.5), just under 2.
                                             PitchCase{ "BendNearlyAnOctaveUp", 48000.0, 69, 16383,
                                                        440.0 * (1.0 + 2.0 * (16383.0 / 16384.0 - 0.5)) }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (Playback, HeldNoteLoopsFarBeyondItsSampleWithoutAJump)
{
    auto processor = makePlayingProcessor();
    EngineTestAccess::playInPool (*processor, VoicePool::melody, 69, 127);
    // Ten lengths of the longer recording: both channels wrap about twenty times.
    const int numSamples = 10 * static_cast<int> (TestSampleBanks::length[0] * 454.0 / 440.0);
    const auto out = render (*processor, numSamples, 4096);

    // The seamless loop makes the output one unbroken 440 Hz sine at gain 0.5 and unity level.
    double worst[2] = {};
    for (int c = 0; c < 2; ++c)
    {
        // Channel 0 plays the second bank, channel 1 the first.
        const double amplitude = TestSampleBanks::amplitude[1 - c] * 0.5 * mixScale;
        for (int i = 0; i < numSamples; ++i)
        {
            const double ideal = amplitude * std::sin (2.0 * M_PI * std::fmod (440.0 * i, 48000.0) / 48000.0);
            worst[c] = std::max (worst[c], std::abs (out[c][static_cast<std::size_t> (i)] - ideal) / amplitude);
        }
    }
    // Linear interpolation of a 454 Hz sine at 48 kHz stays within 0.05 % of its amplitude.
    EXPECT_LT (worst[0], 1e-3);
    EXPECT_LT (worst[1], 1e-3);
    EXPECT_TRUE (velmarin::test::melodyVoice (*processor, 0).active);
}

TEST (Playback, LoopGainBelowOneFadesAtEachWrapUntilTheVoiceIsFreed)
{
    auto processor = makePlayingProcessor();
    EngineTestAccess::playInPool (*processor, VoicePool::melody, 69, 127);
    EngineTestAccess::voiceToSetUp (*processor, VoicePool::melody, 0).loopGain =
        0.5; // recordings that decay a little at every loop

    // Each wrap of either channel halves the gain, which both share: from 0.5 it is below 0.001
    // after nine. Output sample i reads position i x 440 / 454; the channels first wrap at their
    // lengths (58000 and 60000), then every 24000.
    const double step = 440.0 / 454.0;
    const auto wrapAt = [step] (double position) { return static_cast<int> (std::ceil (position / step)); };
    const auto out = render (*processor, wrapAt (60000 + 5 * 24000));

    const auto peakAround = [&out] (int centre)
    {
        float peak = 0.0f;
        for (int i = centre - 500; i < centre + 500; ++i)
            peak = std::max (peak, std::abs (out[1][static_cast<std::size_t> (i)]));
        return peak;
    };
    const double fullScale = TestSampleBanks::amplitude[0] * 0.5 * mixScale;
    EXPECT_NEAR (peakAround (1000), fullScale, 1e-3 * fullScale);
    EXPECT_NEAR (peakAround (wrapAt (60000 + 12000)), fullScale / 4.0, 1e-3 * fullScale);
    EXPECT_NEAR (peakAround (wrapAt (60000 + 24000 + 12000)), fullScale / 16.0, 1e-3 * fullScale);

    // The ninth halving is the second channel's fifth wrap (give or take a sample of rounding in
    // the position sums); the first channel still sounds in that sample.
    EXPECT_FALSE (velmarin::test::melodyVoice (*processor, 0).active);
    for (std::size_t i = static_cast<std::size_t> (wrapAt (58000 + 4 * 24000)) + 2; i < out[1].size(); ++i)
        ASSERT_EQ (out[1][i], 0.0f) << i;
    EXPECT_GT (std::abs (out[1][static_cast<std::size_t> (wrapAt (58000 + 4 * 24000)) - 30]), 0.0f);
}

TEST (Playback, ChannelsCrossAndLevelsFollowVelocityAndScale)
{
    auto processor = makePlayingProcessor();
    EngineTestAccess::playInPool (*processor, VoicePool::melody, 69, 127);
    EngineTestAccess::playInPool (*processor, VoicePool::chord, 69, 64);
    const auto out = render (*processor, 4800);

    // Peaks over 10 periods: the first bank (louder) comes out on channel 1.
    for (int c = 0; c < 2; ++c)
    {
        float peak = 0.0f;
        for (float x : out[c])
            peak = std::max (peak, std::abs (x));
        const double gains = 0.5 * 127.0 / 127.0 + 0.5 * 64.0 / 127.0;
        EXPECT_NEAR (peak, TestSampleBanks::amplitude[1 - c] * gains * mixScale, 1e-3 * peak) << "channel " << c;
    }
}

TEST (Playback, MelodyAndChordPoolsMixIntoBothChannels)
{
    auto solo = makePlayingProcessor(), both = makePlayingProcessor(), chordOnly = makePlayingProcessor();
    EngineTestAccess::playInPool (*solo, VoicePool::melody, 64, 100);
    EngineTestAccess::playInPool (*both, VoicePool::melody, 64, 100);
    EngineTestAccess::playInPool (*both, VoicePool::chord, 71, 100);
    EngineTestAccess::playInPool (*chordOnly, VoicePool::chord, 71, 100);
    const auto melody = render (*solo, 512), mixed = render (*both, 512), chord = render (*chordOnly, 512);
    int differing = 0;
    for (int c = 0; c < 2; ++c)
        for (std::size_t i = 0; i < 512; ++i)
        {
            EXPECT_NEAR (mixed[c][i], melody[c][i] + chord[c][i], 1e-6f);
            differing += mixed[c][i] != melody[c][i] ? 1 : 0;
        }
    EXPECT_GT (differing, 900);
}

TEST (Playback, LongBlocksRenderInPiecesExactlyAsShortOnes)
{
    auto longBlocks = makePlayingProcessor(), shortBlocks = makePlayingProcessor();
    for (auto* processor : { longBlocks.get(), shortBlocks.get() })
    {
        setParameter (*processor, "TREM_tremon", 1.0f);
        setParameter (*processor, "ADSR_attack_high", 0.1f);
        EngineTestAccess::playInPool (*processor, VoicePool::melody, 72, 100);
        EngineTestAccess::playInPool (*processor, VoicePool::chord, 48, 90);
    }
    const auto one = runBlock (*longBlocks, 20000);
    const auto pieces = render (*shortBlocks, 20000, 8192);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 20000; ++i)
            ASSERT_EQ (one.getSample (c, i), pieces[c][static_cast<std::size_t> (i)]) << c << ", " << i;
}

TEST (Playback, EmptyBlockRendersNothing)
{
    auto processor = makePlayingProcessor();
    EngineTestAccess::playInPool (*processor, VoicePool::melody, 69, 100);
    runBlock (*processor, 64);
    const auto positionBefore = velmarin::test::melodyVoice (*processor, 0).position[0];

    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 0);
    processor->processBlock (empty, midi);

    EXPECT_TRUE (midi.isEmpty());
    EXPECT_EQ (velmarin::test::melodyVoice (*processor, 0).position[0], positionBefore);
}

TEST (Playback, VoiceWithoutSampleDataIsSilentButLives)
{
    auto processor = makeProcessor();
    for (int bank = 0; bank < 2; ++bank) // as if no bank had been decoded
    {
        EngineTestAccess::setSampleCount (*processor, bank, 0);
        for (int index = 0; index < velmarin::limits::samplesPerBank; ++index)
            EngineTestAccess::sampleDescriptor (*processor, bank, index) = {};
    }
    EngineTestAccess::playInPool (*processor, VoicePool::melody, 60, 100);
    const auto out = render (*processor, 2048);
    for (int c = 0; c < 2; ++c)
        for (float x : out[c])
            ASSERT_EQ (x, 0.0f);
    EXPECT_TRUE (velmarin::test::melodyVoice (*processor, 0).active);
    EXPECT_EQ (velmarin::test::melodyVoice (*processor, 0).age, 2048u);

    EngineTestAccess::playInPool (*processor, VoicePool::melody, 60, 0);
    render (*processor, 2048);
    EXPECT_FALSE (velmarin::test::melodyVoice (*processor, 0).active);
}

TEST (Playback, NoteStartedAcrossARateChangeIsClearedBeforeItSounds)
{
    auto processor = makePlayingProcessor();
    processor->setRateAndBufferSizeDetails (44100.0, 512);
    EngineTestAccess::playInPool (*processor, VoicePool::melody, 69, 100);
    const auto out = render (*processor, 512);
    for (float x : out[1])
        ASSERT_EQ (x, 0.0f);
    EXPECT_FALSE (velmarin::test::melodyVoice (*processor, 0).active);
    EXPECT_EQ (EngineView (*processor).engineSampleRate(), 44100);
}

namespace
{
struct SampleEndCase
{
    const char* name;
    std::uint32_t loopJump; ///< given to both channels of sample 5 (root 69, velocity 70)
};

void PrintTo (const SampleEndCase& sampleEnd, std::ostream* out)
{
    *out << sampleEnd.name;
}

class PlaybackSampleEnd : public ::testing::TestWithParam<SampleEndCase>
{
};
} // namespace

// A sample without a usable loop plays to its end, fades to silence over its last step, and the
// voice is freed once both channels are over: nothing is read beyond the recording.
TEST_P (PlaybackSampleEnd, UnloopedSampleEndsTheVoice)
{
    auto processor = makePlayingProcessor();
    for (int bank = 0; bank < 2; ++bank)
        EngineTestAccess::sampleDescriptor (*processor, bank, 5).loopJump = GetParam().loopJump;
    // Poison what follows each recording, so a read past the end would be heard.
    for (int bank = 0; bank < 2; ++bank)
        std::fill_n (EngineTestAccess::sampleDescriptor (*processor, bank, 5).data + TestSampleBanks::length[bank], 4,
                     std::int16_t (30000));
    EngineTestAccess::playInPool (*processor, VoicePool::melody, 69, 70);

    const double step = 440.0 / 454.0;
    const auto out = render (*processor, 70000);
    for (int c = 0; c < 2; ++c)
    {
        const int bank = 1 - c;
        const double fullScale = TestSampleBanks::amplitude[bank] * 0.5 * 70.0 / 127.0 * mixScale;
        const double length = TestSampleBanks::length[bank];
        // Output sample i reads position i x step: the last step starts at the last sample.
        const auto lastStepFrom = static_cast<std::size_t> (std::ceil ((length - 1.0) / step));
        const auto silentFrom = static_cast<std::size_t> (std::ceil (length / step));

        float lastPeak = 0.0f;
        for (std::size_t i = lastStepFrom - 200; i < lastStepFrom; ++i)
            lastPeak = std::max (lastPeak, std::abs (out[c][i]));
        EXPECT_GT (lastPeak, 0.5 * fullScale) << "channel " << c;
        for (std::size_t i = lastStepFrom; i < silentFrom; ++i)
            EXPECT_LE (std::abs (out[c][i]), fullScale * 1.0001) << "channel " << c << " at " << i;
        for (std::size_t i = silentFrom + 1; i < out[c].size(); ++i)
            ASSERT_EQ (out[c][i], 0.0f) << "channel " << c << " at " << i;
    }
    EXPECT_FALSE (velmarin::test::melodyVoice (*processor, 0).active);
    EXPECT_EQ (countSounding (*processor), 0);
}

INSTANTIATE_TEST_SUITE_P (Table, PlaybackSampleEnd,
                          ::testing::Values (SampleEndCase{ "NoLoop", 0 },
                                             SampleEndCase{ "LoopLongerThanTheSample", 70000 }),
                          [] (const auto& info) { return std::string (info.param.name); });
