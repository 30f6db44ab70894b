#!/usr/bin/env bash
# The player's state through the standalone wrapper, end to end: "Save current state..." from the
# window's Options menu writes the state to a file of the player's choosing; after a change,
# "Load a saved state..." of that file brings every parameter back; the app remembers the last
# state in its settings file across a restart; "Reset to default state" goes back to the
# defaults. Checked on the saved files and on the sound: right after each of these, a clicked
# on-screen key and the computer key "a" play their notes plus "Transpose semitone". Every check
# waits for what it checks (the saved file, the page on screen, the note in a recording that runs
# all along).
# Usage: standalone_e2e_state.sh PATH_TO_APP
set -euo pipefail
here="$(dirname "${BASH_SOURCE[0]}")"
source "$here/standalone_harness.sh"
source "$here/standalone_player.sh"

HARNESS_JACK_PERIOD=256 HARNESS_JACK_REALTIME=1 HARNESS_SCREEN=1920x1400x24 harness_start "$1"

# The app up: its window shows the organ page; the recording of its outputs runs.
app_up() {
    harness_step "the app up: its window on the organ page"
    player_window
    # shellcheck disable=SC2086 # pairs of coordinates and colours
    player_screenshot "$HARNESS_DIR/window.png" $ORGAN_PAGE_SHOWN
    player_listen_start
}
app_up

# What a player does first after a load, a reset or a start: an on-screen key clicked with the
# mouse (note 69), then the computer key "a" (note 72), each held a second and a half and
# recorded, each at once and once only: both must sound, shifted by TRANSPOSE. The click is also
# the one that gives the window the keyboard focus (this display has no window manager to give it
# back after a dialog or a menu), and the keyboard must take it from there: "a" plays without a
# second click. The time from the request to the mouse's key is shown.
expect_plays() {
    local name="$1" transpose="$2"
    local pressed
    pressed="$(date +%s%N)"
    [ -z "$asked" ] || echo "$name: the key pressed $(((pressed - asked) / 1000000)) ms after the request"
    player_play_expecting "$name: the clicked key" 69 $((69 + transpose))
    player_play_expecting "$name: \"a\"" a $((72 + transpose))
    asked=""
}
asked=""

expect_state() {
    local file="$1" expected value
    for expected in "${@:2}"; do
        value="$(player_state_value "$file" "${expected%=*}")" || harness_fail "no ${expected%=*} in $file"
        awk -v v="$value" -v e="${expected#*=}" 'BEGIN { exit !(v + 0 == e + 0) }' ||
            harness_fail "$(basename "$file") has ${expected%=*}=$value, not ${expected#*=}"
    done
}

# The defaults, saved through the menu.
harness_step "saving the defaults"
defaults="$HARNESS_DIR/defaults.state"
player_save_state "$defaults"
expect_state "$defaults" Transpose=0 split_note=65 REVERB_reverbon=0 MAIN_mainout=0.7

# A change: two semitones up, the reverb on.
harness_step "two semitones up, the reverb on"
player_click transpose_plus
player_click transpose_plus
player_click tab_effect
player_click reverb_switch
player_click tab_organ
expect_plays "two semitones up" 2
changed="$HARNESS_DIR/changed.state"
player_save_state "$changed"
expect_state "$changed" Transpose=2 REVERB_reverbon=1

# Loading the defaults brings every parameter back.
harness_step "loading the saved defaults"
player_menu_dialog "Load a saved state..." "Load a saved state"
player_file_dialog "Load a saved state" "$defaults"
asked="$(date +%s%N)"
expect_plays "after loading the saved defaults" 0
reloaded="$HARNESS_DIR/reloaded.state"
player_save_state "$reloaded"
diff <(player_state_xml <"$defaults") <(player_state_xml <"$reloaded") >/dev/null ||
    harness_fail "the state after loading differs from the one saved: $(player_state_xml <"$reloaded")"
echo "\"Load a saved state...\" brought back every parameter"

# The last state survives quitting and starting again, through the settings file.
harness_step "one semitone up, then quitting"
player_click transpose_plus
player_listen_stop
status=0
harness_close_window || status=$?
((status == 0)) || harness_fail "the app did not quit cleanly (status $status)"
[ "$(player_settings_value Transpose)" = 1 ] || harness_fail "the settings file kept Transpose=$(player_settings_value Transpose), not 1"
harness_start_app
asked="$HARNESS_APP_STARTED"
app_up
expect_plays "started again" 1

# "Reset to default state".
harness_step "Reset to default state"
player_menu "Reset to default state"
asked="$(date +%s%N)"
player_window
expect_plays "after Reset to default state" 0
player_listen_stop
status=0
harness_close_window || status=$?
((status == 0)) || harness_fail "the app did not quit cleanly after the reset (status $status)"
[ "$(player_settings_value Transpose)" = 0 ] || harness_fail "after the reset the settings file kept Transpose=$(player_settings_value Transpose)"
echo "FIGURES: JACK's late periods during the run (jackd real-time: $HARNESS_JACK_IS_REALTIME): $(player_late_periods 1)"
player_again_figure
echo "the app saved, loaded, remembered and reset its state as the player asked"
