#pragma once

#include "engine/OstrelAudioProcessor.h"

namespace velmarin::test
{
/** The one place where tests reach below the engine's public surface, for what no host can do:
    putting stand-in recordings in place of the compiled-in banks, playing straight into one voice
    pool past the MIDI routing (for the kernel and pool tests, with inputs MIDI cannot carry), the
    pool-wide actions on their own, the hand-over itself, and the background delivery the ticker
    would run. Reading goes through EngineView; everything else through MIDI, parameters and
    requests, as a host would. */
struct EngineTestAccess
{
    // Stand-in recordings (see TestSampleBanks), written after prepareToPlay has decoded the
    // compiled banks.
    static std::int16_t* decodeArea (OstrelAudioProcessor& p, int bank) noexcept { return p.decodeAreas[bank]; }
    static SampleDescriptor& sampleDescriptor (OstrelAudioProcessor& p, int bank, int index) noexcept
    {
        return p.sampleDescriptors[bank][index];
    }
    static void setSampleCount (OstrelAudioProcessor& p, int bank, std::uint16_t count) noexcept
    {
        p.sampleCounts[bank] = count;
    }

    /** A note on (velocity other than 0) or off straight into one pool. */
    static void playInPool (OstrelAudioProcessor& p, VoicePool pool, int note, int velocity) noexcept
    {
        p.handleNote (pool, note, velocity);
    }

    static void releaseAllVoices (OstrelAudioProcessor& p) noexcept { p.releaseAllVoices(); }
    static void fastReleaseAllVoices (OstrelAudioProcessor& p) noexcept { p.fastReleaseAllVoices(); }

    /** The controller map, for entries put in front of the one the processor built. */
    static MidiMap& midiMap (OstrelAudioProcessor& p) noexcept { return p.midiMap; }

    /** For the few pool and output tests that start from a state no input reaches in reasonable
        time: voice ages far apart or beyond the signed range, a loop gain below 1, a tremolo
        phase one step below the wrap. Between blocks only. */
    static Voice& voiceToSetUp (OstrelAudioProcessor& p, VoicePool pool, int index) noexcept
    {
        return (pool == VoicePool::chord ? p.chordVoices : p.melodyVoices)[index];
    }
    static void setTremoloPhase (OstrelAudioProcessor& p, double phase) noexcept { p.tremoloPhase = phase; }

    /** The hand-over between the audio thread's blocks and the message thread's heavy work. */
    static EngineHandOver& handOver (OstrelAudioProcessor& p) noexcept { return p.handOver; }

    /** What the background ticker runs every 10 ms while audio runs. */
    static void deliverAudioThreadNews (OstrelAudioProcessor& p) { p.deliverAudioThreadNews(); }
};
} // namespace velmarin::test
