#include "banks/OrganSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace velmarin::banks
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr int notesPerLayer = 15;
constexpr int noteCount = 30;
constexpr int rootNotes[notesPerLayer] = { 60, 62, 64, 65, 67, 69, 71, 72, 74, 76, 77, 79, 81, 83, 84 };
constexpr int layerVelocities[2] = { 70, 90 };

constexpr int shortestLoop = 9827;
constexpr int longestLoop = 23784;

/** Drawbars in footage order 16', 5 1/3', 8', 4', 2 2/3', 2', 1 3/5', 1 1/3', 1', as multiples of
    the 16' frequency: every partial is a whole multiple of the sub-octave. */
constexpr int drawbarCount = 9;
constexpr int drawbarHarmonics[drawbarCount] = { 1, 3, 2, 4, 6, 8, 10, 12, 16 };

/** Drawbar settings (0 to 8) of the soft and the strong layer; the strong one adds upper drawbars. */
constexpr int registrations[2][drawbarCount] = { { 6, 4, 8, 6, 3, 4, 0, 2, 2 }, { 8, 6, 8, 8, 5, 7, 4, 4, 6 } };

/** A tonewheel is not a pure sine: a little of its third harmonic. */
constexpr double wheelThirdHarmonic = 0.02;

/** The key click and contact bounce all happen in the first samples of the head. */
constexpr int onsetLength = 512;
constexpr int clickLength = 288;
constexpr int contactRamp = 6;

constexpr double peakDecibels = -1.2;

/** SplitMix64: a small generator whose sequence is the same on every platform. */
class Random
{
public:
    explicit Random (std::uint64_t seed) noexcept : state (seed) {}

    std::uint64_t next() noexcept
    {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }

    double uniform (double low, double high) noexcept
    {
        return low + (high - low) * static_cast<double> (next() >> 11) * (1.0 / 9007199254740992.0);
    }

    int integer (int low, int high) noexcept // inclusive
    {
        return low + static_cast<int> (next() % static_cast<std::uint64_t> (high - low + 1));
    }

private:
    std::uint64_t state;
};

std::uint64_t seedFor (int stream, int channel, int index) noexcept
{
    return 0x5eed0f0a9a11ull * 1000003ull + static_cast<std::uint64_t> (stream) * 7919ull +
           static_cast<std::uint64_t> (channel) * 104729ull + static_cast<std::uint64_t> (index) * 1299709ull;
}

double decibelsToGain (double decibels) noexcept
{
    return std::pow (10.0, decibels / 20.0);
}

/** A drawbar step is about 3 dB; 0 is silent. */
double drawbarLevel (int setting) noexcept
{
    return setting == 0 ? 0.0 : decibelsToGain (-3.0 * (8 - setting));
}

struct LoopChoice
{
    int length = 0;
    int periods = 0;
    double cents = 1.0e9;
};

/** The loop length in [low, high] (other than excluded) whose whole number of 16' periods gives the
    8' frequency closest to the target. */
LoopChoice closestLoop (double frequency, int low, int high, int excluded)
{
    LoopChoice best;
    for (int length = low; length <= high; ++length)
    {
        if (length == excluded)
            continue;
        const long periods = std::lround (length * (frequency / 2.0) / organRate);
        if (periods < 1)
            continue;
        const double cents =
            1200.0 * std::log2 ((2.0 * organRate * static_cast<double> (periods) / length) / frequency);
        if (std::abs (cents) < std::abs (best.cents))
            best = { length, static_cast<int> (periods), cents };
    }
    if (best.length == 0)
        throw std::logic_error ("no loop length for the note");
    return best;
}

/** Raised-cosine contact closing over a few samples; 0 before, 1 after. */
double contactRampAt (int samplesSinceClosing) noexcept
{
    if (samplesSinceClosing <= 0)
        return 0.0;
    if (samplesSinceClosing >= contactRamp)
        return 1.0;
    return 0.5 - 0.5 * std::cos (pi * samplesSinceClosing / contactRamp);
}

/** One note of one channel before scaling: the onset samples and one period of the loop. */
struct NoteWave
{
    OrganNotePlan plan;
    std::vector<double> onset;
    std::vector<double> loop; ///< the sound at sample t >= onsetLength is loop[t mod loop length]

    double at (int t) const noexcept
    {
        return t < onsetLength ? onset[static_cast<std::size_t> (t)]
                               : loop[static_cast<std::size_t> (t % plan.loopLength)];
    }

    double peak() const noexcept
    {
        double result = 0.0;
        for (const double v : onset)
            result = std::max (result, std::abs (v));
        for (const double v : loop)
            result = std::max (result, std::abs (v));
        return result;
    }
};

NoteWave synthesiseNote (int channel, int index)
{
    NoteWave wave;
    wave.plan = planOrganNote (channel, index);
    const OrganNotePlan& plan = wave.plan;
    const int layer = index / notesPerLayer;
    const std::int64_t length = plan.loopLength;
    const double subFrequency = organRate * static_cast<double> (plan.subPeriods) / plan.loopLength;

    // The same wheels and contacts sound in both channels; the two microphones hear each partial
    // at a slightly different level and phase, and a different share of the click's noise.
    Random note (seedFor (1, 0, index));
    Random microphone (seedFor (2, channel, index));

    double amplitudes[drawbarCount];
    double phases[drawbarCount];
    int closing[drawbarCount];
    int opening[drawbarCount];
    int reclosing[drawbarCount];
    for (int p = 0; p < drawbarCount; ++p)
    {
        const double wheelLevel = decibelsToGain (note.uniform (-0.5, 0.5));
        const double micLevel = channel == 0 ? 1.0 : decibelsToGain (microphone.uniform (-0.8, 0.8));
        const double frequency = drawbarHarmonics[p] * subFrequency;
        const double airLoss = 1.0 / (1.0 + (frequency / 9000.0) * (frequency / 9000.0));
        amplitudes[p] = drawbarLevel (registrations[layer][p]) * wheelLevel * micLevel * airLoss;
        phases[p] = note.uniform (0.0, 2.0 * pi) + (channel == 0 ? 0.0 : microphone.uniform (-0.35, 0.35));
        closing[p] = note.integer (0, 144);
        opening[p] = closing[p] + note.integer (10, 30);
        reclosing[p] = opening[p] + note.integer (6, 20);
    }

    // Sine and cosine over one loop: every partial is a whole number of turns through this table,
    // so the loop repeats bit for bit.
    std::vector<double> sines (static_cast<std::size_t> (length));
    std::vector<double> cosines (static_cast<std::size_t> (length));
    for (std::int64_t j = 0; j < length; ++j)
    {
        sines[static_cast<std::size_t> (j)] = std::sin (2.0 * pi * static_cast<double> (j) / length);
        cosines[static_cast<std::size_t> (j)] = std::cos (2.0 * pi * static_cast<double> (j) / length);
    }
    // Each wheel: its fundamental and its third harmonic (index 0 and 1), the latter only below 20 kHz.
    double phaseCosines[drawbarCount][2];
    double phaseSines[drawbarCount][2];
    for (int p = 0; p < drawbarCount; ++p)
        for (int overtone = 0; overtone < 2; ++overtone)
        {
            phaseCosines[p][overtone] = std::cos (phases[p] * (1 + 2 * overtone));
            phaseSines[p][overtone] = std::sin (phases[p] * (1 + 2 * overtone));
        }
    auto partial = [&] (int p, std::int64_t t)
    {
        double value = 0.0;
        for (int overtone = 0; overtone < 2; ++overtone)
        {
            const std::int64_t harmonic = drawbarHarmonics[p] * (1 + 2 * overtone);
            if (harmonic * subFrequency >= 20000.0)
                continue;
            const auto j = static_cast<std::size_t> ((harmonic * plan.subPeriods * (t % length)) % length);
            const double sine = sines[j] * phaseCosines[p][overtone] + cosines[j] * phaseSines[p][overtone];
            value += (overtone == 0 ? 1.0 : wheelThirdHarmonic) * sine;
        }
        return amplitudes[p] * value;
    };

    wave.loop.resize (static_cast<std::size_t> (length));
    for (std::int64_t t = 0; t < length; ++t)
    {
        double sum = 0.0;
        for (int p = 0; p < drawbarCount; ++p)
            sum += partial (p, t);
        wave.loop[static_cast<std::size_t> (t)] = sum;
    }

    // Onset: each drawbar's contact closes, bounces open once and closes again, and the key
    // click's bright noise dies away within a few milliseconds.
    const double clickLevel = (layer == 0 ? 0.08 : 0.12) * decibelsToGain (microphone.uniform (-1.5, 1.5));
    double previousNoise = 0.0;
    wave.onset.resize (onsetLength);
    for (int t = 0; t < onsetLength; ++t)
    {
        double sum = 0.0;
        for (int p = 0; p < drawbarCount; ++p)
        {
            const double gate =
                contactRampAt (t - closing[p]) - contactRampAt (t - opening[p]) + contactRampAt (t - reclosing[p]);
            sum += gate * partial (p, t);
        }
        if (t < clickLength)
        {
            const double noise = microphone.uniform (-1.0, 1.0);
            const double fade = std::exp (-t / 40.0) * (1.0 - static_cast<double> (t) / clickLength);
            sum += clickLevel * (noise - previousNoise) * fade;
            previousNoise = noise;
        }
        wave.onset[static_cast<std::size_t> (t)] = sum;
    }
    return wave;
}
} // namespace

double recordingFrequency (int note) noexcept
{
    return recordingA4 * std::pow (2.0, (note - 69) / 12.0);
}

OrganNotePlan planOrganNote (int channel, int index)
{
    if (channel < 0 || channel > 1 || index < 0 || index >= noteCount)
        throw std::out_of_range ("organ note");

    const int step = index % notesPerLayer;
    const int layer = index / notesPerLayer;
    OrganNotePlan plan;
    plan.rootNote = rootNotes[step];
    plan.velocity = layerVelocities[layer];

    // Longer loops for the low notes, shorter for the high ones; the second channel takes another
    // loop at every third note, as the two channels of a recording were looped apart.
    const double frequency = recordingFrequency (plan.rootNote);
    const int centre = 22500 - 11000 * step / (notesPerLayer - 1) - 600 * layer;
    const int low = std::max (shortestLoop, centre - 900);
    const int high = std::min (longestLoop, centre + 900);
    LoopChoice loop = closestLoop (frequency, low, high, -1);
    if (channel == 1 && index % 3 == 1)
        loop = closestLoop (frequency, low, high, loop.length);
    plan.loopLength = loop.length;
    plan.subPeriods = loop.periods;

    // The low notes ring longest; the channels differ by a few hundred samples.
    const double fromTop = static_cast<double> (notesPerLayer - 1 - step) / (notesPerLayer - 1);
    Random lengths (seedFor (3, 0, index));
    int length =
        32000 + static_cast<int> (std::lround (88000.0 * fromTop * fromTop)) - 700 * layer + lengths.integer (0, 255);
    if (channel == 1)
        length += (index % 2 == 0 ? 1 : -1) * lengths.integer (60, 560);
    plan.playableLength = length;
    return plan;
}

std::array<std::vector<BankSample>, 2> synthesiseOrgan()
{
    std::array<std::vector<NoteWave>, 2> waves;
    double peak = 0.0;
    for (int channel = 0; channel < 2; ++channel)
        for (int index = 0; index < noteCount; ++index)
        {
            waves[channel].push_back (synthesiseNote (channel, index));
            peak = std::max (peak, waves[channel].back().peak());
        }

    // One gain for every note, as one organ recorded at one level: the loudest peak sits just
    // below -1 dBFS and the strong layer is louder for its added drawbars.
    const double gain = 32767.0 * decibelsToGain (peakDecibels) / peak;

    std::array<std::vector<BankSample>, 2> banks;
    for (int channel = 0; channel < 2; ++channel)
        for (const NoteWave& wave : waves[channel])
        {
            BankSample sample;
            sample.rootNote = static_cast<std::uint8_t> (wave.plan.rootNote);
            sample.velocity = static_cast<std::uint8_t> (wave.plan.velocity);
            sample.rate = organRate;
            sample.looped = true;
            sample.loopJump = static_cast<std::uint32_t> (wave.plan.loopLength);
            sample.loopValue = 0;
            sample.channel.resize (static_cast<std::size_t> (wave.plan.playableLength));
            for (int t = 0; t < wave.plan.playableLength; ++t)
                sample.channel[static_cast<std::size_t> (t)] =
                    static_cast<std::int16_t> (std::lround (gain * wave.at (t)));
            banks[channel].push_back (std::move (sample));
        }
    return banks;
}
} // namespace velmarin::banks
