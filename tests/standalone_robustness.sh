#!/usr/bin/env bash
# Two minutes of a careless player at the running app: random clicks, drags, computer keys held
# and let go, tab switches and window resizes, with notes sounding, from a seed printed first
# (VELMARIN_ROBUSTNESS_SEED repeats a run; VELMARIN_ROBUSTNESS_SECONDS shortens it). The app must
# stay up the whole time, quit cleanly (exit 0) from its close button and leave a settings file
# that reads back with its last state. Real time: JACK's own example client runs beside the app
# in the same server the whole time, as a reference doing next to nothing. JACK's late periods
# are figures (a busy or virtual machine makes some, JACK's dummy backend waking late or a
# thread not scheduled in time): per client and state. The verdict rests on what the app does
# with its periods: its audio thread uses less than half of the time, and the periods JACK found
# it still running number no more than the reference's late periods plus 0.2 % of all periods
# (a callback that blocks for 20 ms every 50th period makes ten times that).
# Usage: standalone_robustness.sh PATH_TO_APP
set -euo pipefail
here="$(dirname "${BASH_SOURCE[0]}")"
source "$here/standalone_harness.sh"
source "$here/standalone_player.sh"

# JACK runs as a player's does, asynchronously: a period the app does not finish in time is a
# period JACK finds it still running.
HARNESS_JACK_SYNC=0 HARNESS_JACK_PERIOD=256 HARNESS_JACK_REALTIME=1 HARNESS_SCREEN=1920x1400x24 harness_start "$1"
player_window
xdotool windowmove "$PLAYER_WINDOW" 0 0
at_corner() {
    player_window
    [ "$PLAYER_X $PLAYER_Y" = "0 0" ]
}
player_wait "the window's move to the corner" "$PLAYER_DEADLINE" at_corner

# The reference: a client that only copies a sine table, with real-time priority like the app's.
setpriv --pdeathsig TERM -- jack_simple_client reference >"$HARNESS_DIR/reference.log" 2>&1 &
reference_pid=$!
harness_adopt "$reference_pid"
reference_up() {
    kill -0 "$reference_pid" 2>/dev/null || harness_fail "jack_simple_client quit: $(tail -n 3 "$HARNESS_DIR/reference.log")"
    jack_lsp reference: 2>/dev/null | grep -q "^reference:"
}
player_wait "the reference client's ports" "$PLAYER_DEADLINE" reference_up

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

log_lines() {
    wc -l <"$HARNESS_DIR/jackd.log"
}
# Late periods of a client (in a state, or any) in lines FROM to TO of jackd's log.
late_periods() {
    sed -n "$1,$2p" "$HARNESS_DIR/jackd.log" | grep -c "XRun: client = $3 was not finished, state = ${4:-}" || true
}
# The idle app first, for the figures.
harness_step "the idle app"
idle_from=$(($(log_lines) + 1))
sleep 15
echo "FIGURES: JACK's late periods in 15 s of the idle app: $(player_late_periods "$idle_from")"

harness_step "random play (seed $seed)"
play_from=$(($(log_lines) + 1))
start_audio="$(player_audio_thread_ticks)"
started_ns="$(date +%s%N)"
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
# Every figure of the run, and the verdict, from the same lines of jackd's log.
play_to="$(log_lines)"
kill -0 "$HARNESS_APP_PID" 2>/dev/null || harness_fail "the app died at the end (seed $seed)"
kill -0 "$reference_pid" 2>/dev/null || harness_fail "the reference client quit (seed $seed)"
elapsed="$(awk -v a="$started_ns" -v b="$(date +%s%N)" 'BEGIN { printf "%.1f", (b - a) / 1e9 }')"
audio_share=""
if [ -n "$start_audio" ]; then
    audio_share="$(awk -v a="$start_audio" -v b="$(player_audio_thread_ticks)" -v t="$(getconf CLK_TCK)" \
        -v s="$elapsed" 'BEGIN { printf "%.2f", 100 * (b - a) / t / s }')"
fi
app_running="$(late_periods "$play_from" "$play_to" Velmarin Running)"
reference_late="$(late_periods "$play_from" "$play_to" reference)"
late_starts="$(player_late_starts "$play_from" "$play_to")"
periods="$(awk -v s="$elapsed" 'BEGIN { printf "%d", s * 48000 / 256 }')"
allowed=$((reference_late + periods / 500))
kill -TERM "$reference_pid" 2>/dev/null || true
wait "$reference_pid" 2>/dev/null || true
echo "$actions actions in $elapsed s"
echo "FIGURES: JACK's late periods in $elapsed s of random play ($periods periods; jackd real-time: $HARNESS_JACK_IS_REALTIME): $(player_late_periods "$play_from" "$play_to")"
echo "FIGURES: the app's audio thread used ${audio_share:-?} % of the time; the app was found still running $app_running periods, the reference late $reference_late (at most $allowed allowed)"

status=0
harness_close_window || status=$?
((status == 0)) || harness_fail "the app did not quit cleanly (status $status, seed $seed)"
player_settings_value split_note >/dev/null ||
    harness_fail "the settings file does not read back with a state (seed $seed): $(head -c 400 "$XDG_CONFIG_HOME/Velmarin.settings")"
# A failed verdict also says how late the periods began: an app that overran leaves them on
# time, a machine that stopped every process (the host taking its cores) starts them late.
machine="periods began late $late_starts in that run"
((app_running <= allowed)) ||
    harness_fail "JACK found the app still running $app_running periods, the reference client late in $reference_late: more than 0.2 % of the $periods periods beyond it; $machine (seed $seed)"
if [ -n "$audio_share" ]; then
    awk -v s="$audio_share" 'BEGIN { exit !(s < 50) }' ||
        harness_fail "the app's audio thread used $audio_share % of the time; $machine (seed $seed)"
fi
echo "the app stayed up through $actions random actions and quit cleanly"
