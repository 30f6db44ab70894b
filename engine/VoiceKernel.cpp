// The voice-reading kernel: one voice's two channels, read with linear interpolation, under its
// envelope, summed into the mix buffers. Nearly all of the engine's time is spent here.
#include "engine/VoiceKernel.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <limits>

// On x86-64 the voice reads run four samples wide when the processor has AVX2 (chosen at run time;
// the build itself targets the baseline).
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VELMARIN_WIDE_READS 1
#include <immintrin.h>
#else
#define VELMARIN_WIDE_READS 0
#endif

namespace
{
/** One channel of a voice while it renders: the voice's fields in locals, plus the bounds the
    read needs. A channel "ends" (its data becomes null) when its sample is over and there is no
    usable loop to go on with: an unlooped sample, or a loop that does not fit the sample. */
struct PlaybackChannel
{
    const std::int16_t* data = nullptr;
    std::ptrdiff_t last = 0;   ///< index of the last sample
    double lastPosition = 0.0; ///< below it, the read index and the one after are both inside
    double length = 0.0;       ///< at or above it, the read index lies beyond the last sample
    std::uint32_t jump = 0;    ///< 0: no usable loop
    double position = 0.0;

    PlaybackChannel (const Voice& voice, int channel, double step) noexcept
    {
        if (voice.data[channel] == nullptr)
            return;

        last = voice.end[channel] - voice.data[channel];
        lastPosition = static_cast<double> (last);
        length = static_cast<double> (last + 1);
        position = voice.position[channel];
        // A jump of 0 is an unlooped sample; a jump longer than the sample would land before its
        // first sample, so it counts as no loop either.
        const auto loopJump = voice.loopJump[channel];
        jump = loopJump <= static_cast<std::uint64_t> (last + 1) ? loopJump : 0;
        // Positions only grow (or jump back inside the sample); anything else cannot be read.
        if (step >= 0.0 && position >= 0.0)
            data = voice.data[channel];
    }

    /** How many samples from here on read strictly inside the sample (the read index and the one
        after it), with a whole sample to spare for the rounding of the position sums. */
    int samplesInside (double step, int limit) const noexcept
    {
        if (data == nullptr)
            return limit;
        const double room = lastPosition - 1.0 - position;
        if (! (room >= 0.0))
            return 0;
        if (step == 0.0 || room / step >= limit)
            return limit;
        return static_cast<int> (room / step) + 1;
    }

    /** The interpolated sample at the position for any position: at the last sample it leans
        toward the loop start, beyond it the loop jumps back (multiplying gain by loopGain and
        freeing the voice once that falls below 0.001). False, with data made null, once the
        channel has ended. */
    bool readAnywhere (double& sample, double& gain, double loopGain, bool& active) noexcept
    {
        double p = position;
        std::ptrdiff_t j;
        int current, next;
        if (p < lastPosition)
        {
            j = static_cast<std::ptrdiff_t> (p);
            current = data[j];
            next = data[j + 1];
        }
        else if (p >= length)
        {
            const double back = p - jump;
            // After the jump the read index and the one after must both lie inside the sample;
            // with no loop, or a loop no longer than one step, the sample is over.
            if (jump == 0 || ! (back < lastPosition))
            {
                data = nullptr;
                return false;
            }
            p = back;
            position = p;
            j = static_cast<std::ptrdiff_t> (p);
            current = data[j];
            next = data[j + 1];
            gain *= loopGain;
            if (gain < 0.001)
                active = false;
        }
        else if (p >= lastPosition)
        {
            j = last;
            current = data[last];
            // An unlooped sample fades toward silence over its last step.
            next = jump != 0 ? data[last + 1 - jump] : 0;
        }
        else
        {
            data = nullptr; // not a number
            return false;
        }
        sample = current + static_cast<double> (next - current) * (p - static_cast<double> (j));
        return true;
    }
};

/** The interpolated sample at position p, for p at least 0 and below the last sample's index. */
inline double readInside (const std::int16_t* data, double p) noexcept
{
    const auto j = static_cast<std::ptrdiff_t> (p);
    const int current = data[j];
    const int next = data[j + 1];
    return current + static_cast<double> (next - current) * (p - static_cast<double> (j));
}

/** A voice's changing state in locals while it renders. */
struct VoiceState
{
    double level;
    EnvelopeStage stage;
    double gain;
    double loopGain;
    bool fastRelease;
    bool active;
};

/** Envelope levels for up to `count` samples of a voice, into levels[0 .. count); returns the
    samples stepped, fewer when a release frees the voice (its last level is then 0). */
int envelopeLevels (VoiceState& state, const EnvelopeSteps& envelope, double* levels, int count) noexcept
{
    if (state.stage == EnvelopeStage::sustain)
    {
        // The level holds at the sustain value for the whole run.
        state.level = envelope.sustainLevel;
        std::fill (levels, levels + count, state.level);
        return count;
    }

    double level = state.level;
    EnvelopeStage stage = state.stage;
    bool active = state.active;
    int i = 0;
    while (i < count && active)
    {
        envelope.advance (level, stage, active, state.fastRelease);
        levels[i++] = level;
    }
    state.level = level;
    state.stage = stage;
    state.active = active;
    return i;
}

/** Adds `count` samples of `numChannels` channels (data not null) into their mixes, every read
    known to lie inside the sample (no loop wrap, no end): the loop that carries nearly all the
    work. The channels share a loop so that their position sums run side by side. */
template <int numChannels>
void addInside (PlaybackChannel* const* channels, float* const* mixes, double step, double gain, const double* levels,
                int count) noexcept
{
    const std::int16_t* data[numChannels];
    double p[numChannels];
    for (int c = 0; c < numChannels; ++c)
    {
        data[c] = channels[c]->data;
        p[c] = channels[c]->position;
    }
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < numChannels; ++c)
        {
            mixes[c][i] += static_cast<float> (readInside (data[c], p[c]) * gain * levels[i]);
            p[c] += step;
        }
    for (int c = 0; c < numChannels; ++c)
        channels[c]->position = p[c];
}

#if VELMARIN_WIDE_READS
/** Four running positions of a channel, and the reads at them. */
struct WideChannel
{
    const int* pairs;
    __m256d positions; ///< the next four positions to read
    __m256d latest;    ///< the last of them in every lane
    float* mix;

    /** Adds the four samples at the positions into mix[i .. i + 3], with the operations of
        readInside in the same order in each lane. */
    __attribute__ ((target ("avx2"))) void add (int i, __m256d gains, __m256d levels) const noexcept
    {
        const __m128i indices = _mm256_cvttpd_epi32 (positions);
        // Each 32-bit read holds a sample in its low half and the next one in its high half.
        const __m128i both = _mm_i32gather_epi32 (pairs, indices, 2);
        const __m128i current = _mm_srai_epi32 (_mm_slli_epi32 (both, 16), 16);
        const __m128i next = _mm_srai_epi32 (both, 16);
        const __m256d fraction = _mm256_sub_pd (positions, _mm256_cvtepi32_pd (indices));
        const __m256d sample = _mm256_add_pd (
            _mm256_cvtepi32_pd (current), _mm256_mul_pd (_mm256_cvtepi32_pd (_mm_sub_epi32 (next, current)), fraction));
        const __m256d value = _mm256_mul_pd (_mm256_mul_pd (sample, gains), levels);
        _mm_storeu_ps (mix + i, _mm_add_ps (_mm_loadu_ps (mix + i), _mm256_cvtpd_ps (value)));
    }

    /** The next four positions: the same running sums, continued from the last. Adding 0 leaves
        a lane as it is, so lane k takes exactly k + 1 steps more; the last position runs on by
        itself, so the chain from block to block is four additions long. */
    __attribute__ ((target ("avx2"))) void advance (const __m256d (&steps)[4]) noexcept
    {
        __m256d following = latest;
        for (const auto& s : steps)
        {
            following = _mm256_add_pd (following, s);
            latest = _mm256_add_pd (latest, steps[0]);
        }
        positions = following;
    }
};

/** addInside for `numWide` channels at once, four samples at a time, the channels' position sums
    interleaved. Returns the samples done: all but the last count % 4, which are left to addInside
    (called from here, its SSE code would run while the upper halves of the AVX registers are in
    use, which slows it down). */
template <int numWide>
__attribute__ ((target ("avx2"))) int addInsideWide (PlaybackChannel* const* channels, float* const* mixes, double step,
                                                     double gain, const double* levels, int count) noexcept
{
    WideChannel wide[numWide];
    for (int w = 0; w < numWide; ++w)
    {
        const double p0 = channels[w]->position, p1 = p0 + step, p2 = p1 + step;
        const double p3 = p2 + step;
        wide[w] = { reinterpret_cast<const int*> (channels[w]->data), _mm256_setr_pd (p0, p1, p2, p3),
                    _mm256_set1_pd (p3), mixes[w] };
    }

    const __m256d steps[4] = { _mm256_set1_pd (step), _mm256_setr_pd (0.0, step, step, step),
                               _mm256_setr_pd (0.0, 0.0, step, step), _mm256_setr_pd (0.0, 0.0, 0.0, step) };
    const __m256d gains = _mm256_set1_pd (gain);
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const __m256d fourLevels = _mm256_loadu_pd (levels + i);
        for (auto& channel : wide)
        {
            channel.add (i, gains, fourLevels);
            channel.advance (steps);
        }
    }

    for (int w = 0; w < numWide; ++w)
        channels[w]->position = _mm256_cvtsd_f64 (wide[w].positions);
    return i;
}

bool processorHasAvx2() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
}
#else
bool processorHasAvx2() noexcept
{
    return false;
}
#endif

std::atomic<bool> wideReads{ processorHasAvx2() };

/** Adds `count` samples of every channel with data into its mix, every read inside the sample. */
void addRun (PlaybackChannel (&channels)[2], double step, double gain, const double* levels, float* const (&mixes)[2],
             int count) noexcept
{
    PlaybackChannel* reading[2];
    float* readingMixes[2];
    int numReading = 0;
    bool wide = wideReads.load (std::memory_order_relaxed);
    for (int c = 0; c < 2; ++c)
        if (channels[c].data != nullptr)
        {
            reading[numReading] = &channels[c];
            readingMixes[numReading++] = mixes[c];
            // Four-wide reads index with 32-bit integers: far beyond any recording's length.
            wide = wide && channels[c].last < std::numeric_limits<std::int32_t>::max();
        }

#if VELMARIN_WIDE_READS
    if (wide && numReading > 0)
    {
        const int done = numReading == 2 ? addInsideWide<2> (reading, readingMixes, step, gain, levels, count)
                                         : addInsideWide<1> (reading, readingMixes, step, gain, levels, count);
        for (int c = 0; c < numReading; ++c)
            readingMixes[c] += done;
        levels += done;
        count -= done;
    }
#endif
    if (numReading == 2)
        addInside<2> (reading, readingMixes, step, gain, levels, count);
    else if (numReading == 1)
        addInside<1> (reading, readingMixes, step, gain, levels, count);
}

/** Renders `count` samples of a voice from sample index `start` while every read lies inside the
    sample, in short runs: the envelope first, then each channel over the run. Returns the
    samples rendered, fewer when the envelope frees the voice. */
int renderInside (VoiceState& state, PlaybackChannel (&channels)[2], double step, const EnvelopeSteps& envelope,
                  float* const (&mixes)[2], int start, int count) noexcept
{
    constexpr int runLength = 256;
    double levels[runLength];
    int done = 0;
    while (done < count && state.active)
    {
        const int run = envelopeLevels (state, envelope, levels, std::min (runLength, count - done));
        float* const runMixes[2] = { mixes[0] + start + done, mixes[1] + start + done };
        addRun (channels, step, state.gain, levels, runMixes, run);
        done += run;
    }
    return done;
}

/** One sample of a voice anywhere in its sample: loop wraps, sample ends and unreadable
    positions. Slow, and needed only for the few samples near the end of a sample. */
void renderOneSample (VoiceState& state, PlaybackChannel (&channels)[2], double step, const EnvelopeSteps& envelope,
                      float* const (&mixes)[2], int i) noexcept
{
    envelope.advance (state.level, state.stage, state.active, state.fastRelease);
    for (int c = 0; c < 2; ++c)
    {
        auto& channel = channels[c];
        if (channel.data == nullptr)
            continue;

        double sample;
        if (channel.readAnywhere (sample, state.gain, state.loopGain, state.active))
        {
            mixes[c][i] += static_cast<float> (sample * state.gain * state.level);
            channel.position += step;
        }
        else if (channels[1 - c].data == nullptr)
        {
            state.active = false; // the voice's sound is over
        }
    }
}
} // namespace

bool velmarin::wideVoiceReadsAvailable() noexcept
{
    return processorHasAvx2();
}

void velmarin::setWideVoiceReads (bool enabled) noexcept
{
    wideReads.store (enabled && processorHasAvx2(), std::memory_order_relaxed);
}

void velmarin::renderVoice (Voice& voice, int n, const EnvelopeSteps& envelope, float bendFactor, float* firstMix,
                            float* secondMix) noexcept
{
    const double step = static_cast<double> (bendFactor) * voice.pitchRatio * voice.rateRatio;
    PlaybackChannel channels[2]{ { voice, 0, step }, { voice, 1, step } };
    VoiceState state{ voice.level, voice.stage, voice.gain, voice.loopGain, voice.fastRelease, true };

    // A voice whose channels cannot be read (position or speed not usable) is over.
    const bool hadData = voice.data[0] != nullptr || voice.data[1] != nullptr;
    const bool hasData = channels[0].data != nullptr || channels[1].data != nullptr;
    if (hadData && ! hasData)
        state.active = false;

    // A gain already below the limit frees the voice after this sample's reads.
    if (state.gain < 0.001 && hasData)
        state.active = false;

    float* const mixes[2] = { firstMix, secondMix };
    int i = 0;
    do
    {
        const int inside = std::min (channels[0].samplesInside (step, n - i), channels[1].samplesInside (step, n - i));
        if (inside > 0 && state.active)
        {
            i += renderInside (state, channels, step, envelope, mixes, i, inside);
        }
        else
        {
            renderOneSample (state, channels, step, envelope, mixes, i);
            ++i;
        }
    } while (i < n && state.active);

    voice.level = state.level;
    voice.stage = state.stage;
    voice.gain = state.gain;
    voice.active = state.active;
    voice.age += static_cast<std::uint32_t> (i);
    for (int c = 0; c < 2; ++c)
    {
        if (voice.data[c] == nullptr)
            continue;
        voice.position[c] = channels[c].position;
        if (channels[c].data == nullptr)
            voice.data[c] = nullptr;
    }
}
