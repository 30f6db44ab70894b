# shellcheck shell=bash
# Runs the real standalone app for a test: a private virtual display, a private JACK server on
# its dummy backend and the app with a scratch HOME, all torn down when the test script exits,
# whether it passes, fails or is interrupted.
#
# Usage (bash, from the test script's own shell: never inside $(...) or a pipeline, since the
# processes it starts are tied to that shell):
#
#   source "$(dirname "$0")/standalone_harness.sh"
#   harness_start PATH_TO_APP [EXTRA_SETTINGS_XML]
#       Makes a scratch folder ($HARNESS_DIR) and HOME ($HARNESS_HOME, exported, also as
#       XDG_CONFIG_HOME=$HARNESS_HOME/.config), starts Xvfb (DISPLAY exported; keys do not
#       repeat) and
#       `jackd -d dummy` at 48000 Hz, periods of 512, under a server name of its own
#       (JACK_DEFAULT_SERVER exported, so jack_lsp, jack_connect, jack_capture and any client
#       the test starts meet this server only; JACK_NO_START_SERVER=1 so none starts another).
#       Set before the call, these change the set-up: HARNESS_JACK_PERIOD (frames, 512),
#       HARNESS_SCREEN (Xvfb's screen, 1280x900x24), HARNESS_JACK_REALTIME=1 (jackd and its
#       clients run with real-time priority where the machine allows it, as a player's JACK does;
#       otherwise, and by default, without; $HARNESS_JACK_IS_REALTIME says which, 1 or 0).
#       Writes $HARNESS_HOME/.config/Velmarin.settings choosing JACK's "system" output, plus
#       EXTRA_SETTINGS_XML inside <PROPERTIES> (e.g. '<VALUE name="filterState" val="..."/>'),
#       starts the app ($HARNESS_APP_PID) and returns once its ports Velmarin:out_1 and
#       Velmarin:out_2 exist. Exits the script with status 77 (a ctest skip) and a message
#       only when jackd or Xvfb is missing or cannot run; fails when another tool is missing
#       or the app does not show its ports within 60 s (deadlines here guard against a hang;
#       a busy machine never comes near them). On CI (CI=true) a skip is a failure.
#   harness_start_app              starts the app again with the same HOME, display and server,
#                                  once it has quit (harness_close_window); as harness_start does
#                                  ($HARNESS_APP_STARTED: its start time in ns since the epoch)
#   harness_adopt PID              a process the test started (a recorder, a client) that ends
#                                  with the harness, before the app, whatever the test's outcome
#   harness_connections PORT       prints the ports connected to PORT, one a line
#   harness_record SECONDS FILE    records Velmarin:out_1 and out_2 to a 32-bit float WAV
#   harness_wav_stats FILE         prints rate=, channels=, frames=, peak_N=, rms_N=,
#                                  nonfinite= (eval-able); fails on a NaN or infinite sample
#   harness_window                 prints the app's window id (waits up to 60 s)
#   harness_close_window           clicks the window's close button (again every 10 s while the
#                                  window is still shown) and waits up to 60 s for the app to
#                                  quit; returns the app's exit status (124: no exit)
#   harness_fail MESSAGE           prints MESSAGE and the end of the app's and jackd's logs,
#                                  then exits 1
# HARNESS_KEEP=1 keeps the scratch folder (logs, recordings) for a look afterwards.
# The EXIT trap belongs to the harness; the script's own exit status is kept. Tests using the
# harness run one at a time on a machine (harness_start waits for a lock, up to 10 minutes).

harness_here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# The tests' Python leaves no bytecode beside its sources.
export PYTHONDONTWRITEBYTECODE=1
HARNESS_APP_PID=""
HARNESS_JACKD_PID=""
HARNESS_XVFB_PID=""
HARNESS_DIR=""
HARNESS_ADOPTED=()

harness_skip() {
    # CI machines are set up to run these tests: there, a test that cannot run has failed.
    if [ "${CI:-}" = true ]; then
        echo "FAILED (a skip on CI): $*"
        exit 1
    fi
    echo "SKIPPED: $*"
    exit 77
}

harness_fail() {
    echo "FAILED: $*"
    local log
    for log in app jackd xvfb; do
        if [ -s "$HARNESS_DIR/$log.log" ]; then
            echo "--- end of $log.log"
            tail -n 20 "$HARNESS_DIR/$log.log"
        fi
    done
    exit 1
}

# Ends one process: SIGTERM, then SIGKILL after the grace period (tenths of a second). A stopped
# process takes neither SIGTERM nor the death signal of its parent until it runs again.
harness_end_process() {
    local pid="$1" grace="$2"
    [ -n "$pid" ] || return 0
    kill -TERM "$pid" 2>/dev/null || return 0
    kill -CONT "$pid" 2>/dev/null || true
    local i
    for ((i = 0; i < grace; ++i)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        echo "harness: process $pid ignored SIGTERM, killing it"
        kill -KILL "$pid" 2>/dev/null
    fi
    wait "$pid" 2>/dev/null || true
}

# The app goes first: jackd waits for a client that stops answering before it can quit.
harness_teardown() {
    local pid
    for pid in "${HARNESS_ADOPTED[@]}"; do
        harness_end_process "$pid" 20
    done
    HARNESS_ADOPTED=()
    harness_end_process "$HARNESS_APP_PID" 50
    harness_end_process "$HARNESS_JACKD_PID" 150
    harness_end_process "$HARNESS_XVFB_PID" 50
    HARNESS_APP_PID="" HARNESS_JACKD_PID="" HARNESS_XVFB_PID=""
    if [ -n "$HARNESS_DIR" ] && [ -n "${HARNESS_KEEP:-}" ]; then
        echo "harness: kept $HARNESS_DIR"
    elif [ -n "$HARNESS_DIR" ]; then
        rm -rf "$HARNESS_DIR"
    fi
}

# Started processes get SIGTERM if this shell dies without running its traps (SIGKILL from a
# test driver's timeout).
harness_spawn() {
    setpriv --pdeathsig TERM -- "$@" &
}

harness_start() {
    local app="$1" extra_settings="${2:-}"
    local tool
    for tool in jackd Xvfb; do
        command -v "$tool" >/dev/null || harness_skip "$tool is not installed (scripts/setup.sh installs it)"
    done
    for tool in jack_lsp jack_capture xdotool python3 setpriv flock; do
        command -v "$tool" >/dev/null || harness_fail "$tool is not installed (scripts/setup.sh installs it)"
    done
    [ -x "$app" ] || harness_fail "no app at $app"

    # JACK names a client's socket in /dev/shm after the client alone, not its server, so two
    # "Velmarin" (or jack_lsp, jack_capture) clients on two private servers would take each
    # other's socket. One harness at a time on this machine, then; the started processes inherit
    # the lock and keep it until the last of them is gone.
    local lock="${TMPDIR:-/tmp}/velmarin-standalone-harness.lock"
    [ -e "$lock" ] || : >"$lock"
    exec {HARNESS_LOCK_FD}<"$lock"
    flock -w 600 "$HARNESS_LOCK_FD" || harness_fail "another test held $lock for 10 minutes"

    trap harness_teardown EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    HARNESS_DIR="$(mktemp -d "${TMPDIR:-/tmp}/velmarin-harness.XXXXXX")"
    export HARNESS_HOME="$HARNESS_DIR/home"
    export HOME="$HARNESS_HOME" XDG_CONFIG_HOME="$HARNESS_HOME/.config"
    mkdir -p "$XDG_CONFIG_HOME"

    # Xvfb picks a free display itself and writes its number once it accepts clients. Its keys do
    # not repeat (-r): a held key is one press and one release, as the tests mean it. With the
    # server's repeat on and the machine busy, the app sometimes takes a repeat's release and
    # press for two key strokes and plays the held note again.
    harness_spawn Xvfb -r -displayfd 3 -screen 0 "${HARNESS_SCREEN:-1280x900x24}" -nolisten tcp \
        3>"$HARNESS_DIR/display" >"$HARNESS_DIR/xvfb.log" 2>&1
    HARNESS_XVFB_PID=$!
    local i
    for ((i = 0; i < 600; ++i)); do
        [ -s "$HARNESS_DIR/display" ] && break
        kill -0 "$HARNESS_XVFB_PID" 2>/dev/null || break
        sleep 0.1
    done
    [ -s "$HARNESS_DIR/display" ] || harness_skip "Xvfb cannot run here (it did not start within 60 s) $(tail -n 3 "$HARNESS_DIR/xvfb.log")"
    DISPLAY=":$(head -n 1 "$HARNESS_DIR/display")"
    export DISPLAY

    export JACK_DEFAULT_SERVER="velmarin-test-$$-$RANDOM" JACK_NO_START_SERVER=1 JACK_NO_AUDIO_RESERVATION=1
    # Real-time priority keeps a busy machine's other work from making JACK miss its deadlines;
    # a container may not allow it.
    local realtime=--no-realtime
    # shellcheck disable=SC2034 # for the tests
    HARNESS_JACK_IS_REALTIME=0
    if [ "${HARNESS_JACK_REALTIME:-0}" = 1 ] && chrt -f 10 true 2>/dev/null; then
        realtime=--realtime
        # shellcheck disable=SC2034 # for the tests
        HARNESS_JACK_IS_REALTIME=1
    fi
    harness_spawn jackd "$realtime" -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 \
        -p "${HARNESS_JACK_PERIOD:-512}" >"$HARNESS_DIR/jackd.log" 2>&1
    HARNESS_JACKD_PID=$!
    for ((i = 0; i < 600; ++i)); do
        jack_lsp system:playback_2 2>/dev/null | grep -qx "system:playback_2" && break
        kill -0 "$HARNESS_JACKD_PID" 2>/dev/null || break
        sleep 0.1
    done
    jack_lsp system:playback_2 2>/dev/null | grep -qx "system:playback_2" ||
        harness_skip "jackd cannot run here (no server within 60 s) $(tail -n 3 "$HARNESS_DIR/jackd.log")"

    cat >"$XDG_CONFIG_HOME/Velmarin.settings" <<EOF
<?xml version="1.0" encoding="UTF-8"?>

<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName=""/>
  </VALUE>
  $extra_settings
</PROPERTIES>
EOF
    HARNESS_APP="$app"
    harness_start_app
}

harness_start_app() {
    local i
    # shellcheck disable=SC2034 # for the tests
    HARNESS_APP_STARTED="$(date +%s%N)"
    harness_spawn "$HARNESS_APP" >>"$HARNESS_DIR/app.log" 2>&1
    HARNESS_APP_PID=$!
    for ((i = 0; i < 600; ++i)); do
        [ "$(jack_lsp 'Velmarin:out_' 2>/dev/null | grep -cx 'Velmarin:out_[12]')" = 2 ] && return 0
        kill -0 "$HARNESS_APP_PID" 2>/dev/null || harness_fail "the app quit while starting"
        sleep 0.1
    done
    harness_fail "the app's JACK client showed no output ports Velmarin:out_1 and out_2 within 60 s: $(jack_lsp 2>&1 | tr '\n' ' ')"
}

harness_adopt() {
    HARNESS_ADOPTED+=("$1")
}

harness_connections() {
    jack_lsp -c "$1" 2>/dev/null | sed -n 's/^ \{1,\}//p'
}

harness_record() {
    local seconds="$1" file="$2"
    setpriv --pdeathsig TERM -- timeout $((seconds + 20)) jack_capture --no-stdin --disable-console \
        --recording-time "$seconds" --channels 2 --port Velmarin:out_1 --port Velmarin:out_2 "$file" \
        >>"$HARNESS_DIR/capture.log" 2>&1 ||
        harness_fail "jack_capture could not record the app's ports: $(tail -n 3 "$HARNESS_DIR/capture.log")"
    [ -s "$file" ] || harness_fail "jack_capture wrote no file"
}

harness_wav_stats() {
    python3 "$harness_here/wav_stats.py" "$1"
}

harness_window() {
    timeout 60 xdotool search --sync --onlyvisible --name "^Velmarin$" | head -n 1
}

harness_close_window() {
    # shellcheck disable=SC2034 # all of them are set by xdotool's --shell output
    local window X Y WIDTH HEIGHT SCREEN
    window="$(harness_window)"
    [ -n "$window" ] || return 124
    eval "$(xdotool getwindowgeometry --shell "$window")"
    local i
    for ((i = 0; i < 600; ++i)); do
        # The close button sits at the right end of JUCE's own title bar. A busy app may not take
        # a click yet; one that quits takes the window away first.
        if ((i % 100 == 0)) && xdotool getwindowname "$window" >/dev/null 2>&1; then
            xdotool mousemove $((X + WIDTH - 20)) $((Y + 16)) click 1
        fi
        kill -0 "$HARNESS_APP_PID" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$HARNESS_APP_PID" 2>/dev/null && return 124
    local status=0
    wait "$HARNESS_APP_PID" || status=$?
    HARNESS_APP_PID=""
    return "$status"
}
