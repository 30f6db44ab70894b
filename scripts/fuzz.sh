#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, with the address and undefined-behaviour sanitizers on
# our code and JUCE, and runs one target (or all, one after another) for the given time.
#
#   scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]
#   TARGET: state | presets | midimap | midi | all
#
# The corpus grows in build-fuzz/corpus/TARGET (seeded from fuzz/seeds/TARGET); inputs that fail
# are saved as build-fuzz/artifacts/TARGET-*. Each run gets a scratch home folder of its own.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
target="${1:?usage: scripts/fuzz.sh state|presets|midimap|midi|all SECONDS [options]}"
seconds="${2:?usage: scripts/fuzz.sh TARGET SECONDS [options]}"
shift 2

if [ "$target" = all ]; then
    for t in state presets midimap midi; do "$0" "$t" "$seconds" "$@"; done
    exit 0
fi
case "$target" in
    state | presets | midimap | midi) ;;
    *) echo "unknown fuzz target: $target" >&2; exit 2 ;;
esac

build="${VELMARIN_FUZZ_BUILD_DIR:-$root/build-fuzz}"
"$root/scripts/setup.sh" "${VELMARIN_BUILD_DIR:-$root/build}" # packages, including clang
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DVELMARIN_SANITIZE=address,undefined -DVELMARIN_BUILD_FUZZERS=ON \
    -DVELMARIN_BUILD_TESTS=OFF -DVELMARIN_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target "velmarin-fuzz-$target" -j"$(nproc)"

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
corpus="$build/corpus/$target"
mkdir -p "$corpus" "$build/artifacts"
dictionary=()
if [ "$target" != midi ]; then dictionary=(-dict="$root/fuzz/xml.dict"); fi

HOME="$home" XDG_CONFIG_HOME="$home/.config" \
    "$build/fuzz/velmarin-fuzz-$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
    -max_len=16384 -artifact_prefix="$build/artifacts/$target-" -print_final_stats=1 \
    "${dictionary[@]}" "$@" "$corpus" "$root/fuzz/seeds/$target"
