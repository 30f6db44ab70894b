#!/usr/bin/env python3
"""Writes the fixed MIDI files that compare-renders.sh plays: chords, melody, bends, sustain,
controllers that move parameters, program change, dense overlapping notes. Deterministic."""
import random
import struct
import sys
from pathlib import Path


def var_len(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, (value & 0x7F) | 0x80)
        value >>= 7
    return bytes(out)


def write_midi(path, events, ticks_per_beat=480, tempo=500000):
    """events: (tick, bytes) pairs on one track."""
    track = bytearray(b"\x00\xff\x51\x03" + tempo.to_bytes(3, "big"))
    last = 0
    for tick, data in sorted(events, key=lambda e: e[0]):
        track += var_len(tick - last) + bytes(data)
        last = tick
    track += b"\x00\xff\x2f\x00"
    header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, ticks_per_beat)
    Path(path).write_bytes(header + b"MTrk" + struct.pack(">I", len(track)) + track)


def note(events, tick, length, channel, key, velocity):
    events.append((tick, [0x90 | channel, key, velocity]))
    events.append((tick + length, [0x80 | channel, key, 0]))


def chords():
    ev = []
    # Chord section below the split (65), melody above it; pedal down and up.
    for i, root in enumerate([48, 50, 53, 55, 57, 60]):
        t = i * 480
        for k in (root, root + 4, root + 7)[: 1 + i % 3]:
            note(ev, t + (k - root) * 3, 400, 0, k, 60 + 10 * (i % 5))
        note(ev, t, 240, 0, 72 + i, 100)
        note(ev, t + 240, 200, 0, 74 + i, 80)
    ev.append((700, [0xB0, 64, 127]))
    ev.append((1900, [0xB0, 64, 0]))
    return ev


def melody_bends():
    ev = []
    for i in range(24):
        note(ev, i * 120, 180, 0, 65 + (i * 5) % 24, 40 + (i * 7) % 87)
    for i in range(60):
        value = int(8192 + 8000 * ((i % 20) - 10) / 10)
        value = max(0, min(16383, value))
        ev.append((i * 48, [0xE0, value & 0x7F, value >> 7]))
    ev.append((1500, [0xC0, 5]))  # program change clears every voice
    note(ev, 1600, 400, 0, 70, 110)
    ev.append((2400, [0xB0, 123, 0]))  # all notes off
    note(ev, 2500, 300, 0, 68, 90)
    ev.append((2700, [0xB0, 120, 0]))  # all sound off
    return ev


def controllers():
    ev = []
    note(ev, 0, 2800, 0, 76, 100)
    note(ev, 0, 2800, 0, 52, 90)
    note(ev, 600, 1800, 0, 84, 70)
    t = 0
    # Mod wheel (main volume) and the default controller map (12 upwards): volumes, envelope,
    # transposition, equaliser gains, tremolo, reverb and chorus settings.
    for cc, values in [(1, [20, 90, 127, 60]), (13, [30, 127]), (14, [0, 10]), (16, [64, 127]),
                       (17, [10, 60]), (22, [70, 64]), (25, [10, 127]), (27, [127, 40]),
                       (29, [100, 20]), (30, [127, 64]), (33, [127, 30]), (35, [60, 127]),
                       (36, [100]), (38, [127, 10]), (39, [127])]:
        for v in values:
            t += 37
            ev.append((t, [0xB0, cc, v]))
    return ev


def dense():
    rnd = random.Random(12)
    ev = []
    for i in range(400):
        t = rnd.randrange(0, 3000)
        ch = rnd.choice([0, 1])
        note(ev, t, rnd.randrange(20, 900), ch, rnd.randrange(24, 108), rnd.randrange(1, 128))
    for i in range(8):
        ev.append((i * 400 + 17, [0xB0, 64, 127 if i % 2 == 0 else 0]))
    return ev


if __name__ == "__main__":
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for name, make in [("chords", chords), ("melody-bends", melody_bends),
                       ("controllers", controllers), ("dense", dense)]:
        write_midi(out / f"{name}.mid", make())
