#pragma once

#include "banks/BankEncoder.h"

#include <array>
#include <vector>

namespace velmarin::banks
{
/** Recording rate of every note. */
inline constexpr int organRate = 48000;

/** The recordings are tuned to this A4 so that the engine, which plays them 440/454 slower, sounds
    at concert pitch. */
inline constexpr double recordingA4 = 454.0;

/** Where one note's sound lies in its recording: a head with the key click, then a loop of
    loopLength samples at the end of the playable length that holds subPeriods whole periods of
    the 16' partial, and so whole periods of every partial. */
struct OrganNotePlan
{
    int rootNote = 60;
    int velocity = 70;
    int loopLength = 0;
    int subPeriods = 0;
    int playableLength = 0;

    /** Frequency of the 8' partial the loop holds exactly. */
    double frequency() const noexcept { return 2.0 * organRate * subPeriods / loopLength; }
};

/** Equal-tempered frequency of a MIDI note at A4 = recordingA4. */
double recordingFrequency (int note) noexcept;

/** The plan of note index (0 to 29) in channel 0 (first bank) or 1 (second bank). */
OrganNotePlan planOrganNote (int channel, int index);

/** Synthesises the 30 notes of both channels: two banks' worth of looped mono samples. Deterministic:
    the same samples on every run. */
std::array<std::vector<BankSample>, 2> synthesiseOrgan();
} // namespace velmarin::banks
