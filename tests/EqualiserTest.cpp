#include "TestSampleBanks.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

using velmarin::test::makeProcessor;
using velmarin::test::noise;
using velmarin::test::runBlock;
using velmarin::test::setParameter;

namespace
{
/** The published coefficients of one band at one rate: two sections of b0 b1 b2 a1 a2 (a0 = 1),
    then the output gain. Kept here apart from the engine's own tables. */
struct PublishedBand
{
    double sections[2][5];
    double outputGain;
};

struct PublishedRate
{
    int rate;
    PublishedBand low, mid, high;
};

const PublishedRate published48000{
    48000,
    { { { 1, 0.99998951, 0, -0.983731866, 0 }, { 1, 2.00001049, 1.00001049, -1.98295844, 0.983735025 } }, 1.58e-06 },
    { { { 1, 2, 1, -1.90507615, 0.922286749 }, { 1, -2, 1, -1.96691465, 0.96949327 } }, 0.00208782009 },
    { { { 1, -0.99998951, 0, -0.652681887, 0 }, { 1, -2.00001049, 1.00001049, -1.81140852, 0.867217958 } },
      0.759949923 },
};

const PublishedRate published176400{
    176400,
    { { { 1, 0.99998951, 0, -0.995547175, 0 }, { 1, 2.00001049, 1.00001049, -1.99548936, 0.995547235 } },
      2.99999989e-08 },
    { { { 1, 2, 1, -1.97688723, 0.978200436 }, { 1, -2, 1, -1.99141717, 0.991610289 } }, 0.000160969998 },
    { { { 1, -0.999992371, 0, -0.892359018, 0 }, { 1, -2.00000763, 1.00000763, -1.95735526, 0.961711168 } },
      0.927035093 },
};

enum class Band
{
    low,
    mid,
    high
};

const PublishedBand& bandOf (const PublishedRate& rate, Band band)
{
    return band == Band::low ? rate.low : band == Band::mid ? rate.mid : rate.high;
}

SosFilter& filterOf (EqFilterBank& bank, Band band)
{
    return band == Band::low ? bank.low : band == Band::mid ? bank.mid : bank.high;
}

/** Complex response of the published cascade at frequency f, in double precision. */
std::complex<double> publishedResponse (const PublishedBand& band, double f, double rate)
{
    const auto zInverse = std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * f / rate);
    std::complex<double> h = band.outputGain;
    for (const auto& s : band.sections)
        h *= (s[0] + s[1] * zInverse + s[2] * zInverse * zInverse) /
             (1.0 + s[3] * zInverse + s[4] * zInverse * zInverse);
    return h;
}

/** The filter of a band written out step by step in single precision, from the published values. */
struct StepByStepBand
{
    float b[2][3], a[2][2], outputGain;
    float z1[2]{}, z2[2]{};

    explicit StepByStepBand (const PublishedBand& band) : outputGain (static_cast<float> (band.outputGain))
    {
        for (int s = 0; s < 2; ++s)
        {
            for (int j = 0; j < 3; ++j)
                b[s][j] = static_cast<float> (band.sections[s][j]);
            a[s][0] = static_cast<float> (band.sections[s][3]);
            a[s][1] = static_cast<float> (band.sections[s][4]);
        }
    }

    float next (float x)
    {
        for (int s = 0; s < 2; ++s)
        {
            float y = b[s][0] * x + z1[s];
            if (std::abs (static_cast<double> (y)) < 1e-10)
                y = 0.0f;
            const float z1Raw = b[s][1] * x + z2[s] - a[s][0] * y;
            const float z2Raw = b[s][2] * x - a[s][1] * y;
            z1[s] = (z1Raw + 1.0f) - 1.0f;
            z2[s] = (z2Raw + 1.0f) - 1.0f;
            x = y;
        }
        return outputGain == 1.0f ? x : x * outputGain;
    }
};

/** Amplitude of the component at f in samples, over a whole number of its periods. */
double amplitudeAt (const float* samples, int count, double f, double rate)
{
    double re = 0.0, im = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const double angle = 2.0 * juce::MathConstants<double>::pi * f * i / rate;
        re += samples[i] * std::cos (angle);
        im += samples[i] * std::sin (angle);
    }
    return 2.0 * std::hypot (re, im) / count;
}

/** Runs a sine of amplitude 1 through one filter of a freshly prepared bank in blocks of 512 for
    two seconds; returns the output's amplitude at f over the second second. */
double measuredResponse (Band band, double f, int rate)
{
    auto bank = std::make_unique<EqFilterBank>();
    bank->prepare (rate);
    std::vector<float> output (static_cast<std::size_t> (2 * rate));
    for (std::size_t i = 0; i < output.size(); ++i)
        output[i] =
            static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * f * static_cast<double> (i) / rate));
    for (std::size_t start = 0; start < output.size(); start += 512)
        filterOf (*bank, band)
            .process (output.data() + start, static_cast<int> (std::min<std::size_t> (512, output.size() - start)));
    return amplitudeAt (output.data() + rate, rate, f, rate);
}

//==============================================================================
struct ResponseCase
{
    Band band;
    double frequency;
};

class EqualiserResponse : public ::testing::TestWithParam<ResponseCase>
{
};

// Tolerance: 0.1 % of the published response (0.009 dB), down to the -109 dB of the low band at
// 10 kHz. The single-precision filter with its coarsened state stays within 0.03 % of it.
TEST_P (EqualiserResponse, MatchesThePublishedCoefficientsAt48000)
{
    const auto [band, frequency] = GetParam();
    const double expected = std::abs (publishedResponse (bandOf (published48000, band), frequency, 48000.0));
    const double measured = measuredResponse (band, frequency, 48000);
    EXPECT_NEAR (measured, expected, expected * 0.001) << "expected " << 20 * std::log10 (expected) << " dB";
}

INSTANTIATE_TEST_SUITE_P (Bands, EqualiserResponse,
                          ::testing::Values (ResponseCase{ Band::low, 100.0 }, ResponseCase{ Band::low, 1000.0 },
                                             ResponseCase{ Band::low, 10000.0 }, ResponseCase{ Band::mid, 100.0 },
                                             ResponseCase{ Band::mid, 1000.0 }, ResponseCase{ Band::mid, 10000.0 },
                                             ResponseCase{ Band::high, 100.0 }, ResponseCase{ Band::high, 1000.0 },
                                             ResponseCase{ Band::high, 10000.0 }));

//==============================================================================
struct StepByStepCase
{
    const PublishedRate* rate;
    float lowGain, midGain, highGain;
};

class EqualiserStepByStep : public ::testing::TestWithParam<StepByStepCase>
{
};

// Blocks of varying length (0 included) of noise with stretches near the 1e-10 flush threshold;
// the bank must agree to the bit with the filters written out from the published values.
TEST_P (EqualiserStepByStep, AgreesToTheBit)
{
    const auto& param = GetParam();
    auto bank = std::make_unique<EqFilterBank>();
    bank->prepare (param.rate->rate);
    StepByStepBand low (param.rate->low), mid (param.rate->mid), high (param.rate->high);

    const int blockSizes[] = { 512, 0, 1, 37, 8192, 64, 3000, 5 };
    std::mt19937 generator (1);
    for (const int n : blockSizes)
    {
        auto block = noise (n, generator, n == 37 ? 3e-10f : 1.0f);
        std::vector<float> expected (block.size());
        for (std::size_t i = 0; i < block.size(); ++i)
            expected[i] = low.next (block[i]) * param.lowGain + mid.next (block[i]) * param.midGain +
                          high.next (block[i]) * param.highGain;

        bank->process (block.data(), n, { param.lowGain, param.midGain, param.highGain });
        for (int i = 0; i < n; ++i)
            ASSERT_EQ (block[(std::size_t)i], expected[(std::size_t)i]) << "block of " << n << ", sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (RatesAndGains, EqualiserStepByStep,
                          ::testing::Values (StepByStepCase{ &published48000, 1.0f, 1.0f, 1.0f },
                                             StepByStepCase{ &published48000, 0.1778f, 5.6234f, 2.5f },
                                             StepByStepCase{ &published176400, 1.0f, 1.0f, 1.0f },
                                             StepByStepCase{ &published176400, 5.6234f, 0.5f, 0.1778f }));

// Unity gains do not give back the input: the three bands do not add up to a flat response. A
// 100 Hz sine comes out at |H_low + H_mid + H_high| of the published filters (0.92), not 1.
TEST (Equaliser, UnityGainsGiveTheSumOfTheBandsNotTheInput)
{
    const auto& p = published48000;
    const double expected =
        std::abs (publishedResponse (p.low, 100.0, 48000.0) + publishedResponse (p.mid, 100.0, 48000.0) +
                  publishedResponse (p.high, 100.0, 48000.0));
    ASSERT_LT (expected, 0.95);

    auto bank = std::make_unique<EqFilterBank>();
    bank->prepare (48000);
    std::vector<float> signal (96000);
    for (std::size_t i = 0; i < signal.size(); ++i)
        signal[i] = static_cast<float> (
            std::sin (2.0 * juce::MathConstants<double>::pi * 100.0 * static_cast<double> (i) / 48000.0));
    for (std::size_t start = 0; start < signal.size(); start += 480)
        bank->process (signal.data() + start, 480, { 1.0f, 1.0f, 1.0f });

    EXPECT_NEAR (amplitudeAt (signal.data() + 48000, 48000, 100.0, 48000.0), expected, expected * 0.001);
}

// A section output below 1e-10 (compared in double) becomes exactly 0, and an impulse that small
// leaves nothing behind in the state either.
struct FlushCase
{
    float impulse;
    bool silent;
};

class EqualiserFlush : public ::testing::TestWithParam<FlushCase>
{
};

TEST_P (EqualiserFlush, TinySectionOutputsBecomeZero)
{
    const auto [impulse, silent] = GetParam();
    auto bank = std::make_unique<EqFilterBank>();
    bank->prepare (48000);
    std::vector<float> block (256, 0.0f);
    block[0] = impulse;
    bank->low.process (block.data(), 256);

    const bool allZero = std::all_of (block.begin(), block.end(), [] (float s) { return s == 0.0f; });
    EXPECT_EQ (allZero, silent) << "impulse " << impulse;
}

INSTANTIATE_TEST_SUITE_P (Thresholds, EqualiserFlush,
                          ::testing::Values (FlushCase{ 9.9e-11f, true }, FlushCase{ -9.9e-11f, true },
                                             // the float nearest 1e-10 lies just above it; the next lower one below
                                             FlushCase{ 1e-10f, false },
                                             FlushCase{ std::nextafter (1e-10f, 0.0f), true },
                                             FlushCase{ 1.5e-10f, false }, FlushCase{ -1.5e-10f, false }));

// Preparing at a rate without tables keeps the last tables and state; before any table was
// chosen it takes the nearest supported rate's. Checked by what the bank does to noise.
struct RateCase
{
    int firstRate; ///< 0: none
    int thenRate;
    int behavesAs;
};

class EqualiserRates : public ::testing::TestWithParam<RateCase>
{
};

TEST_P (EqualiserRates, UnsupportedRatesKeepOrChooseTables)
{
    const auto [firstRate, thenRate, behavesAs] = GetParam();
    std::mt19937 generator (11);
    const auto before = noise (700, generator), after = noise (900, generator);

    auto bank = std::make_unique<EqFilterBank>();
    auto reference = std::make_unique<EqFilterBank>();
    auto other = std::make_unique<EqFilterBank>();
    reference->prepare (behavesAs);
    other->prepare (behavesAs == 44100 ? 48000 : 44100);

    auto fromBank = before, fromReference = before, fromOther = before;
    if (firstRate != 0)
    {
        bank->prepare (firstRate);
        bank->process (fromBank.data(), 700, { 2.0f, 0.5f, 3.0f });
        reference->process (fromReference.data(), 700, { 2.0f, 0.5f, 3.0f });
        other->process (fromOther.data(), 700, { 2.0f, 0.5f, 3.0f });
    }
    bank->prepare (thenRate);

    fromBank = after, fromReference = after, fromOther = after;
    bank->process (fromBank.data(), 900, { 2.0f, 0.5f, 3.0f });
    reference->process (fromReference.data(), 900, { 2.0f, 0.5f, 3.0f });
    other->process (fromOther.data(), 900, { 2.0f, 0.5f, 3.0f });

    EXPECT_EQ (fromBank, fromReference);
    EXPECT_NE (fromBank, fromOther);
}

INSTANTIATE_TEST_SUITE_P (Rates, EqualiserRates,
                          ::testing::Values (RateCase{ 48000, 22050, 48000 }, RateCase{ 48000, 32000, 48000 },
                                             RateCase{ 176400, 22050, 176400 }, RateCase{ 0, 22050, 44100 },
                                             RateCase{ 0, 0, 44100 }, RateCase{ 0, 90000, 88200 },
                                             RateCase{ 0, 250000, 192000 }));

TEST (Equaliser, EmptyBlockChangesNothing)
{
    auto bank = std::make_unique<EqFilterBank>();
    bank->prepare (48000);
    std::mt19937 generator (5);
    auto warmUp = noise (300, generator);
    bank->process (warmUp.data(), 300, { 1.0f, 1.0f, 1.0f });

    const auto stateBefore = std::vector<float> (bank->mid.state, bank->mid.state + 8);
    float sample = 0.75f;
    bank->process (&sample, 0, { 5.0f, 5.0f, 5.0f });
    EXPECT_EQ (sample, 0.75f);
    EXPECT_EQ (std::vector<float> (bank->mid.state, bank->mid.state + 8), stateBefore);
}

// Through the processor: a block that sees the switch on after a block that saw it off clears the
// filters; an off-and-on between two blocks does not. A block of sound through the equaliser
// leaves its filters' state non-zero; empty blocks run the switch check without filtering
// anything, so the state shows exactly what the check did.
TEST (Equaliser, SwitchOnRestartsOnlyAfterABlockSawItOff)
{
    auto processor = makeProcessor (48000.0, 512);
    velmarin::test::TestSampleBanks::fill (*processor);
    velmarin::test::sendMidi (*processor, { juce::MidiMessage::noteOn (1, 72, 0.8f) });
    const auto sound = [&processor]
    {
        const auto output = runBlock (*processor, 512);
        ASSERT_GT (output.getMagnitude (0, 512), 0.0f);
    };
    const auto cleared = [&processor]
    {
        const EngineView view (*processor);
        for (int channel = 0; channel < 2; ++channel)
            for (int j = 0; j < 8; ++j)
                if (view.equaliser (channel).high.state[j] != 0.0f)
                    return false;
        return true;
    };

    setParameter (*processor, "EQ_eqon", 1.0f);
    sound();
    ASSERT_FALSE (cleared());

    setParameter (*processor, "EQ_eqon", 0.0f);
    setParameter (*processor, "EQ_eqon", 1.0f);
    runBlock (*processor, 0);
    EXPECT_FALSE (cleared()) << "an off-and-on between blocks restarts nothing";

    setParameter (*processor, "EQ_eqon", 0.0f);
    runBlock (*processor, 0);
    EXPECT_FALSE (cleared()) << "switching off keeps the state";
    setParameter (*processor, "EQ_eqon", 1.0f);
    runBlock (*processor, 0);
    EXPECT_TRUE (cleared()) << "the block that sees it on again starts from silence";

    sound();
    ASSERT_FALSE (cleared());
    runBlock (*processor, 0);
    EXPECT_FALSE (cleared()) << "staying on restarts nothing";
}
} // namespace
