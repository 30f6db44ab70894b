#!/usr/bin/env python3
"""Reads a 32-bit float WAV (what jack_capture and velmarin-render write) and prints, one per line
as NAME=VALUE for a shell's eval: rate, channels, frames, nonfinite (samples that are NaN or
infinite), then peak_N and rms_N per channel (N from 1) over the finite samples.
Exits 1 when a sample is not finite, 2 when the file is not a float WAV.
Usage: wav_stats.py FILE.wav"""

import array
import math
import struct
import sys

WAVE_FORMAT_IEEE_FLOAT = 3
WAVE_FORMAT_EXTENSIBLE = 0xFFFE


def fail(message):
    print(f"wav_stats: {message}", file=sys.stderr)
    sys.exit(2)


def read_chunks(data):
    if len(data) < 12 or data[0:4] != b"RIFF" or data[8:12] != b"WAVE":
        fail("not a RIFF WAVE file")
    chunks, position = {}, 12
    while position + 8 <= len(data):
        name, size = struct.unpack_from("<4sI", data, position)
        body = data[position + 8 : position + 8 + size]
        chunks.setdefault(name, body)
        position += 8 + size + (size & 1)
    return chunks


def main():
    if len(sys.argv) != 2:
        fail("usage: wav_stats.py FILE.wav")
    with open(sys.argv[1], "rb") as file:
        chunks = read_chunks(file.read())
    if b"fmt " not in chunks or b"data" not in chunks:
        fail("no fmt or data chunk")

    fmt = chunks[b"fmt "]
    tag, channels, rate = struct.unpack_from("<HHI", fmt, 0)
    bits = struct.unpack_from("<H", fmt, 14)[0]
    if tag == WAVE_FORMAT_EXTENSIBLE and len(fmt) >= 26:
        tag = struct.unpack_from("<H", fmt, 24)[0]
    if tag != WAVE_FORMAT_IEEE_FLOAT or bits != 32 or channels == 0:
        fail(f"not 32-bit float (format {tag}, {bits} bits, {channels} channels)")

    samples = array.array("f")
    body = chunks[b"data"]
    samples.frombytes(body[: len(body) - len(body) % (4 * channels)])
    if sys.byteorder != "little":
        samples.byteswap()

    frames = len(samples) // channels
    nonfinite = 0
    print(f"rate={rate}\nchannels={channels}\nframes={frames}")
    for channel in range(channels):
        values = samples[channel::channels]
        finite = [v for v in values if math.isfinite(v)]
        nonfinite += len(values) - len(finite)
        peak = max((abs(v) for v in finite), default=0.0)
        rms = math.sqrt(sum(v * v for v in finite) / len(finite)) if finite else 0.0
        print(f"peak_{channel + 1}={peak:.9g}\nrms_{channel + 1}={rms:.9g}")
    print(f"nonfinite={nonfinite}")
    sys.exit(1 if nonfinite else 0)


if __name__ == "__main__":
    main()
