#!/usr/bin/env python3
"""Measures what a recording of the running app holds, for the end-to-end tests, and judges it.
Each command prints its figures as NAME=VALUE lines (for a shell's eval) and exits 1, with a line
on stderr saying what was heard, when the recording does not show what is asked; 2 on bad input;
3 when the recording does not hold it yet (a recording still being written: ask again once more
of it is there); 4 when it holds a NaN or an infinite sample (the app's output, never the
machine's doing).

  COMMAND FILE.wav [--from FRAME] [--held-until-size BYTES] ARGS...
      --from FRAME: only the recording from that frame on (where the test's action began)
      --held-until-size BYTES: the file's size when the player ended the held sound (let go of
          the key, clicked "Midi Panic"). What the file held then was played before that, so
          the held sound must stay at its level at least up to there: wrong when it fell
          earlier, as a sound that stopped by itself does. held_past_ms: how long it held past
          there (the recorder's lag behind the app, and the app's to the action). (notes,
          level, tail, fall)

  A held sound: from the first block at its steady level (the median of the blocks within
  20 dB of the loudest) for as long as it stays within HELD_DB of that level. A dip of at most
  GAP_MS after which it goes on no louder than before is set aside; a dip into silence is a
  gap (a block lost or repeated on its way out of the app), which the fall judges.

  quiet FILE.wav           frames: the recording's length, once its last quarter second is
                           silent (below -60 dBFS); a mark to play the next note from
  sounding FILE.wav SECONDS PERIOD
                           the sound has been held at its level for the last SECONDS (blocks of
                           PERIOD frames, JACK's, counted from a multiple of PERIOD); wrong at
                           once when the held sound fell silent, or below its level and back,
                           before that: it stopped by itself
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
                           (-200 for silence); the key's release is over by then, a reverb's
                           tail is not; wrong when it is above (at-most) or not above (at-least)
                           DB
  fall FILE.wav PERIOD MAX_MS HELD_S
                           a held sound that falls silent at once and stays silent: fall_ms,
                           the time from its last block at the steady level to silence (60 dB
                           below it); silent_ms, how long that silence lasts, once the recording
                           holds 1.1 s of it or the sound came back; held_s, how long it was
                           held at its level before; blocks of PERIOD frames (JACK's), counted
                           from a multiple of PERIOD. Wrong when the fall takes over MAX_MS,
                           when the sound comes back within a second, when it was held for
                           less than HELD_S (it was held that long before the action, which it
                           cannot fall before: it stopped by itself), or when the held sound has
                           a gap: a silence of at most GAP_MS that ends with the sound going on
                           where it stopped (no louder), as a block lost or repeated on its way
                           out of the app leaves it, and unlike a fade into a lasting silence or
                           a note that starts again. seen= says which: "fade" (into a lasting
                           silence), "gap" or "sound back". gaps= and repeated_blocks= (sounding
                           blocks equal to the one before them, sample for sample) are figures.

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
# A note sounds when one of its own partials is this close to the strongest. Rendered major and
# minor chords on every root from note 48 to 84 show each note's strongest own partial at -18.7 dB
# or more; with one note left out, its partials' windows hold only its neighbours' leakage and the
# samples' faint tones, at -35.0 dB or less. This lies halfway.
NOTE_DB = -27.0
# Pitches and spectra are taken in overlapping half-second windows and the median over them is
# judged: a block lost or repeated (a period past JACK's client timeout) smears one window only.
WINDOW_S, HOP_S = 0.5, 0.1
SILENCE_DB = -60.0
# The longest silence that can be a gap in a held sound rather than its end: a few of JACK's
# periods lost or repeated at once. The panic's silence must last a second.
GAP_MS = 50.0
LASTING_MS = 1000.0
# A held sound stays this close to its steady level: a chord with a melody note beats by about
# 1 dB from one period to the next, and a lost period inside a 10 ms block takes 3 dB off it.
HELD_DB = 6.0

WRONG, BAD_INPUT, NOT_YET, NOT_FINITE = 1, 2, 3, 4


def fail(message, status=WRONG):
    print(f"recording_analysis: {message}", file=sys.stderr)
    sys.exit(status)


def read_wav(path):
    """Samples (frames x channels), rate, and where the data starts in the file (bytes)."""
    with open(path, "rb") as file:
        data = file.read()
    if len(data) < 12 or data[0:4] != b"RIFF" or data[8:12] != b"WAVE":
        fail(f"{path} is not a RIFF WAVE file", BAD_INPUT)
    chunks, position, data_offset = {}, 12, None
    while position + 8 <= len(data):
        name, size = struct.unpack_from("<4sI", data, position)
        if name == b"data":
            # A recording still being written has a header that does not count all its data
            # yet: the data runs to the end of the file.
            chunks.setdefault(name, data[position + 8 :])
            data_offset = position + 8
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
    return samples, rate, data_offset


def block_levels(samples, block):
    """RMS of both channels in dB, per block."""
    count = len(samples) // block
    power = (samples[: count * block] ** 2).reshape(count, block, -1).mean(axis=(1, 2))
    return 10.0 * np.log10(power + 1e-20)


def runs(mask, start):
    """(first, length) of each run of true blocks from start on; the last may reach the end."""
    found, index = [], start
    while True:
        after = np.nonzero(mask[index:])[0]
        if len(after) == 0:
            return found
        first = index + int(after[0])
        off = np.nonzero(~mask[first:])[0]
        length = int(off[0]) if len(off) else len(mask) - first
        found.append((first, length))
        index = first + length
        if index >= len(mask):
            return found


class Hold:
    """A held sound, in blocks: steady, its level (dB); first, its first block at that level; end,
    the first block of the dip that ended it (the recording's length while it holds to the end);
    ending, that dip as (first, length, back), back when the sound came up again after it, or
    None; pending, when the dip reaches the recording's end still short enough to be a gap;
    gaps, the dips into silence it was held through (first, length)."""

    def __init__(self, levels, block_ms):
        self.steady = float(np.median(levels[levels > levels.max() - 20.0]))
        low = levels < self.steady - HELD_DB
        quiet = levels < self.steady + SILENCE_DB
        self.first = int(np.nonzero(~low)[0][0])
        self.end, self.ending, self.pending, self.gaps = len(levels), None, False, []
        self.silent = False
        for first, length in runs(low, self.first):
            back = first + length < len(levels)
            short = length * block_ms <= GAP_MS
            if back and short and levels[first + length] <= levels[first - 1] + 3.0:
                if quiet[first : first + length].any():
                    self.gaps.append((first, length))
                continue
            self.end, self.ending, self.pending = first, (first, length, back), short and not back
            self.silent = bool(quiet[first : first + length].any())
            return


def ended_early(samples, rate, block, hold, frame):
    """What is wrong when the held sound (HOLD, in blocks of BLOCK frames) left its level before
    FRAME (less a block, where the player's action may fall inside one): the player ended it no
    earlier than there."""
    if frame is None:
        return None
    if frame > len(samples):
        fail(f"the recording does not reach {frame / rate:.3f} s yet", NOT_YET)
    end = hold.end * block
    # How long the sound held past that point: the recorder's lag, and the app's.
    print(f"held_past_ms={(end - frame) * 1000.0 / rate:.1f}")
    if end >= frame - block:
        return None
    return (
        f"the held sound left its level at {end / rate:.3f} s, {(frame - end) / rate:.3f} s "
        f"before {frame / rate:.3f} s, where the recording stood when the player ended it: it "
        "stopped by itself"
    )


def check_held_until(samples, rate, frame):
    if frame is None:
        return
    block = rate // 100
    hold = Hold(block_levels(samples, block), block * 1000.0 / rate)
    problem = ended_early(samples, rate, block, hold, frame)
    if problem:
        fail(problem)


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
        if not found or max(p[1] for p, _, _ in found) <= NOTE_DB:
            faint = max((p for p, _, _ in found), key=lambda p: p[1], default=None)
            failures.append(
                f"note {note}: none of its partials sounds"
                + (f" (the strongest, at {faint[0]:.1f} Hz, is {faint[1]:.1f} dB)" if faint else "")
            )
            print(f"cents_{note}=none")
            continue
        # The highest of the strong ones: an error in hertz is fewer cents up there.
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
        if not any(abs(cents_between(frequency, f)) < 25 for f in expected):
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


def command_sounding(samples, rate, seconds, period):
    sounding_part(samples, rate, complete=False)
    levels = block_levels(samples, period)
    block_s = period / rate
    hold = Hold(levels, block_s * 1000.0)
    held = (hold.end - hold.first) * block_s
    print(f"onset_s={hold.first * block_s:.3f}\nheld_s={held:.3f}\ngaps={len(hold.gaps)}")
    if hold.ending is None:
        if held < seconds:
            fail(f"the sound has been held at its level for {held:.3f} s", NOT_YET)
        return
    first, length, back = hold.ending
    low_s = length * block_s
    if hold.pending or not (hold.silent or back):
        fail(f"the sound is below its level since {first * block_s:.3f} s ({low_s * 1000:.1f} ms)", NOT_YET)
    what = "silent" if hold.silent else f"more than {HELD_DB:g} dB below its level"
    then = ", then sounded again" if back else " so far"
    fail(
        f"the held sound was at its level for {held:.3f} s (from {hold.first * block_s:.3f} s), "
        f"then {what} for {low_s:.3f} s{then}: it stopped by itself (it was to hold {seconds:g} s)"
    )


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


def command_fall(samples, rate, period, max_ms, held_s, held_until):
    levels = block_levels(samples, period)
    sounding_part(samples, rate, complete=False)
    block_ms = period * 1000.0 / rate
    # The held sound, with the gaps it was held through; the fall's silence is the first lasting
    # one after it left its level.
    hold = Hold(levels, block_ms)
    steady = hold.steady
    quiet = levels < steady + SILENCE_DB
    after = np.nonzero(quiet[hold.end :])[0] if hold.ending is not None else []
    if len(after) == 0:
        fail("the sound has not fallen silent", NOT_YET)
    silent_from = hold.end + int(after[0])
    loud = np.nonzero(~quiet[silent_from:])[0]
    silent_blocks = int(loud[0]) if len(loud) else len(levels) - silent_from
    back = len(loud) > 0
    silent_ms = silent_blocks * block_ms
    if not back and silent_ms < LASTING_MS + 100.0:
        fail(f"silent for {silent_ms:.0f} ms so far", NOT_YET)
    # Sound after a second of silence is not the held sound coming back.
    back = back and silent_ms < LASTING_MS
    # The last block still at the steady level before that silence.
    steady_blocks = np.nonzero(levels[:silent_from] > steady - 1.0)[0]
    fall_start = steady_blocks[-1] + 1
    fall_ms = (silent_from - fall_start) * block_ms
    held = (hold.end - hold.first) * block_ms / 1000.0
    count = len(levels)
    blocks = samples[: count * period].reshape(count, period, -1)
    repeated = int(np.sum(np.all(blocks[1:] == blocks[:-1], axis=(1, 2)) & ~quiet[1:]))
    seen = "gap" if hold.gaps else "sound back" if back else "fade"
    print(
        f"fall_ms={fall_ms:.2f}\nsilent_ms={silent_ms:.1f}\nheld_s={held:.3f}\nsteady_db={steady:.2f}\n"
        f"gaps={len(hold.gaps)}\nrepeated_blocks={repeated}\nseen=\"{seen}\""
    )
    problems = []
    if hold.gaps:
        described = ", ".join(
            f"{length * block_ms:.1f} ms at {first * period / rate:.3f} s" for first, length in hold.gaps
        )
        problems.append(
            f"a gap in the held sound (silent for {described}, then on at its level): a block lost or "
            "repeated on its way, or the app's own dropout"
        )
    # The fall comes no earlier than the action that asks for it, and the sound was held for
    # HELD_S before that: a shorter hold stopped by itself. A block's leeway for where the
    # steady level lies in a recording that has grown since.
    if held < held_s - block_ms / 1000.0:
        problems.append(
            f"the held sound was at its level for {held:.3f} s (from {hold.first * period / rate:.3f} s), "
            f"then silent for {silent_ms / 1000.0:.3f} s: it stopped by itself, it was held "
            f"{held_s:g} s before it was ended"
        )
    if back:
        problems.append(f"the sound came back after {silent_ms:.1f} ms of silence")
    if fall_ms > max_ms:
        problems.append(f"it took {fall_ms:.2f} ms to fall silent, more than {max_ms:g} ms")
    problems.append(ended_early(samples, rate, period, hold, held_until))
    problems = [problem for problem in problems if problem]
    if problems:
        fail("; ".join(problems))


def main():
    if len(sys.argv) < 3:
        fail(__doc__, BAD_INPUT)
    command, path, arguments = sys.argv[1], sys.argv[2], sys.argv[3:]
    try:
        options, rest = {}, []
        while arguments:
            word = arguments.pop(0)
            if word in ("--from", "--held-until-size") and arguments:
                options[word] = int(arguments.pop(0))
            else:
                rest.append(word)
        start = options.get("--from", 0)
        size = options.get("--held-until-size")
        samples, rate, data_offset = read_wav(path)
        if command in ("fall", "sounding") and len(rest) >= 2:
            # Blocks on JACK's periods: the recording starts on one.
            start -= start % int(rest[0 if command == "fall" else 1])
        samples = samples[start:]
        if len(samples) == 0:
            fail(f"the recording does not reach frame {start} yet", NOT_YET)
        # Where the recording stood, from the mark, when the player ended the sound.
        held_until = None
        if size is not None and command in ("notes", "level", "tail", "fall"):
            held_until = (size - data_offset) // (4 * samples.shape[1]) - start
        elif size is not None:
            fail(__doc__, BAD_INPUT)
        if command == "quiet" and not rest:
            command_quiet(samples, rate)
        elif command == "sounding" and len(rest) == 2:
            command_sounding(samples, rate, float(rest[0]), int(rest[1]))
        elif command == "notes" and rest:
            command_notes(samples, rate, [int(n) for n in rest])
            check_held_until(samples, rate, held_until)
        elif command == "level" and len(rest) in (0, 2):
            command_level(samples, rate, *(float(value) for value in rest))
            check_held_until(samples, rate, held_until)
        elif command == "tail" and len(rest) == 2 and rest[0] in ("at-most", "at-least"):
            command_tail(samples, rate, rest[0], float(rest[1]))
            check_held_until(samples, rate, held_until)
        elif command == "fall" and len(rest) == 3:
            command_fall(samples, rate, int(rest[0]), float(rest[1]), float(rest[2]), held_until)
        else:
            fail(__doc__, BAD_INPUT)
    except ValueError as error:
        fail(str(error), BAD_INPUT)


if __name__ == "__main__":
    main()
