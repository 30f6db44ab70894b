// Note on and off in the voice pools: marking, stealing, dropping, sample choice and voice start.
#include "EngineTestAccess.h"
#include "TestSampleBanks.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using velmarin::test::EngineTestAccess;
using velmarin::test::makeProcessor;
using velmarin::test::runBlock;
using velmarin::test::setParameter;
using velmarin::test::TestSampleBanks;

namespace
{
// Voices per pool from the engine's limits; loops and full-pool cases use it so they follow any
// change to that limit.
constexpr int poolSize = velmarin::limits::voicesPerPool;

// A prepared processor at the given rate and 512-sample blocks, with the test sample banks filled
// so that note-ons have sample data to start from.
std::unique_ptr<OstrelAudioProcessor> makePlayingProcessor (double rate = 48000.0)
{
    auto processor = makeProcessor (rate);
    TestSampleBanks::fill (*processor);
    return processor;
}

int countActive (const OstrelAudioProcessor& processor, VoicePool pool)
{
    return EngineView (processor).numActiveVoices (pool);
}

/** Indices of the voices with fastRelease set. */
std::vector<int> markedVoices (const OstrelAudioProcessor& processor, VoicePool pool)
{
    // Scans every index in order, so the result is sorted by voice index whatever order the marks
    // were made in; tests compare it with whole vectors.
    const EngineView view (processor);
    std::vector<int> marked;
    for (int k = 0; k < poolSize; ++k)
        if (view.voice (pool, k).fastRelease)
            marked.push_back (k);
    return marked;
}

/** Starts voices 0 .. count - 1 of the melody pool on distinct notes 0 .. count - 1 and gives
    each the age its index has in ages (0 elsewhere). */
void fillMelodyPool (OstrelAudioProcessor& processor, int count)
{
    // Plays notes 0 to count - 1 at velocity 64, so each note takes its own voice. ASSERT_EQ in a
    // void helper returns only from the helper, so the calling test carries on after a failure
    // here.
    for (int note = 0; note < count; ++note)
        EngineTestAccess::playInPool (processor, VoicePool::melody, note, 64);
    ASSERT_EQ (countActive (processor, VoicePool::melody), count);
}
} // namespace

TEST (VoicePool, EachPoolStartsItsOwnVoices)
{
    auto processor = makePlayingProcessor();
    // The chord note takes chord voice 0 and the first melody note takes melody voice 0: each pool
    // numbers its voices on its own, so 63 lands on melody voice 1.
    EngineTestAccess::playInPool (*processor, VoicePool::chord, 60, 100);
    EngineTestAccess::playInPool (*processor, VoicePool::melody, 61, 100);
    EngineTestAccess::playInPool (*processor, VoicePool::melody, 63, 100);
    EXPECT_EQ (countActive (*processor, VoicePool::chord), 1);
    EXPECT_EQ (velmarin::test::chordVoice (*processor, 0).note, 60);
    EXPECT_EQ (countActive (*processor, VoicePool::melody), 2);
    EXPECT_EQ (velmarin::test::melodyVoice (*processor, 1).note, 63);
}

TEST (VoicePool, NoteOnStartsTheLowestFreeVoiceFromItsSample)
{
    // 44100 differs from the banks' 48000 recording rate, so rateRatio is not 1 and its check
    // means something.
    constexpr double rate = 44100.0;
    auto processor = makePlayingProcessor (rate);
    EngineTestAccess::playInPool (*processor, VoicePool::melody, 50, 10);
    EngineTestAccess::playInPool (*processor, VoicePool::melody, 51, 10);
    // Velocity 0 acts as note-off, so voice 0 releases while voice 1 keeps sounding note 51.
    EngineTestAccess::playInPool (*processor, VoicePool::melody, 50, 0);
    runBlock (*processor, 48000); // voice 0 releases and frees
    ASSERT_FALSE (velmarin::test::melodyVoice (*processor, 0).active);
    // Its fields are stale now; a new note rewrites them all.
    ASSERT_GT (velmarin::test::melodyVoice (*processor, 0).position[0], 0.0);
    // These stale values are asserted non-zero so that the checks below show the new note resets
    // them rather than finding them already at zero.
    ASSERT_GT (velmarin::test::melodyVoice (*processor, 0).age, 0u);

    // Voice 0 is free and voice 1 is busy, so the lowest free index is 0 even though a higher
    // voice was started more recently.
    EngineTestAccess::playInPool (*processor, VoicePool::melody, 70, 100);

    const auto& voice = velmarin::test::melodyVoice (*processor, 0);
    const int expectedIndex = 20; // root 69 at velocity 90: cost 10 + 10, tied with 71 above it
    EXPECT_TRUE (voice.active);
    EXPECT_EQ (voice.note, 70);
    EXPECT_EQ (voice.stage, EnvelopeStage::attack);
    EXPECT_EQ (voice.level, 0.0);
    EXPECT_EQ (voice.age, 0u);
    EXPECT_FALSE (voice.fastRelease);
    // An exact comparison: the gain is expected to be half the velocity over 127, here 0.5 * 100 /
    // 127, about 0.394.
    EXPECT_EQ (voice.gain, 0.5 * 100.0 / 127.0);
    EXPECT_EQ (voice.loopGain, 1.0);
    for (int c = 0; c < 2; ++c)
    {
        const auto& descriptor = EngineView (*processor).sample (c, expectedIndex);
        EXPECT_EQ (voice.position[c], 0.0);
        EXPECT_EQ (voice.data[c], descriptor.data);
        // end points at the last sample of each channel, and the two channels have their own
        // lengths.
        EXPECT_EQ (voice.end[c], descriptor.data + TestSampleBanks::length[c] - 1);
        EXPECT_EQ (voice.loopJump[c], TestSampleBanks::loopJump (expectedIndex));
    }
    // One semitone above root 69, tuned down by 440/454, recorded at 48000 and played at 44100.
    EXPECT_NEAR (voice.pitchRatio, std::pow (2.0, 1.0 / 12.0) * 440.0 / 454.0, 1e-15);
    // Recorded at 48000 and played at 44100: 48000 / 44100 is about 1.088, so playback steps
    // through the sample faster.
    EXPECT_NEAR (voice.rateRatio, 48000.0 / rate, 1e-15);
}

namespace
{
// One row of the sample-choice table: the note and velocity played and the sample index expected
// to be chosen.
struct SampleChoice
{
    int note, velocity, expectedIndex;
};

// GoogleTest calls this to print a row in failure messages instead of raw bytes.
void PrintTo (const SampleChoice& choice, std::ostream* out)
{
    *out << "note " << choice.note << " velocity " << choice.velocity << " -> sample " << choice.expectedIndex;
}

// Empty fixture; it only carries the SampleChoice parameter into TEST_P.
class VoicePoolSampleChoice : public ::testing::TestWithParam<SampleChoice>
{
};
} // namespace

TEST_P (VoicePoolSampleChoice, NearestInPitchThenVelocityLowestIndexOnTies)
{
    // A fresh processor for each row, so the note always starts on melody voice 0 and both
    // channels' data pointers can be checked against the expected sample.
    const auto choice = GetParam();
    auto processor = makePlayingProcessor();
    EngineTestAccess::playInPool (*processor, VoicePool::melody, choice.note, choice.velocity);
    EXPECT_EQ (velmarin::test::melodyVoice (*processor, 0).data[0],
               EngineView (*processor).sample (0, choice.expectedIndex).data);
    EXPECT_EQ (velmarin::test::melodyVoice (*processor, 0).data[1],
               EngineView (*processor).sample (1, choice.expectedIndex).data);
}

// Going by the row comments, pitch distance costs 10 per semitone and velocity distance 1 per
// step; the lowest total wins and ties go to the lowest index. Example: 66 at 85 against root 65
// at 90 costs 10 + 5.
INSTANTIATE_TEST_SUITE_P (Table, VoicePoolSampleChoice,
                          ::testing::Values (SampleChoice{ 60, 70, 0 },  // exact root and layer
                                             SampleChoice{ 61, 70, 0 },  // between 60 and 62: cost 10 each
                                             SampleChoice{ 61, 80, 0 },  // between layers too: lowest index
                                             SampleChoice{ 60, 81, 15 }, // nearer the upper layer
                                             SampleChoice{ 69, 90, 20 }, SampleChoice{ 70, 90, 20 },
                                             SampleChoice{ 84, 127, 29 },  // top root, top layer
                                             SampleChoice{ 127, 1, 14 },   // far above: top root
                                             SampleChoice{ 0, 127, 15 },   // far below: bottom root
                                             SampleChoice{ 75, 70, 8 },    // 74 and 76 tie: 74
                                             SampleChoice{ 66, 85, 18 })); // 65 at 90: 10 + 5

TEST (VoicePool, ACountOfZeroOrLessUsesTheFirstSample)
{
    // 0x8000 is stored as an unsigned 16-bit count but read as signed, giving -32768; both it and
    // 0 must fall back to sample 0.
    for (const std::uint16_t count : { std::uint16_t (0), std::uint16_t (0x8000) })
    {
        auto processor = makePlayingProcessor();
        EngineTestAccess::setSampleCount (*processor, 0, count); // 0x8000 reads as -32768
        EngineTestAccess::playInPool (*processor, VoicePool::melody, 84, 90);
        EXPECT_EQ (velmarin::test::melodyVoice (*processor, 0).data[0], EngineView (*processor).sample (0, 0).data);
        // 4.0 is 2^(24 / 12): note 84 sits two octaves above sample 0's root of 60, times the 440
        // / 454 tuning.
        EXPECT_NEAR (velmarin::test::melodyVoice (*processor, 0).pitchRatio, 4.0 * 440.0 / 454.0, 1e-15);
    }
}

TEST (VoicePool, NoteOffReleasesEveryActiveVoiceOfThatNoteInItsPool)
{
    auto processor = makePlayingProcessor();
    // Note 60 sounds on melody voices 0 and 2 and on chord voice 0; only the melody pool's voices
    // of note 60 should release.
    EngineTestAccess::playInPool (*processor, VoicePool::melody, 60, 100);
    EngineTestAccess::playInPool (*processor, VoicePool::melody, 64, 100);
    EngineTestAccess::playInPool (*processor, VoicePool::melody, 60, 100);
    EngineTestAccess::playInPool (*processor, VoicePool::chord, 60, 100);

    EngineTestAccess::playInPool (*processor, VoicePool::melody, 60, 0);

    EXPECT_EQ (velmarin::test::melodyVoice (*processor, 0).stage, EnvelopeStage::release);
    EXPECT_EQ (velmarin::test::melodyVoice (*processor, 1).stage, EnvelopeStage::attack);
    EXPECT_EQ (velmarin::test::melodyVoice (*processor, 2).stage, EnvelopeStage::release);
    EXPECT_EQ (velmarin::test::chordVoice (*processor, 0).stage, EnvelopeStage::attack);
}

TEST (VoicePool, NoteOffForASilentNoteChangesNothing)
{
    auto processor = makePlayingProcessor();
    EngineTestAccess::playInPool (*processor, VoicePool::melody, 60, 100);
    EngineTestAccess::playInPool (*processor, VoicePool::melody, 62, 100);
    EngineTestAccess::playInPool (*processor, VoicePool::melody, 62, 0);
    // 2000 samples lets voice 1 finish its release. It keeps note 62 while inactive, so a note-off
    // must check that a voice is active, not just that its note matches.
    runBlock (*processor, 2000); // voice 1 is free again, its note stays 62
    ASSERT_FALSE (velmarin::test::melodyVoice (*processor, 1).active);

    Voice before[poolSize];
    // A byte-for-byte snapshot, so any field that changes on a note-off for a silent note shows up
    // in the memcmp below.
    for (int k = 0; k < poolSize; ++k)
        std::memcpy (&before[k], &velmarin::test::melodyVoice (*processor, k), sizeof (Voice));
    EngineTestAccess::playInPool (*processor, VoicePool::melody, 62, 0);
    EngineTestAccess::playInPool (*processor, VoicePool::melody, 61, 0);
    for (int k = 0; k < poolSize; ++k)
        EXPECT_EQ (std::memcmp (&before[k], &velmarin::test::melodyVoice (*processor, k), sizeof (Voice)), 0) << k;
}

TEST (VoicePool, SameNoteMarksTheSoundingVoiceAndStartsAnother)
{
    auto processor = makePlayingProcessor();
    // A long decay, so the sounding voice is in it when the note comes again; any stage is kept.
    setParameter (*processor, "ADSR_decay_high", 1.0f);
    setParameter (*processor, "ADSR_sustain_high", 0.5f);
    EngineTestAccess::playInPool (*processor, VoicePool::melody, 60, 100);
    runBlock (*processor, 100);
    ASSERT_EQ (velmarin::test::melodyVoice (*processor, 0).stage, EnvelopeStage::decay);

    // The second 60 marks voice 0 for fast release, resets its age to 0 and leaves its stage, then
    // starts the note fresh on voice 1.
    EngineTestAccess::playInPool (*processor, VoicePool::melody, 60, 90);

    EXPECT_TRUE (velmarin::test::melodyVoice (*processor, 0).active);
    EXPECT_TRUE (velmarin::test::melodyVoice (*processor, 0).fastRelease);
    EXPECT_EQ (velmarin::test::melodyVoice (*processor, 0).age, 0u);
    EXPECT_EQ (velmarin::test::melodyVoice (*processor, 0).stage, EnvelopeStage::decay);
    EXPECT_TRUE (velmarin::test::melodyVoice (*processor, 1).active);
    EXPECT_FALSE (velmarin::test::melodyVoice (*processor, 1).fastRelease);
}

TEST (VoicePool, RetriggeredVoiceFallsFastWhileTheNewOneIsHeldByThePedal)
{
    auto processor = makePlayingProcessor();
    // 0.5 maps to a 1.5 s release; 480 samples are 0.01 s at 48000.
    setParameter (*processor, "ADSR_release_high", 0.5f); // 1.5 s
    EngineTestAccess::playInPool (*processor, VoicePool::melody, 60, 100);
    runBlock (*processor, 480);
    EngineTestAccess::playInPool (*processor, VoicePool::melody, 60, 100);
    runBlock (*processor, 480);
    velmarin::test::setPedal (*processor, true);

    EngineTestAccess::playInPool (*processor, VoicePool::melody, 60, 0);
    // The pedal holds voice 1 at full level while the fast-released voice 0 runs out and goes
    // inactive.
    runBlock (*processor, 481); // 0.01 s and a sample

    EXPECT_FALSE (velmarin::test::melodyVoice (*processor, 0).active);
    EXPECT_TRUE (velmarin::test::melodyVoice (*processor, 1).active);
    EXPECT_EQ (velmarin::test::melodyVoice (*processor, 1).level, 1.0);

    velmarin::test::setPedal (*processor, false);
    // With the pedal up, 48000 of the 72000 release samples pass; a level of 1/3 is what a linear
    // fall from 1.0 leaves.
    runBlock (*processor, 48000); // 1 s of the 1.5 s release
    EXPECT_TRUE (velmarin::test::melodyVoice (*processor, 1).active);
    EXPECT_NEAR (velmarin::test::melodyVoice (*processor, 1).level, 1.0 / 3.0, 1e-3);
}

TEST (VoicePool, EightyVoicesMarkNothing)
{
    auto processor = makePlayingProcessor();
    fillMelodyPool (*processor, 80);
    // Voices only become candidates for marking once their age is above zero; 1000 samples give
    // every voice one.
    runBlock (*processor, 1000); // every voice has an age to be marked by

    EngineTestAccess::playInPool (*processor, VoicePool::melody, 100, 64);

    // With 80 voices sounding nothing is marked, while the 81-voice table below does mark, so
    // stealing starts once 81 voices are active.
    EXPECT_TRUE (markedVoices (*processor, VoicePool::melody).empty());
    EXPECT_TRUE (velmarin::test::melodyVoice (*processor, 80).active);
}

namespace
{
struct StealCase
{
    const char* name;
    // Ages are written straight into the voices, so each voice not listed stays at age 0 and is
    // passed over.
    std::vector<std::pair<int, std::uint32_t>> ages; ///< voice index, age; others are 0
    int expectedMark;                                ///< -1: none
};

void PrintTo (const StealCase& steal, std::ostream* out)
{
    *out << steal.name;
}

class VoicePoolStealing : public ::testing::TestWithParam<StealCase>
{
};
} // namespace

TEST_P (VoicePoolStealing, EightyOneVoicesMarkTheOldest)
{
    const auto& steal = GetParam();
    auto processor = makePlayingProcessor();
    fillMelodyPool (*processor, 81);
    for (auto [index, age] : steal.ages)
        EngineTestAccess::voiceToSetUp (*processor, VoicePool::melody, index).age = age;
    // std::max keeps the index valid for the -1 rows; the value read there is then never used.
    const auto stageBefore = velmarin::test::melodyVoice (*processor, std::max (steal.expectedMark, 0)).stage;

    EngineTestAccess::playInPool (*processor, VoicePool::melody, 100, 64);

    const auto marked = markedVoices (*processor, VoicePool::melody);
    if (steal.expectedMark < 0)
    {
        EXPECT_TRUE (marked.empty());
    }
    else
    {
        ASSERT_EQ (marked, std::vector<int>{ steal.expectedMark });
        EXPECT_EQ (velmarin::test::melodyVoice (*processor, steal.expectedMark).age, 0u);
        EXPECT_EQ (velmarin::test::melodyVoice (*processor, steal.expectedMark).stage, stageBefore);
        EXPECT_TRUE (velmarin::test::melodyVoice (*processor, steal.expectedMark).active);
    }
    // Marking only starts a fast release; the new note still takes the next free voice, 81.
    EXPECT_TRUE (velmarin::test::melodyVoice (*processor, 81).active); // the note still starts
}

INSTANTIATE_TEST_SUITE_P (
    Table, VoicePoolStealing,
    ::testing::Values (StealCase{ "Oldest", { { 3, 10 }, { 40, 500 }, { 70, 499 } }, 40 },
                       StealCase{ "TieGoesToTheLowestIndex", { { 12, 700 }, { 7, 700 }, { 50, 700 } }, 7 },
                       StealCase{ "AgeZeroIsPassedOver", {}, -1 },
                       StealCase{ "AgesCompareSigned", { { 2, 0x80000000u }, { 9, 5 } }, 9 },
                       StealCase{ "OnlyNegativeAgesMarkNothing", { { 2, 0xffffffffu } }, -1 }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (VoicePool, AMarkedVoiceHasAgeZeroAndIsPassedOverNextTime)
{
    auto processor = makePlayingProcessor();
    fillMelodyPool (*processor, 81);
    EngineTestAccess::voiceToSetUp (*processor, VoicePool::melody, 5).age = 900;
    EngineTestAccess::voiceToSetUp (*processor, VoicePool::melody, 6).age = 800;

    // The first note marks voice 5 at age 900 and resets its age to 0, so the second note passes
    // it over and marks voice 6 at 800.
    EngineTestAccess::playInPool (*processor, VoicePool::melody, 100, 64);
    EngineTestAccess::playInPool (*processor, VoicePool::melody, 101, 64);

    EXPECT_EQ (markedVoices (*processor, VoicePool::melody), (std::vector<int>{ 5, 6 }));
}

TEST (VoicePool, AFullPoolDropsTheNoteAfterMarking)
{
    auto processor = makePlayingProcessor();
    fillMelodyPool (*processor, poolSize);
    EngineTestAccess::voiceToSetUp (*processor, VoicePool::melody, 30).age = 50;

    // Two marks come from one note: the same-note rule marks voice 10 and stealing marks voice 30,
    // the only voice with a positive age. With no free voice the note is dropped, so nothing else
    // changes.
    EngineTestAccess::playInPool (*processor, VoicePool::melody, 10, 64); // note 10 is sounding on voice 10

    EXPECT_EQ (countActive (*processor, VoicePool::melody), poolSize);
    EXPECT_EQ (markedVoices (*processor, VoicePool::melody), (std::vector<int>{ 10, 30 }));
    for (int k = 0; k < poolSize; ++k)
    {
        EXPECT_EQ (velmarin::test::melodyVoice (*processor, k).note, k);
        EXPECT_EQ (velmarin::test::melodyVoice (*processor, k).stage, EnvelopeStage::attack);
    }
}

TEST (VoicePool, PoolWideActionsReachEveryVoiceActiveOrNot)
{
    auto processor = makePlayingProcessor();
    // One view is read after each message below, so these checks depend on it showing the voices'
    // current state.
    const EngineView view (*processor);
    const auto expectEveryVoice = [&view] (auto&& check)
    {
        for (const auto pool : { VoicePool::melody, VoicePool::chord })
            for (int k = 0; k < poolSize; ++k)
                check (view.voice (pool, k));
    };
    EngineTestAccess::playInPool (*processor, VoicePool::melody, 60, 100);
    EngineTestAccess::playInPool (*processor, VoicePool::chord, 60, 100);
    // 64 samples move both voices on from the start of their attack before the pool-wide messages
    // arrive.
    runBlock (*processor, 64);

    // All Notes Off.
    velmarin::test::sendMidi (*processor, { juce::MidiMessage::allNotesOff (1) });
    expectEveryVoice (
        [] (const Voice& voice)
        {
            // The check covers inactive voices too: All Notes Off puts every voice into normal
            // release without the fast flag.
            EXPECT_EQ (voice.stage, EnvelopeStage::release);
            EXPECT_FALSE (voice.fastRelease);
        });

    // All Sound Off.
    velmarin::test::sendMidi (*processor, { juce::MidiMessage::allSoundOff (1) });
    expectEveryVoice (
        [] (const Voice& voice)
        {
            EXPECT_EQ (voice.stage, EnvelopeStage::release);
            EXPECT_TRUE (voice.fastRelease);
        });

    // A program change clears both pools at once, halfway through a release or not.
    runBlock (*processor, 100);
    // After 100 samples voice 0 is partway through its release, so the level of 0 after the
    // program change comes from clearing the voice, not from the release finishing.
    ASSERT_GT (view.voice (VoicePool::melody, 0).level, 0.0);
    ASSERT_LT (view.voice (VoicePool::melody, 0).level, 1.0);
    velmarin::test::sendMidi (*processor, { juce::MidiMessage::programChange (1, 3) });
    expectEveryVoice (
        [] (const Voice& voice)
        {
            EXPECT_FALSE (voice.active);
            EXPECT_EQ (voice.level, 0.0);
        });
}
