#!/usr/bin/env python3
"""Writes a small synthetic recording of the app, as jack_capture writes one (32-bit float
stereo WAV at 48 kHz, in JACK periods of 256 frames), for the tests of the recording's analysis
and of the rule that judges it. The recording is a row of pieces, each a whole number of
periods:

  chord:SECONDS[:NOTES]
                    the held chord (notes 72 76 79 84, the key "a" with the chord section on its
                    channel; or NOTES, apart by commas), its partials where the organ's are
  faint:HZ:DB       from here on, the chord also carries a faint tone at HZ, DB below its
                    strongest partial, as a sample's loop leaves one: no note's partial
  zeros:PERIODS     periods of silence in the middle of the sound, as a block lost on its way out
                    of the app leaves them; the chord's clock runs on under them
  repeat            the period before, once more, as a block repeated on its way
  fade:MS[:BLOCK]   the chord fading to silence in MS milliseconds from the start of a period
                    (the panic's fast release), the rest of its last period silent; with BLOCK,
                    that period of the fade (1 for the first) comes twice
  ring:SECONDS:DB   the chord's ringing after the note, as a reverb leaves it: from DB dB
                    below the chord's level, falling 60 dB in SECONDS, for SECONDS
  silence:SECONDS   silence

Usage: synthetic_recording.py OUT.wav PIECE..."""

import struct
import sys

import numpy as np

RATE = 48000
PERIOD = 256
CHORD = (72, 76, 79, 84)
# The drawbar partials of the analysis: multiples of half the key's frequency.
PARTIALS = ((2, 1.0), (4, 0.5), (6, 0.3), (1, 0.3), (3, 0.2))


class Recording:
    def __init__(self):
        self.periods = []
        self.clock = 0  # frames of the chord played so far, gaps included
        self.notes = CHORD
        self.faint = []  # (hertz, weight)

    def chord_frames(self, count):
        time = (self.clock + np.arange(count)) / RATE
        self.clock += count
        mono = np.zeros(count)
        for note in self.notes:
            half = 440.0 * 2 ** ((note - 69) / 12) / 2
            for multiple, weight in PARTIALS:
                mono += 0.02 * weight * np.sin(2 * np.pi * multiple * half * time)
        for hertz, weight in self.faint:
            mono += 0.02 * weight * np.sin(2 * np.pi * hertz * time)
        return mono

    def add(self, mono):
        for start in range(0, len(mono), PERIOD):
            self.periods.append(mono[start : start + PERIOD])

    def piece(self, text):
        name, _, arguments = text.partition(":")
        values = arguments.split(":") if arguments else []
        if name == "chord" and len(values) in (1, 2):
            if len(values) == 2:
                self.notes = tuple(int(note) for note in values[1].split(","))
            self.add(self.chord_frames(periods_in(float(values[0])) * PERIOD))
        elif name == "faint" and len(values) == 2:
            self.faint.append((float(values[0]), 10.0 ** (float(values[1]) / 20.0)))
        elif name == "zeros" and len(values) == 1:
            count = int(values[0]) * PERIOD
            self.clock += count
            self.add(np.zeros(count))
        elif name == "repeat" and not values and self.periods:
            self.periods.append(self.periods[-1].copy())
        elif name == "fade" and len(values) in (1, 2):
            length = int(float(values[0]) * RATE / 1000)
            count = -(-length // PERIOD) * PERIOD
            gain = np.clip(1.0 - np.arange(count) / length, 0.0, 1.0)
            first = len(self.periods)
            self.add(self.chord_frames(count) * gain)
            if len(values) == 2:
                index = first + int(values[1]) - 1
                self.periods.insert(index + 1, self.periods[index].copy())
        elif name == "ring" and len(values) == 2:
            count = periods_in(float(values[0])) * PERIOD
            db = float(values[1]) - 60.0 * np.arange(count) / (float(values[0]) * RATE)
            self.add(self.chord_frames(count) * 10.0 ** (db / 20.0))
        elif name == "silence" and len(values) == 1:
            self.add(np.zeros(periods_in(float(values[0])) * PERIOD))
        else:
            sys.exit(f"synthetic_recording: cannot read the piece '{text}'\n{__doc__}")

    def write(self, path):
        mono = np.concatenate(self.periods).astype("<f4")
        frames = np.repeat(mono, 2)  # both channels alike
        data = frames.tobytes()
        fmt = struct.pack("<HHIIHH", 3, 2, RATE, RATE * 8, 8, 32)
        with open(path, "wb") as file:
            file.write(b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE")
            file.write(b"fmt " + struct.pack("<I", len(fmt)) + fmt)
            file.write(b"data" + struct.pack("<I", len(data)) + data)


def periods_in(seconds):
    return max(1, round(seconds * RATE / PERIOD))


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    recording = Recording()
    for text in sys.argv[2:]:
        recording.piece(text)
    recording.write(sys.argv[1])


if __name__ == "__main__":
    main()
