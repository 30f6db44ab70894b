// The linear attack-decay-sustain-release envelope of a voice, one step per output sample.
#include "TestSupport.h"

#include <gtest/gtest.h>

using velmarin::test::makeProcessor;

namespace
{
struct EnvelopeTiming
{
    const char* name;
    double rate;
    float attack, decay, sustain, release;
    std::uint32_t startStage;
    double startLevel;
    bool pedal, fastRelease;
    double expectedSeconds; ///< until the stage is left or the voice is freed
    std::uint32_t endStage;
    double endLevel;
};

void PrintTo (const EnvelopeTiming& timing, std::ostream* out)
{
    *out << timing.name;
}

class EnvelopeTimings : public ::testing::TestWithParam<EnvelopeTiming>
{
};

Voice voiceAt (std::uint32_t stage, double level, bool fastRelease)
{
    Voice voice;
    voice.active = true;
    voice.stage = stage;
    voice.level = level;
    voice.fastRelease = fastRelease;
    return voice;
}
} // namespace

TEST_P (EnvelopeTimings, StageTakesItsTime)
{
    const auto& timing = GetParam();
    auto processor = makeProcessor (timing.rate, 512);
    processor->sustainPedal = timing.pedal;
    auto voice = voiceAt (timing.startStage, timing.startLevel, timing.fastRelease);

    const int halfway = static_cast<int> (timing.expectedSeconds * timing.rate / 2.0);
    double levelHalfway = -1.0;
    int steps = 0;
    while (voice.active && voice.stage == timing.startStage && steps < 1000000)
    {
        processor->advanceEnvelope (voice, timing.attack, timing.decay, timing.sustain, timing.release);
        if (++steps == halfway)
            levelHalfway = voice.level;
    }

    EXPECT_NEAR (steps, timing.expectedSeconds * timing.rate, 1.0);
    EXPECT_EQ (voice.stage, timing.endStage);
    EXPECT_EQ (voice.level, timing.endLevel);
    EXPECT_EQ (voice.active, timing.endStage != 3);
    EXPECT_EQ (voice.age, static_cast<std::uint32_t> (steps));
    // A straight line: half the time, half the way.
    EXPECT_NEAR (levelHalfway, (timing.startLevel + timing.endLevel) / 2.0, 1e-3);
}

INSTANTIATE_TEST_SUITE_P (
    Table, EnvelopeTimings,
    ::testing::Values (
        // Attack: 0 to 1 in attack x 3 s.
        EnvelopeTiming{ "Attack", 48000.0, 0.1f, 0.5f, 0.5f, 0.5f, 0, 0.0, false, false, 0.3, 1, 1.0 },
        EnvelopeTiming{ "LongAttack", 44100.0, 1.0f, 0.5f, 0.5f, 0.5f, 0, 0.0, false, false, 3.0, 1, 1.0 },
        // Decay: falls 1 per decay x 3 s until it meets the sustain level.
        EnvelopeTiming{ "Decay", 48000.0, 0.0f, 0.2f, 0.5f, 0.5f, 1, 1.0, false, false, 0.3, 2, 0.5 },
        // Release: falls 1 per release x 3 s from wherever it stands.
        EnvelopeTiming{ "ReleaseFromFull", 48000.0, 0.0f, 0.0f, 1.0f, 0.2f, 3, 1.0, false, false, 0.6, 3, 0.0 },
        EnvelopeTiming{ "ReleaseFromBelow", 44100.0, 0.0f, 0.0f, 0.4f, 0.05f, 3, 0.4, false, false, 0.06, 3, 0.0 },
        // Fast release: 0.01 s from full, whatever the release time and the pedal.
        EnvelopeTiming{ "FastReleaseThroughThePedal", 48000.0, 0.0f, 0.0f, 1.0f, 1.0f, 3, 1.0, true, true, 0.01, 3,
                        0.0 }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (Envelope, AttackZeroIsFullOnTheFirstStepAndDecayBeginsOnTheSecond)
{
    auto processor = makeProcessor();
    auto voice = voiceAt (0, 0.0, false);

    processor->advanceEnvelope (voice, 0.0f, 0.5f, 0.2f, 0.5f);
    EXPECT_EQ (voice.level, 1.0);
    EXPECT_EQ (voice.stage, 1u);

    processor->advanceEnvelope (voice, 0.0f, 0.5f, 0.2f, 0.5f);
    EXPECT_EQ (voice.stage, 1u);
    EXPECT_NEAR (voice.level, 1.0 - 1.0 / (1.5 * 48000.0), 1e-9);
}

TEST (Envelope, SustainOneEndsTheDecayOnItsFirstStepAndSustainFollowsTheParameter)
{
    auto processor = makeProcessor();
    auto voice = voiceAt (0, 0.0, false);

    processor->advanceEnvelope (voice, 0.0f, 0.5f, 1.0f, 0.5f);
    processor->advanceEnvelope (voice, 0.0f, 0.5f, 1.0f, 0.5f);
    EXPECT_EQ (voice.stage, 2u);
    EXPECT_EQ (voice.level, 1.0);

    processor->advanceEnvelope (voice, 0.0f, 0.5f, 0.25f, 0.5f);
    EXPECT_EQ (voice.stage, 2u);
    EXPECT_EQ (voice.level, 0.25);
}

TEST (Envelope, PedalHoldsAReleasedVoiceUntilItIsLifted)
{
    auto processor = makeProcessor();
    auto voice = voiceAt (3, 0.7, false);
    processor->sustainPedal = true;

    for (int step = 0; step < 200000; ++step)
        processor->advanceEnvelope (voice, 0.0f, 0.0f, 1.0f, 0.1f);
    EXPECT_TRUE (voice.active);
    EXPECT_EQ (voice.level, 0.7);

    processor->sustainPedal = false;
    processor->advanceEnvelope (voice, 0.0f, 0.0f, 1.0f, 0.1f);
    EXPECT_LT (voice.level, 0.7);
    EXPECT_NEAR (voice.level, 0.7 - 1.0 / (0.3 * 48000.0), 1e-9);
}

TEST (Envelope, UnknownStageOnlyAges)
{
    auto processor = makeProcessor();
    auto voice = voiceAt (7, 0.3, true);
    for (int step = 0; step < 10; ++step)
        processor->advanceEnvelope (voice, 0.1f, 0.1f, 0.5f, 0.1f);
    EXPECT_EQ (voice.stage, 7u);
    EXPECT_EQ (voice.level, 0.3);
    EXPECT_TRUE (voice.active);
    EXPECT_EQ (voice.age, 10u);
}
