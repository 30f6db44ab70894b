#pragma once

#include <cstdint>

/** Where a voice's envelope stands. Values and width are those the voice record has always held. */
enum class EnvelopeStage : std::uint32_t
{
    attack = 0,
    decay = 1,
    sustain = 2,
    release = 3
};

/** The two voice pools: the melody section's and the chord engine's. */
enum class VoicePool : int
{
    melody = 0,
    chord = 1
};

/** One sounding note of a pool: two channels of one sampled note under a linear ADSR envelope.
    Written and read on the audio thread only. A cleared voice has active false and level 0;
    its other fields are stale until a note-on sets them. */
struct Voice
{
    bool active = false;
    std::int16_t note = 0;         ///< note number after transposition
    double gain = 0.0;             ///< 0.5 x velocity / 127, times loopGain at each wrap
    double loopGain = 0.0;         ///< factor applied to gain at a loop wrap
    std::uint32_t loopJump[2]{};   ///< samples to step back past the end, per channel
    const std::int16_t* data[2]{}; ///< first sample of each channel (null: silent)
    const std::int16_t* end[2]{};  ///< last sample of each channel
    double pitchRatio = 0.0;       ///< playback speed against the recording's root note
    double rateRatio = 0.0;        ///< recording rate / engine rate
    double position[2]{};          ///< fractional read position per channel
    EnvelopeStage stage = EnvelopeStage::attack;
    double level = 0.0;       ///< envelope level, 0 to 1
    std::uint32_t age = 0;    ///< envelope steps since note-on or last mark
    bool fastRelease = false; ///< release in 0.01 s, ignoring the pedal
};
