// The linear attack-decay-sustain-release envelope of a voice, one step per output sample.
#include "TestSupport.h"

#include "engine/EnvelopeStep.h"

#include <gtest/gtest.h>

using velmarin::test::makeProcessor;

namespace
{
using Stage = EnvelopeStage;

/** One envelope step of a voice as the engine takes it: at the engine's rate and time scale, with
    its pedal. */
void advance (const OstrelAudioProcessor& processor, Voice& voice, float attack, float decay, float sustain,
              float release)
{
    // The steps are rebuilt from the view on every call, so a setPedal between calls applies from
    // the very next step.
    const EngineView view (processor);
    EnvelopeSteps::make (attack, decay, sustain, release, view.engineSampleRate(), view.envelopeTimeScale(),
                         view.sustainPedal())
        .advance (voice.level, voice.stage, voice.active, voice.fastRelease);
}

// One table row: a starting state, the four envelope parameters, the rate, and the stage and level
// expected when the start stage is left.
struct EnvelopeTiming
{
    const char* name;
    double rate;
    float attack, decay, sustain, release;
    Stage startStage;
    double startLevel;
    bool pedal, fastRelease;
    double expectedSeconds; ///< until the stage is left or the voice is freed
    Stage endStage;
    double endLevel;
};

// Makes gtest print a failing row by its name alone instead of dumping the raw struct bytes.
void PrintTo (const EnvelopeTiming& timing, std::ostream* out)
{
    *out << timing.name;
}

class EnvelopeTimings : public ::testing::TestWithParam<EnvelopeTiming>
{
};

// Builds an already active voice in any stage and at any level, without going through a note-on.
Voice voiceAt (Stage stage, double level, bool fastRelease)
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
    velmarin::test::setPedal (*processor, timing.pedal);
    auto voice = voiceAt (timing.startStage, timing.startLevel, timing.fastRelease);

    // The step at half the expected time. For the Attack row, 0.3 s at 48000 is 14400 steps, so
    // this is step 7200, where the level should be 0.5.
    const int halfway = static_cast<int> (timing.expectedSeconds * timing.rate / 2.0);
    double levelHalfway = -1.0;
    int steps = 0;
    // Steps until the voice leaves its start stage or is freed. The million-step cap stops a stuck
    // envelope from hanging the test.
    while (voice.active && voice.stage == timing.startStage && steps < 1000000)
    {
        advance (*processor, voice, timing.attack, timing.decay, timing.sustain, timing.release);
        if (++steps == halfway)
            levelHalfway = voice.level;
    }

    // Within one step: for ReleaseFromBelow that is 0.06 s at 44100, so 2646 steps.
    EXPECT_NEAR (steps, timing.expectedSeconds * timing.rate, 1.0);
    EXPECT_EQ (voice.stage, timing.endStage);
    EXPECT_EQ (voice.level, timing.endLevel);
    // Only the release rows end by freeing the voice. The attack and decay rows move on to the
    // next stage with the voice still active.
    EXPECT_EQ (voice.active, timing.endStage != Stage::release);
    // A straight line: half the time, half the way.
    EXPECT_NEAR (levelHalfway, (timing.startLevel + timing.endLevel) / 2.0, 1e-3);
}

// Times are the parameter times 3. ReleaseFromBelow falls 1 per 0.15 s, so the level takes 0.06 s
// to go from 0.4 to 0. Decay falls 1 per 0.6 s, so 1 down to 0.5 takes 0.3 s. Fast release takes
// 480 steps at 48000, even with the pedal down.
INSTANTIATE_TEST_SUITE_P (Table, EnvelopeTimings,
                          ::testing::Values (
                              // Attack: 0 to 1 in attack x 3 s.
                              EnvelopeTiming{ "Attack", 48000.0, 0.1f, 0.5f, 0.5f, 0.5f, Stage::attack, 0.0, false,
                                              false, 0.3, Stage::decay, 1.0 },
                              EnvelopeTiming{ "LongAttack", 44100.0, 1.0f, 0.5f, 0.5f, 0.5f, Stage::attack, 0.0, false,
                                              false, 3.0, Stage::decay, 1.0 },
                              // Decay: falls 1 per decay x 3 s until it meets the sustain level.
                              EnvelopeTiming{ "Decay", 48000.0, 0.0f, 0.2f, 0.5f, 0.5f, Stage::decay, 1.0, false, false,
                                              0.3, Stage::sustain, 0.5 },
                              // Release: falls 1 per release x 3 s from wherever it stands.
                              EnvelopeTiming{ "ReleaseFromFull", 48000.0, 0.0f, 0.0f, 1.0f, 0.2f, Stage::release, 1.0,
                                              false, false, 0.6, Stage::release, 0.0 },
                              EnvelopeTiming{ "ReleaseFromBelow", 44100.0, 0.0f, 0.0f, 0.4f, 0.05f, Stage::release, 0.4,
                                              false, false, 0.06, Stage::release, 0.0 },
                              // Fast release: 0.01 s from full, whatever the release time and the pedal.
                              EnvelopeTiming{ "FastReleaseThroughThePedal", 48000.0, 0.0f, 0.0f, 1.0f, 1.0f,
                                              Stage::release, 1.0, true, true, 0.01, Stage::release, 0.0 }),
                          [] (const auto& info) { return std::string (info.param.name); });

// With attack 0 the first step jumps to 1 and enters decay. Decay 0.5 means 1 per 1.5 s, so the
// second step drops by 1/72000 at the default 48000.
TEST (Envelope, AttackZeroIsFullOnTheFirstStepAndDecayBeginsOnTheSecond)
{
    auto processor = makeProcessor();
    auto voice = voiceAt (Stage::attack, 0.0, false);

    advance (*processor, voice, 0.0f, 0.5f, 0.2f, 0.5f);
    EXPECT_EQ (voice.level, 1.0);
    EXPECT_EQ (voice.stage, EnvelopeStage::decay);

    advance (*processor, voice, 0.0f, 0.5f, 0.2f, 0.5f);
    EXPECT_EQ (voice.stage, EnvelopeStage::decay);
    EXPECT_NEAR (voice.level, 1.0 - 1.0 / (1.5 * 48000.0), 1e-9);
}

// The first step reaches 1 through the zero attack. The second step's decay already meets a
// sustain of 1, and from then on the sustain level follows the parameter with no ramp: 0.25 on the
// very next step.
TEST (Envelope, SustainOneEndsTheDecayOnItsFirstStepAndSustainFollowsTheParameter)
{
    auto processor = makeProcessor();
    auto voice = voiceAt (Stage::attack, 0.0, false);

    advance (*processor, voice, 0.0f, 0.5f, 1.0f, 0.5f);
    advance (*processor, voice, 0.0f, 0.5f, 1.0f, 0.5f);
    EXPECT_EQ (voice.stage, EnvelopeStage::sustain);
    EXPECT_EQ (voice.level, 1.0);

    advance (*processor, voice, 0.0f, 0.5f, 0.25f, 0.5f);
    EXPECT_EQ (voice.stage, EnvelopeStage::sustain);
    EXPECT_EQ (voice.level, 0.25);
}

// Held by the pedal, the level stays at 0.7 for 200000 steps, far past a release of 0.3 s per
// unit. One step after lifting, it falls by 1/14400.
TEST (Envelope, PedalHoldsAReleasedVoiceUntilItIsLifted)
{
    auto processor = makeProcessor();
    auto voice = voiceAt (Stage::release, 0.7, false);
    velmarin::test::setPedal (*processor, true);

    for (int step = 0; step < 200000; ++step)
        advance (*processor, voice, 0.0f, 0.0f, 1.0f, 0.1f);
    EXPECT_TRUE (voice.active);
    EXPECT_EQ (voice.level, 0.7);

    velmarin::test::setPedal (*processor, false);
    advance (*processor, voice, 0.0f, 0.0f, 1.0f, 0.1f);
    EXPECT_LT (voice.level, 0.7);
    EXPECT_NEAR (voice.level, 0.7 - 1.0 / (0.3 * 48000.0), 1e-9);
}

// A stage value outside the known ones leaves the level, stage and active flag untouched on every
// step.
TEST (Envelope, UnknownStageChangesNothing)
{
    auto processor = makeProcessor();
    auto voice = voiceAt (static_cast<Stage> (7), 0.3, true);
    for (int step = 0; step < 10; ++step)
        advance (*processor, voice, 0.1f, 0.1f, 0.5f, 0.1f);
    EXPECT_EQ (voice.stage, static_cast<Stage> (7));
    EXPECT_EQ (voice.level, 0.3);
    EXPECT_TRUE (voice.active);
}
