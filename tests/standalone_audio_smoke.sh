#!/usr/bin/env bash
# Starts the standalone instrument with a JACK server running, as a player would, and expects it
# to play through it: its JACK client active with no input and two outputs, connected to the
# system playback ports, sending finite silence while nothing is played, and quitting cleanly from
# its window's close button with the device open. JACK runs synchronously; the recording is judged
# by the player's rule (player_try): wrong after a period past JACK's client timeout or data the
# recorder lost, it is made again. Skips (status 77) where jackd or Xvfb cannot run.
# Usage: standalone_audio_smoke.sh PATH_TO_APP
# shellcheck disable=SC2154 # rate, channels, frames and peak_N come from the recording's stats
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/standalone_harness.sh"
source "$(dirname "${BASH_SOURCE[0]}")/standalone_player.sh"

harness_start "$1"

# Ports of the app's client: the instrument takes no audio input.
ports="$(jack_lsp 'Velmarin:' | tr '\n' ' ')"
[ "$ports" = "Velmarin:out_1 Velmarin:out_2 " ] || harness_fail "the app's JACK ports are: $ports"

# A client that was never activated cannot be connected, so these prove it is running.
for channel in 1 2; do
    connected="$(harness_connections "Velmarin:out_$channel")"
    [ "$connected" = "system:playback_$channel" ] ||
        harness_fail "Velmarin:out_$channel is connected to '$connected', not system:playback_$channel"
done

# Two seconds of the idle app: finite, 48 kHz, two channels, 96000 frames give or take one JACK
# period, and silent, as nothing is played.
idle_recording() {
    harness_record 2 "$HARNESS_DIR/idle.wav"
    stats="$(harness_wav_stats "$HARNESS_DIR/idle.wav")" || harness_fail "the recording is not finite: $stats"
    eval "$stats"
    PLAYER_RESULT="recorded: $(echo "$stats" | tr '\n' ' ')"
    if [ "$rate" != 48000 ] || [ "$channels" != 2 ]; then
        PLAYER_RESULT="$PLAYER_RESULT: $channels channels at $rate Hz"
    elif ((frames < 96000 - 512 || frames > 96000 + 512)); then
        PLAYER_RESULT="$PLAYER_RESULT: $frames frames, not 96000"
    elif [ "$peak_1" != 0 ] || [ "$peak_2" != 0 ]; then
        PLAYER_RESULT="$PLAYER_RESULT: the idle instrument is not silent"
    else
        return 0
    fi
    return 1
}
player_try "two seconds of the idle app" idle_recording
echo "$PLAYER_RESULT"

status=0
harness_close_window || status=$?
((status == 0)) || harness_fail "the app did not quit cleanly from its close button (status $status)"
grep -q 'deviceType="JACK"' "$XDG_CONFIG_HOME/Velmarin.settings" ||
    harness_fail "the app forgot the chosen JACK device in its settings file"
echo "the app played through JACK server $JACK_DEFAULT_SERVER and quit cleanly"
