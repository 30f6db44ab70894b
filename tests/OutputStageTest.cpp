// The last stages of a block: master volume, tremolo and the copy into the output channels.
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
constexpr int blockSize = 480;
constexpr int numBlocks = 40; // 0.4 s: more than one tremolo cycle at 3 Hz

/** A prepared processor playing a chord of both pools on the stand-in banks. */
std::unique_ptr<OstrelAudioProcessor> makePlayingProcessor (float volume = 0.75f, double rate = 48000.0)
{
    auto processor = makeProcessor (rate, blockSize);
    TestSampleBanks::fill (*processor);
    setParameter (*processor, "MAIN_mainout", volume);
    EngineTestAccess::playInPool (*processor, VoicePool::melody, 69, 100);
    EngineTestAccess::playInPool (*processor, VoicePool::chord, 57, 100);
    return processor;
}

/** numBlocks blocks of output, both channels back to back. */
std::array<std::vector<float>, 2> render (OstrelAudioProcessor& processor)
{
    std::array<std::vector<float>, 2> out;
    for (int block = 0; block < numBlocks; ++block)
    {
        const auto buffer = runBlock (processor, blockSize);
        for (int c = 0; c < 2; ++c)
            out[c].insert (out[c].end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + blockSize);
    }
    return out;
}

/** The tremolo gains of both channels and the phase, sample by sample from a given phase. */
struct TremoloGains
{
    double phase;
    std::vector<double> a, b;

    TremoloGains (double startPhase, double speed, double rate, double depth, bool stereo, int n) : phase (startPhase)
    {
        const auto increment = static_cast<float> (speed / rate);
        for (int i = 0; i < n; ++i)
        {
            phase += increment;
            if (phase > 1.0)
                phase -= 1.0;
            const double s = (std::sin (phase * 6.2831854820251465) + 1.0) * 0.5;
            a.push_back (1.0 - depth * s);
            b.push_back (stereo ? 1.0 - depth * (1.0 - s) : a.back());
        }
    }
};

class OutputVolume : public ::testing::TestWithParam<float>
{
};
} // namespace

TEST_P (OutputVolume, ScalesBothChannelsByTheDecibelGain)
{
    // The volume runs from -30 dB at 0 to +10 dB at 1, linear in decibels: 0.75 is 0 dB, the
    // level of the same play with the volume out of the picture (ThreeQuartersIsExactlyUnity).
    const double volume = GetParam();
    const double expectedDecibels = -30.0 + 40.0 * volume;
    const double expectedGain = std::pow (10.0, expectedDecibels / 20.0);
    auto unity = makePlayingProcessor (0.75f), scaled = makePlayingProcessor (GetParam());

    const auto reference = render (*unity), out = render (*scaled);
    for (int c = 0; c < 2; ++c)
    {
        // The measured level against the level worked out from decibels.
        double outSquares = 0.0, referenceSquares = 0.0;
        for (std::size_t i = 0; i < out[c].size(); ++i)
        {
            outSquares += static_cast<double> (out[c][i]) * out[c][i];
            referenceSquares += static_cast<double> (reference[c][i]) * reference[c][i];
        }
        ASSERT_GT (referenceSquares, 0.0);
        EXPECT_NEAR (10.0 * std::log10 (outSquares / referenceSquares), expectedDecibels, 1e-4) << "channel " << c;

        // And sample by sample, within single-precision rounding.
        for (std::size_t i = 0; i < out[c].size(); ++i)
            ASSERT_NEAR (out[c][i], reference[c][i] * expectedGain, std::abs (reference[c][i] * expectedGain) * 1e-6)
                << "channel " << c << " at " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (Table, OutputVolume, ::testing::Values (0.0f, 0.25f, 0.7f, 0.75f, 1.0f));

TEST (OutputVolume, ThreeQuartersIsExactlyUnity)
{
    auto processor = makeProcessor (48000.0, blockSize);
    TestSampleBanks::fillSteady (*processor, 20000);
    setParameter (*processor, "MAIN_mainout", 0.75f);
    EngineTestAccess::playInPool (*processor, VoicePool::melody, 69, 127);

    // 20000 x gain 0.5 x level 1, scaled, and nothing else.
    const auto out = runBlock (*processor, blockSize);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            ASSERT_EQ (out.getSample (c, i), 10000.0f * 1.5130093e-05f) << c << ", " << i;
}

namespace
{
struct TremoloCase
{
    const char* name;
    float speed, depth;
    bool stereo;
};

void PrintTo (const TremoloCase& tremolo, std::ostream* out)
{
    *out << tremolo.name;
}

class Tremolo : public ::testing::TestWithParam<TremoloCase>
{
};
} // namespace

TEST_P (Tremolo, ShapesEachSampleByItsPhase)
{
    const auto& tremolo = GetParam();
    auto plain = makePlayingProcessor(), shaped = makePlayingProcessor();
    setParameter (*shaped, "TREM_tremon", 1.0f);
    setParameter (*shaped, "TREM_tremspeed", tremolo.speed);
    setParameter (*shaped, "TREM_tremapm", tremolo.depth);
    setParameter (*shaped, "TREM_stereo", tremolo.stereo ? 1.0f : 0.0f);

    const auto reference = render (*plain), out = render (*shaped);
    const TremoloGains gains (0.0, shaped->TREM_tremspeed->get(), 48000.0, shaped->TREM_tremapm->get(), tremolo.stereo,
                              blockSize * numBlocks);

    for (std::size_t i = 0; i < out[0].size(); ++i)
    {
        ASSERT_EQ (out[0][i], static_cast<float> (reference[0][i] * gains.a[i])) << i;
        ASSERT_EQ (out[1][i], static_cast<float> (reference[1][i] * gains.b[i])) << i;
    }
    EXPECT_EQ (EngineView (*shaped).tremoloPhase(), gains.phase);

    // What a listener hears: the measured gain swings between 1 - depth and 1, and in stereo the
    // two channels swing against each other.
    double lowest = 1.0, highest = 0.0, worstSum = 0.0;
    for (std::size_t i = 0; i < out[0].size(); ++i)
    {
        if (std::abs (reference[0][i]) < 1e-3f || std::abs (reference[1][i]) < 1e-3f)
            continue;
        const double gainA = out[0][i] / reference[0][i], gainB = out[1][i] / reference[1][i];
        lowest = std::min (lowest, gainA);
        highest = std::max (highest, gainA);
        if (tremolo.stereo)
            worstSum = std::max (worstSum, std::abs (gainA + gainB - (2.0 - tremolo.depth)));
        else
            worstSum = std::max (worstSum, std::abs (gainA - gainB));
    }
    EXPECT_NEAR (lowest, 1.0 - tremolo.depth, 0.01);
    EXPECT_NEAR (highest, 1.0, 0.01);
    EXPECT_LT (worstSum, 1e-5);
}

INSTANTIATE_TEST_SUITE_P (Table, Tremolo,
                          ::testing::Values (TremoloCase{ "Default", 3.0f, 0.5f, false },
                                             TremoloCase{ "FullDepthStereo", 5.0f, 1.0f, true },
                                             TremoloCase{ "FastShallowStereo", 10.0f, 0.3f, true }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (Tremolo, FirstSampleAfterResetIsAlreadyShaped)
{
    auto processor = makeProcessor (48000.0, blockSize);
    TestSampleBanks::fillSteady (*processor, 20000);
    setParameter (*processor, "MAIN_mainout", 0.75f);
    setParameter (*processor, "TREM_tremon", 1.0f);
    setParameter (*processor, "TREM_tremapm", 1.0f);
    EngineTestAccess::playInPool (*processor, VoicePool::melody, 69, 127);

    const auto out = runBlock (*processor, 1);

    const double increment = static_cast<float> (3.0 / 48000.0);
    const double gain = 1.0 - (std::sin (2.0 * M_PI * increment) + 1.0) / 2.0;
    EXPECT_NEAR (out.getSample (0, 0) / (10000.0f * 1.5130093e-05f), gain, 1e-6);
    EXPECT_LT (gain, 0.5);
}

TEST (Tremolo, OffLeavesSignalAndPhaseAloneAndDepthZeroOnlyAdvancesThePhase)
{
    auto plain = makePlayingProcessor(), off = makePlayingProcessor(), still = makePlayingProcessor();
    // A first block: the tremolo of "off" runs in it (so its phase stands away from 0) and is then
    // switched off; the other two play the same block without it.
    setParameter (*off, "TREM_tremon", 1.0f);
    for (auto* processor : { plain.get(), off.get(), still.get() })
        runBlock (*processor, blockSize);
    setParameter (*off, "TREM_tremon", 0.0f);
    const double offPhase = EngineView (*off).tremoloPhase();
    ASSERT_NE (offPhase, 0.0);
    setParameter (*still, "TREM_tremon", 1.0f);
    setParameter (*still, "TREM_tremapm", 0.0f);

    const auto reference = render (*plain), outOff = render (*off), outStill = render (*still);

    EXPECT_EQ (outOff, reference);
    EXPECT_EQ (outStill, reference);
    EXPECT_EQ (EngineView (*off).tremoloPhase(), offPhase);
    EXPECT_EQ (EngineView (*still).tremoloPhase(),
               TremoloGains (0.0, 3.0, 48000.0, 0.0, false, blockSize * numBlocks).phase);
}

TEST (Tremolo, PhaseWrapsOnlyAboveOne)
{
    auto processor = makePlayingProcessor();
    setParameter (*processor, "TREM_tremon", 1.0f);
    const double increment = static_cast<float> (processor->TREM_tremspeed->get() / 48000.0);
    EngineTestAccess::setTremoloPhase (*processor, 1.0 - increment);

    runBlock (*processor, 1);
    EXPECT_EQ (EngineView (*processor).tremoloPhase(), 1.0);
    runBlock (*processor, 1);
    EXPECT_EQ (EngineView (*processor).tremoloPhase(), increment);
}

namespace
{
/** A processor with the given channel counts, prepared and playing, and one block through it
    with every channel of the buffer filled with `fill` beforehand. */
juce::AudioBuffer<float> runWithChannels (int inputs, int outputs, int bufferChannels, float fill)
{
    auto processor = makeProcessor (48000.0, blockSize, false);
    processor->setPlayConfigDetails (inputs, outputs, 48000.0, blockSize);
    processor->prepareToPlay (48000.0, blockSize);
    TestSampleBanks::fill (*processor);
    EngineTestAccess::playInPool (*processor, VoicePool::melody, 69, 100);
    juce::AudioBuffer<float> buffer (bufferChannels, blockSize);
    for (int c = 0; c < bufferChannels; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), fill, blockSize);
    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);
    return buffer;
}

bool channelEquals (const juce::AudioBuffer<float>& buffer, int channel, const float* expected)
{
    return std::equal (buffer.getReadPointer (channel), buffer.getReadPointer (channel) + blockSize, expected);
}
} // namespace

TEST (OutputCopy, StereoGetsBothMixesAndOtherLayoutsGetTheFirstBankMix)
{
    const auto stereo = runWithChannels (0, 2, 2, 0.5f);
    const float* const firstBankMix = stereo.getReadPointer (1);
    EXPECT_FALSE (stereo.hasBeenCleared());
    EXPECT_GT (stereo.getMagnitude (1, 0, blockSize), 0.05f);
    EXPECT_NEAR (stereo.getMagnitude (0, 0, blockSize), stereo.getMagnitude (1, 0, blockSize) / 2.0f, 1e-3f);

    // Mono: channel 0 carries what stereo puts on channel 1.
    const auto mono = runWithChannels (0, 1, 1, 0.5f);
    EXPECT_TRUE (channelEquals (mono, 0, firstBankMix));

    // Three outputs over two inputs: channel 0 the mix, channel 1 keeps its input, channel 2 cleared.
    const auto three = runWithChannels (2, 3, 3, 0.5f);
    EXPECT_TRUE (channelEquals (three, 0, firstBankMix));
    EXPECT_EQ (three.findMinMax (1, 0, blockSize), juce::Range<float> (0.5f, 0.5f));
    EXPECT_EQ (three.getMagnitude (2, 0, blockSize), 0.0f);
}

TEST (OutputCopy, NoOutputChannelWritesNothing)
{
    const auto inputsOnly = runWithChannels (2, 0, 2, 0.5f);
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (inputsOnly.findMinMax (c, 0, blockSize), juce::Range<float> (0.5f, 0.5f));

    const auto nothing = runWithChannels (0, 0, 0, 0.5f);
    EXPECT_EQ (nothing.getNumChannels(), 0);
}

TEST (OutputCopy, SilenceIsStillWrittenSoTheBufferIsNotMarkedClear)
{
    auto processor = makeProcessor();
    juce::AudioBuffer<float> buffer (2, blockSize);
    buffer.clear();
    ASSERT_TRUE (buffer.hasBeenCleared());
    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);
    EXPECT_FALSE (buffer.hasBeenCleared());
    EXPECT_EQ (buffer.getMagnitude (0, blockSize), 0.0f);
}
