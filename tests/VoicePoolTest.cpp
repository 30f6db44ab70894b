// Note on and off in the voice pools: marking, stealing, dropping, sample choice and voice start.
#include "TestSampleBanks.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using velmarin::test::makeProcessor;
using velmarin::test::runBlock;
using velmarin::test::setParameter;
using velmarin::test::TestSampleBanks;

namespace
{
constexpr int poolSize = velmarin::limits::voicesPerPool;

std::unique_ptr<OstrelAudioProcessor> makePlayingProcessor (double rate = 48000.0)
{
    auto processor = makeProcessor (rate);
    TestSampleBanks::fill (*processor);
    return processor;
}

int countActive (const Voice* pool)
{
    int count = 0;
    for (int k = 0; k < poolSize; ++k)
        count += pool[k].active ? 1 : 0;
    return count;
}

/** Indices of the voices with fastRelease set. */
std::vector<int> markedVoices (const Voice* pool)
{
    std::vector<int> marked;
    for (int k = 0; k < poolSize; ++k)
        if (pool[k].fastRelease)
            marked.push_back (k);
    return marked;
}

/** Starts voices 0 .. count - 1 of the melody pool on distinct notes 0 .. count - 1 and gives
    each the age its index has in ages (0 elsewhere). */
void fillMelodyPool (OstrelAudioProcessor& processor, int count)
{
    for (int note = 0; note < count; ++note)
        processor.handleNote (0, note, 64);
    ASSERT_EQ (countActive (processor.melodyVoices), count);
}
} // namespace

TEST (VoicePool, PoolArgumentSelectsChordOnlyForOne)
{
    auto processor = makePlayingProcessor();
    processor->handleNote (1, 60, 100);
    processor->handleNote (0, 61, 100);
    processor->handleNote (2, 62, 100);
    processor->handleNote (-1, 63, 100);
    EXPECT_EQ (countActive (processor->chordVoices), 1);
    EXPECT_EQ (processor->chordVoices[0].note, 60);
    EXPECT_EQ (countActive (processor->melodyVoices), 3);
    EXPECT_EQ (processor->melodyVoices[2].note, 63);
}

TEST (VoicePool, NoteOnStartsTheLowestFreeVoiceFromItsSample)
{
    constexpr double rate = 44100.0;
    auto processor = makePlayingProcessor (rate);
    processor->handleNote (0, 50, 10);
    processor->handleNote (0, 51, 10);
    processor->handleNote (0, 50, 0);
    runBlock (*processor, 48000); // voice 0 releases and frees
    ASSERT_FALSE (processor->melodyVoices[0].active);
    processor->melodyVoices[0].position[0] = 123.0; // stale fields are all rewritten

    processor->handleNote (0, 70, 100);

    const auto& voice = processor->melodyVoices[0];
    const int expectedIndex = 20; // root 69 at velocity 90: cost 10 + 10, tied with 71 above it
    EXPECT_TRUE (voice.active);
    EXPECT_EQ (voice.note, 70);
    EXPECT_EQ (voice.stage, 0u);
    EXPECT_EQ (voice.level, 0.0);
    EXPECT_EQ (voice.age, 0u);
    EXPECT_FALSE (voice.fastRelease);
    EXPECT_EQ (voice.gain, 0.5 * 100.0 / 127.0);
    EXPECT_EQ (voice.loopGain, 1.0);
    for (int c = 0; c < 2; ++c)
    {
        const auto& descriptor = processor->sampleDescriptors[c][expectedIndex];
        EXPECT_EQ (voice.position[c], 0.0);
        EXPECT_EQ (voice.data[c], descriptor.data);
        EXPECT_EQ (voice.end[c], descriptor.data + TestSampleBanks::length[c] - 1);
        EXPECT_EQ (voice.loopJump[c], TestSampleBanks::loopJump (expectedIndex));
    }
    // One semitone above root 69, tuned down by 440/454, recorded at 48000 and played at 44100.
    EXPECT_NEAR (voice.pitchRatio, std::pow (2.0, 1.0 / 12.0) * 440.0 / 454.0, 1e-15);
    EXPECT_NEAR (voice.rateRatio, 48000.0 / rate, 1e-15);
}

namespace
{
struct SampleChoice
{
    int note, velocity, expectedIndex;
};

void PrintTo (const SampleChoice& choice, std::ostream* out)
{
    *out << "note " << choice.note << " velocity " << choice.velocity << " -> sample " << choice.expectedIndex;
}

class VoicePoolSampleChoice : public ::testing::TestWithParam<SampleChoice>
{
};
} // namespace

TEST_P (VoicePoolSampleChoice, NearestInPitchThenVelocityLowestIndexOnTies)
{
    const auto choice = GetParam();
    auto processor = makePlayingProcessor();
    processor->handleNote (0, choice.note, choice.velocity);
    EXPECT_EQ (processor->melodyVoices[0].data[0], processor->sampleDescriptors[0][choice.expectedIndex].data);
    EXPECT_EQ (processor->melodyVoices[0].data[1], processor->sampleDescriptors[1][choice.expectedIndex].data);
}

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
    for (const std::uint16_t count : { std::uint16_t (0), std::uint16_t (0x8000) })
    {
        auto processor = makePlayingProcessor();
        processor->sampleCounts[0] = count; // 0x8000 reads as -32768
        processor->handleNote (0, 84, 90);
        EXPECT_EQ (processor->melodyVoices[0].data[0], processor->sampleDescriptors[0][0].data);
        EXPECT_NEAR (processor->melodyVoices[0].pitchRatio, 4.0 * 440.0 / 454.0, 1e-15);
    }
}

TEST (VoicePool, NoteOffReleasesEveryActiveVoiceOfThatNoteInItsPool)
{
    auto processor = makePlayingProcessor();
    processor->handleNote (0, 60, 100);
    processor->handleNote (0, 64, 100);
    processor->handleNote (0, 60, 100);
    processor->handleNote (1, 60, 100);

    processor->handleNote (0, 60, 0);

    EXPECT_EQ (processor->melodyVoices[0].stage, 3u);
    EXPECT_EQ (processor->melodyVoices[1].stage, 0u);
    EXPECT_EQ (processor->melodyVoices[2].stage, 3u);
    EXPECT_EQ (processor->chordVoices[0].stage, 0u);
}

TEST (VoicePool, NoteOffForASilentNoteChangesNothing)
{
    auto processor = makePlayingProcessor();
    processor->handleNote (0, 60, 100);
    processor->handleNote (0, 62, 100);
    processor->handleNote (0, 62, 0);
    runBlock (*processor, 2000); // voice 1 is free again, its note stays 62
    ASSERT_FALSE (processor->melodyVoices[1].active);

    Voice before[poolSize];
    std::memcpy (before, processor->melodyVoices, sizeof (before));
    processor->handleNote (0, 62, 0);
    processor->handleNote (0, 61, 0);
    for (int k = 0; k < poolSize; ++k)
        EXPECT_EQ (std::memcmp (&before[k], &processor->melodyVoices[k], sizeof (Voice)), 0) << k;
}

TEST (VoicePool, SameNoteMarksTheSoundingVoiceAndStartsAnother)
{
    auto processor = makePlayingProcessor();
    processor->handleNote (0, 60, 100);
    runBlock (*processor, 100);
    processor->melodyVoices[0].stage = 1; // any stage is kept

    processor->handleNote (0, 60, 90);

    EXPECT_TRUE (processor->melodyVoices[0].active);
    EXPECT_TRUE (processor->melodyVoices[0].fastRelease);
    EXPECT_EQ (processor->melodyVoices[0].age, 0u);
    EXPECT_EQ (processor->melodyVoices[0].stage, 1u);
    EXPECT_TRUE (processor->melodyVoices[1].active);
    EXPECT_FALSE (processor->melodyVoices[1].fastRelease);
}

TEST (VoicePool, RetriggeredVoiceFallsFastWhileTheNewOneIsHeldByThePedal)
{
    auto processor = makePlayingProcessor();
    setParameter (*processor, "ADSR_release_high", 0.5f); // 1.5 s
    processor->handleNote (0, 60, 100);
    runBlock (*processor, 480);
    processor->handleNote (0, 60, 100);
    runBlock (*processor, 480);
    processor->sustainPedal = true;

    processor->handleNote (0, 60, 0);
    runBlock (*processor, 481); // 0.01 s and a sample

    EXPECT_FALSE (processor->melodyVoices[0].active);
    EXPECT_TRUE (processor->melodyVoices[1].active);
    EXPECT_EQ (processor->melodyVoices[1].level, 1.0);

    processor->sustainPedal = false;
    runBlock (*processor, 48000); // 1 s of the 1.5 s release
    EXPECT_TRUE (processor->melodyVoices[1].active);
    EXPECT_NEAR (processor->melodyVoices[1].level, 1.0 / 3.0, 1e-3);
}

TEST (VoicePool, EightyVoicesMarkNothing)
{
    auto processor = makePlayingProcessor();
    fillMelodyPool (*processor, 80);
    for (int k = 0; k < 80; ++k)
        processor->melodyVoices[k].age = 1000 + k;

    processor->handleNote (0, 100, 64);

    EXPECT_TRUE (markedVoices (processor->melodyVoices).empty());
    EXPECT_TRUE (processor->melodyVoices[80].active);
}

namespace
{
struct StealCase
{
    const char* name;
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
        processor->melodyVoices[index].age = age;
    const auto stageBefore = processor->melodyVoices[std::max (steal.expectedMark, 0)].stage;

    processor->handleNote (0, 100, 64);

    const auto marked = markedVoices (processor->melodyVoices);
    if (steal.expectedMark < 0)
    {
        EXPECT_TRUE (marked.empty());
    }
    else
    {
        ASSERT_EQ (marked, std::vector<int>{ steal.expectedMark });
        EXPECT_EQ (processor->melodyVoices[steal.expectedMark].age, 0u);
        EXPECT_EQ (processor->melodyVoices[steal.expectedMark].stage, stageBefore);
        EXPECT_TRUE (processor->melodyVoices[steal.expectedMark].active);
    }
    EXPECT_TRUE (processor->melodyVoices[81].active); // the note still starts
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
    processor->melodyVoices[5].age = 900;
    processor->melodyVoices[6].age = 800;

    processor->handleNote (0, 100, 64);
    processor->handleNote (0, 101, 64);

    EXPECT_EQ (markedVoices (processor->melodyVoices), (std::vector<int>{ 5, 6 }));
}

TEST (VoicePool, AFullPoolDropsTheNoteAfterMarking)
{
    auto processor = makePlayingProcessor();
    fillMelodyPool (*processor, poolSize);
    processor->melodyVoices[30].age = 50;

    processor->handleNote (0, 10, 64); // note 10 is sounding on voice 10

    EXPECT_EQ (countActive (processor->melodyVoices), poolSize);
    EXPECT_EQ (markedVoices (processor->melodyVoices), (std::vector<int>{ 10, 30 }));
    for (int k = 0; k < poolSize; ++k)
    {
        EXPECT_EQ (processor->melodyVoices[k].note, k);
        EXPECT_EQ (processor->melodyVoices[k].stage, 0u);
    }
}

TEST (VoicePool, PoolWideActionsReachEveryVoiceActiveOrNot)
{
    auto processor = makePlayingProcessor();
    processor->handleNote (0, 60, 100);
    processor->handleNote (1, 60, 100);

    processor->releaseAllVoices();
    for (const auto* pool : { processor->melodyVoices, processor->chordVoices })
        for (int k = 0; k < poolSize; ++k)
        {
            EXPECT_EQ (pool[k].stage, 3u);
            EXPECT_FALSE (pool[k].fastRelease);
        }

    processor->fastReleaseAllVoices();
    for (const auto* pool : { processor->melodyVoices, processor->chordVoices })
        for (int k = 0; k < poolSize; ++k)
        {
            EXPECT_EQ (pool[k].stage, 3u);
            EXPECT_TRUE (pool[k].fastRelease);
        }

    processor->melodyVoices[0].level = 0.5;
    processor->clearAllVoices();
    for (const auto* pool : { processor->melodyVoices, processor->chordVoices })
        for (int k = 0; k < poolSize; ++k)
        {
            EXPECT_FALSE (pool[k].active);
            EXPECT_EQ (pool[k].level, 0.0);
        }
}
