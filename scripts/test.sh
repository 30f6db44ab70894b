#!/usr/bin/env bash
# Sets up, builds everything and runs the whole test suite, then runs it again under the address
# and undefined-behaviour sanitizers, and under ThreadSanitizer. The tests of the running app run
# with the rest of the machine's work kept to a third of its cores. Tests never touch the user's
# own settings folder; the engine tests need no display.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELMARIN_BUILD_DIR:-$root/build}"
asan="${VELMARIN_ASAN_BUILD_DIR:-$root/build-asan}"
tsan="${VELMARIN_TSAN_BUILD_DIR:-$root/build-tsan}"
jobs="$(nproc)"

started=$SECONDS
stage() { printf '== %s (%d s so far)\n' "$*" $((SECONDS - started)); }

stage "set-up and release build"
"$root/scripts/setup.sh" "$build"
cmake --build "$build" -j"$jobs"

# The sanitizer trees build while the release tests run, at a lower priority so the tests keep
# their share of the machine (their verdicts do not depend on it), and at the normal priority once
# those tests are done, where that is allowed (as root): on a machine busy with other work the
# lowest priority would starve them. They run the release tree's generators rather than build
# their own. Half the jobs each: an instrumented JUCE module takes up to 2 GB to compile, and both
# trees together stay within the cores and the memory.
#
# Until the tests of the running app are done, the builds keep to a third of the cores. nice
# orders this machine's own processes, but the host of a virtual machine that caps its CPU counts
# them all: once the machine has used its share, it stops every process in it, the app's real-time
# threads too, until its next window, and the robustness test counts the periods the app then
# leaves unfinished. The app's tests use about a core at the most; beside builds on half the
# cores, a cap at two thirds of the machine still stopped them now and then.
read -r all_cpus build_cpus < <(python3 -c '
import os
cpus = sorted(os.sched_getaffinity(0))
print(",".join(map(str, cpus)), ",".join(map(str, cpus[: max(1, (len(cpus) + 1) // 3)])))')
sanitizer_build() {
    local dir="$1" sanitizers="$2"
    cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMARIN_SANITIZE="$sanitizers" \
        -DVELMARIN_BUILD_BENCH=OFF -DVELMARIN_GENERATORS_FROM="$build" &&
        nice -n 10 taskset -c "$build_cpus" cmake --build "$dir" --target velmarin-tests -j"$(((jobs + 1) / 2))"
}
mkdir -p "$asan" "$tsan"
# Each build in a process group of its own, so that a failure below, which ends this script,
# ends the builds with everything they started.
set -m
sanitizer_build "$asan" address,undefined >"$asan/test-sh-build.log" 2>&1 &
asan_build=$!
sanitizer_build "$tsan" thread >"$tsan/test-sh-build.log" 2>&1 &
tsan_build=$!
set +m
trap 'kill -- -"$asan_build" -"$tsan_build" 2>/dev/null || true' EXIT

stage "release tests but the running app's (sanitizer builds under way)"
(cd "$build" && ctest -j"$jobs" --output-on-failure --timeout 600 -E '^StandaloneApp\.')
stage "tests of the running app (sanitizer builds on CPUs $build_cpus of $all_cpus)"
(cd "$build" && ctest --output-on-failure --timeout 600 -R '^StandaloneApp\.')

# Every core for the builds again. A process a build starts while the one before it is moved keeps
# the few cores; the second round moves it too.
for _ in 1 2; do
    for pid in $(pgrep -g "$asan_build,$tsan_build"); do
        taskset -a -p -c "$all_cpus" "$pid" >/dev/null 2>&1 || true
    done
done
renice -n 0 -g "$asan_build" "$tsan_build" >/dev/null 2>&1 || true

finish_build() {
    local pid="$1" dir="$2"
    if ! wait "$pid"; then
        tail -n 60 "$dir/test-sh-build.log"
        echo "the build in $dir failed (whole log: $dir/test-sh-build.log)"
        exit 1
    fi
}

# The standalone app's tests, and the test of the rule they judge recordings by, run in the first
# pass only: they test the app and scripts, not the instrumented code.
stage "tests under AddressSanitizer and UndefinedBehaviorSanitizer (a finding fails its test)"
finish_build "$asan_build" "$asan"
(cd "$asan" && ctest -j"$jobs" --output-on-failure --timeout 600 -E '^(StandaloneApp|AppTestRule)\.')

stage "tests under ThreadSanitizer (a reported race fails its test)"
finish_build "$tsan_build" "$tsan"
(cd "$tsan" && ctest -j"$jobs" --output-on-failure --timeout 600 -E '^(StandaloneApp|AppTestRule)\.')
stage "all passes done"
