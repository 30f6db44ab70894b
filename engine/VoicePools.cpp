// The two voice pools: note on and off, voice marking and stealing, the sample choice, and the
// actions on every voice at once.
#include "engine/OstrelAudioProcessor.h"

#include "engine/EnvelopeStep.h"

namespace
{
constexpr auto stageAttack = EnvelopeStage::attack;
constexpr auto stageRelease = EnvelopeStage::release;

/** Larger than any cost the sample choice can meet: notes reach -84 to 211 after transposition,
    stored roots and velocities 0 to 255, so no cost exceeds 339 x 10 + 255. Any start above that
    picks the same sample; 16512 (128 x 129) is the value the engine has always started from. */
constexpr int unreachableCost = 16512;
static_assert (unreachableCost > (211 + 128) * 10 + 255);
} // namespace

void OstrelAudioProcessor::handleNote (VoicePool pool, int note, int velocity) noexcept
{
    Voice* const voices = pool == VoicePool::chord ? chordVoices : melodyVoices;
    constexpr int numVoices = velmarin::limits::voicesPerPool;

    if (velocity == 0)
    {
        for (int k = 0; k < numVoices; ++k)
            if (voices[k].active && voices[k].note == note)
                voices[k].stage = stageRelease;
        return;
    }

    // A note that still sounds keeps sounding, but falls fast once something releases it.
    int activeCount = 0;
    for (int k = 0; k < numVoices; ++k)
    {
        auto& voice = voices[k];
        if (! voice.active)
            continue;
        ++activeCount;
        if (voice.note == note)
        {
            voice.fastRelease = true;
            voice.age = 0;
        }
    }

    // Near a full pool, mark the oldest voice so a free one is ready before the pool runs out.
    if (activeCount >= velmarin::limits::stealThreshold)
    {
        int oldest = -1;
        std::int32_t oldestAge = 0;
        for (int k = 0; k < numVoices; ++k)
            if (voices[k].active && static_cast<std::int32_t> (voices[k].age) > oldestAge)
            {
                oldest = k;
                oldestAge = static_cast<std::int32_t> (voices[k].age);
            }
        if (oldest >= 0)
        {
            voices[oldest].fastRelease = true;
            voices[oldest].age = 0;
        }
    }

    Voice* voice = nullptr;
    for (int k = 0; k < numVoices && voice == nullptr; ++k)
        if (! voices[k].active)
            voice = &voices[k];
    if (voice == nullptr)
        return;

    // The sample nearest in pitch (ten times the weight) and velocity; the lowest index wins ties.
    int chosen = 0;
    const int sampleCount =
        std::min<int> (static_cast<std::int16_t> (sampleCounts[0]), velmarin::limits::samplesPerBank);
    int bestCost = unreachableCost;
    for (int i = 0; i < sampleCount; ++i)
    {
        const auto& descriptor = sampleDescriptors[0][i];
        const int cost = std::abs (note - descriptor.rootNote) * 10 + std::abs (velocity - descriptor.velocity);
        if (cost < bestCost)
        {
            bestCost = cost;
            chosen = i;
        }
    }

    voice->active = true;
    voice->note = static_cast<std::int16_t> (note);
    voice->stage = stageAttack;
    voice->level = 0.0;
    voice->age = 0;
    voice->fastRelease = false;
    voice->gain = 0.5 * static_cast<double> (static_cast<float> (velocity)) / 127.0;
    voice->loopGain = 1.0;
    for (int channel = 0; channel < 2; ++channel)
    {
        const auto& descriptor = sampleDescriptors[channel][chosen];
        voice->position[channel] = 0.0;
        voice->loopJump[channel] = descriptor.loopJump;
        voice->data[channel] = descriptor.data;
        voice->end[channel] = descriptor.data != nullptr ? descriptor.data + descriptor.length - 1 : nullptr;
    }

    // Every recording is played 440/454 slower than its root note.
    const auto& first = sampleDescriptors[0][chosen];
    const float semitones = static_cast<float> (note - first.rootNote);
    voice->pitchRatio = std::pow (2.0, static_cast<double> (semitones) / 12.0) * 440.0 / 454.0;
    voice->rateRatio = 1.0 / (static_cast<double> (engineSampleRate) * first.inverseRate);
}

void OstrelAudioProcessor::releaseAllVoices() noexcept
{
    for (auto* pool : { melodyVoices, chordVoices })
        for (int k = 0; k < velmarin::limits::voicesPerPool; ++k)
            pool[k].stage = stageRelease;
}

void OstrelAudioProcessor::fastReleaseAllVoices() noexcept
{
    for (auto* pool : { melodyVoices, chordVoices })
        for (int k = 0; k < velmarin::limits::voicesPerPool; ++k)
        {
            pool[k].stage = stageRelease;
            pool[k].fastRelease = true;
        }
}

void OstrelAudioProcessor::clearAllVoices() noexcept
{
    for (auto* pool : { melodyVoices, chordVoices })
        for (int k = 0; k < velmarin::limits::voicesPerPool; ++k)
        {
            pool[k].active = false;
            pool[k].level = 0.0;
        }
}
