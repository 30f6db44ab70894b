#!/usr/bin/env bash
# The instrument as a player meets it: the real app on a virtual display, playing through a JACK
# server on its dummy backend at 48 kHz in periods of 256, driven with the mouse and the computer
# keyboard. Every check is made on the recorded sound, a screenshot or the state the app saves:
# the split sends a key above it to the melody and one below it to the four-note chord, each at
# its pitch; "a" plays note 72; "+" on "Transpose semitone" raises the next note a semitone;
# "Main volume" changes the level by its 40 dB law; "Midi Panic" silences a held chord at once;
# "Split learn" moves the split to the next key; switching the reverb on turns its title plate
# red and leaves a tail after the note; the editor scales with its window. Every check waits for
# what it checks: the recording runs all along and each note is looked for from the moment its
# key went down. JACK runs synchronously, so the recording holds every block the app played,
# however busy the machine. Every verdict on the recording goes by the player's rule
# (player_try): wrong after a period past JACK's client timeout or data the recorder lost, the
# action is played again; wrong otherwise, the test fails at once. Prints the figures a player
# feels: start-up time, CPU share idle and playing ten notes, JACK's late periods, the actions
# played again.
# Usage: standalone_e2e_play.sh PATH_TO_APP SNAPSHOT_FOLDER
# shellcheck disable=SC2154 # level_db, tail_db, fall_ms, silent_ms, held_s, held_past_ms, seen: eval
set -euo pipefail
here="$(dirname "${BASH_SOURCE[0]}")"
source "$here/standalone_harness.sh"
source "$here/standalone_player.sh"
app="$1" snapshots="$2"
period=256 rate=48000

HARNESS_JACK_PERIOD=$period HARNESS_JACK_REALTIME=1 HARNESS_SCREEN=1920x1400x24 harness_start "$app"
[ -n "$(harness_window)" ] || harness_fail "no window"
window_shown_ms=$((($(date +%s%N) - HARNESS_APP_STARTED) / 1000000))
player_window
player_listen_start

# An attempt: KEY sounds NOTE, at a steady level ($level), EXPECTED_DB +- WITHIN_DB when given,
# held until the key was let go.
attempt_note_level() {
    local key="$1" note="$2"
    shift 2
    player_attempt_notes "$key" "$note" || return 1
    player_judge level "$@" --held-until-size "$PLAYER_LET_GO_SIZE" || return 1
    eval "$PLAYER_RESULT"
    level="$level_db"
}

# Computer keys reach the on-screen keyboard only while it has the keyboard focus, which a click
# on one of its keys gives it (and a click on a button takes away): a short low key, then quiet.
focus_keyboard() {
    # shellcheck disable=SC2046 # x and y
    player_click $(player_key_point 48)
    sleep 0.4
}

# shellcheck disable=SC2086 # pairs of coordinates and colours
player_screenshot "$snapshots/app-organ.png" $ORGAN_PAGE_SHOWN

# The split (note 65 by default): the on-screen keys play on channel 1, split on.
player_play_expecting "a key above the split plays the melody" 69 69
player_play_expecting "a key below the split plays the chord, a major triad and its octave" 60 60 64 67 72

# The computer keyboard, from octave 6: "a" is note 72, above the split; its level is the
# reference for "Main volume".
player_try "the computer key a" attempt_note_level a 72
reference_level="$level"
echo "the computer key a: note 72 at $reference_level dBFS"

harness_step "\"+\" on \"Transpose semitone\""
player_click transpose_plus
focus_keyboard
player_play_expecting "\"+\" on \"Transpose semitone\" raises the next note" a 73
player_click transpose_minus

# "Main volume": a drag from the middle of the fader to its left quarter; the level follows
# 40 dB over the fader's travel, from the value the app saves right after the drag.
harness_step "a drag on \"Main volume\""
player_drag 600 80 560 80
after_drag="$HARNESS_DIR/after-drag.state"
player_save_state "$after_drag"
volume="$(player_state_value "$after_drag" MAIN_mainout)" || harness_fail "no MAIN_mainout in $after_drag"
awk -v v="$volume" 'BEGIN { exit !(v < 0.6) }' || harness_fail "the drag left Main volume at $volume"
expected_level="$(awk -v r="$reference_level" -v v="$volume" 'BEGIN { printf "%.2f", r + 40 * (v - 0.7) }')"
focus_keyboard
player_try "after the volume drag to $volume, the level of note 72" attempt_note_level a 72 "$expected_level" 0.5
echo "Main volume dragged from 0.7 to $volume: note 72 at $level dBFS, $(awk -v a="$reference_level" \
    -v b="$level" 'BEGIN { printf "%.2f", b - a }') dB from the reference ($expected_level +- 0.5 expected)"

# "Midi Panic" while a chord holds. With "Split" off, channel 1 goes by the MIDI channels: set
# the chord section's channel to 1 too, so that "a" sounds the melody note and its chord. The
# chord holds at its level for the last second of the recording before the click, and up to the
# click; its fast release, from the block after the click, takes 30 ms, plus the block that was
# running, and the silence lasts.
panic_ms="$(awk -v p="$period" -v r="$rate" 'BEGIN { printf "%.2f", 30 + 1000 * p / r }')"
attempt_panic() {
    local status=0
    xdotool keydown a
    player_judge_ended "$period" "$panic_ms" 1 player_click midi_panic || status=1
    # The keyboard lost the focus to the button with "a" down: it lets go of the note only when
    # it sees the key go up while it has the focus again.
    focus_keyboard
    xdotool keyup a
    return "$status"
}
harness_step "the split off, the chords on channel 1"
player_click split
player_click chords_minus # 2 to 1
focus_keyboard
player_try "Midi Panic on the held chord" attempt_panic
eval "$PLAYER_RESULT"
echo "Midi Panic: the chord, held at its level for $held_s s and $held_past_ms ms past where the" \
    "recording stood at the click, fell silent in $fall_ms ms (at most $panic_ms) and stayed silent" \
    "for $silent_ms ms ($seen; repeated blocks $repeated_blocks)"
player_click chords_plus # back to 2
player_click split

# "Split learn", then a key: the split moves to it; the key above is melody, the one below chord.
harness_step "\"Split learn\" at note 60"
player_click split_learn
# shellcheck disable=SC2046 # x and y
player_click $(player_key_point 60)
player_play_expecting "after learning the split at 60, note 62 is melody" 62 62
player_play_expecting "after learning the split at 60, note 59 is a chord" 59 59 63 66 71

# CPU share of one core: idle with the editor open, then holding ten computer keys (notes 72 to
# 81, all melody).
ticks_per_second="$(getconf CLK_TCK)"
cpu_share() {
    awk -v a="$1" -v b="$2" -v t="$ticks_per_second" -v s="$3" 'BEGIN { printf "%.2f", 100 * (b - a) / t / s }'
}
# The audio thread's part too, where JACK runs it with real-time priority.
audio_share() {
    [ -n "$1" ] && cpu_share "$1" "$(player_audio_thread_ticks)" 10 || echo "?"
}
harness_step "the CPU share, idle and holding ten notes"
sleep 1
start="$(player_cpu_ticks)" audio="$(player_audio_thread_ticks)"
sleep 10
idle_cpu="$(cpu_share "$start" "$(player_cpu_ticks)" 10)" idle_audio="$(audio_share "$audio")"
focus_keyboard
xdotool keydown a w s e d f t g y h
sleep 1
start="$(player_cpu_ticks)" audio="$(player_audio_thread_ticks)"
sleep 10
playing_cpu="$(cpu_share "$start" "$(player_cpu_ticks)" 10)" playing_audio="$(audio_share "$audio")"
xdotool keyup a w s e d f t g y h

# The "Effect" page, the reverb off: no tail after the note. Then on: a red title plate and a
# tail, 30 dB over the dry one at least.
attempt_tail() {
    player_sound_key a
    player_judge tail "$@" --held-until-size "$PLAYER_LET_GO_SIZE" || return 1
    eval "$PLAYER_RESULT"
}
harness_step "the Effect page"
player_click tab_effect
# shellcheck disable=SC2086 # pairs of coordinates and colours
player_screenshot "$snapshots/app-effect.png" $EFFECT_PAGE_SHOWN
focus_keyboard
# shellcheck disable=SC2034 # for the player's functions
PLAYER_HOLD=1
player_try "the note with the reverb off leaves no tail" attempt_tail at-most -80
dry_tail="$tail_db"
player_click reverb_switch
# The title plate's points, red.
# shellcheck disable=SC2046,SC2086 # pairs of coordinates
player_screenshot "$snapshots/app-effect-reverb.png" $(printf '%s %s eb1e1e ' $PLAYER_REVERB_PLATE_POINTS)
echo "the reverb's title plate is red"
focus_keyboard
wet_floor="$(awk -v d="$dry_tail" 'BEGIN { w = d + 30; printf "%.2f", (w > -60 ? w : -60) }')"
player_try "the note with the reverb on leaves a tail" attempt_tail at-least "$wet_floor"
wet_tail="$tail_db"
echo "tail 50 to 150 ms after the note: $dry_tail dB with the reverb off, $wet_tail dB on"

# A bigger window: the canvas scales by 1.5; the keys are where the scaled canvas puts them.
harness_step "a 1650 x 1238 window"
player_click tab_organ
# From the screen's corner, so that all of it stays on the screen.
xdotool windowmove "$PLAYER_WINDOW" 0 0
xdotool windowsize "$PLAYER_WINDOW" $((1650 + 2 * PLAYER_BORDER)) $((1238 + PLAYER_TITLE + PLAYER_BORDER))
resized() {
    player_window
    [ "$PLAYER_WIDTH x $PLAYER_HEIGHT" = "$((1650 + 2 * PLAYER_BORDER)) x $((1238 + PLAYER_TITLE + PLAYER_BORDER))" ]
}
player_wait "the window's resize" "$PLAYER_DEADLINE" resized
# shellcheck disable=SC2086 # pairs of coordinates and colours
player_screenshot "$snapshots/app-1650x1238.png" $ORGAN_PAGE_SHOWN
size="$(identify -format '%w x %h' "$snapshots/app-1650x1238.png")"
[ "$size" = "$((1650 + 2 * PLAYER_BORDER)) x $((1238 + PLAYER_TITLE + PLAYER_BORDER))" ] ||
    harness_fail "the resized window is $size"
# shellcheck disable=SC2034 # for the player's functions
PLAYER_HOLD=1.5
player_play_expecting "in the 1650 x 1238 window, the key of note 69" 69 69
player_listen_stop

late_periods="$(player_late_periods 1)"

status=0
harness_close_window || status=$?
((status == 0)) || harness_fail "the app did not quit cleanly (status $status)"

# The state the app saved on quitting holds what the player did.
for expected in split_note=60 Transpose=0 low_channel=2 split_active=1 REVERB_reverbon=1 MAIN_mainout="$volume"; do
    value="$(player_settings_value "${expected%=*}")" || harness_fail "no ${expected%=*} in the saved state"
    awk -v v="$value" -v e="${expected#*=}" 'BEGIN { exit !(v + 0 == e + 0) }' ||
        harness_fail "the saved state has ${expected%=*}=$value, not ${expected#*=}"
done

echo "FIGURES: window shown ${window_shown_ms} ms after start (with its JACK ports up)"
echo "FIGURES: CPU share of one core at 48 kHz / $period: idle with the editor open ${idle_cpu} % (audio thread ${idle_audio} %), holding ten notes ${playing_cpu} % (audio thread ${playing_audio} %)"
echo "FIGURES: JACK's late periods during the run (jackd real-time: $HARNESS_JACK_IS_REALTIME): $late_periods"
player_again_figure
echo "the instrument played as a player plays it"
