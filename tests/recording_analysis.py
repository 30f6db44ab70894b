#!/usr/bin/env python3
"""Measures what a recording of the running app holds, for the end-to-end tests, and judges it.
Each command prints its figures as NAME=VALUE lines (for a shell's eval) and exits 1, with a line
on stderr saying what was heard, when the recording does not show what is asked; 2 on bad input;
3 when the recording does not hold it yet (a recording still being written: ask again once more
of it is there); 4 when it holds a NaN or an infinite sample (the app's output, never the
machine's doing).

  COMMAND FILE.wav [--from FRAME] ARGS...
      --from FRAME: only the recording from that frame on (where the test's action began)

  quiet FILE.wav           frames: the recording's length, once its last quarter second is
                           silent (below -60 dBFS); a mark to play the next note from
  sounding FILE.wav SECONDS
                           the sound has been going on for SECONDS since its onset
  notes FILE.wav NOTE...   the sounding part (complete: silence after it) holds these MIDI notes
                           (A = 440 Hz at note 69) and no other: each note's pitch within CENTS
                           (cents_N=), every strong partial belonging to one of them
  level FILE.wav [EXPECTED_DB WITHIN_DB]
                           level_db: the steady level of the sounding part (dBFS, RMS of both
                           channels), onset_s: where it starts; wrong when it is further than
                           WITHIN_DB from EXPECTED_DB
  tail FILE.wav (at-most | at-least) DB
                           tail_db: the level from 50 to 150 ms after the note ends (its last
                           10 ms block near the steady level), relative to the steady level
                           (-200 for silence); the key's 10 ms release is over by then, a
                           reverb's tail is not; wrong when it is above (at-most) or not above
                           (at-least) DB
  fall FILE.wav PERIOD MAX_MS
                           a held sound that falls silent at once and stays silent: fall_ms,
                           the time from its last block at the steady level to silence (60 dB
                           below it); silent_ms, how long that silence lasts, once the recording
                           holds 1.1 s of it or the sound came back; blocks of PERIOD frames
                           (JACK's), counted from a multiple of PERIOD. Wrong when the fall takes
                           over MAX_MS, when the sound comes back within a second, or when the
                           held sound has a gap: a silence of at most GAP_MS that ends with the
                           sound going on where it stopped (no louder), as a block lost or
                           repeated on its way out of the app leaves it, and unlike a fade into
                           a lasting silence or a note that starts again. seen= says which:
                           "fade" (into a lasting silence), "gap" or "sound back".
                           gaps= and repeated_blocks= (sounding blocks equal to the one before
                           them, sample for sample) are figures.

The organ's samples are built from drawbar partials that are all whole multiples of the 16'
sub-octave, half the key's frequency; each wheel also carries a little of its third harmonic.
So a note N sounds at multiples of f(N) / 2 only, from these multipliers."""

import struct
import sys

import numpy as np

CENTS = 5.0
DRAWBARS = (1, 3, 2, 4, 6, 8, 10, 12, 16)
MULTIPLIERS = sorted(set(DRAWBARS) | {3 * d for d in DRAWBARS})
STRONG_DB = -20.0  # partials this close to the strongest must belong to an expected note
# A JACK dropout (a period lost or repeated) smears a window's spectrum: pitches and spectra are
# taken in overlapping half-second windows and the median over them is judged. On a busy machine
# JACK's dummy backend drops a period every second or so.
WINDOW_S, HOP_S = 0.5, 0.1
SILENCE_DB = -60.0
# The longest silence that can be a gap in a held sound rather than its end: a few of JACK's
# periods lost or repeated at once. The panic's silence must last a second.
GAP_MS = 50.0
LASTING_MS = 1000.0

WRONG, BAD_INPUT, NOT_YET, NOT_FINITE = 1, 2, 3, 4


def fail(message, status=WRONG):
    print(f"recording_analysis: {message}", file=sys.stderr)
    sys.exit(status)


def read_wav(path):
    with open(path, "rb") as file:
        data = file.read()
    if len(data) < 12 or data[0:4] != b"RIFF" or data[8:12] != b"WAVE":
        fail(f"{path} is not a RIFF WAVE file", BAD_INPUT)
    chunks, position = {}, 12
    while position + 8 <= len(data):
        name, size = struct.unpack_from("<4sI", data, position)
        if name == b"data":
            # A recording still being written has a header that does not count all its data
            # yet: the data runs to the end of the file.
            chunks.setdefault(name, data[position + 8 :])
            break
        chunks.setdefault(name, data[position + 8 : position + 8 + size])
        position += 8 + size + (size & 1)
    fmt = chunks.get(b"fmt ")
    body = chunks.get(b"data")
    if fmt is None or body is None:
        fail(f"{path} has no fmt or data chunk", BAD_INPUT)
    tag, channels, rate = struct.unpack_from("<HHI", fmt, 0)
    bits = struct.unpack_from("<H", fmt, 14)[0]
    if tag == 0xFFFE and len(fmt) >= 26:
        tag = struct.unpack_from("<H", fmt, 24)[0]
    if tag != 3 or bits != 32 or channels == 0:
        fail(f"{path} is not 32-bit float", BAD_INPUT)
    usable = len(body) - len(body) % (4 * channels)
    samples = np.frombuffer(body[:usable], dtype="<f4").astype(np.float64).reshape(-1, channels)
    if not np.all(np.isfinite(samples)):
        fail(f"{path} holds NaN or infinite samples", NOT_FINITE)
    return samples, rate


def block_levels(samples, block):
    """RMS of both channels in dB, per block."""
    count = len(samples) // block
    power = (samples[: count * block] ** 2).reshape(count, block, -1).mean(axis=(1, 2))
    return 10.0 * np.log10(power + 1e-20)


def sounding_part(samples, rate, complete=True):
    """First and last block (10 ms) of the part that is within 40 dB of the loudest block. Not
    there yet while the recording is silent or, when it must be complete, while the recording
    does not go on for a fifth of a second past it."""
    block = rate // 100
    levels = block_levels(samples, block)
    if len(levels) == 0 or levels.max() < -100.0:
        fail("the recording is silent", NOT_YET)
    loud = np.nonzero(levels > levels.max() - 40.0)[0]
    if complete and len(levels) - 1 - loud[-1] < 20:
        fail(f"the sound goes on to the end of the recording ({len(samples) / rate:.2f} s)", NOT_YET)
    return loud[0] * block, (loud[-1] + 1) * block, levels, block


def steady_segment(samples, rate, seconds=1.0):
    """The middle of the sounding part: skips the attack, ends before the release."""
    start, end, _, _ = sounding_part(samples, rate)
    attack = int(0.15 * rate)
    usable = end - start - attack - int(0.05 * rate)
    length = min(int(seconds * rate), usable)
    if length < int(0.3 * rate):
        fail(f"the sound lasts only {(end - start) / rate:.3f} s")
    begin = start + attack + (usable - length) // 2
    return samples[begin : begin + length]


def spectrum(segment, rate):
    """Magnitude spectrum of the channels' sum in dB, Hann window, zero-padded 4 times."""
    mono = segment.sum(axis=1)
    size = 1 << int(np.ceil(np.log2(len(mono) * 4)))
    magnitude = np.abs(np.fft.rfft(mono * np.hanning(len(mono)), size))
    db = 20.0 * np.log10(magnitude / magnitude.max() + 1e-15)
    return db, rate / size


def window_spectra(segment, rate):
    length, hop = int(WINDOW_S * rate), int(HOP_S * rate)
    starts = range(0, max(len(segment) - length, 0) + 1, hop)
    return [spectrum(segment[s : s + length], rate) for s in starts]


def peak_near(db, bin_hz, frequency, width_hz):
    """Refined frequency and level of the strongest local peak within +-width_hz of frequency
    (parabolic fit on the dB values), or None."""
    low = int(np.floor((frequency - width_hz) / bin_hz))
    high = int(np.ceil((frequency + width_hz) / bin_hz))
    if low < 1 or high >= len(db) - 1:
        return None
    index = low + int(np.argmax(db[low : high + 1]))
    if index in (low, high) and not (db[index] > db[index - 1] and db[index] > db[index + 1]):
        return None
    a, b, c = db[index - 1], db[index], db[index + 1]
    offset = 0.5 * (a - c) / (a - 2 * b + c) if a - 2 * b + c != 0 else 0.0
    return (index + offset) * bin_hz, b - 0.25 * (a - c) * offset


def note_frequency(note):
    return 440.0 * 2 ** ((note - 69) / 12)


def cents_between(frequency, reference):
    return 1200.0 * np.log2(frequency / reference)


def partials(note, top):
    sub = note_frequency(note) / 2
    return [m * sub for m in MULTIPLIERS if m * sub < top]


def command_notes(samples, rate, notes):
    spectra = window_spectra(steady_segment(samples, rate, 1.5), rate)
    bin_hz = spectra[0][1]
    db = np.median([d for d, _ in spectra], axis=0)
    # Partials closer than this are one peak in a window.
    apart_hz = 3.0 / WINDOW_S
    top = 0.45 * rate
    failures = []
    for note in notes:
        # The note's own partials that no other expected note shares (within 15 cents): their
        # frequencies tell this note's pitch; the strongest of them is measured.
        others = [f for other in notes if other != note for f in partials(other, top)]
        own = [
            (m, m * note_frequency(note) / 2)
            for m in MULTIPLIERS
            if m * note_frequency(note) / 2 < top
            and all(abs(m * note_frequency(note) / 2 - f) > apart_hz for f in others)
        ]
        # Searched no further than 30 cents and halfway to the next partial of another note.
        width = {
            f: min(f * (2 ** (30 / 1200) - 1), min((abs(f - o) for o in others), default=1e9) / 2)
            for _, f in own
        }
        found = [(peak_near(db, bin_hz, f, width[f]), m, f) for m, f in own]
        found = [(p, m, f) for p, m, f in found if p is not None and p[1] > -50.0]
        if not found:
            failures.append(f"note {note}: none of its partials sounds")
            print(f"cents_{note}=none")
            continue
        # The highest of the strong ones: a dropout's error in hertz is fewer cents up there.
        strongest = max(p[1] for p, _, _ in found)
        _, multiplier, nominal = max(
            (item for item in found if item[0][1] > strongest - 15.0), key=lambda item: item[2]
        )
        measured = [peak_near(d, bin_hz, nominal, width[nominal]) for d, _ in spectra]
        frequency = float(np.median([p[0] for p in measured if p is not None]))
        cents = cents_between(frequency / multiplier * 2, note_frequency(note))
        print(f"cents_{note}={cents:.2f}\npartial_{note}={frequency:.2f}")
        if abs(cents) > CENTS:
            failures.append(f"note {note} is {cents:+.1f} cents off (partial at {frequency:.2f} Hz)")

    # Every strong peak must be a partial of an expected note: a wrong or extra note shows.
    expected = [f for note in notes for f in partials(note, top)]
    strong = np.nonzero(
        (db[1:-1] > STRONG_DB) & (db[1:-1] >= db[:-2]) & (db[1:-1] > db[2:])
    )[0] + 1
    stray = []
    for index in strong:
        frequency = index * bin_hz
        if frequency < 40.0 or frequency > top:
            continue
        # Dropouts also leave sidebands a few hertz beside a strong partial: what lies that
        # close is not a note; a wrong note strays further in its upper partials.
        if not any(abs(cents_between(frequency, f)) < 25 or abs(frequency - f) < 15 for f in expected):
            stray.append(f"{frequency:.1f} Hz at {db[index]:.1f} dB")
    print(f"stray_partials={len(stray)}")
    if stray:
        failures.append("partials of no expected note: " + ", ".join(stray[:6]))
    if failures:
        fail("; ".join(failures))


def describe_end(samples, rate):
    """What sounds at the end of a recording that should fall silent: its level second by
    second (a held note stays level, a tail falls) and its strongest partials, each with the
    note it is nearest to (a note N sounds at multiples of half its frequency)."""
    seconds = min(5, len(samples) // rate)
    if seconds == 0:
        return "shorter than a second"
    levels = block_levels(samples[-seconds * rate :], rate)
    text = "RMS by second, oldest first: " + ", ".join(f"{level:.1f}" for level in levels) + " dBFS"
    db, bin_hz = spectrum(samples[-rate:], rate)
    peaks = np.nonzero((db[1:-1] > STRONG_DB) & (db[1:-1] >= db[:-2]) & (db[1:-1] > db[2:]))[0] + 1
    strongest = sorted(peaks, key=lambda index: -db[index])[:6]
    named = []
    for index in sorted(strongest):
        frequency = index * bin_hz
        if frequency > 0:
            note = 69 + 12 * np.log2(frequency / 440.0)
            named.append(f"{frequency:.1f} Hz (note {note:.2f})")
    return text + "; strongest partials: " + (", ".join(named) or "none")


def command_quiet(samples, rate):
    tail = samples[-rate // 4 :]
    if len(samples) < rate // 4 or np.abs(tail).max() > 1e-3:
        fail(
            f"the recording is not silent at its end ({len(samples) / rate:.2f} s; "
            f"{describe_end(samples, rate)})",
            NOT_YET,
        )
    print(f"frames={len(samples)}")


def command_sounding(samples, rate, seconds):
    start, _, _, _ = sounding_part(samples, rate, complete=False)
    if len(samples) - start < seconds * rate:
        fail(f"the sound has lasted {(len(samples) - start) / rate:.2f} s", NOT_YET)
    print(f"onset_s={start / rate:.3f}")


def command_level(samples, rate, expected=None, within=None):
    start, _, _, _ = sounding_part(samples, rate)
    segment = steady_segment(samples, rate)
    level = 10.0 * np.log10((segment**2).mean() + 1e-20)
    print(f"level_db={level:.2f}\nonset_s={start / rate:.3f}")
    if expected is not None and abs(level - expected) > within:
        fail(f"the steady level is {level:.2f} dBFS, not {expected:.2f} +- {within:g} dB")


def command_tail(samples, rate, bound, limit):
    start, _, levels, block = sounding_part(samples, rate)
    segment = steady_segment(samples, rate, 0.5)
    steady = 10.0 * np.log10((segment**2).mean() + 1e-20)
    # The note ends with the last block still near its steady level: the release takes 10 ms.
    near = np.nonzero(levels[start // block :] > steady - 6.0)[0]
    end = start + (int(near[-1]) + 1) * block
    first = end + int(0.05 * rate)
    last = end + int(0.15 * rate)
    if last > len(samples):
        fail("the recording ends before the tail could be measured", NOT_YET)
    tail = samples[first:last]
    power = (tail**2).mean()
    relative = max(10.0 * np.log10(power) - steady if power > 0 else -200.0, -200.0)
    print(f"tail_db={relative:.2f}\nsteady_db={steady:.2f}")
    if bound == "at-most" and relative > limit:
        fail(f"the tail after the note is {relative:.2f} dB, above {limit:g} dB")
    if bound == "at-least" and not relative > limit:
        fail(f"the tail after the note is {relative:.2f} dB, not above {limit:g} dB")


def quiet_runs(quiet, start):
    """(first, length) of each run of quiet blocks from start on; the last may reach the end."""
    runs, index = [], start
    while True:
        after = np.nonzero(quiet[index:])[0]
        if len(after) == 0:
            return runs
        first = index + int(after[0])
        loud = np.nonzero(~quiet[first:])[0]
        length = int(loud[0]) if len(loud) else len(quiet) - first
        runs.append((first, length))
        index = first + length
        if index >= len(quiet):
            return runs


def command_fall(samples, rate, period, max_ms):
    levels = block_levels(samples, period)
    sounding_part(samples, rate, complete=False)
    block_ms = period * 1000.0 / rate
    steady = float(np.median(levels[levels > levels.max() - 20.0]))
    quiet = levels < steady + SILENCE_DB
    first_steady = int(np.nonzero(levels > steady - 1.0)[0][0])
    # Walk the silences after the sound reached its steady level: a short one after which the
    # sound goes on where it stopped, no louder, is a gap in the held sound; the first other one
    # is the fall's silence.
    gaps, silent_from, silent_blocks, back = [], None, 0, False
    for first, length in quiet_runs(quiet, first_steady):
        ends = first + length < len(levels)
        if ends and length * block_ms <= GAP_MS and levels[first + length] <= levels[first - 1] + 3.0:
            gaps.append((first, length))
            continue
        silent_from, silent_blocks, back = first, length, ends
        break
    if silent_from is None:
        fail("the sound has not fallen silent", NOT_YET)
    silent_ms = silent_blocks * block_ms
    if not back and silent_ms < LASTING_MS + 100.0:
        fail(f"silent for {silent_ms:.0f} ms so far", NOT_YET)
    # Sound after a second of silence is not the held sound coming back.
    back = back and silent_ms < LASTING_MS
    # The last block still at the steady level before that silence.
    steady_blocks = np.nonzero(levels[:silent_from] > steady - 1.0)[0]
    fall_start = steady_blocks[-1] + 1
    fall_ms = (silent_from - fall_start) * block_ms
    count = len(levels)
    blocks = samples[: count * period].reshape(count, period, -1)
    repeated = int(np.sum(np.all(blocks[1:] == blocks[:-1], axis=(1, 2)) & ~quiet[1:]))
    seen = "gap" if gaps else "sound back" if back else "fade"
    print(
        f"fall_ms={fall_ms:.2f}\nsilent_ms={silent_ms:.1f}\nsteady_db={steady:.2f}\n"
        f"gaps={len(gaps)}\nrepeated_blocks={repeated}\nseen=\"{seen}\""
    )
    problems = []
    if gaps:
        described = ", ".join(f"{length * block_ms:.1f} ms at {first * period / rate:.3f} s" for first, length in gaps)
        problems.append(
            f"a gap in the held sound (silent for {described}, then on at its level): a block lost or "
            "repeated on its way, or the app's own dropout"
        )
    if back:
        problems.append(f"the sound came back after {silent_ms:.1f} ms of silence")
    if fall_ms > max_ms:
        problems.append(f"it took {fall_ms:.2f} ms to fall silent, more than {max_ms:g} ms")
    if problems:
        fail("; ".join(problems))


def main():
    if len(sys.argv) < 3:
        fail(__doc__, BAD_INPUT)
    command, path, rest = sys.argv[1], sys.argv[2], sys.argv[3:]
    try:
        start = 0
        if rest[:1] == ["--from"] and len(rest) >= 2:
            start, rest = int(rest[1]), rest[2:]
        samples, rate = read_wav(path)
        if command == "fall" and len(rest) == 2:
            # Blocks on JACK's periods: the recording starts on one.
            start -= start % int(rest[0])
        samples = samples[start:]
        if len(samples) == 0:
            fail(f"the recording does not reach frame {start} yet", NOT_YET)
        if command == "quiet" and not rest:
            command_quiet(samples, rate)
        elif command == "sounding" and len(rest) == 1:
            command_sounding(samples, rate, float(rest[0]))
        elif command == "notes" and rest:
            command_notes(samples, rate, [int(n) for n in rest])
        elif command == "level" and len(rest) in (0, 2):
            command_level(samples, rate, *(float(value) for value in rest))
        elif command == "tail" and len(rest) == 2 and rest[0] in ("at-most", "at-least"):
            command_tail(samples, rate, rest[0], float(rest[1]))
        elif command == "fall" and len(rest) == 2:
            command_fall(samples, rate, int(rest[0]), float(rest[1]))
        else:
            fail(__doc__, BAD_INPUT)
    except ValueError as error:
        fail(str(error), BAD_INPUT)


if __name__ == "__main__":
    main()
