// Decoding the compiled-in banks, against a plain copy of the samples they expand to.
#include "engine/CompiledBanks.h"
#include "engine/EngineLimits.h"
#include "engine/SampleBank.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
// Storage for decoding both compiled-in banks. Each bank gets its own area of decodeAreaSize
// samples, its descriptor array and its sample count.
struct BankTargets
{
    std::vector<std::int16_t> areas[2] = { std::vector<std::int16_t> (velmarin::limits::decodeAreaSize),
                                           std::vector<std::int16_t> (velmarin::limits::decodeAreaSize) };
    SampleDescriptor descriptors[2][velmarin::limits::samplesPerBank];
    std::uint16_t counts[2]{};

    // Each call decodes into the same storage again and overwrites the previous pass, so a
    // benchmark loop never allocates.
    void decodeBoth()
    {
        for (int bank = 0; bank < 2; ++bank)
        {
            const auto compressed = velmarin::getCompiledBank (bank);
            decodeSampleBank (compressed.bytes, compressed.size, &counts[bank], areas[bank].data(), descriptors[bank]);
        }
    }

    std::size_t decodedSamples() const
    {
        std::size_t total = 0;
        for (int bank = 0; bank < 2; ++bank)
            for (const auto& d : descriptors[bank])
                total += (d.length + 63u) / 64u * 64u;
        return total;
    }
};

void decodeBothBanks (benchmark::State& state)
{
    BankTargets targets;
    for (auto _ : state)
    {
        targets.decodeBoth();
        // Keeps the compiler from dropping decode work whose results are never read.
        benchmark::DoNotOptimize (targets.areas[0].data());
        benchmark::DoNotOptimize (targets.areas[1].data());
    }
    state.counters["samples_per_s"] = benchmark::Counter (
        static_cast<double> (state.iterations() * targets.decodedSamples()), benchmark::Counter::kIsRate);
}

/** The floor: copying the decoded samples, as if they had been compiled in uncompressed. */
void copyDecodedSamples (benchmark::State& state)
{
    // Only source is decoded, once, outside the timed loop. Target is just a copy destination.
    BankTargets source, target;
    source.decodeBoth();
    const std::size_t samples = source.decodedSamples();
    for (auto _ : state)
    {
        // Whole areas are copied, but the rate counts only the rounded sample total, the same
        // figure decodeBothBanks reports.
        for (int bank = 0; bank < 2; ++bank)
            std::memcpy (target.areas[bank].data(), source.areas[bank].data(),
                         velmarin::limits::decodeAreaSize * sizeof (std::int16_t));
        benchmark::DoNotOptimize (target.areas[0].data());
        benchmark::DoNotOptimize (target.areas[1].data());
    }
    state.counters["samples_per_s"] =
        benchmark::Counter (static_cast<double> (state.iterations() * samples), benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (decodeBothBanks)->Unit (benchmark::kMillisecond);
BENCHMARK (copyDecodedSamples)->Unit (benchmark::kMillisecond);
