#!/usr/bin/env bash
# Two minutes of a careless player at the running app: random clicks, drags, computer keys held
# and let go, tab switches and window resizes, with notes sounding, from a seed printed first
# (VELMARIN_ROBUSTNESS_SEED repeats a run; VELMARIN_ROBUSTNESS_SECONDS shortens it). The app must
# stay up the whole time, quit cleanly (exit 0) from its close button and leave a settings file
# that reads back with its last state. JACK's dropouts: where the machine keeps JACK's time
# (no dropout at all in 15 s of the idle app first), a period the app was still running when
# JACK needed it is the app's fault and fails the test; where the machine drops periods on its
# own (a busy or virtual machine: JACK's dummy backend wakes late), the dropouts are reported
# and the app's audio thread must at least use less than half of each period on average.
# Usage: standalone_robustness.sh PATH_TO_APP
set -euo pipefail
here="$(dirname "${BASH_SOURCE[0]}")"
source "$here/standalone_harness.sh"
source "$here/standalone_player.sh"

HARNESS_JACK_PERIOD=256 HARNESS_JACK_REALTIME=1 HARNESS_SCREEN=1920x1400x24 harness_start "$1"
player_window
sleep 1
xdotool windowmove "$PLAYER_WINDOW" 0 0
sleep 0.3
player_window

seed="${VELMARIN_ROBUSTNESS_SEED:-$(date +%s)}"
seconds="${VELMARIN_ROBUSTNESS_SECONDS:-120}"
echo "seed $seed, $seconds s"
RANDOM="$seed"
keys=(a w s e d f t g y h u j k o l p)
held=()
actions=0
# The vendor link (955, 23, 135, 80) opens a web browser: not a place for random clicks.
random_point() {
    local x y
    while :; do
        x=$((RANDOM % 1100)) y=$((RANDOM % 825))
        ((x >= 950 && y < 108)) || break
    done
    echo "$x $y"
}

release_keys() {
    if ((${#held[@]} > 0)); then
        xdotool keyup "${held[@]}"
    fi
    held=()
}

running_xruns() {
    grep -c "client = Velmarin was not finished, state = Running" "$HARNESS_DIR/jackd.log" || true
}
idle_xruns="$(player_xruns)"
sleep 15
idle_xruns=$(($(player_xruns) - idle_xruns))
echo "JACK dropouts in 15 s of the idle app: $idle_xruns"

start_xruns="$(running_xruns)" start_all="$(player_xruns)" start_app="$(player_xruns Velmarin)"
start_audio="$(player_audio_thread_ticks)"
end=$((SECONDS + seconds))
while ((SECONDS < end)); do
    kill -0 "$HARNESS_APP_PID" 2>/dev/null || harness_fail "the app died after $actions actions (seed $seed)"
    case $((RANDOM % 10)) in
        0 | 1 | 2)
            # shellcheck disable=SC2046 # x and y
            player_click $(random_point)
            ;;
        3)
            # shellcheck disable=SC2046 # two points
            player_drag $(random_point) $(random_point)
            ;;
        4 | 5)
            key="${keys[$((RANDOM % ${#keys[@]}))]}"
            xdotool keydown "$key"
            held+=("$key")
            ((${#held[@]} < 6)) || release_keys
            ;;
        6)
            release_keys
            ;;
        7)
            if ((RANDOM % 2)); then player_click tab_organ; else player_click tab_effect; fi
            ;;
        8)
            # shellcheck disable=SC2046 # a note's point
            player_press $(player_key_point $((48 + 12 * (RANDOM % 2))))
            sleep 0.$((RANDOM % 10))
            player_release
            ;;
        9)
            xdotool windowsize "$PLAYER_WINDOW" $((600 + RANDOM % 1000)) $((450 + RANDOM % 780))
            sleep 0.2
            ;;
    esac
    # A drag on the corner resizer changes the size too.
    player_window
    actions=$((actions + 1))
    sleep 0.0$((RANDOM % 10))
done
release_keys
kill -0 "$HARNESS_APP_PID" 2>/dev/null || harness_fail "the app died at the end (seed $seed)"
app_xruns=$(($(running_xruns) - start_xruns))
audio_share=""
if [ -n "$start_audio" ]; then
    audio_share="$(awk -v a="$start_audio" -v b="$(player_audio_thread_ticks)" -v t="$(getconf CLK_TCK)" \
        -v s="$seconds" 'BEGIN { printf "%.2f", 100 * (b - a) / t / s }')"
fi
echo "$actions actions in $seconds s; JACK dropouts: $(($(player_xruns) - start_all)) logged, $(($(player_xruns Velmarin) - start_app)) waiting on the app, $app_xruns of them while its period was running (jackd real-time: $HARNESS_JACK_IS_REALTIME); the app's audio thread used ${audio_share:-?} % of the time"

status=0
harness_close_window || status=$?
((status == 0)) || harness_fail "the app did not quit cleanly (status $status, seed $seed)"
player_settings_value split_note >/dev/null ||
    harness_fail "the settings file does not read back with a state (seed $seed): $(head -c 400 "$XDG_CONFIG_HOME/Velmarin.settings")"
if ((idle_xruns == 0 && app_xruns > 0)); then
    harness_fail "JACK dropped $app_xruns periods while the app was still running them (seed $seed)"
fi
if [ -n "$audio_share" ]; then
    awk -v s="$audio_share" 'BEGIN { exit !(s < 50) }' ||
        harness_fail "the app's audio thread used $audio_share % of the time (seed $seed)"
fi
echo "the app stayed up through $actions random actions and quit cleanly"
