#!/usr/bin/env bash
# Sets up, builds everything and runs the whole test suite, then runs it again under the address
# and undefined-behaviour sanitizers. Tests never touch the user's own settings folder; the
# engine tests need no display.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELMARIN_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh" "$build"
cmake --build "$build" -j"$(nproc)"
(cd "$build" && ctest -j"$(nproc)" --output-on-failure --timeout 600)

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer (a finding fails its test);
# the standalone smoke test runs in the first pass only.
asan="${VELMARIN_ASAN_BUILD_DIR:-$root/build-asan}"
cmake -S "$root" -B "$asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMARIN_SANITIZE=address,undefined \
    -DVELMARIN_BUILD_BENCH=OFF >/dev/null
cmake --build "$asan" --target velmarin-tests -j"$(nproc)"
(cd "$asan" && ctest -j"$(nproc)" --output-on-failure --timeout 600 -E '^StandaloneApp')
