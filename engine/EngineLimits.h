#pragma once

#include <cstddef>

namespace velmarin::limits
{
/** Largest number of samples rendered in one pass: the size of the mix and work buffers.
    Longer host blocks are rendered in pieces of this size. */
inline constexpr int maxBlockSize = 8192;

/** Voices in each pool (melody and chord). */
inline constexpr int voicesPerPool = 100;

/** A note-on marks the oldest voice for fast release once this many voices of its pool sound. */
inline constexpr int stealThreshold = 81;

/** Samples of each decode area: the format's limit on a bank's decoded total. */
inline constexpr std::size_t decodeAreaSize = 2000000;

/** Sampled notes in each bank. */
inline constexpr int samplesPerBank = 30;

/** Chorus history: 0.1 s (the chorus's cap on its depth) at 192000 Hz, plus one sample. A block
    uses D + 1 + n entries of it, the interpolated tap's second point included: with D at most 384
    (strength 1 swings 2 ms, 384 samples at 192 kHz) and n at most maxBlockSize, 8577 in all. */
inline constexpr int chorusHistorySize = 19201;

/** Reverb delay line: 0.3 s, the longest delay, at 192000 Hz plus one sample. */
inline constexpr int reverbLineSize = 57601;

/** Notes the held-chord list holds before it would have to grow on the audio thread. */
inline constexpr int heldChordNotesReserve = 256;

/** Channel messages kept from blocks that meet the engine claimed by the message thread (see
    KeptMidi). The longest claim, loading a state (both banks decoded again), takes about 8 ms
    (bench/StateLoadBench); a MIDI cable carries at most about 1560 messages a second (31250 baud,
    10 bits a byte, two-byte messages under running status). 2048 hold more than a second of a
    saturated cable, over a hundred times the longest claim, for 8 KB; a host that sends more
    within one claim loses the oldest unprotected messages first. */
inline constexpr int keptMidiMessages = 2048;
} // namespace velmarin::limits
