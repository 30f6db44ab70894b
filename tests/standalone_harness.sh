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
#       repeat) and `jackd -d dummy` at 48000 Hz, periods of 512, under a server name of its
#       own (JACK_DEFAULT_SERVER exported, so jack_lsp, jack_connect, jack_capture and any
#       client the test starts meet this server only; JACK_NO_START_SERVER=1 so none starts
#       another). Set before the call, these change the set-up: HARNESS_JACK_PERIOD (frames,
#       512), HARNESS_SCREEN (Xvfb's screen, 1280x900x24), HARNESS_JACK_REALTIME=1 (jackd and
#       its clients run with real-time priority where the machine allows it, as a player's JACK
#       does; otherwise, and by default, without; $HARNESS_JACK_IS_REALTIME says which, 1 or 0),
#       HARNESS_JACK_SYNC (below; $HARNESS_JACK_IS_SYNC says which mode the server runs in, 1
#       or 0).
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
#   harness_step TEXT              names what the test is doing now: a failure, a call that
#                                  does not return and the watchdog name it
#   harness_substep TEXT           names a part of that step (a helper's): "STEP: TEXT"
#   harness_fail MESSAGE           prints MESSAGE, the step, the calls to the X server and to
#                                  JACK that did not return, the end of the app's, jackd's and
#                                  Xvfb's logs and a screenshot of the screen (where one can be
#                                  taken), then ends the test with status 1, also when called
#                                  inside $(...) or a pipeline
#
# JACK's mode: HARNESS_JACK_SYNC=1 (the default) starts jackd in its synchronous mode: the server
# waits for every client to finish a period before it starts the next one, so a client the
# machine delays (a busy or virtual machine takes its core for a while) delays the period
# instead of losing or repeating a block, and a recording holds every block the app played, once.
# The tests that judge what the app plays use it. Only after waiting ten times the client timeout
# does JACK go on without the graph: a period past the timeout, which can still spoil a
# recording. HARNESS_JACK_SYNC=0 runs it as a player's JACK runs, asynchronously, where a client
# that misses a period misses its block: the test of the app's real-time behaviour uses it.
#
# No hang goes unnamed. Every call to the X server or to JACK (xdotool, import, convert,
# identify, jack_lsp) goes through harness_bounded and fails, naming the step and the call, when
# it does not return within HARNESS_CALL_BOUND s. A watchdog fails the test, naming the step and
# the call in progress, before ctest's time limit would kill it silently: HARNESS_TIMEOUT is
# that limit in seconds (the tests' registration sets it), and the watchdog fires
# HARNESS_WATCHDOG_MARGIN s before it, counted from the script's start. Every call is logged
# with its time in $HARNESS_DIR/calls.log.
#
# HARNESS_KEEP=1 keeps the scratch folder (logs, recordings, calls.log) for a look afterwards; a
# test that fails keeps it always. The EXIT trap belongs to the harness; the script's own exit
# status is kept. Tests using the harness run one at a time on a machine (harness_start waits
# for a lock, within the watchdog's budget).

harness_here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# The tests' Python leaves no bytecode beside its sources.
export PYTHONDONTWRITEBYTECODE=1
HARNESS_APP_PID=""
HARNESS_JACKD_PID=""
HARNESS_XVFB_PID=""
HARNESS_WATCHDOG_PID=""
HARNESS_MAIN_PID=""
HARNESS_DIR=""
HARNESS_STEP=""
HARNESS_SECTION=""
HARNESS_ADOPTED=()
# JACK's client timeout in synchronous mode. Its driver waits ten times this (5 s) for a
# period's graph before it goes on without it. The latest a period began in these tests was
# 197 ms after its time (on a quiet machine, with one busy loop per core, and with jackd, the
# app and the recorder each stopped a third of the time in slices of up to 100 ms, as a crowded
# host takes them): the wait is 25 times that, and a client that truly hangs still lets the
# server go on within seconds.
HARNESS_JACK_CLIENT_TIMEOUT_MS=500
# A call to the X server or to JACK returns within a second on a busy machine.
HARNESS_CALL_BOUND=30
HARNESS_WATCHDOG_MARGIN=45

harness_skip() {
    # CI machines are set up to run these tests: there, a test that cannot run has failed.
    if [ "${CI:-}" = true ]; then
        echo "FAILED (a skip on CI): $*"
        exit 1
    fi
    echo "SKIPPED: $*"
    exit 77
}

harness_step() {
    HARNESS_SECTION="$*"
    harness_set_step "$*"
}

# A step within the last harness_step's (a helper's part of it).
harness_substep() {
    harness_set_step "${HARNESS_SECTION:+$HARNESS_SECTION: }$*"
}

harness_set_step() {
    HARNESS_STEP="$*"
    [ -z "$HARNESS_DIR" ] || printf '%s\n' "$HARNESS_STEP" >"$HARNESS_DIR/step"
}

# A command of its own that takes at most BOUND s; 124 when it did not return.
harness_within() {
    local bound="$1"
    shift
    timeout -k 5 "$bound" "$@"
}

# Runs an external call within HARNESS_CALL_BOUND s (or $HARNESS_BOUND_FOR when set): one that
# does not return fails the test, naming the step and the call. The call is logged, and while it
# runs $HARNESS_DIR/call says what it is, for the watchdog.
harness_bounded() {
    local bound="${HARNESS_BOUND_FOR:-$HARNESS_CALL_BOUND}" status=0 started="${EPOCHREALTIME/[.,]/}"
    [ -z "$HARNESS_DIR" ] || printf '%s %s\n' "$started" "$*" >"$HARNESS_DIR/call"
    timeout -k 5 "$bound" "$@" || status=$?
    if [ -n "$HARNESS_DIR" ]; then
        printf '%s %7d ms %3d %s\n' "${started:0:10}" $(((${EPOCHREALTIME/[.,]/} - started) / 1000)) \
            "$status" "$*" >>"$HARNESS_DIR/calls.log"
        : >"$HARNESS_DIR/call"
    fi
    if ((status == 124 || status == 137)); then
        harness_fail "${HARNESS_STEP:-the test}: \`$*\` did not return within $bound s"
    fi
    return "$status"
}

# The tools that talk to the X server or to JACK, bounded wherever the tests call them.
# An input event can reach the app's X connection while the app waits there for the answer to a
# question of its own (where the pointer is: a popup menu asks twenty times a second); the app's
# loop then holds the event until the next one arrives, since it wakes on the connection only.
# A hand on a real mouse always sends a next one; the harness's input ends with the pointer
# nudged a pixel and back, so a button or key goes up (or down) when the test says it does.
xdotool() {
    harness_bounded xdotool "$@" || return
    case " $* " in
        *" click "* | *" mousedown "* | *" mouseup "* | *" key "* | *" keydown "* | *" keyup "* | *" type "*)
            harness_bounded xdotool mousemove_relative 1 0 sleep 0.02 mousemove_relative -- -1 0
            ;;
    esac
}
import() { harness_bounded import "$@"; }
convert() { harness_bounded convert "$@"; }
identify() { harness_bounded identify "$@"; }
jack_lsp() { harness_bounded jack_lsp "$@"; }

# The screen as a PNG at FILE, where one can be taken (a call of its own, bounded: the failure
# may be that the X server does not answer); says where it went or why there is none.
harness_screenshot_screen() {
    local file="$1" status=0 display="${DISPLAY:-}"
    # The watchdog started before the display did: Xvfb wrote its number into the scratch folder.
    [ -n "$display" ] || ! [ -s "$HARNESS_DIR/display" ] || display=":$(head -n 1 "$HARNESS_DIR/display")"
    [ -n "$display" ] || return 0
    DISPLAY="$display" harness_within 10 import -window root "$file" 2>/dev/null || status=$?
    if ((status == 0)); then
        echo "screen: $file"
    else
        echo "no screenshot: import -window root $( ((status == 124 || status == 137)) &&
            echo "did not return within 10 s" || echo "failed ($status)")"
    fi
}

# What a failure reports besides its message: the step, the call that did not return, the ends
# of the logs and the screen.
harness_report() {
    local log call
    [ -n "$HARNESS_DIR" ] || return 0
    call="$(cat "$HARNESS_DIR/call" 2>/dev/null)" || true
    if [ -n "$call" ]; then
        echo "call in progress for $(((${EPOCHREALTIME/[.,]/} - ${call%% *}) / 1000000)) s: ${call#* }"
    fi
    for log in app jackd xvfb; do
        if [ -s "$HARNESS_DIR/$log.log" ]; then
            echo "--- end of $log.log"
            tail -n 20 "$HARNESS_DIR/$log.log"
        elif [ -e "$HARNESS_DIR/$log.log" ]; then
            echo "--- $log.log is empty"
        fi
    done
    harness_screenshot_screen "$HARNESS_DIR/failure.png"
}

# Ends the test with status 1. Inside $(...) or a pipeline the failure ends that subshell only,
# so the test's own shell is told too (USR1: exit 1 once the command it runs returns).
harness_exit_failed() {
    if [ -n "$HARNESS_MAIN_PID" ] && [ "$BASHPID" != "$HARNESS_MAIN_PID" ]; then
        kill -USR1 "$HARNESS_MAIN_PID" 2>/dev/null || true
    fi
    exit 1
}

harness_fail() {
    # The watchdog reported the hang already; what fails as it ends the hang adds nothing.
    [ -z "$HARNESS_DIR" ] || ! [ -e "$HARNESS_DIR/watchdog-fired" ] || harness_exit_failed
    {
        echo "FAILED: $*"
        [ -z "$HARNESS_STEP" ] || [[ "$*" == *"$HARNESS_STEP"* ]] || echo "step: $HARNESS_STEP"
        harness_report
    } >&"${HARNESS_OUT:-1}"
    harness_exit_failed
}

# The processes under PID, deepest first.
harness_descendants() {
    local child
    for child in $(pgrep -P "$1"); do
        harness_descendants "$child"
        echo "$child"
    done
}

# Waits without a process of its own (an orphaned sleep would hold ctest's output open).
harness_pause() {
    read -r -t "$1" <> <(:) || true
}

# The watchdog: a subshell that fails the test, naming the step, HARNESS_WATCHDOG_MARGIN s before
# ctest's limit. It reports, then ends everything under the test's shell (the call that hangs
# among them), so that the shell takes its USR1 and the teardown runs.
harness_watchdog_start() {
    local main="$BASHPID" limit="${HARNESS_TIMEOUT:-600}" budget
    budget=$((limit - HARNESS_WATCHDOG_MARGIN - SECONDS))
    ((budget > 0)) || budget=1
    (
        trap - EXIT INT TERM USR1
        local end=$((SECONDS + budget)) pid step
        while ((SECONDS < end)); do
            kill -0 "$main" 2>/dev/null || exit 0
            harness_pause 1
        done
        step="$(cat "$HARNESS_DIR/step" 2>/dev/null)" || true
        : >"$HARNESS_DIR/watchdog-fired"
        {
            echo "FAILED: ${step:-the test}: the test did not end within" \
                "$((limit - HARNESS_WATCHDOG_MARGIN)) s (ctest's limit: $limit s)"
            harness_report
        } >&"${HARNESS_OUT:-1}"
        kill -USR1 "$main" 2>/dev/null || true
        for pid in $(harness_descendants "$main"); do
            [ "$pid" = "$BASHPID" ] || kill -TERM "$pid" 2>/dev/null || true
        done
        harness_pause 5
        for pid in $(harness_descendants "$main"); do
            [ "$pid" = "$BASHPID" ] || kill -KILL "$pid" 2>/dev/null || true
        done
        harness_pause 20
        kill -KILL "$main" 2>/dev/null || true
    ) &
    HARNESS_WATCHDOG_PID=$!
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

# Waits up to SECONDS for a child of this shell to end, then collects it; 124 when it goes on.
harness_wait_gone() {
    local pid="$1" end=$((SECONDS + $2))
    while kill -0 "$pid" 2>/dev/null; do
        ((SECONDS < end)) || return 124
        sleep 0.1
    done
    wait "$pid" 2>/dev/null || true
}

# The app goes first: jackd waits for a client that stops answering before it can quit.
harness_teardown() {
    local status=$? pid
    # Nothing cuts the teardown short: not a late USR1 (a failure reported from a subshell), not
    # a command that fails (the test's errexit), not the watchdog (every step here is bounded).
    trap '' USR1
    set +e
    if [ -n "$HARNESS_WATCHDOG_PID" ]; then
        kill -KILL "$HARNESS_WATCHDOG_PID" 2>/dev/null
        wait "$HARNESS_WATCHDOG_PID" 2>/dev/null
    fi
    for pid in "${HARNESS_ADOPTED[@]}"; do
        harness_end_process "$pid" 20
    done
    HARNESS_ADOPTED=()
    harness_end_process "$HARNESS_APP_PID" 50
    harness_end_process "$HARNESS_JACKD_PID" 150
    harness_end_process "$HARNESS_XVFB_PID" 50
    HARNESS_APP_PID="" HARNESS_JACKD_PID="" HARNESS_XVFB_PID=""
    if [ -n "$HARNESS_DIR" ] && { [ -n "${HARNESS_KEEP:-}" ] || ((status != 0)); }; then
        echo "harness: kept $HARNESS_DIR"
    elif [ -n "$HARNESS_DIR" ]; then
        rm -rf "$HARNESS_DIR"
    fi
}

# Started processes get SIGTERM if this shell dies without running its traps (SIGKILL from a
# test driver's timeout).
harness_spawn() {
    setpriv --pdeathsig TERM -- "$@" {HARNESS_OUT}>&- &
}

harness_start() {
    local app="$1" extra_settings="${2:-}"
    local tool
    # Failures reach the test's output from inside $(...) too.
    exec {HARNESS_OUT}>&1
    HARNESS_MAIN_PID="$BASHPID"
    for tool in jackd Xvfb; do
        command -v "$tool" >/dev/null || harness_skip "$tool is not installed (scripts/setup.sh installs it)"
    done
    for tool in jack_lsp jack_capture xdotool import python3 setpriv flock timeout pgrep; do
        command -v "$tool" >/dev/null || harness_fail "$tool is not installed (scripts/setup.sh installs it)"
    done
    [ -x "$app" ] || harness_fail "no app at $app"

    trap harness_teardown EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    trap 'exit 1' USR1

    # JACK names a client's socket in /dev/shm after the client alone, not its server, so two
    # "Velmarin" (or jack_lsp, jack_capture) clients on two private servers would take each
    # other's socket. One harness at a time on this machine, then; the started processes inherit
    # the lock and keep it until the last of them is gone.
    local lock="${TMPDIR:-/tmp}/velmarin-standalone-harness.lock" wait_s
    [ -e "$lock" ] || : >"$lock"
    exec {HARNESS_LOCK_FD}<"$lock"
    wait_s=$((${HARNESS_TIMEOUT:-600} - HARNESS_WATCHDOG_MARGIN - SECONDS - 5))
    ((wait_s > 0)) || wait_s=1
    flock -w "$wait_s" "$HARNESS_LOCK_FD" || harness_fail "another test held $lock for $wait_s s"

    HARNESS_DIR="$(mktemp -d "${TMPDIR:-/tmp}/velmarin-harness.XXXXXX")"
    export HARNESS_HOME="$HARNESS_DIR/home"
    export HOME="$HARNESS_HOME" XDG_CONFIG_HOME="$HARNESS_HOME/.config"
    mkdir -p "$XDG_CONFIG_HOME"
    harness_watchdog_start

    # Xvfb picks a free display itself and writes its number once it accepts clients. Its keys do
    # not repeat (-r): a held key is one press and one release, as the tests mean it. With the
    # server's repeat on and the machine busy, the app sometimes takes a repeat's release and
    # press for two key strokes and plays the held note again.
    harness_step "starting Xvfb"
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

    harness_step "starting jackd"
    export JACK_DEFAULT_SERVER="velmarin-test-$$-$RANDOM" JACK_NO_START_SERVER=1 JACK_NO_AUDIO_RESERVATION=1
    # Real-time priority keeps a busy machine's other work from making JACK miss its deadlines;
    # a container may not allow it.
    local realtime=--no-realtime mode=()
    # shellcheck disable=SC2034 # for the tests
    HARNESS_JACK_IS_REALTIME=0
    if [ "${HARNESS_JACK_REALTIME:-0}" = 1 ] && chrt -f 10 true 2>/dev/null; then
        realtime=--realtime
        # shellcheck disable=SC2034 # for the tests
        HARNESS_JACK_IS_REALTIME=1
    fi
    # shellcheck disable=SC2034 # for the tests
    HARNESS_JACK_IS_SYNC=0
    if [ "${HARNESS_JACK_SYNC:-1}" = 1 ]; then
        mode=(--sync --timeout "$HARNESS_JACK_CLIENT_TIMEOUT_MS")
        # shellcheck disable=SC2034 # for the tests
        HARNESS_JACK_IS_SYNC=1
    fi
    harness_spawn jackd "$realtime" "${mode[@]}" -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 \
        -p "${HARNESS_JACK_PERIOD:-512}" >"$HARNESS_DIR/jackd.log" 2>&1
    HARNESS_JACKD_PID=$!
    # The server is up once it has shown its ports. Not asked twice: a second client could meet a
    # passing failure of the server to add it, and that is no sign the server cannot run.
    local jack_up=0
    for ((i = 0; i < 600; ++i)); do
        if jack_lsp system:playback_2 2>/dev/null | grep -qx "system:playback_2"; then
            jack_up=1
            break
        fi
        kill -0 "$HARNESS_JACKD_PID" 2>/dev/null || break
        sleep 0.1
    done
    if ((!jack_up)); then
        local why="no server within 60 s"
        kill -0 "$HARNESS_JACKD_PID" 2>/dev/null || why="it quit"
        harness_skip "jackd cannot run here ($why) $(tail -n 3 "$HARNESS_DIR/jackd.log")"
    fi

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
    harness_step "starting the app"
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

# A recording of a fixed length: JACK's clock runs slower than the wall's on a busy machine
# (the synchronous server waits for late clients), so the bound leaves room for that.
harness_record() {
    local seconds="$1" file="$2" bound status=0
    bound=$((3 * seconds + 20))
    setpriv --pdeathsig TERM -- timeout -k 5 "$bound" jack_capture --no-stdin --disable-console \
        --recording-time "$seconds" --channels 2 --port Velmarin:out_1 --port Velmarin:out_2 "$file" \
        >>"$HARNESS_DIR/capture.log" 2>&1 || status=$?
    ((status != 124 && status != 137)) ||
        harness_fail "${HARNESS_STEP:-the test}: jack_capture did not end its $seconds s recording within $bound s"
    ((status == 0)) ||
        harness_fail "jack_capture could not record the app's ports: $(tail -n 3 "$HARNESS_DIR/capture.log")"
    [ -s "$file" ] || harness_fail "jack_capture wrote no file"
}

harness_wav_stats() {
    python3 "$harness_here/wav_stats.py" "$1"
}

harness_window() {
    local window="" end=$((SECONDS + 60))
    while :; do
        window="$(xdotool search --onlyvisible --name '^Velmarin$' 2>/dev/null | head -n 1)" || true
        [ -z "$window" ] || break
        ((SECONDS < end)) || break
        sleep 0.1
    done
    echo "$window"
}

harness_close_window() {
    # shellcheck disable=SC2034 # all of them are set by xdotool's --shell output
    local window X Y WIDTH HEIGHT SCREEN
    harness_step "closing the app's window"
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
